// The controls of the program's queue editor read and driven from outside: its folder tree, its list boxes, the mouse.
#pragma once

#include "Driver.h"

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace editor {

using e2e::Box;
using e2e::Millis;

// Memory inside the program's process. A tree view's messages carry pointers that the system
// does not copy between processes, so their structures must live where the tree can read them.
class RemoteMemory {
public:
    RemoteMemory(DWORD pid, size_t size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    explicit operator bool() const { return address_ != nullptr; }
    // Why there is no memory, for a failure message.
    const std::string& Error() const { return error_; }
    // The address as the program sees it, at `offset` bytes in.
    LPARAM At(size_t offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset); }
    bool Write(const void* data, size_t size, size_t offset = 0) const;
    bool Read(void* data, size_t size, size_t offset = 0) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_ = 0;
    std::string error_;
};

// The folder tree (a SysTreeView32) of another process.
class FolderTree {
public:
    FolderTree(e2e::Window tree, DWORD pid);

    // Whether the tree and the memory to talk to it are there; the failure says which is missing.
    testing::AssertionResult Ready() const;

    std::vector<HTREEITEM> Roots() const;
    std::vector<HTREEITEM> Children(HTREEITEM item) const;
    HTREEITEM Parent(HTREEITEM item) const { return Next(item, TVGN_PARENT); }
    HTREEITEM Selection() const { return Next(nullptr, TVGN_CARET); }
    std::wstring Text(HTREEITEM item) const;
    std::vector<std::wstring> ChildTexts(HTREEITEM item) const;
    // The item's cChildren: 1 while it shows an expand button, 0 once it is known to have none.
    int ChildrenFlag(HTREEITEM item) const;
    bool Expanded(HTREEITEM item) const;
    // The texts of the item and its ancestors, root first, each followed by "\", as a folder path.
    std::wstring PathOf(HTREEITEM item) const;
    // The item whose path is `folder` (ending with "\"), ignoring case; null when some component
    // has no item (yet).
    HTREEITEM Find(const std::wstring& folder) const;
    // Where on the screen a click hits the item's expand button.
    std::optional<POINT> ButtonPoint(HTREEITEM item) const;

private:
    HTREEITEM Next(HTREEITEM item, UINT relation) const;
    e2e::Window tree_;
    RemoteMemory memory_;
};

// What a user's mouse does: the program's dialog comes to the front, the cursor goes to `at` in
// screen coordinates and the left button is pressed and released there, through the platform's
// input path. The failure tells when the point is not on `expected` or another window covers it.
testing::AssertionResult ClickAt(const e2e::Dialog& owner, POINT at, const e2e::Window& expected);

// ---------------------------------------------------------------------------------------------
// List boxes of another process; LB_GETTEXT is carried across processes by the system.
std::vector<std::wstring> ListTexts(const e2e::Window& list);
std::vector<int> SelectedIndexes(const e2e::Window& list);
int FocusIndex(const e2e::Window& list);

// One entry of the "Queued Images" list: the path is its text, the placement code its item data.
struct QueueEntry {
    std::wstring path;
    LRESULT style = 0;
    bool operator==(const QueueEntry& o) const { return path == o.path && style == o.style; }
    bool operator!=(const QueueEntry& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& out, const QueueEntry& entry);
std::ostream& operator<<(std::ostream& out, const std::vector<QueueEntry>& entries);
std::vector<QueueEntry> QueueEntries(const e2e::Window& list);

// Selects exactly `indexes` of the list box `listId` with the focus on `focus`, and tells the
// dialog LBN_SELCHANGE: what a click and Ctrl+clicks make the list do and report to its parent.
testing::AssertionResult SelectInList(const e2e::Dialog& dialog, int listId, const std::vector<int>& indexes,
                                      int focus);

// Chooses item `index` of the combo box `comboId` and tells the dialog CBN_SELCHANGE, as the
// combo does when the user picks an item from its drop-down list.
testing::AssertionResult ChooseInCombo(const e2e::Dialog& dialog, int comboId, int index);

// The items of a combo box of another process (CB_GETLBTEXT is carried across processes).
std::vector<std::wstring> ComboTexts(const e2e::Window& combo);

}  // namespace editor
