// The queue editor: the folder tree, the folder's pictures, queuing, ordering, placement and
// deletion of queue entries, what the previews show, and the routing of its controls' messages.
#include <windowsx.h>

#include <optional>
#include <vector>

#include "app/QueueEditor.h"
#include "app/ButtonBitmap.h"
#include "platform/PathCase.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/QueueEditing.h"

namespace {

// The strip is cut into images of this width. Images 0 and 1 are the folders; a drive takes the
// image numbered by its GetDriveTypeW value, so the strip's order matters.
constexpr int kTreeImageWidth = 17;
constexpr int kClosedFolderImage = 1;
constexpr int kOpenFolderImage = 0;

// LB_GETSELCOUNT gives LB_ERR for a list without multiple selection; the count test turns that,
// like no selection, into an empty result.
std::vector<int> SelectedItems(HWND list)
{
    const LRESULT count = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> items(count > 0 ? static_cast<size_t>(count) : 0);
    if (!items.empty())
        SendMessageW(list, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
    return items;
}

// The buffer starts zeroed, so an item that cannot be read gives an empty text; a longer text is
// cut to MAX_PATH - 1 characters.
std::wstring TreeItemText(HWND tree, HTREEITEM item)
{
    wchar_t text[MAX_PATH] = {};
    TVITEMW info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = MAX_PATH;
    TreeView_GetItem(tree, &info);
    return text;
}

// A `selectedImage` of -1 means the item looks the same whether selected or not, as the drives do.
// Items go in last, so siblings keep the order in which they are inserted.
HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, LPARAM data, const std::wstring& text, int image,
                         int selectedImage)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    // The tree copies the text during the insertion; the cast is there only because the same
    // structure also serves for reading into a buffer.
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage == -1 ? image : selectedImage;
    insert.item.lParam = data;
    // Every folder shows an expand button until its first expansion tells otherwise.
    insert.item.cChildren = 1;
    return TreeView_InsertItem(tree, &insert);
}

// Adds the direct subfolders of `path` under `item`. `path` must end in a backslash, as the
// pattern is appended as it is: "C:\Art" would search for "C:\Art*.*" in the root instead of
// looking inside Art.
bool PopulateFolder(HWND tree, const std::wstring& path, HTREEITEM item)
{
    bool added = false;
    WIN32_FIND_DATAW found{};
    platform::UniqueFind search(FindFirstFileW((path + L"*.*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                InsertTreeItem(tree, item, 0, name, kClosedFolderImage, kOpenFolderImage);
                added = true;
            }
        } while (FindNextFileW(search.Get(), &found));
    }
    // With no subfolder, or a folder that cannot be searched, the expand button set by
    // InsertTreeItem is taken away again.
    if (!added) {
        TVITEMW info{};
        info.mask = TVIF_CHILDREN;
        info.hItem = item;
        info.cChildren = 0;
        TreeView_SetItem(tree, &info);
    }
    return added;
}

// The list's selected item: the one with the focus when it is selected, else the first selected.
LRESULT SelectedItem(HWND list)
{
    const LRESULT focus = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
    if (focus >= 0 && SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(focus), 0) > 0)
        return focus;
    // At most one index is asked for, so a result of 1 means `first` was filled in; 0 or LB_ERR
    // means there is no selection to report.
    int first = -1;
    if (SendMessageW(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) == 1)
        return first;
    return LB_ERR;
}

// The notification each of the editor's controls acts on; nothing for the controls of others.
std::optional<UINT> ActionCode(UINT id)
{
    // OnCommand lets a message through only with the code given here. A control added to its
    // switch needs a case here too, or its messages are never acted on.
    switch (id) {
    case IDC_QUEUE_IMAGES:
    case IDC_DELETE_ALL:
    case IDC_DELETE_SELECTED:
    case IDC_MOVE_UP:
    case IDC_MOVE_DOWN: return BN_CLICKED;
    case IDC_FOLDER_LIST:
    case IDC_QUEUE_LIST: return LBN_SELCHANGE;
    case IDC_PLACEMENT: return CBN_SELCHANGE;
    default: return std::nullopt;
    }
}

} // namespace

// No window is touched yet: the controls are bound in Exchange. `settings` and `queue` are held by
// reference and must outlive the editor, and `edited` must hold a callable, since it is called
// without a check.
CQueueEditor::CQueueEditor(settings::Settings& settings, wallpaper::Queue& queue, std::function<void()> edited)
    : m_settings(settings), m_queue(queue), m_edited(std::move(edited)),
      m_queuedPreview({IDC_QUEUE_PREVIEW, IDC_QUEUE_WIDTH, IDC_QUEUE_HEIGHT, IDC_QUEUE_TYPE}, m_thumbnails),
      m_folderPreview({IDC_FOLDER_PREVIEW, IDC_FOLDER_WIDTH, IDC_FOLDER_HEIGHT, IDC_FOLDER_TYPE}, m_thumbnails)
{
}

// Climbs from the item to its drive, putting each text in front of those before it, so that the
// list runs from the drive down: "C:", "Art", "Blue" for the item Blue.
std::wstring CQueueEditor::ItemPath(HTREEITEM item) const
{
    HWND tree = m_folderTree.GetSafeHwnd();
    std::vector<std::u16string> texts;
    for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at))
        texts.insert(texts.begin(), platform::ToU16(TreeItemText(tree, at)));
    return platform::ToWide(wallpaper::ItemPath(texts));
}

// Lists the drives only; deeper levels are read as they are expanded. It has to run before
// OpenTreeAlongPath, which looks for its first component among these root items.
void CQueueEditor::SetUpFolderTree()
{
    HWND tree = m_folderTree.GetSafeHwnd();
    HBITMAP strip = static_cast<HBITMAP>(LoadImageW(platform::ResourceModule(), MAKEINTRESOURCEW(IDB_TREE_IMAGES),
                                                    IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    // Without the strip the tree merely has no images; the drives are still listed.
    if (strip) {
        BITMAP size{};
        GetObjectW(strip, sizeof(size), &size);
        m_treeImages.Reset(ImageList_Create(kTreeImageWidth, size.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 1));
        // White becomes transparent. The image list takes a copy of the pixels, so the strip can
        // be deleted at once, but the tree does not own the image list: m_treeImages keeps it
        // alive.
        ImageList_AddMasked(m_treeImages.Get(), strip, RGB(255, 255, 255));
        DeleteObject(strip);
        TreeView_SetImageList(tree, m_treeImages.Get(), TVSIL_NORMAL);
    }
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring root = std::wstring(1, letter) + L":\\";
        const UINT type = GetDriveTypeW(root.c_str());
        // Types 2 (removable) to 6 (RAM disk) pass; 0 (unknown) and 1 (no such root) do not. The
        // type is also the image index: a fixed drive, type 3, shows image 3.
        if (type >= DRIVE_REMOVABLE && type <= DRIVE_RAMDISK)
            InsertTreeItem(tree, TVI_ROOT, 0, std::wstring(1, letter) + L":", static_cast<int>(type), -1);
    }
}

// Each expansion sends the notification that OnTreeItemExpanding answers by reading that folder,
// so the children of one level exist by the time the next component is looked up among them.
void CQueueEditor::OpenTreeAlongPath(const std::wstring& path)
{
    HWND tree = m_folderTree.GetSafeHwnd();
    HTREEITEM current = TVI_ROOT;
    // A copy, because the expansions below move the selection and OnTreeSelChanged then rewrites
    // the folder last browsed, which may be the very string `path` refers to.
    const std::u16string text = platform::ToU16(path);
    for (size_t k = 0;; ++k) {
        const std::optional<std::u16string> component = wallpaper::GetPathComponent(text, k);
        if (!component)
            break;
        const std::wstring name = platform::ToWide(wallpaper::LookupNameOfComponent(k, *component));
        HTREEITEM child = current == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, current);
        for (; child; child = TreeView_GetNextSibling(tree, child)) {
            // Case is ignored, so a path stored as "c:\art" still finds the items "C:" and "Art".
            if (lstrcmpiW(TreeItemText(tree, child).c_str(), name.c_str()) == 0)
                break;
        }
        // A component that is not there is skipped; the next is looked for in the same place.
        if (child) {
            TreeView_Expand(tree, child, TVE_EXPAND);
            current = child;
        }
    }
}

// Returning FALSE lets the tree go on with the expansion; collapsing needs no work here.
LRESULT CQueueEditor::OnTreeItemExpanding(const NMTREEVIEWW& change)
{
    if (change.action != TVE_EXPAND)
        return FALSE;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    HWND tree = m_folderTree.GetSafeHwnd();
    HTREEITEM item = change.itemNew.hItem;
    // A folder is read only while it has no children, so expanding it again reads nothing from the
    // disk. Selecting it leads through OnTreeSelChanged to the listing of its pictures, which is
    // also done under the wait cursor.
    if (!TreeView_GetChild(tree, item)) {
        PopulateFolder(tree, ItemPath(item), item);
        if (TreeView_GetSelection(tree) != item)
            TreeView_SelectItem(tree, item);
    }
    SetCursor(previous);
    return FALSE;
}

// The settings field is the editor's only record of the folder being shown: ListPictures, the
// folder preview and queuing all build their paths from it, so it is set before the listing.
void CQueueEditor::OnTreeSelChanged(const NMTREEVIEWW& change)
{
    m_settings.grid.lastPath = ItemPath(change.itemNew.hItem);
    ListPictures();
}

void CQueueEditor::ListPictures()
{
    HWND list = m_folderList.GetSafeHwnd();
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // PreviewFolderPicture and OnQueueImages append a file name directly to this path and rely on
    // the closing backslash: "C:\Art" becomes "C:\Art\", and Sea.bmp in it "C:\Art\Sea.bmp".
    if (m_settings.grid.lastPath.empty() || m_settings.grid.lastPath.back() != L'\\')
        m_settings.grid.lastPath += L'\\';
    // FindFirstFileW takes one pattern at a time, so the folder is searched once for each. A
    // pattern without a match is passed over, and a directory whose name matches is left out.
    for (const std::u16string& pattern : wallpaper::PicturePatterns(m_activeDesktop)) {
        WIN32_FIND_DATAW found{};
        platform::UniqueFind search(FindFirstFileW((m_settings.grid.lastPath + platform::ToWide(pattern)).c_str(), &found));
        if (!search)
            continue;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
        } while (FindNextFileW(search.Get(), &found));
    }
    // The first picture gets both the selection and the caret, since SelectedItem looks at the
    // caret first.
    if (SendMessageW(list, LB_GETCOUNT, 0, 0) > 0) {
        SendMessageW(list, LB_SETSEL, TRUE, 0);
        SendMessageW(list, LB_SETCARETINDEX, 0, FALSE);
        ::SetFocus(list);
    }
    // A selection made by message raises no LBN_SELCHANGE, so the preview is told here, also when
    // the list came out empty.
    OnFolderSelChange();
}

void CQueueEditor::OnFolderSelChange() { PreviewFolderPicture(); }

void CQueueEditor::PreviewFolderPicture()
{
    HWND list = m_folderList.GetSafeHwnd();
    if (SendMessageW(list, LB_GETCOUNT, 0, 0) <= 0)
        return m_folderPreview.Show(std::nullopt);
    const LRESULT item = SelectedItem(list);
    m_folderPreview.Show(item == LB_ERR ? std::wstring()
                                        : m_settings.grid.lastPath + platform::ListBoxText(list, static_cast<int>(item)));
}

// The path comes from the queue and not from the row's text, which relies on row i being entry i.
// After a change to the queue the list must therefore be redrawn before this is called.
void CQueueEditor::PreviewQueuedPicture()
{
    HWND list = m_queueList.GetSafeHwnd();
    if (SendMessageW(list, LB_GETCOUNT, 0, 0) <= 0)
        return m_queuedPreview.Show(std::nullopt);
    const LRESULT item = SelectedItem(list);
    m_queuedPreview.Show(item == LB_ERR ? std::wstring() : platform::ToWide(m_queue.At(static_cast<int>(item)).path));
}

bool CQueueEditor::OnDrawItem(const DRAWITEMSTRUCT& item) const
{
    return m_queuedPreview.OnDrawItem(item) || m_folderPreview.OnDrawItem(item);
}

void CQueueEditor::OnDialogShown()
{
    m_queuedPreview.ShowNoted();
    m_folderPreview.ShowNoted();
}

// Each preview has a worker and tickets of its own, so the message must go to the one that made
// the request.
void CQueueEditor::OnThumbnailMade(int control)
{
    for (CPicturePreview* preview : {&m_queuedPreview, &m_folderPreview}) {
        if (preview->ThumbnailControl() == control)
            preview->OnThumbnailMade();
    }
}

// The selected names become full paths, PathsToQueue chooses among them with the user's answers,
// and the chosen ones get placements before they join the queue.
void CQueueEditor::OnQueueImages()
{
    HWND folder = m_folderList.GetSafeHwnd();
    bool leftOut = false;
    std::vector<std::u16string> candidates;
    for (int index : SelectedItems(folder)) {
        const std::wstring path = m_settings.grid.lastPath + platform::ListBoxText(folder, index);
        // A folder deep enough lists names whose full path the file functions would not open.
        if (path.size() > settings::kMaxPicturePathChars) {
            leftOut = true;
            continue;
        }
        candidates.push_back(platform::ToU16(path));
    }
    // Loaded once, as the question may be put for several pictures. Only Yes counts as consent;
    // any other way of closing the box is a no.
    const std::wstring question = g_translator.LoadText(IDS_ALREADY_QUEUED);
    const auto addAgain = [&](const std::u16string&) {
        return MessageBoxW(m_dialog, question.c_str(), platform::AppTitle().c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    // Read before the queue changes, so that the redraw can give the list its selection and focus
    // back.
    const QueueSelection selection = CurrentQueueSelection();
    m_queue.AppendAll(WithDefaultPlacements(wallpaper::PathsToQueue(m_queue.Entries(), candidates, platform::FoldPathCase, addAgain)));
    DrawQueueList(selection);
    if (leftOut) {
        // Once for the whole command: a deep folder may hold many such pictures.
        const std::wstring message = g_translator.LoadText(IDS_PATH_TOO_LONG);
        MessageBoxW(m_dialog, message.c_str(), platform::AppTitle().c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    PreviewQueuedPicture();
    m_edited();
}

void CQueueEditor::OnDeleteSelected()
{
    // These are row numbers from before the deletion; both the removal and the count of rows lost
    // above the focus need them, so they are read first.
    const QueueSelection before = CurrentQueueSelection();
    m_queue.Remove(before.selected);
    // Nothing stays selected; the focus keeps to its entry, or the one that takes its place.
    int focus = before.focus;
    // With the focus on 5 and rows 1, 3 and 5 deleted, two rows above it go and the focus becomes
    // 3, where the former row 6 now stands.
    for (int index : before.selected)
        focus -= index < before.focus ? 1 : 0;
    DrawQueueList({{}, focus});
    PreviewQueuedPicture();
    m_edited();
}

void CQueueEditor::OnDeleteAll()
{
    m_queue.Clear();
    // An empty selection with the focus at 0; the preview then finds no rows and goes blank.
    DrawQueueList({});
    PreviewQueuedPicture();
    m_edited();
}

// The box's row number is itself the placement code: choosing the third row stores 2 in every
// selected entry. The list is redrawn because its items carry the code; the picture is the same,
// so the preview is left alone.
void CQueueEditor::OnPlacementChange()
{
    const LRESULT code = m_placementCombo.Send(CB_GETCURSEL);
    const QueueSelection selection = CurrentQueueSelection();
    m_queue.SetStyle(selection.selected, static_cast<int32_t>(code));
    DrawQueueList(selection);
    m_edited();
}

void CQueueEditor::MoveSelectedEntry(bool up)
{
    HWND queue = m_queueList.GetSafeHwnd();
    // The move buttons stay clickable whatever picture they show, so the rule that exactly one
    // entry must be selected is enforced here.
    if (m_queue.Empty() || SendMessageW(queue, LB_GETSELCOUNT, 0, 0) != 1)
        return;
    const int index = static_cast<int>(SendMessageW(queue, LB_GETCARETINDEX, 0, 0));
    // No target means that nothing moved: the list is left as it is and the dialog is not told of
    // an edit.
    const std::optional<int> target = m_queue.Move(index, up);
    if (!target)
        return;
    DrawQueueList({{*target}, *target});
    ::SetFocus(queue);
    // The redraw sends no selection message of its own, so the preview, the placement box and the
    // arrows are brought up to date by a direct call.
    OnQueueSelChange();
    m_edited();
}

void CQueueEditor::OnQueueSelChange()
{
    // Comes before the test for an empty queue, so that the preview is cleared in that case too.
    PreviewQueuedPicture();
    HWND queue = m_queueList.GetSafeHwnd();
    if (m_queue.Empty())
        return;
    const int focus = static_cast<int>(SendMessageW(queue, LB_GETCARETINDEX, 0, 0));
    const int32_t code = m_queue.At(focus).style;
    // The reverse of OnPlacementChange: the code is the row to select. For a code that is not a
    // known placement, -1 leaves the box without a selection.
    m_placementCombo.Send(CB_SETCURSEL, wallpaper::IsKnownPlacement(code) ? static_cast<WPARAM>(code) : static_cast<WPARAM>(-1));
    m_placementCombo.EnableWindow(true);
    const LRESULT selected = SendMessageW(queue, LB_GETSELCOUNT, 0, 0);
    // Only the arrows' pictures change. With nothing selected they stay as they were.
    if (selected >= 2) {
        app::SetButtonBitmap(m_moveUpButton.GetSafeHwnd(), IDB_UP_GREY);
        app::SetButtonBitmap(m_moveDownButton.GetSafeHwnd(), IDB_DOWN_GREY);
    } else if (selected == 1) {
        app::SetButtonBitmap(m_moveUpButton.GetSafeHwnd(), IDB_UP_BLACK);
        app::SetButtonBitmap(m_moveDownButton.GetSafeHwnd(), IDB_DOWN_BLACK);
    }
}

// Has to run before Attach, SetUpFolderTree and Reload, which all use the controls bound here.
void CQueueEditor::Exchange(platform::CDataExchange& dx)
{
    dx.Control(IDC_FOLDER_LIST, m_folderList);
    m_queuedPreview.Exchange(dx);
    m_folderPreview.Exchange(dx);
    dx.Control(IDC_PLACEMENT, m_placementCombo);
    dx.Control(IDC_QUEUE_LIST, m_queueList);
    dx.Control(IDC_MOVE_UP, m_moveUpButton);
    dx.Control(IDC_MOVE_DOWN, m_moveDownButton);
    dx.Control(IDC_FOLDER_TREE, m_folderTree);
}

// Must precede the first listing, which reads m_activeDesktop to choose its patterns; `dialog`
// also owns the editor's message boxes. The arrows start grey, as no queue entry is selected yet.
void CQueueEditor::Attach(HWND dialog, bool activeDesktop)
{
    m_dialog = dialog;
    m_activeDesktop = activeDesktop;
    app::SetButtonBitmap(m_moveUpButton.GetSafeHwnd(), IDB_UP_GREY);
    app::SetButtonBitmap(m_moveDownButton.GetSafeHwnd(), IDB_DOWN_GREY);
}

void CQueueEditor::Reload()
{
    // A list box does not work out its own scroll width. Both lists get the folder list's width
    // plus 100 pixels: 340 for a list 240 wide.
    const RECT folderList = m_folderList.GetWindowRect();
    const WPARAM extent = static_cast<WPARAM>(folderList.right - folderList.left + 100);
    m_folderList.Send(LB_SETHORIZONTALEXTENT, extent);
    m_queueList.Send(LB_SETHORIZONTALEXTENT, extent);
    m_folderList.Send(LB_RESETCONTENT);

    ListPictures();
    LoadQueue();

    // Stays disabled until OnQueueSelChange has an entry whose placement it can show.
    m_placementCombo.EnableWindow(false);
}

// A notification other than the control's acting one, such as a change of focus, returns false and
// is left to the caller.
bool CQueueEditor::OnCommand(UINT id, UINT code)
{
    const std::optional<UINT> acted = ActionCode(id);
    if (!acted || code != *acted)
        return false;
    switch (id) {
    case IDC_QUEUE_IMAGES: OnQueueImages(); break;
    case IDC_DELETE_ALL: OnDeleteAll(); break;
    case IDC_DELETE_SELECTED: OnDeleteSelected(); break;
    case IDC_MOVE_UP: MoveSelectedEntry(true); break;
    case IDC_MOVE_DOWN: MoveSelectedEntry(false); break;
    case IDC_FOLDER_LIST: OnFolderSelChange(); break;
    case IDC_QUEUE_LIST: OnQueueSelChange(); break;
    case IDC_PLACEMENT: OnPlacementChange(); break;
    default: break;
    }
    return true;
}

// `result` is written only when true is returned. The casts hold because a tree notification
// begins with its NMHDR, and the code is checked first.
bool CQueueEditor::OnNotify(const NMHDR& header, LRESULT& result)
{
    if (header.idFrom != IDC_FOLDER_TREE)
        return false;
    if (header.code == TVN_ITEMEXPANDINGW) {
        result = OnTreeItemExpanding(reinterpret_cast<const NMTREEVIEWW&>(header));
        return true;
    }
    if (header.code == TVN_SELCHANGEDW) {
        if (!m_emptyingTree)
            OnTreeSelChanged(reinterpret_cast<const NMTREEVIEWW&>(header));
        // A selection change during emptying is dropped but still reported as handled.
        result = 0;
        return true;
    }
    return false;
}

void CQueueEditor::EmptyFolderTree()
{
    HWND tree = m_folderTree.GetSafeHwnd();
    if (!tree)
        return;
    m_emptyingTree = true;
    // The window is going: a tree still shown would redraw itself and its scroll bar after
    // every item it loses.
    ShowWindow(tree, SW_HIDE);
    HTREEITEM item = TreeView_GetRoot(tree);
    while (item) {
        // Goes down to a leaf first, so an item is deleted only once its children are gone.
        while (HTREEITEM child = TreeView_GetChild(tree, item))
            item = child;
        // The successor is found before the deletion, after which the handle is no longer valid.
        // For C: holding Art and Blue, with D: beside it, the order is Art, Blue, C:, D:; D: then
        // has no sibling or parent left, and the loop ends.
        HTREEITEM next = TreeView_GetNextSibling(tree, item);
        if (!next)
            next = TreeView_GetPrevSibling(tree, item);
        if (!next)
            next = TreeView_GetParent(tree, item);
        TreeView_DeleteItem(tree, item);
        item = next;
    }
    m_emptyingTree = false;
}
