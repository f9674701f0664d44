// The picture previews: the thumbnails of the queued and the browsed picture and their width, height and type labels.
#include "EditorCase.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace editor {
namespace {

// Opens the editor on BMP files of one known colour and compares the labels and the screen with
// what those files should give. Each test writes its files first, then opens the dialog with
// stored values that name them, and changes the selection only after the starting state has been
// confirmed. Labels and thumbnails are polled, since the dialog may update them after a click has
// returned. The colours tell the parts of a pane apart on the screen: the picture colour marks the
// thumbnail, white the empty area, and pure red the text for a missing file.
constexpr COLORREF kPictureColour = RGB(40, 60, 210);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPureRed = RGB(255, 0, 0);

// The labels of one preview and its thumbnail control.
struct Preview {
    const char* name;
    int thumbnail;
    int width;
    int height;
    int type;
};
// The two panes differ in their control ids alone, so the checks take one of these rows and work
// on either pane.
const Preview kQueued{"queued picture", id::kQueuedPreview, id::kQueuedWidth, id::kQueuedHeight, id::kQueuedType};
const Preview kBrowsed{"folder picture", id::kFolderPreview, id::kFolderWidth, id::kFolderHeight, id::kFolderType};

// Each edge within one pixel: the thumbnail's scaling may blend the outermost row.
bool Near(const Box& a, const Box& b) {
    // Compares the right and bottom edges rather than the sizes: a box one pixel off at both ends
    // may differ by two in width and still pass.
    return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 &&
           std::abs(a.left + a.width - b.left - b.width) <= 1 && std::abs(a.top + a.height - b.top - b.height) <= 1;
}

// The rectangle a W x H picture's thumbnail takes in a drawing area of aw x ah at (1, 1).
Box ExpectedFit(int W, int H, int aw, int ah);

class PreviewCase : public EditorCase {
protected:
    // Reads the three labels until they are the expected texts; the failure shows all three.
    testing::AssertionResult LabelsRead(const Preview& preview, const std::wstring& width, const std::wstring& height,
                                        const std::wstring& type) {
        // Declared outside the lambda, so that after a timeout the message shows the last texts
        // read.
        std::wstring w, h, t;
        const bool read = e2e::WaitUntil([&] {
            w = dlg.Text(preview.width);
            h = dlg.Text(preview.height);
            t = dlg.Text(preview.type);
            // The three texts must match in the same pass, so a pane that is only partly updated
            // does not count.
            return w == width && h == height && t == type;
        });
        if (read) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the " << preview.name << " labels read \"" << e2e::Utf8(w) << "\", \""
                                           << e2e::Utf8(h) << "\", \"" << e2e::Utf8(t) << "\"; expected \""
                                           << e2e::Utf8(width) << "\", \"" << e2e::Utf8(height) << "\", \""
                                           << e2e::Utf8(type) << "\"";
    }

    // The thumbnail control's client area as the screen shows it: the preview draws in the
    // control's own paint, whose coordinates start there.
    testing::AssertionResult Thumbnail(const Preview& preview, Pixels& shot) {
        return CaptureScreen(ClientOnScreen(dlg.Item(preview.thumbnail)), shot);
    }

    // A 1024 x 768 picture queued, and in the folder last browsed: both previews show it.
    testing::AssertionResult OpenWithOnePictureInBoth() {
        auto made = MakeFolder(L"pics");
        if (made) made = MakePicture(L"pics\\big.bmp", 1024, 768, kPictureColour, 24);
        if (!made) return made;
        Entries seed = StoredQueue({{Folder(L"pics") + L"big.bmp", style::kStretch}}, 0);
        seed.emplace_back(L"LastPath", Sz(Folder(L"pics")));
        return Open(seed);
    }

    // How many pictures the program has decoded so far, as its main dialog answers; -1 without
    // an answer.
    long Decodes() {
        static const UINT message = RegisterWindowMessageA(ids::kDecoderCallsMessage);
        LRESULT count = -1;
        return dlg.Send(message, 0, 0, &count) ? static_cast<long>(count) : -1L;
    }

    // Waits until the thumbnail is drawn where a W x H picture's goes, in `colour`.
    testing::AssertionResult ThumbnailDrawn(const Preview& preview, int W, int H, COLORREF colour) {
        const Box client = dlg.Item(preview.thumbnail).ClientBounds();
        const Box expected = ExpectedFit(W, H, client.width - 2, client.height - 2);
        Pixels shot;
        Box drawn;
        if (e2e::WaitUntil([&] {
                if (!Thumbnail(preview, shot)) return false;
                drawn = shot.BoundsOf(colour);
                return Near(drawn, expected);
            }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the " << preview.name << " thumbnail in " << ColourName(colour)
                                           << " covers " << drawn << ", expected " << expected;
    }

    // Waits until the thumbnail has some pixels of `colour`; tells how many it has.
    int WaitForColour(const Preview& preview, COLORREF colour, Pixels& shot) {
        int count = 0;
        e2e::WaitUntil([&] {
            // A failed capture counts as 0 and the wait goes on. `shot` keeps the last capture,
            // which callers go on to examine; after a timeout the result is 0.
            count = Thumbnail(preview, shot) ? shot.Count(colour) : 0;
            return count > 0;
        });
        return count;
    }
};

// The rectangle a W x H picture's thumbnail takes in a drawing area of aw x ah at (1, 1).
Box ExpectedFit(int W, int H, int aw, int ah) {
    if (W > H) {
        // A wide picture fills the width and is centred vertically. 1024 x 768 in an area of 100 x
        // 80 gives a height of 100 / 1.333 = 75 and a top of 40 - 37 + 1 = 4. The lower bound of 1
        // keeps a very flat picture visible.
        const int th = std::clamp(static_cast<int>(aw / (static_cast<double>(W) / H)), 1, ah);
        return Box{1, ah / 2 - th / 2 + 1, aw, th};
    }
    // Square and tall pictures fill the height instead. 400 x 600 in 100 x 80 gives a width of 80
    // * 400 / 600 = 53 and a left edge of 50 - 26 + 1 = 25. A square picture in a narrow area is
    // cut to the area's width.
    const int tw = std::clamp(ah * W / H, 1, aw);
    return Box{aw / 2 - tw / 2 + 1, 1, tw, ah};
}

TEST_F(PreviewCase, A24BitPictureOf1024By768ShowsItsSizeTypeAndThumbnailInBothPreviews) {
    ASSERT_TRUE(OpenWithOnePictureInBoth());

    for (const Preview& preview : {kQueued, kBrowsed}) {
        EXPECT_TRUE(LabelsRead(preview, L"Width: 1024", L"Height: 768", L"Type: 24bpp"));
        Pixels shot;
        EXPECT_GT(WaitForColour(preview, kPictureColour, shot), 0) << "no thumbnail in the " << preview.name << " pane";
        const Box client = dlg.Item(preview.thumbnail).ClientBounds();
        const Box expected = ExpectedFit(1024, 768, client.width - 2, client.height - 2);
        const Box drawn = shot.BoundsOf(kPictureColour);
        EXPECT_TRUE(Near(drawn, expected)) << "the " << preview.name << " thumbnail covers " << drawn
                                           << ", expected " << expected << " in a client area of " << client.width
                                           << " x " << client.height;
        // The bands above and below a wide picture stay white.
        if (expected.top > 2) {
            EXPECT_EQ(ColourName(shot.At(expected.left + expected.width / 2, 1)), ColourName(kWhite))
                << "above the " << preview.name << " thumbnail";
            EXPECT_EQ(ColourName(shot.At(expected.left + expected.width / 2, expected.top + expected.height + 1)),
                      ColourName(kWhite))
                << "below the " << preview.name << " thumbnail";
        }
        EXPECT_EQ(shot.Count(kPureRed), 0) << "red in the " << preview.name << " pane of a picture that exists";
    }
}

TEST_F(PreviewCase, AMissingQueuedFileShowsFileDoesNotExistInRedAndBareCaptions) {
    ASSERT_TRUE(MakeFolder(L"pics"));
    ASSERT_TRUE(MakePicture(L"pics\\big.bmp", 1024, 768, kPictureColour, 24));
    const std::vector<QueueEntry> queue = {{Folder(L"pics") + L"big.bmp", style::kStretch},
                                           {Folder(L"pics") + L"gone.bmp", style::kCenter}};
    // gone.bmp was never written, so entry 1 is stored with a path that leads nowhere.
    Entries seed = StoredQueue(queue, 0);
    seed.emplace_back(L"LastPath", Sz(Folder(L"pics")));
    ASSERT_TRUE(Open(seed));
    ASSERT_TRUE(LabelsRead(kQueued, L"Width: 1024", L"Height: 768", L"Type: 24bpp")) << "with the existing entry";
    Pixels shot;
    ASSERT_TRUE(Thumbnail(kQueued, shot));
    ASSERT_EQ(shot.Count(kPureRed), 0) << "red before the missing entry is selected";

    ASSERT_TRUE(SelectInList(dlg, id::kQueueList, {1}, 1));
    EXPECT_TRUE(LabelsRead(kQueued, L"Width:", L"Height:", L"Type:"));
    EXPECT_GT(WaitForColour(kQueued, kPureRed, shot), 0) << "no red text in the queued picture's pane";
    // Looks at the capture in which the red was found, so text and leftover thumbnail are judged
    // from the same moment.
    EXPECT_EQ(shot.Count(kPictureColour), 0) << "the thumbnail of the previous entry is still there";
    // The browsed picture's preview is not touched.
    EXPECT_TRUE(LabelsRead(kBrowsed, L"Width: 1024", L"Height: 768", L"Type: 24bpp"));
}

TEST_F(PreviewCase, AFolderPictureThatDoesNotDecodeShowsBareCaptionsAndTheProgramGoesOn) {
    ASSERT_TRUE(MakeFolder(L"pics"));
    ASSERT_TRUE(MakePicture(L"pics\\a-good.bmp", 1024, 768, kPictureColour, 24));
    // The file starts with the right two letters, so its signature and name pass for a BMP while
    // the rest is no usable header.
    ASSERT_TRUE(WriteBytes(root + L"pics\\b-broken.bmp", "BM and then nothing a decoder takes"));
    ASSERT_TRUE(Open({{L"LastPath", Sz(Folder(L"pics"))}}));
    // The prefixes a- and b- fix the order in the list, and the selections below rely on rows 0
    // and 1.
    ASSERT_EQ(WaitForFolderList({L"a-good.bmp", L"b-broken.bmp"}),
              (std::vector<std::wstring>{L"a-good.bmp", L"b-broken.bmp"}));
    ASSERT_TRUE(LabelsRead(kBrowsed, L"Width: 1024", L"Height: 768", L"Type: 24bpp")) << "for a-good.bmp";

    ASSERT_TRUE(SelectInList(dlg, id::kFolderList, {1}, 1));
    EXPECT_TRUE(LabelsRead(kBrowsed, L"Width:", L"Height:", L"Type:")) << "for b-broken.bmp";
    Pixels shot;
    EXPECT_TRUE(e2e::WaitUntil([&] { return Thumbnail(kBrowsed, shot) && shot.Count(kPictureColour) == 0; }))
        << "the thumbnail of a-good.bmp is still there";
    ASSERT_TRUE(app.Running()) << "the program ended on a file that does not decode";
    // Going back to the good file shows that the failed one did not leave the preview stuck.
    ASSERT_TRUE(SelectInList(dlg, id::kFolderList, {0}, 0));
    EXPECT_TRUE(LabelsRead(kBrowsed, L"Width: 1024", L"Height: 768", L"Type: 24bpp")) << "a-good.bmp again";
}

// ---------------------------------------------------------------------------------------------
// Pixel formats the decoder reports for uncompressed BMP files, and their names.
struct Depth {
    const wchar_t* file;
    int bits;
    int width;
    int height;
    const wchar_t* type;
};

// Width, height and type differ from row to row, so labels left over from another row cannot pass.
// The two-digit names sort in table order.
const Depth kDepths[] = {
    {L"depth01.bmp", 1, 33, 20, L"Type: 1bpp"},  {L"depth04.bmp", 4, 34, 21, L"Type: 4bpp"},
    {L"depth08.bmp", 8, 35, 22, L"Type: 8bpp"},  {L"depth16.bmp", 16, 36, 23, L"Type: 16bpp"},
    {L"depth24.bmp", 24, 37, 24, L"Type: 24bpp"}, {L"depth32.bmp", 32, 38, 25, L"Type: 32bpp"},
};

TEST_F(PreviewCase, TheTypeLabelNamesThePixelFormat) {
    ASSERT_TRUE(MakeFolder(L"pics"));
    std::vector<std::wstring> names;
    for (const Depth& d : kDepths) {
        // The picture is painted in one colour at any depth; what is compared here are the labels,
        // not the thumbnails.
        ASSERT_TRUE(MakePicture(std::wstring(L"pics\\") + d.file, d.width, d.height, kPictureColour, d.bits));
        names.push_back(d.file);
    }
    ASSERT_TRUE(Open({{L"LastPath", Sz(Folder(L"pics"))}}));
    ASSERT_EQ(WaitForFolderList(names), names);
    // From the last to the first, so that every row changes what the labels read.
    for (size_t i = std::size(kDepths); i-- > 0;) {
        const Depth& d = kDepths[i];
        // The table index serves as the list row, which holds because the list was just found
        // equal to `names`.
        ASSERT_TRUE(SelectInList(dlg, id::kFolderList, {static_cast<int>(i)}, static_cast<int>(i)));
        EXPECT_TRUE(LabelsRead(kBrowsed, L"Width: " + std::to_wstring(d.width), L"Height: " + std::to_wstring(d.height),
                               d.type))
            << e2e::Utf8(d.file) << ", " << d.bits << " bits per pixel";
    }
}

// ---------------------------------------------------------------------------------------------
// A window of this driver in a colour no picture has, moved over the dialog as a user drags one:
// every place it leaves is painted again by the program. Windows without desktop composition
// invalidates what a moved window uncovers; Wine keeps a copy of each top-level window's pixels
// and puts it back, sending no paint at all. So after each step the case invalidates what the
// window left, as the system there does.
class CoveringWindow {
public:
    static constexpr COLORREF kColour = RGB(250, 0, 250);
    CoveringWindow(HWND under, int width, int height) : under_(under) {
        static const ATOM registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hbrBackground = CreateSolidBrush(kColour);
            wc.lpszClassName = L"QuillonCoveringWindow";
            return RegisterClassW(&wc);
        }();
        if (registered)
            window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"QuillonCoveringWindow", L"", WS_POPUP, 0, 0,
                                      width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~CoveringWindow() {
        if (window_) DestroyWindow(window_);
    }
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;
    explicit operator bool() const { return window_ != nullptr; }

    // Shows it at (x, y) and lets it paint itself, and the windows it uncovered theirs.
    void MoveTo(int x, int y) {
        const RECT left = Where();
        SetWindowPos(window_, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Uncover(left);
    }
    void Hide() {
        const RECT left = Where();
        ShowWindow(window_, SW_HIDE);
        Uncover(left);
    }

private:
    RECT Where() const {
        RECT r{};
        if (IsWindowVisible(window_)) GetWindowRect(window_, &r);
        return r;
    }
    // The part of the window below that `left` showed again, invalidated with every child in it;
    // the program paints it when it next looks at its messages.
    void Uncover(RECT left) {
        if (!IsRectEmpty(&left)) {
            MapWindowPoints(nullptr, under_, reinterpret_cast<POINT*>(&left), 2);
            RedrawWindow(under_, &left, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        Pump(Millis(40));
    }
    static void Pump(Millis time) {
        const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(time.count());
        do {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            Sleep(5);
        } while (GetTickCount64() < end);
    }
    HWND under_ = nullptr;
    HWND window_ = nullptr;
};

// The thumbnails are made once and drawn from what is kept: a window dragged across both previews
// and away again leaves both drawn as before, and the program decodes nothing for those paints.
TEST_F(PreviewCase, AWindowMovedAcrossTheDialogAndBackLeavesTheThumbnailsDrawnWithoutDecoding) {
    ASSERT_TRUE(OpenWithOnePictureInBoth());
    for (const Preview& preview : {kQueued, kBrowsed})
        ASSERT_TRUE(ThumbnailDrawn(preview, 1024, 768, kPictureColour)) << "before the window comes";
    const long before = Decodes();
    ASSERT_GE(before, 1) << "the thumbnails were decoded at their selection";

    const Box queued = ClientOnScreen(dlg.Item(kQueued.thumbnail));
    const Box browsed = ClientOnScreen(dlg.Item(kBrowsed.thumbnail));
    const int left = std::min(queued.left, browsed.left) - 60;
    const int right = std::max(queued.left + queued.width, browsed.left + browsed.width) + 60;
    const int top = std::min(queued.top, browsed.top) - 20;
    const int bottom = std::max(queued.top + queued.height, browsed.top + browsed.height) + 20;
    CoveringWindow cover(dlg.Handle(), 120, 120);
    ASSERT_TRUE(cover) << "error " << GetLastError();
    bool seenOver = false;
    // Across both panes row by row, then back the same way.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = top; y < bottom; y += 90) {
            for (int step = 0; step <= (right - left) / 45; ++step) {
                const int x = pass == 0 ? left + step * 45 : right - step * 45;
                cover.MoveTo(x - 60, y - 60);
                if (!seenOver && x > queued.left + 60 && x < queued.left + queued.width - 60 && y > queued.top &&
                    y < queued.top + queued.height) {
                    Pixels shot;
                    seenOver = Thumbnail(kQueued, shot) && shot.Count(CoveringWindow::kColour) > 0;
                }
            }
        }
    }
    cover.Hide();
    EXPECT_TRUE(seenOver) << "the window was never seen over the queued picture's thumbnail";

    for (const Preview& preview : {kQueued, kBrowsed})
        EXPECT_TRUE(ThumbnailDrawn(preview, 1024, 768, kPictureColour)) << "after the window went";
    Pixels shot;
    for (const Preview& preview : {kQueued, kBrowsed}) {
        ASSERT_TRUE(Thumbnail(preview, shot));
        EXPECT_EQ(shot.Count(CoveringWindow::kColour), 0) << "the window is still seen in the " << preview.name << " pane";
    }
    EXPECT_EQ(Decodes(), before) << "decodes while the window moved over the previews";
}

// A selection makes its thumbnail once: going back to a picture shown before decodes nothing,
// and of two selections in quick succession the later one's thumbnail is the one shown.
TEST_F(PreviewCase, EachPictureIsDecodedOnceAndTheLatestSelectionIsShown) {
    struct Picture {
        const wchar_t* name;
        int width;
        int height;
        COLORREF colour;
    };
    const Picture kPictures[] = {
        {L"a-big.bmp", 3000, 2000, RGB(30, 170, 60)},
        {L"b-small.bmp", 300, 400, RGB(40, 60, 210)},
        {L"c-big.bmp", 3200, 1800, RGB(200, 30, 40)},
        {L"d-small.bmp", 500, 200, RGB(230, 200, 20)},
    };
    ASSERT_TRUE(MakeFolder(L"pics"));
    std::vector<std::wstring> names;
    for (const Picture& p : kPictures) {
        ASSERT_TRUE(MakePicture(std::wstring(L"pics\\") + p.name, p.width, p.height, p.colour, 24));
        names.push_back(p.name);
    }
    ASSERT_TRUE(Open({{L"LastPath", Sz(Folder(L"pics"))}}));
    ASSERT_EQ(WaitForFolderList(names), names);
    const auto show = [&](int index) {
        const Picture& p = kPictures[index];
        return SelectInList(dlg, id::kFolderList, {index}, index) &&
               LabelsRead(kBrowsed, L"Width: " + std::to_wstring(p.width), L"Height: " + std::to_wstring(p.height),
                          L"Type: 24bpp") &&
               ThumbnailDrawn(kBrowsed, p.width, p.height, p.colour);
    };
    ASSERT_TRUE(ThumbnailDrawn(kBrowsed, 3000, 2000, kPictures[0].colour)) << "the folder's first picture";
    const long first = Decodes();
    ASSERT_GE(first, 1);

    ASSERT_TRUE(show(1));
    EXPECT_EQ(Decodes(), first + 1) << "a new picture is decoded once";
    ASSERT_TRUE(show(0));
    ASSERT_TRUE(show(1));
    EXPECT_EQ(Decodes(), first + 1) << "pictures shown before are drawn from what was kept";

    // The big one and at once the small one: the small one's labels and thumbnail stay.
    ASSERT_TRUE(SelectInList(dlg, id::kFolderList, {2}, 2));
    ASSERT_TRUE(show(3));
    Pixels shot;
    EXPECT_TRUE(e2e::HoldsFor([&] {
        return Thumbnail(kBrowsed, shot) && shot.Count(kPictures[2].colour) == 0 && shot.Count(kPictures[3].colour) > 0;
    })) << "the earlier selection's thumbnail came over the later one's";
    EXPECT_TRUE(LabelsRead(kBrowsed, L"Width: 500", L"Height: 200", L"Type: 24bpp"));
    EXPECT_LE(Decodes(), first + 3) << "at most one decode for each of the two selections";
}

}  // namespace
}  // namespace editor
