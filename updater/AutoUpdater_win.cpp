// The update check. The download and installation arrive with the updater work; until then no
// check is made and nothing is to be reported.
#include "updater/AutoUpdater.h"

int CAutoUpdater::CheckForUpdate(const std::wstring&) { return kUpdateNotWanted; }

#include "updater/UpdateServer.h"

std::wstring UpdateServerBaseUrl() { return std::wstring(); }
