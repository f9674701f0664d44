// Loading the queue from the settings store, drawing the "Queued Images" list from it, its
// selection, saving it back.
#include <string>

#include "app/QueueEditor.h"
#include "platform/TextConvert.h"
#include "settings/SettingsStore.h"

void CQueueEditor::LoadQueue()
{
    m_queue = wallpaper::Queue(settings::LoadQueue());
    m_queue.SetCurrent(settings::LoadCurrentImage());
    DrawQueueList();
    if (!m_queue.Empty())
        SelectCurrent();
}

void CQueueEditor::SelectCurrent()
{
    const LRESULT items = m_queueList.Send(LB_GETCOUNT);
    for (LRESULT i = 0; i < items; ++i)
        m_queueList.Send(LB_SETSEL, i == m_queue.Current(), i);
    FocusQueue();
    OnQueueSelChange();
}

int CQueueEditor::FocusedEntry() const { return static_cast<int>(m_queueList.Send(LB_GETCARETINDEX)); }

void CQueueEditor::FocusQueue() { ::SetFocus(m_queueList.GetSafeHwnd()); }

void CQueueEditor::DrawQueueList()
{
    m_queueList.Send(LB_RESETCONTENT);
    for (const settings::QueueEntry& entry : m_queue.Entries()) {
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

void CQueueEditor::SaveQueue() const { settings::SaveQueue(m_queue.Entries()); }
