// CAutoUpdater: the update check against the update server at start-up.
#pragma once

#include <string>

// Outcomes of CheckForUpdate that the start-up turns into messages; 1 to 4 are connection
// failures.
enum UpdateResult : int {
    kUpdateInstalled = 0,
    kUpdateNoRemoteVersion = 5,
    kUpdateNotWanted = 6,
    kUpdateNoneAvailable = 7,
};

class CAutoUpdater {
public:
    int CheckForUpdate(const std::wstring& baseUrl);
};
