// The folder tree: opening along the stored last folder, reading a folder's subfolders once, listing its pictures.
#include "EditorCase.h"

#include <algorithm>
#include <cwctype>

namespace editor {
namespace {

// Each case builds folders and small bitmaps under the case's root, seeds LastPath before the
// program opens, and then reads the tree and the picture list back from the running dialog. The
// program reacts in its own time, so the checks poll for the expected state instead of reading it
// once. One parameterised test varies the stored path and looks at the folder it leads to. The
// other follows a single tree through expanding, collapsing and expanding again, and each of its
// steps starts from the state the step before left.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Takes the order of the tree's children out of a comparison. The expected list must itself be in
// plain character order, as one, three, two is.
std::vector<std::wstring> Sorted(std::vector<std::wstring> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

class FolderTreeCase : public EditorCase {
protected:
    // The folder the cases browse: pictures in two levels, and a file that is no picture.
    testing::AssertionResult MakeAlbums() const {
        // The parent comes first, so that it exists when its subfolder is made.
        for (const wchar_t* folder : {L"Albums", L"Albums\\2008"}) {
            auto made = MakeFolder(folder);
            if (!made) return made;
        }
        for (const wchar_t* file : {L"Albums\\cover.bmp", L"Albums\\2008\\spring.bmp", L"Albums\\2008\\Autumn.bmp",
                                    L"Albums\\2008\\winter.bmp"}) {
            auto made = MakePicture(file, 32, 24, RGB(40, 60, 210));
            if (!made) return made;
        }
        // None of the expected lists names this file, so a listing that took in files of every
        // kind would fail.
        return WriteBytes(root + L"Albums\\2008\\notes.txt", "not a picture");
    }

    // The path of the tree's selected item, as soon as it is `expected`.
    std::wstring WaitForSelectedPath(const FolderTree& tree, const std::wstring& expected) const {
        // The selection is read afresh at each poll, since it can still move while the program
        // works its way down to the folder.
        return e2e::WaitForValue([&] { return tree.PathOf(tree.Selection()); },
                                 [&](const std::wstring& now) { return now == expected; });
    }
};

// ---------------------------------------------------------------------------------------------
struct StoredPath {
    std::string name;
    std::wstring stored;    // "LastPath" below the case's folder
    bool upperCase;         // the whole stored path in capitals
    std::wstring opened;    // the folder the tree must select, below the case's folder
    std::vector<std::wstring> pictures;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const StoredPath& row, std::ostream* out) { *out << row.name; }

const std::vector<std::wstring> k2008 = {L"Autumn.bmp", L"spring.bmp", L"winter.bmp"};

// With 2009 missing, the walk stops at Albums, whose only picture is cover.bmp. With Gone missing
// at the start of the path, the walk goes on with the next name from the same place, so Albums and
// then 2008 are still found.
const StoredPath kStoredPaths[] = {
    {"ExistingFolder", L"Albums\\2008\\", false, L"Albums\\2008\\", k2008},
    {"DeletedLastFolderOpensItsParent", L"Albums\\2009\\", false, L"Albums\\", {L"cover.bmp"}},
    {"MissingFolderOnTheWayIsSkipped", L"Gone\\Albums\\2008\\", false, L"Albums\\2008\\", k2008},
    {"OtherLetterCase", L"Albums\\2008\\", true, L"Albums\\2008\\", k2008},
};

class OpeningAlongLastPath : public FolderTreeCase, public testing::WithParamInterface<StoredPath> {};

TEST_P(OpeningAlongLastPath, SelectsTheDeepestExistingFolderAndListsItsPictures) {
    const StoredPath& row = GetParam();
    ASSERT_TRUE(MakeAlbums());
    // The root goes into capitals too, so each folder name on the way has to be matched without
    // regard to case.
    const std::wstring stored = row.upperCase ? Upper(root + row.stored) : root + row.stored;
    ASSERT_TRUE(Open({{L"LastPath", Sz(stored)}}));
    FolderTree tree(dlg.Item(id::kFolderTree), app.Pid());
    ASSERT_TRUE(tree.Ready());

    // Built from the names as the folders were created, so in the OtherLetterCase row the tree
    // must show those and not the stored capitals.
    const std::wstring expected = root + row.opened;
    EXPECT_EQ(e2e::Utf8(WaitForSelectedPath(tree, expected)), e2e::Utf8(expected))
        << "stored LastPath " << e2e::Utf8(stored);
    // Every folder on the way was expanded to reach the next.
    for (HTREEITEM at = tree.Parent(tree.Selection()); at; at = tree.Parent(at))
        EXPECT_TRUE(tree.Expanded(at)) << e2e::Utf8(tree.PathOf(at)) << " is not expanded";
    EXPECT_EQ(WaitForFolderList(row.pictures), row.pictures) << "pictures listed for " << e2e::Utf8(expected);
}

INSTANTIATE_TEST_SUITE_P(Tree, OpeningAlongLastPath, testing::ValuesIn(kStoredPaths), e2e::CaseName());

// ---------------------------------------------------------------------------------------------
TEST_F(FolderTreeCase, ExpandingAFolderReadsItsSubfoldersOnceSelectsItAndListsItsPicturesSorted) {
    for (const wchar_t* folder : {L"Trips", L"Trips\\one", L"Trips\\two", L"Trips\\three"})
        ASSERT_TRUE(MakeFolder(folder));
    // Written out of order, and in mixed case: the list sorts them as the user reads them.
    for (const wchar_t* file : {L"Trips\\c.bmp", L"Trips\\a.bmp", L"Trips\\B.bmp", L"root.bmp"})
        ASSERT_TRUE(MakePicture(file, 32, 24, RGB(30, 170, 60)));
    ASSERT_TRUE(WriteBytes(root + L"Trips\\notes.txt", "not a picture"));
    // Opening at the root leaves Trips in the tree but unexpanded, which the checks of the first
    // expansion start from.
    ASSERT_TRUE(Open({{L"LastPath", Sz(root)}}));
    FolderTree tree(dlg.Item(id::kFolderTree), app.Pid());
    ASSERT_TRUE(tree.Ready());
    ASSERT_EQ(e2e::Utf8(WaitForSelectedPath(tree, root)), e2e::Utf8(root));
    ASSERT_EQ(WaitForFolderList({L"root.bmp"}), std::vector<std::wstring>{L"root.bmp"});

    // This handle serves until the end of the test, so the item must survive the collapse and the
    // second expansion.
    HTREEITEM trips = tree.Find(root + L"Trips\\");
    ASSERT_TRUE(trips) << "no item for Trips under " << e2e::Utf8(root) << "; its children: "
                       << testing::PrintToString(tree.ChildTexts(tree.Find(root)));
    EXPECT_EQ(tree.ChildrenFlag(trips), 1) << "a folder not yet expanded shows an expand button";
    EXPECT_TRUE(tree.Children(trips).empty()) << "subfolders read before the first expansion: "
                                              << testing::PrintToString(tree.ChildTexts(trips));

    const std::vector<std::wstring> subfolders = {L"one", L"three", L"two"};
    // The button's point is looked up at each click, because expanding or collapsing an item moves
    // those below it. An item without a button fails here instead of sending the click elsewhere.
    auto clickButton = [&](HTREEITEM item) {
        const std::optional<POINT> button = tree.ButtonPoint(item);
        if (!button) return testing::AssertionFailure() << "no expand button on " << e2e::Utf8(tree.PathOf(item));
        return ClickAt(dlg, *button, dlg.Item(id::kFolderTree));
    };

    ASSERT_TRUE(clickButton(trips));
    EXPECT_TRUE(e2e::WaitUntil([&] { return tree.Expanded(trips); })) << "Trips did not expand";
    EXPECT_EQ(e2e::WaitForValue([&] { return Sorted(tree.ChildTexts(trips)); },
                                [&](const std::vector<std::wstring>& now) { return now == subfolders; }),
              subfolders);
    EXPECT_EQ(e2e::Utf8(WaitForSelectedPath(tree, root + L"Trips\\")), e2e::Utf8(root + L"Trips\\"))
        << "the first expansion selects the folder it expands";
    // A plain character sort would put B.bmp first, as capitals come before small letters; this
    // order needs a sort that ignores case.
    const std::vector<std::wstring> pictures = {L"a.bmp", L"B.bmp", L"c.bmp"};
    EXPECT_EQ(WaitForFolderList(pictures), pictures);

    // A folder made now shows only after a restart: the second expansion reads nothing.
    ASSERT_TRUE(MakeFolder(L"Trips\\four"));
    ASSERT_TRUE(clickButton(trips));
    // The collapse must be seen before the next click, or the wait for the second expansion could
    // be met by the first one still showing.
    EXPECT_TRUE(e2e::WaitUntil([&] { return !tree.Expanded(trips); })) << "Trips did not collapse";
    ASSERT_TRUE(clickButton(trips));
    EXPECT_TRUE(e2e::WaitUntil([&] { return tree.Expanded(trips); })) << "Trips did not expand again";
    std::vector<std::wstring> again;
    // The old list is right from the first look, so waiting for it would prove nothing. It has to
    // stay the same for a while, which gives a late second read time to show up.
    EXPECT_TRUE(e2e::HoldsFor([&] {
        again = Sorted(tree.ChildTexts(trips));
        return again == subfolders;
    })) << "after the second expansion: " << testing::PrintToString(again);

    // A folder without subfolders loses its button at its first expansion; without pictures
    // its list is empty.
    HTREEITEM one = tree.Find(root + L"Trips\\one\\");
    ASSERT_TRUE(one);
    ASSERT_TRUE(clickButton(one));
    EXPECT_EQ(e2e::WaitForValue([&] { return tree.ChildrenFlag(one); }, [](int flag) { return flag == 0; }), 0)
        << "the expand button of an empty folder stays";
    EXPECT_TRUE(tree.Children(one).empty());
    EXPECT_EQ(e2e::Utf8(WaitForSelectedPath(tree, root + L"Trips\\one\\")), e2e::Utf8(root + L"Trips\\one\\"));
    // The list held the three pictures of Trips before, so finding it empty shows that it was
    // refilled for this folder.
    EXPECT_EQ(WaitForFolderList({}), std::vector<std::wstring>{});
}

}  // namespace
}  // namespace editor
