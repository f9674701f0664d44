// The controls of the program's queue editor read and driven from outside: its folder tree, its list boxes, the mouse.
#include "Remote.h"

#include <cstring>
#include <cwctype>

namespace editor {

namespace {

// One block serves every tree message: each call writes its structure at offset 0 over the
// previous one, so an answer must be read back before the next message is prepared. Structures are
// laid out as this process lays them out, so the program must have the same pointer size.
constexpr size_t kTreeMemory = 4096;
// Where the text of a TVITEMW goes in the tree's memory, after the structure itself.
constexpr size_t kTextOffset = 256;
// With a two-byte wchar_t this is (4096 - 256) / 2 = 1920 characters, terminator included, which
// fills the block exactly to its end.
constexpr int kTextChars = static_cast<int>((kTreeMemory - kTextOffset) / sizeof(wchar_t));

// A message that fails and one answered with zero look the same here. Use it where zero already
// means "none" or "stop"; callers that must tell the two apart use Send directly.
LRESULT SendOrZero(const e2e::Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!window.Send(message, wParam, lParam, &result)) return 0;
    return result;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The components of a folder path ending with "\": "C:\a\b\" gives "C:", "a", "b".
std::vector<std::wstring> Components(const std::wstring& folder) {
    // For "C:\a\b\" the separators are at 2, 4 and 6, so start moves from 0 to 3, 5 and 7. An
    // empty folder gives no parts, and a doubled separator gives an empty part.
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t at = folder.find(L'\\'); at != std::wstring::npos; at = folder.find(L'\\', start)) {
        parts.push_back(folder.substr(start, at - start));
        start = at + 1;
    }
    // Keeps the last component of a path without a closing separator: "C:\a" still gives "C:" and
    // "a".
    if (start < folder.size()) parts.push_back(folder.substr(start));
    return parts;
}

}  // namespace

// Failure doesn't throw: address_ stays null, error_ says why, and Read and Write then return
// false. Test the object before relying on At, which does no check of its own.
RemoteMemory::RemoteMemory(DWORD pid, size_t size) : size_(size) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process_) {
        error_ = "OpenProcess of pid " + std::to_string(pid) + " failed, error " + std::to_string(GetLastError());
        return;
    }
    address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!address_) error_ = "VirtualAllocEx failed, error " + std::to_string(GetLastError());
}

RemoteMemory::~RemoteMemory() {
    // The program may have ended already; then its memory went with it.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    // The handle is closed last because VirtualFreeEx above still needs it.
    if (process_) CloseHandle(process_);
}

// The null test comes first, so no address is computed without a block. A range beyond the block
// is refused, and a partial transfer counts as failure; Read keeps the same rules.
bool RemoteMemory::Write(const void* data, size_t size, size_t offset) const {
    SIZE_T written = 0;
    return address_ && offset + size <= size_ &&
           WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, &written) &&
           written == size;
}

bool RemoteMemory::Read(void* data, size_t size, size_t offset) const {
    SIZE_T read = 0;
    return address_ && offset + size <= size_ &&
           ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, &read) && read == size;
}

// ---------------------------------------------------------------------------------------------
FolderTree::FolderTree(e2e::Window tree, DWORD pid) : tree_(tree), memory_(pid, kTreeMemory) {}

testing::AssertionResult FolderTree::Ready() const {
    if (!tree_.Exists()) return testing::AssertionFailure() << "there is no folder tree (control 1068)";
    if (tree_.ClassName() != WC_TREEVIEWW)
        return testing::AssertionFailure() << "control 1068 is a " << e2e::Utf8(tree_.ClassName())
                                           << ", not a tree view";
    if (!memory_) return testing::AssertionFailure() << "no memory in the program's process: " << memory_.Error();
    return testing::AssertionSuccess();
}

// Item handles are plain values that only the tree interprets, so this message needs no shared
// memory. A failed message also gives null, so the walks in Roots, Children and PathOf then end
// early instead of reporting an error.
HTREEITEM FolderTree::Next(HTREEITEM item, UINT relation) const {
    return reinterpret_cast<HTREEITEM>(SendOrZero(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

std::vector<HTREEITEM> FolderTree::Roots() const {
    std::vector<HTREEITEM> items;
    for (HTREEITEM at = Next(nullptr, TVGN_ROOT); at; at = Next(at, TVGN_NEXT)) items.push_back(at);
    return items;
}

std::vector<HTREEITEM> FolderTree::Children(HTREEITEM item) const {
    std::vector<HTREEITEM> items;
    for (HTREEITEM at = Next(item, TVGN_CHILD); at; at = Next(at, TVGN_NEXT)) items.push_back(at);
    return items;
}

// The tree writes the text into the shared block and a second step copies it here. Failures come
// back as marker texts, so they show up in comparisons and also become part of what PathOf builds.
std::wstring FolderTree::Text(HTREEITEM item) const {
    TVITEMW info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = item;
    // An address in the program's process: it must not be dereferenced here.
    info.pszText = reinterpret_cast<LPWSTR>(memory_.At(kTextOffset));
    info.cchTextMax = kTextChars;
    const wchar_t nothing = L'\0';
    // The terminator goes in first, so that if the tree leaves the buffer untouched the result is
    // empty, not the text of the item asked before.
    if (!memory_.Write(&info, sizeof info) || !memory_.Write(&nothing, sizeof nothing, kTextOffset) ||
        !SendOrZero(tree_, TVM_GETITEMW, 0, memory_.At()))
        return L"<unreadable item>";
    std::vector<wchar_t> text(static_cast<size_t>(kTextChars), L'\0');
    if (!memory_.Read(text.data(), text.size() * sizeof(wchar_t), kTextOffset)) return L"<unreadable text>";
    // The whole buffer is read whatever the length of the text; ending it here bounds the string
    // built from data().
    text.back() = L'\0';
    return text.data();
}

std::vector<std::wstring> FolderTree::ChildTexts(HTREEITEM item) const {
    std::vector<std::wstring> texts;
    for (HTREEITEM child : Children(item)) texts.push_back(Text(child));
    return texts;
}

// The tree puts its answer into the copy in its own process, so the structure travels there and
// back. A failed write, message or read gives -2 as well.
int FolderTree::ChildrenFlag(HTREEITEM item) const {
    TVITEMW info{};
    info.mask = TVIF_CHILDREN | TVIF_HANDLE;
    info.hItem = item;
    info.cChildren = -2;  // not a value the tree gives back, so an unanswered read shows
    if (!memory_.Write(&info, sizeof info) || !SendOrZero(tree_, TVM_GETITEMW, 0, memory_.At())) return -2;
    if (!memory_.Read(&info, sizeof info)) return -2;
    return info.cChildren;
}

// The state comes back as the message's result, without shared memory. No answer reads as
// collapsed.
bool FolderTree::Expanded(HTREEITEM item) const {
    return (SendOrZero(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Climbs from the item to its root, putting each text in front: "b\", then "a\b\", then "C:\a\b\".
// A null item gives an empty path.
std::wstring FolderTree::PathOf(HTREEITEM item) const {
    std::wstring path;
    for (HTREEITEM at = item; at; at = Parent(at)) path = Text(at) + L"\\" + path;
    return path;
}

HTREEITEM FolderTree::Find(const std::wstring& folder) const {
    std::vector<HTREEITEM> level = Roots();
    HTREEITEM found = nullptr;
    for (const std::wstring& part : Components(folder)) {
        // Reset at each level, so that a missing deeper component gives null and not the ancestor
        // matched before it.
        found = nullptr;
        for (HTREEITEM item : level)
            if (Lower(Text(item)) == Lower(part)) {
                found = item;
                break;
            }
        if (!found) return nullptr;
        // Only items the tree already holds are searched, so a folder whose parent hasn't been
        // filled yet isn't found. Nothing is expanded here.
        level = Children(found);
    }
    return found;
}

std::optional<POINT> FolderTree::ButtonPoint(HTREEITEM item) const {
    // TVM_GETITEMRECT takes the item's handle in the first bytes of the rectangle.
    RECT row{};
    RECT text{};
    memcpy(&row, &item, sizeof item);
    if (!memory_.Write(&row, sizeof row) || !SendOrZero(tree_, TVM_GETITEMRECT, FALSE, memory_.At()) ||
        !memory_.Read(&row, sizeof row))
        return std::nullopt;
    // The handle is copied in again because the answer to the first request replaced it in the
    // shared block. TRUE asks for the text's rectangle alone, FALSE for the whole row.
    memcpy(&text, &item, sizeof item);
    if (!memory_.Write(&text, sizeof text) || !SendOrZero(tree_, TVM_GETITEMRECT, TRUE, memory_.At()) ||
        !memory_.Read(&text, sizeof text))
        return std::nullopt;
    // The button sits left of the item's image and text; the tree itself tells where.
    const int y = (row.top + row.bottom) / 2;
    // Hit tests run pixel by pixel along the middle of the row, from its left edge to the text. If
    // the button answers from x = 5 to x = 13, the click goes to 9, its centre.
    int first = -1, last = -1;
    for (int x = row.left; x < text.left; ++x) {
        TVHITTESTINFO hit{};
        hit.pt = POINT{x, y};
        // Written afresh for each pixel, since the tree puts its flags and item into the same
        // structure.
        if (!memory_.Write(&hit, sizeof hit)) return std::nullopt;
        const auto under = reinterpret_cast<HTREEITEM>(SendOrZero(tree_, TVM_HITTEST, 0, memory_.At()));
        if (!memory_.Read(&hit, sizeof hit)) return std::nullopt;
        if (under == item && (hit.flags & TVHT_ONITEMBUTTON)) {
            if (first < 0) first = x;
            last = x;
        }
    }
    // No pixel answered as this item's button, as with an item that has no children to expand.
    if (first < 0) return std::nullopt;
    POINT at{(first + last) / 2, y};
    // Hit tests use the tree's client coordinates, while ClickAt expects screen coordinates.
    if (!ClientToScreen(tree_.Handle(), &at)) return std::nullopt;
    return at;
}

// ---------------------------------------------------------------------------------------------
testing::AssertionResult ClickAt(const e2e::Dialog& owner, POINT at, const e2e::Window& expected) {
    // Windows may refuse this or carry it out later, so the result is polled for up to a second
    // before any input is sent.
    SetForegroundWindow(owner.Handle());
    if (!e2e::WaitUntil([&] { return GetForegroundWindow() == owner.Handle(); }, Millis{1000}))
        return testing::AssertionFailure() << "the dialog did not come to the front for a click";
    // WindowFromPoint may name a group box around the control, which lets the click through to
    // the control beneath it; what must hold is that the point is on the control and that no
    // other top-level window covers it.
    const Box bounds = expected.Bounds();
    // The right and bottom edges are outside: left 100 and width 20 cover 100 to 119.
    const bool inside = at.x >= bounds.left && at.x < bounds.left + bounds.width && at.y >= bounds.top &&
                        at.y < bounds.top + bounds.height;
    const e2e::Window under(WindowFromPoint(at));
    if (!inside || GetAncestor(under.Handle(), GA_ROOT) != owner.Handle())
        return testing::AssertionFailure() << "a click at (" << at.x << ", " << at.y << ") would not reach "
                                           << expected.Describe() << " at " << bounds << " but "
                                           << under.Describe();
    // The events below carry no movement, so the press lands wherever the cursor is; it must be
    // moved first.
    if (!SetCursorPos(at.x, at.y))
        return testing::AssertionFailure() << "SetCursorPos failed, error " << GetLastError();
    INPUT events[2] = {};
    events[0].type = events[1].type = INPUT_MOUSE;
    events[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    events[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Both events go in one call, so no other input can come between press and release. Success
    // means they were queued, not that the program has handled them; callers must wait for the
    // effect.
    if (SendInput(2, events, sizeof(INPUT)) != 2)
        return testing::AssertionFailure() << "SendInput of a click failed, error " << GetLastError();
    return testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
std::vector<std::wstring> ListTexts(const e2e::Window& list) {
    std::vector<std::wstring> texts;
    LRESULT count = 0;
    // A marker entry keeps a list that didn't answer from passing for an empty one.
    if (!list.Send(LB_GETCOUNT, 0, 0, &count) || count < 0) return {L"<no answer to LB_GETCOUNT>"};
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = 0;
        if (!list.Send(LB_GETTEXTLEN, static_cast<WPARAM>(i), 0, &length) || length < 0) {
            texts.push_back(L"<no answer to LB_GETTEXTLEN>");
            // The marker takes the item's place, so positions in the result still match list
            // indexes, on which QueueEntries relies.
            continue;
        }
        // One more character for the terminator that LB_GETTEXT writes; the resize below drops it
        // and trusts the copied count, as the announced length may be larger than the text.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        LRESULT copied = 0;
        if (!list.Send(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()), &copied) ||
            copied < 0) {
            texts.push_back(L"<no answer to LB_GETTEXT>");
            continue;
        }
        text.resize(static_cast<size_t>(copied));
        texts.push_back(text);
    }
    return texts;
}

// LB_GETSEL answers above zero for a selected item, zero for an unselected one and LB_ERR, which
// is negative, on error. An empty result can therefore also mean that the list didn't answer.
std::vector<int> SelectedIndexes(const e2e::Window& list) {
    std::vector<int> selected;
    const LRESULT count = SendOrZero(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendOrZero(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) selected.push_back(static_cast<int>(i));
    return selected;
}

int FocusIndex(const e2e::Window& list) {
    LRESULT focus = LB_ERR;
    if (!list.Send(LB_GETCARETINDEX, 0, 0, &focus)) return LB_ERR;
    return static_cast<int>(focus);
}

std::ostream& operator<<(std::ostream& out, const QueueEntry& entry) {
    return out << "\"" << e2e::Utf8(entry.path) << "\"," << entry.style;
}

// Two entries print as ["a",0; "b",2].
std::ostream& operator<<(std::ostream& out, const std::vector<QueueEntry>& entries) {
    out << "[";
    for (size_t i = 0; i < entries.size(); ++i) out << (i ? "; " : "") << entries[i];
    return out << "]";
}

std::vector<QueueEntry> QueueEntries(const e2e::Window& list) {
    std::vector<QueueEntry> entries;
    const std::vector<std::wstring> texts = ListTexts(list);
    for (size_t i = 0; i < texts.size(); ++i) {
        // The style starts as LB_ERR, the value LB_GETITEMDATA itself gives for an error, and not
        // as a plausible zero.
        QueueEntry entry{texts[i], LB_ERR};
        list.Send(LB_GETITEMDATA, i, 0, &entry.style);
        entries.push_back(entry);
    }
    return entries;
}

testing::AssertionResult SelectInList(const e2e::Dialog& dialog, int listId, const std::vector<int>& indexes,
                                      int focus) {
    const e2e::Window list = dialog.Item(listId);
    if (!list.Visible() || !list.Enabled())
        return testing::AssertionFailure() << "list " << listId << " cannot be clicked: " << list.Describe();
    // Index -1 addresses all items, so the old selection is cleared first; with no indexes, the
    // list ends up with nothing selected. LB_SETSEL works only on multiple-selection lists. From
    // here on, step holds the latest result, and the first failure skips the rest and is returned.
    auto step = list.Send(LB_SETSEL, FALSE, -1);
    for (int index : indexes) {
        if (!step) break;
        LRESULT result = LB_ERR;
        step = list.Send(LB_SETSEL, TRUE, index, &result);
        if (step && result == LB_ERR)
            return testing::AssertionFailure() << "list " << listId << " has no item " << index << " to select";
    }
    if (step) step = list.Send(LB_SETCARETINDEX, static_cast<WPARAM>(focus), FALSE);
    // A list box doesn't notify its parent of selections made by messages, so the notification is
    // sent here, last, when the dialog can read the final selection and focus.
    if (step)
        step = dialog.Send(WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list.Handle()));
    return step;
}

testing::AssertionResult ChooseInCombo(const e2e::Dialog& dialog, int comboId, int index) {
    const e2e::Window combo = dialog.Item(comboId);
    if (!combo.Visible() || !combo.Enabled())
        return testing::AssertionFailure() << "combo box " << comboId << " cannot be used: " << combo.Describe();
    LRESULT chosen = CB_ERR;
    auto step = combo.Send(CB_SETCURSEL, static_cast<WPARAM>(index), 0, &chosen);
    // CB_SETCURSEL answers with the index it selected, or CB_ERR if there is none. Index -1 clears
    // the choice and is answered with CB_ERR, also -1, so it passes.
    if (step && chosen != index)
        return testing::AssertionFailure() << "combo box " << comboId << " has no item " << index;
    // CB_SETCURSEL sends no CBN_SELCHANGE by itself; without this the dialog wouldn't react to the
    // new choice.
    if (step)
        step = dialog.Send(WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.Handle()));
    return step;
}

std::vector<std::wstring> ComboTexts(const e2e::Window& combo) {
    std::vector<std::wstring> texts;
    const LRESULT count = SendOrZero(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendOrZero(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // An error length is negative and counts as 0, leaving room for the terminator. Unlike in
        // ListTexts, an unreadable item becomes an empty string, still at its own index.
        std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
        LRESULT copied = 0;
        if (!combo.Send(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()), &copied) ||
            copied < 0)
            copied = 0;
        text.resize(static_cast<size_t>(copied));
        texts.push_back(text);
    }
    return texts;
}

}  // namespace editor
