// The frame of the queue editor's cases: a folder of generated pictures, a run of Quillon.exe showing its dialog, its queue.
#pragma once

#include "Case.h"
#include "ControlIds.h"
#include "Pixels.h"
#include "Remote.h"

#include <string>
#include <vector>

namespace editor {

using e2e::Millis;
namespace style = e2e::style;
using e2e::profile::Entries;

// Control ids of the queue editor, its previews and its pickers.
namespace id = ids::main_dialog;

// The arrow bitmaps of the move buttons.
namespace arrow {
inline constexpr int kUpBlack = 120;
inline constexpr int kDownBlack = 121;
inline constexpr int kDownGrey = 122;
inline constexpr int kUpGrey = 123;
}  // namespace arrow

// The question asked before a picture is queued a second time.
inline constexpr wchar_t kAlreadyQueued[] =
    L"This image already exists in the Queued Images list.  Do you wish to add it again?";

using e2e::Dword;
using e2e::Sz;

// The profile values of a stored queue: "NumImages", one "path,style" per entry, "CurrentImage".
Entries StoredQueue(const std::vector<QueueEntry>& entries, DWORD current);

class EditorCase : public e2e::QuillonCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // The case's own folder under the prefix's temporary folder, made afresh, ending with "\".
    std::wstring root;
    // root + `relative` + "\": a folder path as the program writes it.
    std::wstring Folder(const std::wstring& relative) const { return root + relative + L"\\"; }
    testing::AssertionResult MakeFolder(const std::wstring& relative) const;
    // A picture of one colour at root + `relative`.
    testing::AssertionResult MakePicture(const std::wstring& relative, int width, int height, COLORREF colour,
                                         int bits = 24) const;

    // A returning user's "-noexit" run with `seed`, as LaunchShown starts it; waits until the
    // dialog is on the screen with its previews drawn. The tree set-up, the picture list and the
    // queue are in place by then.
    testing::AssertionResult Open(const Entries& seed);

    e2e::Window QueueList() const { return dlg.Item(id::kQueueList); }
    e2e::Window FolderList() const { return dlg.Item(id::kFolderList); }
    bool ApplyEnabled() const { return dlg.Enabled(id::kApply); }
    // Reads the queue until it is `expected` or the step's time runs out; the last reading.
    std::vector<QueueEntry> WaitForQueue(const std::vector<QueueEntry>& expected) const;
    std::vector<std::wstring> WaitForFolderList(const std::vector<std::wstring>& expected) const;
};

}  // namespace editor
