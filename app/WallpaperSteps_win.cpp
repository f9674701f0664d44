// "Next" and "Previous": the history of applications, the steps through it, and the commands a
// second start hands over.
#include <set>

#include "app/BrindleDlg.h"
#include "platform/TextConvert.h"
#include "settings/SettingsStore.h"
#include "wallpaper/WallpaperService.h"

// Keeps a history of wallpaper applications and steps through it. RecordApplication stores the
// grid, the picked queue entries and the starting position, then saves the history. Next and
// Previous each search for a record that RecordUsable accepts and pass its index to ShowRecord.
// When there is none, Next applies a wallpaper in the checked mode and Previous does nothing.
void CBrindleDlg::RecordApplication(const settings::Settings& shown, const std::vector<int>& picks, int32_t first)
{
    wallpaper::HistoryRecord record;
    record.current = first;
    record.across = shown.grid.across;
    record.down = shown.grid.down;
    // The entries themselves are kept, not their queue indexes, so RecordUsable can match them by
    // path after the queue has changed.
    for (int pick : picks)
        record.cells.push_back(m_queue.At(pick));
    m_history.Record(std::move(record));
    settings::SaveWallpaperHistory(platform::ToWide(m_history.Format()));
}

// One cell whose path has left the queue or whose file is gone rejects the whole record; a record
// without cells passes. Paths are compared exactly, so a difference in case counts as not queued.
bool CBrindleDlg::RecordUsable(const wallpaper::HistoryRecord& record) const
{
    std::set<std::u16string> queued;
    for (const settings::QueueEntry& entry : m_queue.Entries())
        queued.insert(entry.path);
    for (const settings::QueueEntry& cell : record.cells) {
        if (!queued.count(cell.path) ||
            GetFileAttributesW(platform::ToWide(cell.path).c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;
    }
    return true;
}

// Checks files on disk at each call, with the same test as ShowPrevious.
bool CBrindleDlg::HasPrevious() const
{
    return m_history.Before([this](const wallpaper::HistoryRecord& r) { return RecordUsable(r); }).has_value();
}

void CBrindleDlg::ShowRecord(size_t index)
{
    m_timers.NoteApplication();
    const wallpaper::HistoryRecord& record = m_history.MoveTo(index);
    const settings::Settings shown = app::ApplicationSettings(m_saved, m_draft);
    m_screens.NoteComposed(platform::CurrentScreenLayout());
    m_wallpaper->ApplyRecord(shown, record);
    // The queue goes on from where that wallpaper began, as it did then.
    m_queue.SetCurrent(record.current);
    settings::SaveCurrentImage(record.current);
    settings::SaveWallpaperHistory(platform::ToWide(m_history.Format()));
    EndApplication(shown);
}

void CBrindleDlg::OnNextImage()
{
    SaveSettings(false);
    ShowNext();
}

void CBrindleDlg::ShowNext()
{
    const auto after = m_history.After([this](const wallpaper::HistoryRecord& r) { return RecordUsable(r); });
    if (after)
        ShowRecord(*after);
    else
        ApplyWallpaper(CheckedMode());
}

void CBrindleDlg::ShowPrevious()
{
    // The optional is tested, not the index in it, so a record at index 0 can still be shown.
    if (const auto before = m_history.Before([this](const wallpaper::HistoryRecord& r) { return RecordUsable(r); }))
        ShowRecord(*before);
}

void CBrindleDlg::OnRemoteCommand(app::RemoteCommand command)
{
    switch (command) {
    case app::RemoteCommand::Next:
        OnNextImage();
        break;
    case app::RemoteCommand::Previous:
        ShowPrevious();
        break;
    case app::RemoteCommand::Show:
        SetForegroundWindow(m_hWnd);
        ShowFromTray();
        break;
    }
}
