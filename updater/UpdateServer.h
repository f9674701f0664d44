// Where the update check looks for a newer version.
#pragma once

#include <string>

std::wstring UpdateServerBaseUrl();
