// The program's own opening of picture files (picture::OpenPictureFile, built for Windows with
// the i686 giflib and libtiff) over every file of the test sets that giflib's and libtiff's
// sources publish and over the damaged GIFs and TIFFs made beside the fixtures: each is refused
// or shows a picture, none ends the test program; a GIF or TIFF that its library refuses is not
// handed to the platform's codecs (whose GIF decoder faulted on a file without a colour table).
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "wallpaper/picture/PictureFile.h"

namespace {

std::wstring WinePath(const std::string& unixPath)
{
    std::wstring path = L"Z:";
    for (const char c : unixPath)
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(folder + L"\\" + found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return files;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end()); // the file names here are ASCII
}

TEST(PictureFile, PublishedTestSetsAndDamagedFilesAreRefusedOrShown)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::string thirdParty = std::string(QUILLON_SOURCE_DIR) + "/third_party";
    std::vector<std::wstring> files;
    for (const std::string& folder : {thirdParty + "/libtiff/test/images", thirdParty + "/giflib/pic",
                                      std::string(QUILLON_PICTURES_DIR) + "/damaged"}) {
        const auto found = FilesIn(WinePath(folder));
        EXPECT_FALSE(found.empty()) << folder << " holds nothing";
        files.insert(files.end(), found.begin(), found.end());
    }
    std::vector<std::string> shown;
    std::vector<std::string> refused;
    for (const std::wstring& file : files) {
        const std::string name = Narrow(file.substr(file.find_last_of(L'\\') + 1));
        const auto decoder = picture::OpenPictureFile(file);
        if (!decoder) {
            refused.push_back(name);
            continue;
        }
        const picture::Size size = picture::ShownSize(*decoder);
        const bool small = uint64_t{size.width} * size.height <= (1u << 22);
        picture::Pixels pixels;
        if (picture::Render(*decoder, small ? size : picture::Size{64, 64}, pixels))
            shown.push_back(name);
    }
    EXPECT_GE(files.size(), 45u);
    const auto has = [](const std::vector<std::string>& list, const char* name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (const char* sound : {"minisblack-1c-16b.tiff", "palette-1c-4b.tiff", "rgb-3c-16b.tiff", "logluv-3c-16b.tiff",
                              "quad-tile.jpg.tiff", "ojpeg_zackthecat_subsamp22_single_strip.tiff", "testfax4.tiff",
                              "lzw-single-strip.tiff", "porsche.gif", "treescap-interlaced.gif", "x-trans.gif",
                              "gif-frame-beyond-screen.gif"})
        EXPECT_TRUE(has(shown, sound)) << sound << " did not show";
    // Refused by giflib or libtiff, so by the program: not one of them reaches the platform.
    for (const char* damaged : {"gif-no-frame.gif", "gif-code-size-12.gif", "gif-cut-in-its-header.gif",
                                "tiff-header-only.tif", "tiff-directory-past-end.tif", "tiff-huge-size.tif",
                                "test_float64_predictor2_le_lzw.tif"})
        EXPECT_TRUE(has(refused, damaged)) << damaged << " was not refused";
    if (SUCCEEDED(com))
        CoUninitialize();
}

} // namespace
