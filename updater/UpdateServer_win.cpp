// The update server's base URL, a setting with a default from the build.
#include "updater/UpdateServer.h"

#include "UpdateServerDefault.h"
#include "platform/Registry.h"
#include "settings/ConfigKeys.h"

std::wstring UpdateServerBaseUrl()
{
    std::wstring url = ReadRegistryString(config::kConfigurationKey, updater::kUpdateServerValue,
                                          QUILLON_UPDATE_SERVER_URL, HKEY_CURRENT_USER);
    if (!url.empty() && url.back() != L'/')
        url += L'/';
    return url;
}
