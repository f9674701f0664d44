// CQueueEditor: the main dialog's queue editor. The folder tree and the folder's pictures, the
// "Queued Images" list drawn from the queue, the placement box and the move buttons, the two
// picture previews, and the calendar's font sample with its font and colour pickers. It edits the
// dialog's queue, the folder last browsed and the calendar's font and colours in the dialog's
// settings, and says so through `edited`; saving and applying stay the dialog's.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "settings/Settings.h"
#include "wallpaper/Queue.h"

class CQueueEditor {
public:
    struct PreviewControls;

    CQueueEditor(settings::Settings& settings, wallpaper::Queue& queue, std::function<void()> edited)
        : m_settings(settings), m_queue(queue), m_edited(std::move(edited))
    {
    }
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
    bool OnDrawItem(UINT id);
    // After the dialog painted itself: the previews and the font sample over their controls.
    void Paint();

    // The placement code a picture gets when it is queued.
    int DefaultPlacement(const std::wstring& path) const;

private:
    void LoadQueue();
    void DrawQueueList();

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

    void PreviewPicture(const PreviewControls& controls);
    std::wstring PreviewedPath(const PreviewControls& controls, int item) const;
    void PreviewQueuedPicture();
    void PreviewFolderPicture();
    void DrawFontSample();
    void PickFont();
    void PickBackColor();

    settings::Settings& m_settings;
    wallpaper::Queue& m_queue;
    std::function<void()> m_edited;
    HWND m_dialog = nullptr;
    bool m_activeDesktop = false;
    bool m_emptyingTree = false;
    platform::UniqueImageList m_treeImages;

    platform::CWnd m_folderList;
    platform::CWnd m_queuePreview;
    platform::CWnd m_folderPreview;
    platform::CWnd m_placementCombo;
    platform::CWnd m_queueList;
    platform::CWnd m_queueTypeText;
    platform::CWnd m_queueHeightText;
    platform::CWnd m_queueWidthText;
    platform::CWnd m_folderTypeText;
    platform::CWnd m_folderHeightText;
    platform::CWnd m_folderWidthText;
    platform::CWnd m_moveUpButton;
    platform::CWnd m_moveDownButton;
    platform::CWnd m_folderTree;
};
