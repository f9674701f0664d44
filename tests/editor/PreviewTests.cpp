// The picture previews: the thumbnails of the queued and the browsed picture and their width, height and type labels.
#include "EditorCase.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace editor {
namespace {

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
const Preview kQueued{"queued picture", id::kQueuedPreview, id::kQueuedWidth, id::kQueuedHeight, id::kQueuedType};
const Preview kBrowsed{"folder picture", id::kFolderPreview, id::kFolderWidth, id::kFolderHeight, id::kFolderType};

class PreviewCase : public EditorCase {
protected:
    // Reads the three labels until they are the expected texts; the failure shows all three.
    testing::AssertionResult LabelsRead(const Preview& preview, const std::wstring& width, const std::wstring& height,
                                        const std::wstring& type) {
        std::wstring w, h, t;
        const bool read = e2e::WaitUntil([&] {
            w = dlg.Text(preview.width);
            h = dlg.Text(preview.height);
            t = dlg.Text(preview.type);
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

    // Waits until the thumbnail has some pixels of `colour`; tells how many it has.
    int WaitForColour(const Preview& preview, COLORREF colour, Pixels& shot) {
        int count = 0;
        e2e::WaitUntil([&] {
            count = Thumbnail(preview, shot) ? shot.Count(colour) : 0;
            return count > 0;
        });
        return count;
    }
};

// The rectangle a W x H picture's thumbnail takes in a drawing area of aw x ah at (1, 1).
Box ExpectedFit(int W, int H, int aw, int ah) {
    if (W > H) {
        const int th = std::clamp(static_cast<int>(aw / (static_cast<double>(W) / H)), 1, ah);
        return Box{1, ah / 2 - th / 2 + 1, aw, th};
    }
    const int tw = std::clamp(ah * W / H, 1, aw);
    return Box{aw / 2 - tw / 2 + 1, 1, tw, ah};
}

// Each edge within one pixel: the thumbnail's scaling may blend the outermost row.
bool Near(const Box& a, const Box& b) {
    return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 &&
           std::abs(a.left + a.width - b.left - b.width) <= 1 && std::abs(a.top + a.height - b.top - b.height) <= 1;
}

TEST_F(PreviewCase, A24BitPictureOf1024By768ShowsItsSizeTypeAndThumbnailInBothPreviews) {
    ASSERT_TRUE(MakeFolder(L"pics"));
    ASSERT_TRUE(MakePicture(L"pics\\big.bmp", 1024, 768, kPictureColour, 24));
    Entries seed = StoredQueue({{Folder(L"pics") + L"big.bmp", style::kStretch}}, 0);
    seed.emplace_back(L"LastPath", Sz(Folder(L"pics")));
    ASSERT_TRUE(Open(seed));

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
    EXPECT_EQ(shot.Count(kPictureColour), 0) << "the thumbnail of the previous entry is still there";
    // The browsed picture's preview is not touched.
    EXPECT_TRUE(LabelsRead(kBrowsed, L"Width: 1024", L"Height: 768", L"Type: 24bpp"));
}

TEST_F(PreviewCase, AFolderPictureThatDoesNotDecodeShowsBareCaptionsAndTheProgramGoesOn) {
    ASSERT_TRUE(MakeFolder(L"pics"));
    ASSERT_TRUE(MakePicture(L"pics\\a-good.bmp", 1024, 768, kPictureColour, 24));
    ASSERT_TRUE(WriteBytes(root + L"pics\\b-broken.bmp", "BM and then nothing a decoder takes"));
    ASSERT_TRUE(Open({{L"LastPath", Sz(Folder(L"pics"))}}));
    ASSERT_EQ(WaitForFolderList({L"a-good.bmp", L"b-broken.bmp"}),
              (std::vector<std::wstring>{L"a-good.bmp", L"b-broken.bmp"}));
    ASSERT_TRUE(LabelsRead(kBrowsed, L"Width: 1024", L"Height: 768", L"Type: 24bpp")) << "for a-good.bmp";

    ASSERT_TRUE(SelectInList(dlg, id::kFolderList, {1}, 1));
    EXPECT_TRUE(LabelsRead(kBrowsed, L"Width:", L"Height:", L"Type:")) << "for b-broken.bmp";
    Pixels shot;
    EXPECT_TRUE(e2e::WaitUntil([&] { return Thumbnail(kBrowsed, shot) && shot.Count(kPictureColour) == 0; }))
        << "the thumbnail of a-good.bmp is still there";
    ASSERT_TRUE(app.Running()) << "the program ended on a file that does not decode";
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

const Depth kDepths[] = {
    {L"depth01.bmp", 1, 33, 20, L"Type: 1bpp"},  {L"depth04.bmp", 4, 34, 21, L"Type: 4bpp"},
    {L"depth08.bmp", 8, 35, 22, L"Type: 8bpp"},  {L"depth16.bmp", 16, 36, 23, L"Type: 16bpp"},
    {L"depth24.bmp", 24, 37, 24, L"Type: 24bpp"}, {L"depth32.bmp", 32, 38, 25, L"Type: 32bpp"},
};

TEST_F(PreviewCase, TheTypeLabelNamesThePixelFormat) {
    ASSERT_TRUE(MakeFolder(L"pics"));
    std::vector<std::wstring> names;
    for (const Depth& d : kDepths) {
        ASSERT_TRUE(MakePicture(std::wstring(L"pics\\") + d.file, d.width, d.height, kPictureColour, d.bits));
        names.push_back(d.file);
    }
    ASSERT_TRUE(Open({{L"LastPath", Sz(Folder(L"pics"))}}));
    ASSERT_EQ(WaitForFolderList(names), names);
    // From the last to the first, so that every row changes what the labels read.
    for (size_t i = std::size(kDepths); i-- > 0;) {
        const Depth& d = kDepths[i];
        ASSERT_TRUE(SelectInList(dlg, id::kFolderList, {static_cast<int>(i)}, static_cast<int>(i)));
        EXPECT_TRUE(LabelsRead(kBrowsed, L"Width: " + std::to_wstring(d.width), L"Height: " + std::to_wstring(d.height),
                               d.type))
            << e2e::Utf8(d.file) << ", " << d.bits << " bits per pixel";
    }
}

}  // namespace
}  // namespace editor
