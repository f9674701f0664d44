// The queue editor: the folder tree, the folder's pictures, queuing, ordering, placement and
// deletion of queue entries, and "Set Current".
#include <windowsx.h>

#include <vector>

#include "app/BrindleDlg.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"
#include "wallpaper/QueueEditing.h"
#include "wallpaper/WallpaperService.h"

namespace {

constexpr int kTreeImageWidth = 17;
constexpr int kClosedFolderImage = 1;
constexpr int kOpenFolderImage = 0;

std::vector<int> SelectedItems(HWND list)
{
    const LRESULT count = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> items(count > 0 ? static_cast<size_t>(count) : 0);
    if (!items.empty())
        SendMessageW(list, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
    return items;
}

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

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, LPARAM data, const std::wstring& text, int image,
                         int selectedImage)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage == -1 ? image : selectedImage;
    insert.item.lParam = data;
    // Every folder shows an expand button until its first expansion tells otherwise.
    insert.item.cChildren = 1;
    return TreeView_InsertItem(tree, &insert);
}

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
    if (!added) {
        TVITEMW info{};
        info.mask = TVIF_CHILDREN;
        info.hItem = item;
        info.cChildren = 0;
        TreeView_SetItem(tree, &info);
    }
    return added;
}

// The item shows the entry's path and carries its placement code, for whoever looks at the list
// from outside; the program itself reads both from the queue.
void InsertEntry(HWND list, int index, const wallpaper::QueueEntry& entry)
{
    const std::wstring shown = platform::ToWide(entry.path);
    const LRESULT at =
        SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(shown.c_str()));
    if (at >= 0)
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), entry.style);
}

} // namespace

std::wstring CBrindleDlg::ItemPath(HTREEITEM item) const
{
    HWND tree = m_folderTree.GetSafeHwnd();
    std::vector<std::u16string> texts;
    for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at))
        texts.insert(texts.begin(), platform::ToU16(TreeItemText(tree, at)));
    return platform::ToWide(wallpaper::ItemPath(texts));
}

void CBrindleDlg::SetUpFolderTree()
{
    HWND tree = m_folderTree.GetSafeHwnd();
    HBITMAP strip = static_cast<HBITMAP>(LoadImageW(platform::ResourceModule(), MAKEINTRESOURCEW(IDB_TREE_IMAGES),
                                                    IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (strip) {
        BITMAP size{};
        GetObjectW(strip, sizeof(size), &size);
        m_treeImages.Reset(ImageList_Create(kTreeImageWidth, size.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 1));
        ImageList_AddMasked(m_treeImages.Get(), strip, RGB(255, 255, 255));
        DeleteObject(strip);
        TreeView_SetImageList(tree, m_treeImages.Get(), TVSIL_NORMAL);
    }
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring root = std::wstring(1, letter) + L":\\";
        const UINT type = GetDriveTypeW(root.c_str());
        if (type >= DRIVE_REMOVABLE && type <= DRIVE_RAMDISK)
            InsertTreeItem(tree, TVI_ROOT, 0, std::wstring(1, letter) + L":", static_cast<int>(type), -1);
    }
}

void CBrindleDlg::OpenTreeAlongPath(const std::wstring& path)
{
    HWND tree = m_folderTree.GetSafeHwnd();
    HTREEITEM current = TVI_ROOT;
    const std::u16string text = platform::ToU16(path);
    for (size_t k = 0;; ++k) {
        const std::optional<std::u16string> component = wallpaper::GetPathComponent(text, k);
        if (!component)
            break;
        const std::wstring name = platform::ToWide(wallpaper::LookupNameOfComponent(k, *component));
        HTREEITEM child = current == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, current);
        for (; child; child = TreeView_GetNextSibling(tree, child)) {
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

LRESULT CBrindleDlg::OnTreeItemExpanding(const NMTREEVIEWW& change)
{
    if (change.action != TVE_EXPAND)
        return FALSE;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    HWND tree = m_folderTree.GetSafeHwnd();
    HTREEITEM item = change.itemNew.hItem;
    if (!TreeView_GetChild(tree, item)) {
        PopulateFolder(tree, ItemPath(item), item);
        if (TreeView_GetSelection(tree) != item)
            TreeView_SelectItem(tree, item);
    }
    SetCursor(previous);
    return FALSE;
}

void CBrindleDlg::OnTreeSelChanged(const NMTREEVIEWW& change)
{
    m_settings.grid.lastPath = ItemPath(change.itemNew.hItem);
    ListPictures();
}

void CBrindleDlg::ListPictures()
{
    HWND list = m_folderList.GetSafeHwnd();
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    if (m_settings.grid.lastPath.empty() || m_settings.grid.lastPath.back() != L'\\')
        m_settings.grid.lastPath += L'\\';
    for (const std::u16string& pattern : wallpaper::PicturePatterns(m_wallpaper->HasActiveDesktop())) {
        WIN32_FIND_DATAW found{};
        platform::UniqueFind search(FindFirstFileW((m_settings.grid.lastPath + platform::ToWide(pattern)).c_str(), &found));
        if (!search)
            continue;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
        } while (FindNextFileW(search.Get(), &found));
    }
    if (SendMessageW(list, LB_GETCOUNT, 0, 0) > 0) {
        SendMessageW(list, LB_SETSEL, TRUE, 0);
        SendMessageW(list, LB_SETCARETINDEX, 0, FALSE);
        ::SetFocus(list);
        OnFolderSelChange();
    }
}

void CBrindleDlg::OnFolderSelChange() { PreviewFolderPicture(); }

void CBrindleDlg::OnQueueImages()
{
    HWND folder = m_folderList.GetSafeHwnd();
    HWND queue = m_queueList.GetSafeHwnd();
    bool leftOut = false;
    for (int index : SelectedItems(folder)) {
        const std::wstring path = m_settings.grid.lastPath + platform::ListBoxText(folder, index);
        // A folder deep enough lists names whose full path the file functions would not open.
        if (path.size() > wallpaper::kMaxPicturePathChars) {
            leftOut = true;
            continue;
        }
        bool queued = false;
        for (const wallpaper::QueueEntry& entry : m_queue.Entries()) {
            queued = lstrcmpiW(platform::ToWide(entry.path).c_str(), path.c_str()) == 0;
            if (queued)
                break;
        }
        if (queued) {
            const std::wstring question = g_translator.LoadText(IDS_ALREADY_QUEUED);
            if (MessageBoxW(m_hWnd, question.c_str(), platform::AppTitle().c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
                continue;
        }
        const wallpaper::QueueEntry entry{platform::ToU16(path), DefaultPlacement(path)};
        m_queue.Append(entry);
        InsertEntry(queue, -1, entry);
    }
    if (leftOut) {
        // Once for the whole command: a deep folder may hold many such pictures.
        const std::wstring message = g_translator.LoadText(IDS_PATH_TOO_LONG);
        MessageBoxW(m_hWnd, message.c_str(), platform::AppTitle().c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    PreviewQueuedPicture();
    EnableApply();
}

void CBrindleDlg::OnDeleteSelected()
{
    HWND queue = m_queueList.GetSafeHwnd();
    const std::vector<int> selected = SelectedItems(queue);
    m_queue.Remove(selected);
    // From the end, so that the indexes still to delete do not shift.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        SendMessageW(queue, LB_DELETESTRING, static_cast<WPARAM>(*it), 0);
    PreviewQueuedPicture();
    EnableApply();
}

void CBrindleDlg::OnDeleteAll()
{
    m_queue.Clear();
    m_queueList.Send(LB_RESETCONTENT);
    PreviewQueuedPicture();
    EnableApply();
}

void CBrindleDlg::OnPlacementChange()
{
    const LRESULT code = m_placementCombo.Send(CB_GETCURSEL);
    HWND queue = m_queueList.GetSafeHwnd();
    const std::vector<int> selected = SelectedItems(queue);
    m_queue.SetStyle(selected, static_cast<int32_t>(code));
    for (int index : selected)
        SendMessageW(queue, LB_SETITEMDATA, static_cast<WPARAM>(index), code);
    EnableApply();
}

void CBrindleDlg::MoveSelectedEntry(bool up)
{
    HWND queue = m_queueList.GetSafeHwnd();
    if (m_queue.Empty() || SendMessageW(queue, LB_GETSELCOUNT, 0, 0) != 1)
        return;
    const int index = static_cast<int>(SendMessageW(queue, LB_GETCARETINDEX, 0, 0));
    const std::optional<int> target = m_queue.Move(index, up);
    if (!target)
        return;
    SendMessageW(queue, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    InsertEntry(queue, *target, m_queue.At(*target));
    SendMessageW(queue, LB_SETSEL, FALSE, -1);
    SendMessageW(queue, LB_SETSEL, TRUE, *target);
    SendMessageW(queue, LB_SETCARETINDEX, static_cast<WPARAM>(*target), FALSE);
    ::SetFocus(queue);
    OnQueueSelChange();
    EnableApply();
}

void CBrindleDlg::OnQueueSelChange()
{
    PreviewQueuedPicture();
    HWND queue = m_queueList.GetSafeHwnd();
    if (m_queue.Empty())
        return;
    const int focus = static_cast<int>(SendMessageW(queue, LB_GETCARETINDEX, 0, 0));
    const int32_t code = m_queue.At(focus).style;
    m_placementCombo.Send(CB_SETCURSEL, (code >= 0 && code <= 3) ? static_cast<WPARAM>(code) : static_cast<WPARAM>(-1));
    m_placementCombo.EnableWindow(true);
    const LRESULT selected = SendMessageW(queue, LB_GETSELCOUNT, 0, 0);
    if (selected >= 2) {
        SetButtonBitmap(m_moveUpButton, IDB_UP_GREY);
        SetButtonBitmap(m_moveDownButton, IDB_DOWN_GREY);
    } else if (selected == 1) {
        SetButtonBitmap(m_moveUpButton, IDB_UP_BLACK);
        SetButtonBitmap(m_moveDownButton, IDB_DOWN_BLACK);
    }
}

void CBrindleDlg::SetButtonBitmap(const platform::CWnd& button, int bitmapId)
{
    HANDLE bitmap = LoadImageW(platform::ResourceModule(), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_SHARED);
    button.Send(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

void CBrindleDlg::OnSetCurrent()
{
    UpdateData(true);
    SaveSettings(FALSE);
    ApplyWallpaper(2);
    ::SetFocus(m_queueList.GetSafeHwnd());
    InvalidateRect(m_hWnd, nullptr, FALSE);
}
