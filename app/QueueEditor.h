// CQueueEditor: the main dialog's queue editor. The folder tree and the folder's pictures, the
// "Queued Images" list drawn from the queue, the placement box and the move buttons; it tells the
// two picture previews what the lists select. It edits the dialog's queue and the folder last
// browsed in the dialog's settings, and says so through `edited`; saving and applying stay the
// dialog's.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/PicturePreview.h"

#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "settings/Settings.h"
#include "wallpaper/Queue.h"

namespace app {
// Fills the "Queued Images" list box with `entries`, each item showing the entry's path and
// carrying its placement code, redrawn once at the end; the number of items it then holds,
// fewer than the entries when the list is full.
int FillQueueList(HWND list, const std::vector<settings::QueueEntry>& entries);
} // namespace app

class CQueueEditor {
public:
    CQueueEditor(settings::Settings& settings, wallpaper::Queue& queue, std::function<void()> edited);
    CQueueEditor(const CQueueEditor&) = delete;
    CQueueEditor& operator=(const CQueueEditor&) = delete;

    // Binds the editor's controls, as part of the dialog's data exchange.
    void Exchange(platform::CDataExchange& dx);
    // Once the dialog exists. With the shell's Active Desktop more picture types are offered.
    void Attach(HWND dialog, bool activeDesktop);

    // The folder tree with the drives, opened along the folder last browsed.
    void SetUpFolderTree();
    void OpenTreeAlongPath(const std::wstring& path);
    // Deletes the tree leaf by leaf before the window goes; folder items carry no record to free.
    // The selection the tree moves on as items go is no browsing: it lists no folder and leaves
    // the folder last browsed as it was.
    void EmptyFolderTree();

    // The folder's pictures and the queue as stored, the editor's state as at a fresh start.
    void Reload();
    void SaveQueue() const;
    // Selects the queue's current entry alone and gives the queue list the focus.
    void SelectCurrent();
    // The queue entry with the focus, where "Set Current" begins.
    int FocusedEntry() const;
    void FocusQueue();

    // Routing by control id: true when the control is the editor's and the message was handled.
    bool OnCommand(UINT id, UINT code);
    bool OnNotify(const NMHDR& header, LRESULT& result);
    // The previews' controls.
    bool OnDrawItem(const DRAWITEMSTRUCT& item) const;
    // The dialog is shown: the previews read what they were given before.
    void OnDialogShown();
    // A preview's worker made a thumbnail; `control` is that preview's thumbnail control.
    void OnThumbnailMade(int control);

private:
    // The "Queued Images" list's selection as an edit leaves it.
    struct QueueSelection {
        std::vector<int> selected;
        int focus = 0;
    };

    // Newly queued pictures as entries, each with the placement its size gives on this screen.
    std::vector<settings::QueueEntry> WithDefaultPlacements(const std::vector<std::u16string>& paths) const;

    void LoadQueue();
    QueueSelection CurrentQueueSelection() const;
    // Draws the whole list from the queue, each item carrying its entry's placement code, and
    // gives it `selection`; the rows in view stay where they were.
    void DrawQueueList(const QueueSelection& selection);

    std::wstring ItemPath(HTREEITEM item) const;
    LRESULT OnTreeItemExpanding(const NMTREEVIEWW& change);
    void OnTreeSelChanged(const NMTREEVIEWW& change);
    void ListPictures();
    void OnFolderSelChange();
    void OnQueueImages();
    void OnDeleteSelected();
    void OnDeleteAll();
    void OnPlacementChange();
    void MoveSelectedEntry(bool up);
    void OnQueueSelChange();

    void PreviewQueuedPicture();
    void PreviewFolderPicture();

    settings::Settings& m_settings;
    wallpaper::Queue& m_queue;
    std::function<void()> m_edited;
    HWND m_dialog = nullptr;
    bool m_activeDesktop = false;
    bool m_emptyingTree = false;
    platform::UniqueImageList m_treeImages;

    // Before the previews, which keep their thumbnails in it.
    app::ThumbnailCache m_thumbnails;
    CPicturePreview m_queuedPreview;
    CPicturePreview m_folderPreview;

    platform::CWnd m_folderList;
    platform::CWnd m_placementCombo;
    platform::CWnd m_queueList;
    platform::CWnd m_moveUpButton;
    platform::CWnd m_moveDownButton;
    platform::CWnd m_folderTree;
};
