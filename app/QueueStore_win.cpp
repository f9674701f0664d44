// Loading the queue from the settings store, drawing the "Queued Images" list from it, its
// selection, saving it back.
#include <algorithm>
#include <string>

#include "app/QueueEditor.h"
#include "platform/TextConvert.h"
#include "settings/SettingsStore.h"

void CQueueEditor::LoadQueue()
{
    m_queue = wallpaper::Queue(settings::LoadQueue());
    m_queue.SetCurrent(settings::LoadCurrentImage());
    DrawQueueList({});
    if (!m_queue.Empty())
        SelectCurrent();
    else
        PreviewQueuedPicture();
}

void CQueueEditor::SelectCurrent()
{
    m_queueList.Send(LB_SETSEL, FALSE, -1);
    if (m_queue.Current() >= 0 && m_queue.Current() < m_queue.Count())
        m_queueList.Send(LB_SETSEL, TRUE, m_queue.Current());
    FocusQueue();
    OnQueueSelChange();
}

int CQueueEditor::FocusedEntry() const { return static_cast<int>(m_queueList.Send(LB_GETCARETINDEX)); }

void CQueueEditor::FocusQueue() { ::SetFocus(m_queueList.GetSafeHwnd()); }

CQueueEditor::QueueSelection CQueueEditor::CurrentQueueSelection() const
{
    QueueSelection selection;
    const LRESULT count = m_queueList.Send(LB_GETSELCOUNT);
    if (count > 0) {
        selection.selected.resize(static_cast<size_t>(count));
        m_queueList.Send(LB_GETSELITEMS, selection.selected.size(), reinterpret_cast<LPARAM>(selection.selected.data()));
    }
    selection.focus = std::max(0, static_cast<int>(m_queueList.Send(LB_GETCARETINDEX)));
    return selection;
}

int app::FillQueueList(HWND list, const std::vector<settings::QueueEntry>& entries)
{
    // Without redrawing, ten thousand items go in as fast as one; the list repaints once at the end.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    size_t characters = 0;
    for (const settings::QueueEntry& entry : entries)
        characters += entry.path.size() + 1;
    SendMessageW(list, LB_INITSTORAGE, entries.size(), static_cast<LPARAM>(characters * sizeof(wchar_t)));
    for (const settings::QueueEntry& entry : entries) {
        const std::wstring path = platform::ToWide(entry.path);
        const LRESULT index =
            SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(path.c_str()));
        if (index < 0)
            break;
        // Carried for whoever reads the list from outside; the program reads the queue.
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), entry.style);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
    return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
}

void CQueueEditor::DrawQueueList(const QueueSelection& selection)
{
    const LRESULT top = m_queueList.Send(LB_GETTOPINDEX);
    // What a full list cannot show is neither applied nor saved back.
    m_queue.Truncate(app::FillQueueList(m_queueList.GetSafeHwnd(), m_queue.Entries()));
    const int count = m_queue.Count();
    for (int index : selection.selected) {
        if (index >= 0 && index < count)
            m_queueList.Send(LB_SETSEL, TRUE, index);
    }
    if (count > 0) {
        m_queueList.Send(LB_SETTOPINDEX, static_cast<WPARAM>(std::min<LRESULT>(std::max<LRESULT>(top, 0), count - 1)));
        m_queueList.Send(LB_SETCARETINDEX, static_cast<WPARAM>(std::min(selection.focus, count - 1)), FALSE);
    }
}

void CQueueEditor::SaveQueue() const { settings::SaveQueue(m_queue.Entries()); }
