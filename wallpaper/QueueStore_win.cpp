// Loading the queue from the registry into the "Queued Images" list, and its section of the save.
#include <string>

#include "app/BrindleDlg.h"
#include "app/ConfigKeys.h"
#include "app/Registry.h"
#include "platform/TextConvert.h"
#include "wallpaper/QueueEntry.h"

namespace {

std::wstring EntryValueName(uint32_t index) { return std::to_wstring(index); }

} // namespace

void CBrindleDlg::LoadQueue()
{
    const uint32_t count = static_cast<uint32_t>(
        ReadRegistryDword(config::kConfigurationKey, config::kNumImages, 0, HKEY_CURRENT_USER));
    m_queueList.Send(LB_RESETCONTENT);
    for (uint32_t i = 0; i < count; ++i) {
        const std::wstring stored =
            ReadRegistryString(config::kConfigurationKey, EntryValueName(i), L"", HKEY_CURRENT_USER);
        const wallpaper::QueueEntry entry = wallpaper::ParseQueueEntry(platform::ToU16(stored));
        const std::wstring path = platform::ToWide(entry.path);
        const LRESULT index = m_queueList.Send(LB_INSERTSTRING, static_cast<WPARAM>(i),
                                                      reinterpret_cast<LPARAM>(path.c_str()));
        if (index < 0)
            break; // the list is full: nothing more can be shown or saved back
        m_queueList.Send(LB_SETITEMDATA, static_cast<WPARAM>(index), entry.style);
    }
    m_currentImage =
        ReadRegistryDword(config::kConfigurationKey, config::kCurrentImage, 0, HKEY_CURRENT_USER);
    if (count == 0)
        return;
    const LRESULT items = m_queueList.Send(LB_GETCOUNT);
    for (LRESULT i = 0; i < items; ++i)
        m_queueList.Send(LB_SETSEL, i == m_currentImage, i);
    SetFocus(m_queueList.GetSafeHwnd());
    OnQueueSelChange();
}

void CBrindleDlg::SaveQueueSection()
{
    DeleteRegistryEntry(config::kProductKey, L"", config::kObsoleteSubkey, HKEY_CURRENT_USER);
    WriteRegistryString(config::kConfigurationKey, config::kLastPath, m_lastPath, HKEY_CURRENT_USER);
    const LRESULT items = m_queueList.Send(LB_GETCOUNT);
    const int32_t count = items > 0 ? static_cast<int32_t>(items) : 0;
    WriteRegistryDword(config::kConfigurationKey, config::kNumImages, count, HKEY_CURRENT_USER);
    for (int32_t i = 0; i < count; ++i) {
        const LRESULT length = m_queueList.Send(LB_GETTEXTLEN, static_cast<WPARAM>(i));
        std::wstring path(length > 0 ? static_cast<size_t>(length) : 0, L'\0');
        if (length > 0) {
            std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
            m_queueList.Send(LB_GETTEXT, static_cast<WPARAM>(i),
                                    reinterpret_cast<LPARAM>(&buffer[0]));
            path.assign(buffer.c_str());
        }
        wallpaper::QueueEntry entry;
        entry.path = platform::ToU16(path);
        entry.style = static_cast<int32_t>(m_queueList.Send(LB_GETITEMDATA, static_cast<WPARAM>(i)));
        WriteRegistryString(config::kConfigurationKey, EntryValueName(static_cast<uint32_t>(i)),
                            platform::ToWide(wallpaper::FormatQueueEntry(entry)), HKEY_CURRENT_USER);
    }
    WriteRegistryDword(config::kConfigurationKey, config::kRandomize,
                       static_cast<int32_t>(m_randomizeCheck.Send(BM_GETCHECK)), HKEY_CURRENT_USER);
    WriteRegistryDword(config::kConfigurationKey, config::kNbRows, m_nbRows, HKEY_CURRENT_USER);
    WriteRegistryDword(config::kConfigurationKey, config::kNbCols, m_nbCols, HKEY_CURRENT_USER);
}
