// The cost of an ordinary message in a process with Menuvane's two hooks installed, against the
// same process without them, measured side by side in one run. A pair of hooks that only pass
// the message on is measured too: under Wine most of the cost is the system's hook dispatch.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using HookFunction = int(WINAPI*)(HWND);
using InstallFunction = int (*)();
using RemoveFunction = void (*)();

// The library of this process's own bitness.
#ifdef _WIN64
constexpr wchar_t kMenuvaneFile[] = L"Menuvane64.dll";
constexpr wchar_t kEmptyHooksFile[] = L"empty_hooks64.dll";
constexpr int kBits = 64;
#else
constexpr wchar_t kMenuvaneFile[] = L"Menuvane.dll";
constexpr wchar_t kEmptyHooksFile[] = L"empty_hooks.dll";
constexpr int kBits = 32;
#endif

// A private message number above WM_USER that the system gives no meaning of its own, so the
// window procedure alone decides what it does and the timings hold no default handling.
constexpr UINT kOrdinaryMessage = WM_USER + 17;
// Each timing divides its total by this count, so 0.003 seconds for 1500 messages reads as 2
// microseconds per message.
constexpr int kMessagesPerRound = 1500;
// Keep this odd and above zero: Median takes the middle element, which is a true middle only for
// an odd count.
constexpr int kRounds = 7;

// Does almost nothing for the measured message, so that the time seen is delivery and hooks, not
// the window's own work.
LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kOrdinaryMessage)
        return static_cast<LRESULT>(wParam + 1);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Seconds since an arbitrary start, so only the difference of two calls means anything.
double Now()
{
    // The counter's frequency is fixed while the system runs, so it is asked for once and kept;
    // zero marks that it has not been read yet.
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Microseconds per sent message: the WH_CALLWNDPROC road.
double TimeSent(HWND window)
{
    const double start = Now();
    // The window belongs to this thread, so SendMessageW calls its procedure directly and returns
    // when it is done. The message never enters the queue, yet WH_CALLWNDPROC hooks still see it.
    for (int i = 0; i < kMessagesPerRound; ++i)
        SendMessageW(window, kOrdinaryMessage, static_cast<WPARAM>(i), 0);
    return (Now() - start) * 1e6 / kMessagesPerRound;
}

// Microseconds per posted message taken from the queue and dispatched: the WH_GETMESSAGE road.
double TimePosted(HWND window)
{
    const double start = Now();
    // Posting and taking alternate, so the queue stays short however many messages a round has,
    // and the time covers posting, retrieval and dispatch together.
    for (int i = 0; i < kMessagesPerRound; ++i) {
        PostMessageW(window, kOrdinaryMessage, static_cast<WPARAM>(i), 0);
        MSG message;
        if (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
    }
    return (Now() - start) * 1e6 / kMessagesPerRound;
}

// Takes its list by value, so sorting leaves the caller's samples in round order. The list must
// not be empty. With seven samples it returns index 3, so up to three slow outliers cannot move
// the result beyond the other samples.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The samples of one hook configuration: each completed round appends one average to both lists,
// in microseconds.
struct Setting {
    const char* name;
    std::vector<double> sent;
    std::vector<double> posted;
};

// Builds a full path in the executable's own folder, so that the library loaded does not depend on
// the current directory or the search path.
std::wstring SiblingPath(const wchar_t* file)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // The added one keeps the separator: for C:\bench\hook.exe the last one is at index 8, and
    // nine characters, C:\bench\, remain. With no separator npos + 1 wraps to zero, leaving the
    // bare file name.
    folder.resize(folder.find_last_of(L"\\/") + 1);
    return folder + file;
}

} // namespace

// Loads both hook libraries, times the three configurations in turn for every round, then prints
// medians and ratios. Any failure along the way ends the run with 1 and no table, so partial
// figures are never reported.
int main()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuillonHookBench";
    RegisterClassW(&windowClass);
    // Created without WS_VISIBLE and never shown, so painting and user input add no messages to
    // the timings.
    HWND window = CreateWindowW(windowClass.lpszClassName, L"hook bench", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) {
        std::printf("hook bench: no window\n");
        return 1;
    }

    // Both libraries are loaded before the first timing and stay loaded, so the configuration
    // without hooks differs only in the hooks, not in what the process has mapped.
    HMODULE menuvane = LoadLibraryW(SiblingPath(kMenuvaneFile).c_str());
    HMODULE empty = LoadLibraryW(SiblingPath(kEmptyHooksFile).c_str());
    if (!menuvane || !empty) {
        std::printf("hook bench: %ls or %ls is missing beside the bench\n", kMenuvaneFile, kEmptyHooksFile);
        return 1;
    }
    // The function types must match the exports exactly, calling convention included: in a 32-bit
    // process WINAPI and the default convention clean the stack differently.
    auto setHook = reinterpret_cast<HookFunction>(reinterpret_cast<void*>(GetProcAddress(menuvane, "SetHook")));
    auto clearHook = reinterpret_cast<HookFunction>(reinterpret_cast<void*>(GetProcAddress(menuvane, "ClearHook")));
    auto install = reinterpret_cast<InstallFunction>(reinterpret_cast<void*>(GetProcAddress(empty, "InstallEmptyHooks")));
    auto remove = reinterpret_cast<RemoveFunction>(reinterpret_cast<void*>(GetProcAddress(empty, "RemoveEmptyHooks")));
    if (!setHook || !clearHook || !install || !remove) {
        std::printf("hook bench: an export is missing\n");
        return 1;
    }

    Setting none{"no hooks", {}, {}};
    Setting ours{"Menuvane's hooks", {}, {}};
    Setting bare{"hooks that only pass on", {}, {}};
    // Warm-up: the first messages of a process pay for lazy set-up in the system.
    TimeSent(window);
    // The results of both warm-up calls are dropped on purpose.
    TimePosted(window);
    // The settings take turns within each round, so that drift of the machine meets all alike.
    for (int round = 0; round < kRounds; ++round) {
        none.sent.push_back(TimeSent(window));
        none.posted.push_back(TimePosted(window));

        // The hooks go in only after the bare timings of this round, and must be out again before
        // the reference pair is installed; otherwise one configuration would pay for another's
        // hooks.
        if (!setHook(window)) {
            std::printf("hook bench: SetHook refused (another owner holds the hooks)\n");
            return 1;
        }
        ours.sent.push_back(TimeSent(window));
        ours.posted.push_back(TimePosted(window));
        if (!clearHook(window)) {
            std::printf("hook bench: ClearHook failed\n");
            return 1;
        }

        // Install reports failure even if just one of the two hooks was set. The remove call below
        // copes with that, since it unhooks only the handles that are not null.
        if (!install()) {
            std::printf("hook bench: the reference hooks could not be installed\n");
            remove();
            return 1;
        }
        bare.sent.push_back(TimeSent(window));
        bare.posted.push_back(TimePosted(window));
        remove();
    }

    std::printf("hook bench, %d-bit process: median of %d rounds of %d messages, microseconds per message\n", kBits,
                kRounds, kMessagesPerRound);
    std::printf("  %-26s %10s %10s\n", "", "sent", "posted");
    // Pointers are listed rather than the settings themselves, since an initializer list would
    // copy their sample lists.
    for (const Setting* setting : {&none, &ours, &bare})
        std::printf("  %-26s %10.2f %10.2f\n", setting->name, Median(setting->sent), Median(setting->posted));
    // A ratio of two medians, not a median of per-round ratios; 1.0 means the hooks add no
    // measurable cost.
    const double sentRatio = Median(ours.sent) / Median(none.sent);
    const double postedRatio = Median(ours.posted) / Median(none.posted);
    std::printf("  ratio Menuvane / no hooks:            sent %.1f, posted %.1f\n", sentRatio, postedRatio);
    std::printf("  ratio Menuvane / hooks that pass on:  sent %.2f, posted %.2f\n",
                Median(ours.sent) / Median(bare.sent), Median(ours.posted) / Median(bare.posted));
    DestroyWindow(window);
    return 0;
}
