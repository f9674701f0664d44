// Times "Queue Images" as the editor does it (the folded-path set of PathsToQueue, one append, the
// list drawn once from the queue) beside the way it replaced (every picture compared with every
// entry, both converted each time, and one list item inserted per picture) and beside a plain fill
// of a list box with the same strings, all in one process on one visible list box.
//
//   quillon_bench_queue.exe [STORED ADDED]...      (default: 1000 0  5000 5000  0 10000)
//
// Output per size: "queue stored=S added=A now_ms=... before_ms=... fill_ms=..." and the ratios.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "app/QueueEditor.h"
#include "platform/PathCase.h"
#include "platform/TextConvert.h"
#include "wallpaper/Queue.h"
#include "wallpaper/QueueEditing.h"
#include "wallpaper/picture/PictureFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<settings::QueueEntry> Pictures(const wchar_t* stem, int count)
{
    std::vector<settings::QueueEntry> entries;
    for (int i = 0; i < count; ++i) {
        wchar_t path[MAX_PATH];
        swprintf(path, MAX_PATH, L"C:\\Users\\Someone\\Pictures\\Holidays 2009\\%ls%05d.jpg", stem, i);
        entries.push_back({platform::ToU16(path), 2});
    }
    return entries;
}

// The editor's way: one set of folded paths, one append, one drawing of the list from the queue.
double Now(HWND list, const std::vector<settings::QueueEntry>& stored, const std::vector<std::u16string>& added)
{
    wallpaper::Queue queue(stored);
    app::FillQueueList(list, queue.Entries());
    const auto start = Clock::now();
    const auto never = [](const std::u16string&) { return false; };
    const std::vector<std::u16string> taken = wallpaper::PathsToQueue(queue.Entries(), added, platform::FoldPathCase, never);
    std::vector<settings::QueueEntry> entries;
    for (const std::u16string& path : taken)
        entries.push_back({path, 2});
    queue.AppendAll(entries);
    app::FillQueueList(list, queue.Entries());
    UpdateWindow(list);
    return Since(start);
}

// The way it replaced, kept here as the reference: each picture compared with every queued entry,
// both converted again each time, and appended to the model and the list one by one.
double Before(HWND list, const std::vector<settings::QueueEntry>& stored, const std::vector<std::u16string>& added)
{
    wallpaper::Queue queue(stored);
    app::FillQueueList(list, queue.Entries());
    const auto start = Clock::now();
    for (const std::u16string& picture : added) {
        const std::wstring path = platform::ToWide(picture);
        bool queued = false;
        for (const settings::QueueEntry& entry : queue.Entries()) {
            queued = lstrcmpiW(platform::ToWide(entry.path).c_str(), path.c_str()) == 0;
            if (queued)
                break;
        }
        if (queued)
            continue;
        const settings::QueueEntry entry{picture, 2};
        queue.Append(entry);
        const std::wstring shown = platform::ToWide(entry.path);
        const LRESULT at = SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str()));
        if (at >= 0)
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), entry.style);
    }
    UpdateWindow(list);
    return Since(start);
}

// The floor: the list emptied and given the strings of the whole queue afterwards, its redrawing
// held back meanwhile, nothing else (no item data, no storage reserved, no set).
double Fill(HWND list, const std::vector<settings::QueueEntry>& all)
{
    std::vector<std::wstring> texts;
    for (const settings::QueueEntry& entry : all)
        texts.push_back(platform::ToWide(entry.path));
    const auto start = Clock::now();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& text : texts)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    return Since(start);
}

// The placements' share: the header of each of `count` one-pixel BMP files read, as a queuing
// reads each new picture's size; beside opening and closing the same files.
void Placements(int count)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"quillon-queue-bench\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    // 54 bytes of headers and one padded 24-bit pixel.
    const unsigned char bmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                   1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   90, 90, 90, 0};
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + std::to_wstring(i) + L".bmp");
        HANDLE file = CreateFileW(paths.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bmp, sizeof(bmp), &written, nullptr);
        CloseHandle(file);
    }
    auto start = Clock::now();
    uint64_t pixels = 0;
    for (const std::wstring& path : paths)
        pixels += picture::ShownSizeOfFile(path).width;
    const double sizes = Since(start);
    start = Clock::now();
    for (const std::wstring& path : paths)
        CloseHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    const double opens = Since(start);
    std::printf("placements files=%d sizes_ms=%.1f opens_ms=%.1f sizes/opens=%.2f (%llu pixels wide)\n", count, sizes,
                opens, sizes / opens, static_cast<unsigned long long>(pixels));
    for (const std::wstring& path : paths)
        DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
}

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i + 1 < argc; i += 2)
        sizes.emplace_back(_wtoi(argv[i]), _wtoi(argv[i + 1]));
    if (sizes.empty())
        sizes = {{1000, 0}, {5000, 5000}, {0, 10000}};

    // The queue list's own styles, in a shown window, so that every insertion costs what it costs
    // in the dialog.
    HWND frame = CreateWindowExW(0, L"STATIC", L"queue bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 400,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindowExW(0, L"LISTBOX", L"",
                                LBS_NOTIFY | LBS_EXTENDEDSEL | WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_CHILD | WS_VISIBLE,
                                10, 10, 760, 340, frame, nullptr, nullptr, nullptr);
    if (!frame || !list) {
        std::fprintf(stderr, "no list box\n");
        return 1;
    }
    Pump();
    for (const auto& [storedCount, addedCount] : sizes) {
        const std::vector<settings::QueueEntry> stored = Pictures(L"IMG_", storedCount);
        std::vector<settings::QueueEntry> all = stored;
        std::vector<std::u16string> added;
        for (const settings::QueueEntry& entry : Pictures(L"DSC_", addedCount)) {
            added.push_back(entry.path);
            all.push_back(entry);
        }
        // Best of three, interleaved; the way it replaced only once when it takes over two seconds.
        double now = 1e30, before = 1e30, fill = 1e30;
        for (int round = 0; round < 3; ++round) {
            now = std::min(now, Now(list, stored, added));
            Pump();
            if (round == 0 || before < 2000) {
                before = std::min(before, Before(list, stored, added));
                Pump();
            }
            fill = std::min(fill, Fill(list, all));
            Pump();
        }
        std::printf("queue stored=%d added=%d now_ms=%.1f before_ms=%.1f fill_ms=%.1f now/before=%.4f now/fill=%.2f\n",
                    storedCount, addedCount, now, before, fill, now / before, now / fill);
        std::fflush(stdout);
    }
    Placements(5000);
    DestroyWindow(frame);
    return 0;
}
