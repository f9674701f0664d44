// Loading the queue from the registry into the "Queued Images" list, and its section of the save.
#include <string>
#include <vector>

#include "app/BrindleDlg.h"
#include "platform/TextConvert.h"
#include "settings/SettingsStore.h"
#include "wallpaper/QueueEntry.h"

// Each list item carries one whole entry, the path as its text and the style as its item data;
// SaveQueue rebuilds the entries from these two.
void CBrindleDlg::LoadQueue()
{
    const std::vector<wallpaper::QueueEntry> entries = settings::LoadQueue();
    m_queueList.Send(LB_RESETCONTENT);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::wstring path = platform::ToWide(entries[i].path);
        // LB_INSERTSTRING keeps the stored order even in a sorting list box, which LB_ADDSTRING
        // would not.
        const LRESULT index = m_queueList.Send(LB_INSERTSTRING, static_cast<WPARAM>(i),
                                               reinterpret_cast<LPARAM>(path.c_str()));
        if (index < 0)
            break; // the list is full: nothing more can be shown or saved back
        m_queueList.Send(LB_SETITEMDATA, static_cast<WPARAM>(index), entries[i].style);
    }
    m_currentImage = settings::LoadCurrentImage();
    if (entries.empty())
        return;
    // Counts the items rather than the entries, since the loop above may have stopped early. A
    // stored index outside the list leaves every item unselected.
    const LRESULT items = m_queueList.Send(LB_GETCOUNT);
    for (LRESULT i = 0; i < items; ++i)
        m_queueList.Send(LB_SETSEL, i == m_currentImage, i);
    SetFocus(m_queueList.GetSafeHwnd());
    OnQueueSelChange();
}

void CBrindleDlg::SaveQueue()
{
    const LRESULT items = m_queueList.Send(LB_GETCOUNT);
    // LB_ERR is negative and would turn into a huge size if cast unchecked.
    std::vector<wallpaper::QueueEntry> entries(items > 0 ? static_cast<size_t>(items) : 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const LRESULT length = m_queueList.Send(LB_GETTEXTLEN, static_cast<WPARAM>(i));
        // An item without text keeps its place with an empty path and its style.
        if (length > 0) {
            // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra
            // character.
            std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
            m_queueList.Send(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&buffer[0]));
            entries[i].path = platform::ToU16(buffer.c_str());
        }
        entries[i].style = static_cast<int32_t>(m_queueList.Send(LB_GETITEMDATA, static_cast<WPARAM>(i)));
    }
    settings::SaveQueue(entries);
}
