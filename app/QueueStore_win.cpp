// Loading the queue from the settings store, drawing the "Queued Images" list from it, saving it back.
#include <string>

#include "app/BrindleDlg.h"
#include "platform/TextConvert.h"
#include "settings/SettingsStore.h"

void CBrindleDlg::LoadQueue()
{
    m_queue = wallpaper::Queue(settings::LoadQueue());
    m_queue.SetCurrent(settings::LoadCurrentImage());
    DrawQueueList();
    if (m_queue.Empty())
        return;
    const LRESULT items = m_queueList.Send(LB_GETCOUNT);
    for (LRESULT i = 0; i < items; ++i)
        m_queueList.Send(LB_SETSEL, i == m_queue.Current(), i);
    SetFocus(m_queueList.GetSafeHwnd());
    OnQueueSelChange();
}

void CBrindleDlg::DrawQueueList()
{
    m_queueList.Send(LB_RESETCONTENT);
    for (const wallpaper::QueueEntry& entry : m_queue.Entries()) {
        const std::wstring path = platform::ToWide(entry.path);
        const LRESULT index =
            m_queueList.Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(path.c_str()));
        if (index < 0) {
            // The list is full: what it cannot show is neither applied nor saved back.
            m_queue.Truncate(static_cast<int>(m_queueList.Send(LB_GETCOUNT)));
            break;
        }
        // Carried for whoever reads the list from outside; the program reads the queue.
        m_queueList.Send(LB_SETITEMDATA, static_cast<WPARAM>(index), entry.style);
    }
}

void CBrindleDlg::SaveQueue() { settings::SaveQueue(m_queue.Entries()); }
