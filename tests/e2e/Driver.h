// Drives the real Quillon.exe from outside: its registry profile, its process, its windows, the screen.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using Millis = std::chrono::milliseconds;

// A step of a case (a click, a save, a message box) is quick; the first window of a process in a
// prefix that is still warming up is not.
inline constexpr Millis kStepWait{5000};
inline constexpr Millis kStartWait{15000};
// Under Wine on a bare X server every managed window that the program hides or destroys waits
// up to 2 s for a window manager that is not there, so a clean exit takes about 4 s, and on a
// machine busy with other Wine sessions more than twice that. Only a program that does not end
// waits this out.
inline constexpr Millis kExitWait{30000};
// How long a state must last before we call it kept rather than not yet changed.
inline constexpr Millis kSettle{1500};

std::string Utf8(const std::wstring& text);

// Polls `condition` until it holds or `timeout` runs out; tells whether it held.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout = kStepWait);

// Tells whether `condition` held at every poll during `duration`; stops at the first miss.
bool HoldsFor(const std::function<bool()>& condition, Millis duration = kSettle);

// Reads `read()` until `accept` takes it or `timeout` runs out, and returns the last reading, so a
// failed expectation can print what was really there.
template <class Read, class Accept>
auto WaitForValue(Read read, Accept accept, Millis timeout = kStepWait) -> decltype(read()) {
    auto value = read();
    WaitUntil([&] {
        value = read();
        return accept(value);
    }, timeout);
    return value;
}

// ---------------------------------------------------------------------------------------------
// The program's profile in HKCU.
namespace profile {

inline constexpr wchar_t kVendorKey[] = L"Software\\Quillon_V1.0";
inline constexpr wchar_t kConfigKey[] = L"Software\\Quillon_V1.0\\Quillon\\Configuration";

// One registry value as the program left it, or its absence.
struct Value {
    bool exists = false;
    DWORD type = REG_NONE;
    DWORD number = 0;   // REG_DWORD
    std::wstring text;  // REG_SZ, REG_EXPAND_SZ
    std::vector<BYTE> raw;

    static Value Absent() { return {}; }
    static Value Dword(DWORD v);
    static Value String(std::wstring v);

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }
};
std::ostream& operator<<(std::ostream& out, const Value& value);

using Entries = std::vector<std::pair<std::wstring, Value>>;

// Deletes the whole vendor tree, so a case starts as a user who never ran the program.
testing::AssertionResult Clear();
// Writes each entry into the configuration key; an Absent entry deletes that value.
testing::AssertionResult Seed(const Entries& entries);
testing::AssertionResult Write(const std::wstring& name, const Value& value);
Value Read(const std::wstring& name);
bool Exists(const std::wstring& name);
// Reads `name` until it equals `expected` or the time-out runs out; returns the last reading.
Value WaitFor(const std::wstring& name, const Value& expected, Millis timeout = kStepWait);

}  // namespace profile

// Any key under HKCU: the program writes outside its profile too (the desktop's wallpaper
// settings), and so does the recording stand-in for the hook library.
namespace hkcu {
profile::Value Read(const wchar_t* key, const std::wstring& name);
// An Absent value deletes that value.
testing::AssertionResult Write(const wchar_t* key, const std::wstring& name, const profile::Value& value);
// Deletes the key with everything under it; a key that is not there is no failure.
testing::AssertionResult DeleteTree(const wchar_t* key);
}  // namespace hkcu

// ---------------------------------------------------------------------------------------------
// Windows of another process, reached the way the platform lets any program reach them.

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    bool Empty() const { return width == 0 && height == 0; }
    bool operator==(const Box& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};
std::ostream& operator<<(std::ostream& out, const Box& box);

class Window {
public:
    Window() = default;
    explicit Window(HWND handle) : handle_(handle) {}

    HWND Handle() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    bool operator==(const Window& o) const { return handle_ == o.handle_; }

    bool Exists() const;
    std::wstring ClassName() const;
    // WM_GETTEXT, which the system carries across processes (GetWindowText does not ask the
    // window of another process and would miss what an edit holds).
    std::wstring Text() const;
    bool Enabled() const;
    bool Visible() const;
    Box Bounds() const;  // window rectangle in screen coordinates
    Box ClientBounds() const;
    LONG Style() const;
    LONG ExStyle() const;
    int Id() const;
    DWORD ThreadId() const;
    Window Child(int id) const;
    std::vector<Window> Children() const;
    // BM_GETCHECK: BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE, or -1 without an answer.
    int CheckState() const;

    // Answers within the time-out or tells why not.
    testing::AssertionResult Send(UINT message, WPARAM wParam, LPARAM lParam,
                                  LRESULT* result = nullptr, Millis timeout = kStepWait) const;
    testing::AssertionResult Post(UINT message, WPARAM wParam, LPARAM lParam) const;

    // What a user can do: refuses a control that is disabled or hidden, as the user would find it.
    // The click is a posted BM_CLICK, so that a handler that opens a modal box does not block us.
    // Wine delivers it whether or not the dialog is active; Windows may drop a BM_CLICK to an
    // inactive dialog, so a run there would activate the dialog first.
    testing::AssertionResult Click() const;
    // WM_SETTEXT: the edit replaces its text and tells its parent EN_CHANGE. It bypasses
    // ES_NUMBER, which lets a case put what a paste could put.
    testing::AssertionResult SetText(const std::wstring& text) const;
    // A click on one half of an up-down control, by posted mouse messages at that point.
    testing::AssertionResult ClickUpDown(bool up) const;

    std::string Describe() const;  // for failure messages: class, id and text

private:
    HWND handle_ = nullptr;
};
std::ostream& operator<<(std::ostream& out, const Window& window);

// A dialog of the program, with its controls addressed by id.
class Dialog : public Window {
public:
    Dialog() = default;
    explicit Dialog(Window window) : Window(window) {}

    Window Item(int id) const { return Child(id); }
    std::wstring Text(int id) const;
    using Window::Text;
    bool Enabled(int id) const;
    using Window::Enabled;
    bool Visible(int id) const;
    using Window::Visible;
    int CheckState(int id) const;
    using Window::CheckState;
    testing::AssertionResult Click(int id) const;
    testing::AssertionResult SetText(int id, const std::wstring& text) const;
    testing::AssertionResult ClickUpDown(int id, bool up) const;

    // The user's keystroke on the dialog; see the definition for how it gets there.
    testing::AssertionResult PressKey(WORD virtualKey) const;
};

// A message box: a "#32770" of its own, its text in a static child.
class MessageBoxWindow : public Dialog {
public:
    MessageBoxWindow() = default;
    explicit MessageBoxWindow(Window window) : Dialog(window) {}

    // The text of its static children that are not icons; the id of that static varies.
    std::wstring Message() const;
    testing::AssertionResult Press(int buttonId) const { return Click(buttonId); }
};

// ---------------------------------------------------------------------------------------------
// One run of Quillon.exe. Ends the process when it goes out of scope.
class App {
public:
    App() = default;
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Quillon.exe beside this driver.
    static std::wstring ProgramPath();
    // The copy of Quillon.exe that sits beside the recording stand-in for the hook library.
    static std::wstring HookStandInProgramPath();

    // CreateProcess with `"<full path>" <arguments>`, or the quoted path alone, in the program's
    // own folder.
    testing::AssertionResult Start(const std::wstring& arguments,
                                   const std::wstring& program = ProgramPath());
    bool Started() const { return process_ != nullptr; }
    DWORD Pid() const { return pid_; }
    bool Running() const;
    std::optional<DWORD> ExitCode() const;
    bool WaitForExit(Millis timeout);

    std::vector<Window> TopLevelWindows() const;
    // The top-level "#32770" of the process that holds control 1066: captions may be translated.
    Dialog FindMainDialog() const;
    Dialog WaitForMainDialog(Millis timeout = kStartWait) const;
    // Another visible top-level "#32770" of the process: a message box or a second dialog.
    MessageBoxWindow FindMessageBox() const;
    MessageBoxWindow WaitForMessageBox(Millis timeout = kStepWait) const;

    // WM_CLOSE to a second dialog left open, then to the main dialog, kExitWait, then
    // TerminateProcess on our own handle.
    void Stop();
    // TerminateProcess on our own handle at once, as the task manager ends a program.
    void Kill();

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The screen as the program sees it.
struct Screen {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};
Screen PrimaryScreen();
// The rectangle that holds every monitor, in screen coordinates.
Box VirtualScreen();
// The monitors' rectangles in the order the system enumerates them.
std::vector<Box> Monitors();

// The folder this driver runs from (<build>/bin).
std::wstring DriverFolder();

// Captures the whole desktop into <build>/e2e-shots/<name>.bmp; returns the path, empty on failure.
std::wstring SaveScreenshot(const std::string& name);

// Takes a screenshot at the first failure of every case, while the program's windows still show
// what failed, and says where it went; `tag` marks the driver's lines, `prefix` the file names.
void TakeScreenshotsOfFailures(const char* tag, const std::string& prefix = std::string());

}  // namespace e2e
