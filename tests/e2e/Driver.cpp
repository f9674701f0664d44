// Drives the real Quillon.exe from outside: its registry profile, its process, its windows, the screen.
#include "Driver.h"

#include <commctrl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace e2e {

namespace {

// The polling period shared by WaitUntil and HoldsFor. A state that lasts less than this can come
// and go between two polls unseen.
constexpr Millis kPoll{20};

using Clock = std::chrono::steady_clock;

// Folder of the running test executable, without a trailing separator. Program paths and the
// screenshot folder are built from it, so they do not depend on the current directory. The result
// is empty if the system gives no module path.
std::wstring ModuleFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A path that does not fit is cut and reported with the full buffer size, so only a count
        // below the size proves that the path is complete. Otherwise the buffer doubles, 260 to
        // 520 and so on, and the query runs again.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/"));
}

// The code is passed in rather than fetched here, because the registry functions return their
// status directly and do not report it through GetLastError.
std::string LastError(const char* what, DWORD code) {
    std::ostringstream out;
    out << what << " failed, error " << code;
    return out.str();
}

UINT TimeoutOf(Millis timeout) { return static_cast<UINT>(timeout.count()); }

}  // namespace

// Converts in two passes, the first only to learn the byte count. The length is passed explicitly,
// so no terminator is counted: one wide "é" becomes two bytes.
std::string Utf8(const std::wstring& text) {
    // WideCharToMultiByte treats a length of zero as an error, so empty text has to leave before
    // the call.
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// The condition is tested before the clock, so it runs at least once even with a zero time-out,
// and once more after the last sleep. The time-out does not interrupt a slow condition, so the
// wait can overrun by the length of one call and one poll. The steady clock keeps changes of the
// system time out of it.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (Clock::now() >= deadline) return false;
        Sleep(static_cast<DWORD>(kPoll.count()));
    }
}

// The mirror of WaitUntil: running out of time is the success here. The condition is tested before
// the deadline, so a zero duration still checks it once.
bool HoldsFor(const std::function<bool()>& condition, Millis duration) {
    const auto deadline = Clock::now() + duration;
    for (;;) {
        if (!condition()) return false;
        if (Clock::now() >= deadline) return true;
        Sleep(static_cast<DWORD>(kPoll.count()));
    }
}

// ---------------------------------------------------------------------------------------------
namespace profile {

// Leaves `raw` empty, unlike a value that comes from hkcu::Read. The comparison looks only at
// `number` for this type, so the two still compare equal.
Value Value::Dword(DWORD v) {
    Value value;
    value.exists = true;
    value.type = REG_DWORD;
    value.number = v;
    return value;
}

Value Value::String(std::wstring v) {
    Value value;
    value.exists = true;
    value.type = REG_SZ;
    value.text = std::move(v);
    return value;
}

// Compares only the field that belongs to the type, so an expected value built by Dword or String
// matches one read from the registry, whose `raw` is filled as well. The type must match too:
// REG_SZ "5" differs from REG_DWORD 5, and REG_SZ from REG_EXPAND_SZ with the same text.
bool Value::operator==(const Value& other) const {
    if (exists != other.exists) return false;
    // Two absent values are equal whatever their other fields hold.
    if (!exists) return true;
    if (type != other.type) return false;
    switch (type) {
    case REG_DWORD: return number == other.number;
    case REG_SZ:
    case REG_EXPAND_SZ: return text == other.text;
    default: return raw == other.raw;
    }
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
    if (!value.exists) return out << "(absent)";
    switch (value.type) {
    case REG_DWORD:
        // The number is shown in both bases, 255 as "REG_DWORD 255 (0xff)". std::hex stays set on
        // the stream, so std::dec has to follow or later numbers in the same message would come
        // out in hexadecimal.
        return out << "REG_DWORD " << value.number << " (0x" << std::hex << value.number
                   << std::dec << ")";
    case REG_SZ: return out << "REG_SZ \"" << Utf8(value.text) << "\"";
    case REG_EXPAND_SZ: return out << "REG_EXPAND_SZ \"" << Utf8(value.text) << "\"";
    default:
        out << "type " << value.type << ", " << value.raw.size() << " bytes:";
        // int{b} is needed because a BYTE would print as a character. The width applies to one
        // output only and is set again for each byte, so the bytes 10 and 255 print as " 0a ff".
        for (BYTE b : value.raw) out << ' ' << std::hex << std::setw(2) << std::setfill('0') << int{b};
        // The base and the fill character outlast this function, so both are put back for whoever
        // writes to the stream next.
        return out << std::dec << std::setfill(' ');
    }
}

}  // namespace profile

// ---------------------------------------------------------------------------------------------
namespace hkcu {

using profile::Value;

// Succeeds only if the key can no longer be opened afterwards. A key that was missing from the
// start counts as deleted, so it can be called before any run of the program.
testing::AssertionResult DeleteTree(const wchar_t* keyName) {
    LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, keyName);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return testing::AssertionFailure()
               << LastError(("RegDeleteTree of " + Utf8(keyName)).c_str(), status);
    HKEY key = nullptr;
    status = RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key);
    if (status == ERROR_SUCCESS) {
        RegCloseKey(key);
        return testing::AssertionFailure() << Utf8(keyName) << " is still there after deleting it";
    }
    return testing::AssertionSuccess();
}

// Opens the key or creates it with any missing parents, so it works right after DeleteTree. This
// holds for an absent value too: deleting a value from a missing key leaves an empty key behind.
testing::AssertionResult Write(const wchar_t* keyName, const std::wstring& name, const Value& value) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return testing::AssertionFailure()
               << LastError(("RegCreateKeyEx of " + Utf8(keyName)).c_str(), status);
    if (!value.exists) {
        status = RegDeleteValueW(key, name.c_str());
        // The aim is that the value is gone, so finding it gone already is a success.
        if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    } else if (value.type == REG_DWORD) {
        status = RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&value.number), sizeof(DWORD));
    } else if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
        // The registry stores strings with their terminator and counts bytes, hence the one extra
        // character: "abc" is written as 4 characters, 8 bytes.
        status = RegSetValueExW(key, name.c_str(), 0, value.type,
                                reinterpret_cast<const BYTE*>(value.text.c_str()),
                                static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
    } else {
        status = RegSetValueExW(key, name.c_str(), 0, value.type, value.raw.data(),
                                static_cast<DWORD>(value.raw.size()));
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return testing::AssertionFailure()
               << LastError(("writing \"" + Utf8(name) + "\"").c_str(), status);
    return testing::AssertionSuccess();
}

// Returns an absent Value when the key cannot be opened or the value cannot be queried, so a
// caller cannot tell a missing value from an unreadable one. The bytes are kept in `raw` for every
// type, and the decoded field is filled beside them.
Value Read(const wchar_t* keyName, const std::wstring& name) {
    Value value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return value;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The first query passes no buffer and only fetches the size. The second one fetches the data
    // along with the type and size that belong to it.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        value.raw.resize(size);
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, value.raw.data(), &size) ==
            ERROR_SUCCESS) {
            // The value may have become shorter between the two queries, so the buffer is cut to
            // what was really delivered.
            value.raw.resize(size);
            value.exists = true;
            value.type = type;
            // The size is checked before the copy, so exactly four bytes are copied into `number`
            // and a shorter value is not read past its end.
            if (type == REG_DWORD && size == sizeof(DWORD)) {
                memcpy(&value.number, value.raw.data(), sizeof(DWORD));
            } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
                // Stored strings may or may not carry a terminator, so the text is taken by its
                // byte count and trailing nulls are stripped below. "abc" stored in 8 bytes gives
                // 4 characters and ends as 3, equal to Value::String(L"abc").
                value.text.assign(reinterpret_cast<const wchar_t*>(value.raw.data()),
                                  size / sizeof(wchar_t));
                while (!value.text.empty() && value.text.back() == L'\0') value.text.pop_back();
            } else if (type == REG_DWORD) {
                value.type = REG_BINARY;  // a DWORD of the wrong size must not compare equal
            }
        }
    }
    RegCloseKey(key);
    return value;
}

}  // namespace hkcu

namespace profile {

// Removes the vendor key, which is a parent of the configuration key. The next Write creates the
// levels again.
testing::AssertionResult Clear() { return hkcu::DeleteTree(kVendorKey); }

testing::AssertionResult Write(const std::wstring& name, const Value& value) {
    return hkcu::Write(kConfigKey, name, value);
}

// Writes in the order given and stops at the first failure, leaving the earlier entries in place.
// If a name occurs twice, the later entry wins.
testing::AssertionResult Seed(const Entries& entries) {
    for (const auto& [name, value] : entries) {
        auto written = Write(name, value);
        if (!written) return written;
    }
    return testing::AssertionSuccess();
}

Value Read(const std::wstring& name) { return hkcu::Read(kConfigKey, name); }

// An empty string or a zero still counts as existing; only a value that cannot be read does not.
bool Exists(const std::wstring& name) { return Read(name).exists; }

// Does not report a time-out itself. The caller compares the returned reading with `expected`, and
// a failed comparison then prints what the registry held last.
Value WaitFor(const std::wstring& name, const Value& expected, Millis timeout) {
    return WaitForValue([&] { return Read(name); }, [&](const Value& v) { return v == expected; },
                        timeout);
}

}  // namespace profile

// ---------------------------------------------------------------------------------------------
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "{left " << box.left << ", top " << box.top << ", " << box.width << " x "
               << box.height << "}";
}

// A handle stays set after its window is destroyed, so operator bool alone does not tell whether
// the window is still there. This asks the system.
bool Window::Exists() const { return handle_ && IsWindow(handle_); }

std::wstring Window::ClassName() const {
    wchar_t name[256] = {};
    if (!handle_ || !GetClassNameW(handle_, name, 256)) return {};
    return name;
}

// Without an answer the result is a marker text rather than an empty one, so a hung or missing
// window is not mistaken for an empty control. Each of the two messages has its own kStepWait, so
// a slow window can take up to twice that.
std::wstring Window::Text() const {
    DWORD_PTR length = 0;
    if (!handle_ || !SendMessageTimeoutW(handle_, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                                         TimeoutOf(kStepWait), &length))
        return L"<no answer to WM_GETTEXTLENGTH>";
    // WM_GETTEXT counts the terminator in the buffer size but not in its answer: 5 characters need
    // a buffer of 6 and return 5.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(handle_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, TimeoutOf(kStepWait), &copied))
        return L"<no answer to WM_GETTEXT>";
    // The text may change between the two messages, and the announced length may be larger than
    // the real one, so the copied count decides. It is held below the buffer size to keep the
    // terminator out of the result.
    text.resize(copied < text.size() ? copied : text.size() - 1);
    return text;
}

// Looks at the window's own disabled state only. A control in a dialog that is itself disabled by
// a modal box still counts as enabled.
bool Window::Enabled() const { return Exists() && IsWindowEnabled(handle_); }
// IsWindowVisible takes the parents into account, so a control in a hidden parent counts as hidden
// even if its own style says visible.
bool Window::Visible() const { return Exists() && IsWindowVisible(handle_); }

// All fields are -1 on failure. Box::Empty is false for that, so a caller has to test for a
// negative size. RECT edges are turned into a size: left 100 and right 340 give width 240.
Box Window::Bounds() const {
    RECT r{};
    if (!handle_ || !GetWindowRect(handle_, &r)) return Box{-1, -1, -1, -1};
    return Box{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Client coordinates start at 0,0, so only the width and height carry information.
Box Window::ClientBounds() const {
    RECT r{};
    if (!handle_ || !GetClientRect(handle_, &r)) return Box{-1, -1, -1, -1};
    return Box{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

LONG Window::Style() const { return handle_ ? GetWindowLongW(handle_, GWL_STYLE) : 0; }
LONG Window::ExStyle() const { return handle_ ? GetWindowLongW(handle_, GWL_EXSTYLE) : 0; }
int Window::Id() const { return handle_ ? GetDlgCtrlID(handle_) : 0; }

DWORD Window::ThreadId() const {
    return handle_ ? GetWindowThreadProcessId(handle_, nullptr) : 0;
}

Window Window::Child(int id) const { return Window(handle_ ? GetDlgItem(handle_, id) : nullptr); }

// Lists direct children only, in the order the system keeps siblings. It is a snapshot, and a
// child may be destroyed before the caller uses it.
std::vector<Window> Window::Children() const {
    std::vector<Window> children;
    if (!handle_) return children;
    for (HWND child = GetWindow(handle_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.emplace_back(child);
    return children;
}

// Send leaves `state` alone when it fails. The -1 is returned for a missing window as well as for
// one that does not answer.
int Window::CheckState() const {
    LRESULT state = -1;
    if (!Send(BM_GETCHECK, 0, 0, &state)) return -1;
    return static_cast<int>(state);
}

// Waits until the target's handler returns, so a message that opens a modal box would run into the
// time-out; use Post for those. A pointer in lParam works only for messages the system marshals
// between processes, such as WM_SETTEXT. `result` is written on success only.
testing::AssertionResult Window::Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                      Millis timeout) const {
    if (!Exists()) return testing::AssertionFailure() << "no such window to send " << message << " to";
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(handle_, message, wParam, lParam, SMTO_ABORTIFHUNG, TimeoutOf(timeout),
                             &answer))
        return testing::AssertionFailure()
               << Describe() << " gave no answer to message 0x" << std::hex << message << std::dec
               << " within " << timeout.count() << " ms";
    if (result) *result = static_cast<LRESULT>(answer);
    return testing::AssertionSuccess();
}

// Success means that the message was queued, not that it was handled. A caller has to wait for the
// effect, for example with WaitUntil.
testing::AssertionResult Window::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (!Exists()) return testing::AssertionFailure() << "no such window to post " << message << " to";
    if (!PostMessageW(handle_, message, wParam, lParam)) {
        // The code is saved first, because Describe makes further system calls that could
        // overwrite it.
        const DWORD code = GetLastError();
        return testing::AssertionFailure() << LastError("PostMessage", code) << " for " << Describe();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult Window::Click() const {
    // Existence is tested first because Visible and Enabled are also false for a destroyed window,
    // which would otherwise be reported as hidden.
    if (!Exists()) return testing::AssertionFailure() << "no control to click";
    if (!Visible()) return testing::AssertionFailure() << Describe() << " is hidden: cannot click it";
    if (!Enabled()) return testing::AssertionFailure() << Describe() << " is disabled: cannot click it";
    return Post(BM_CLICK, 0, 0);
}

testing::AssertionResult Window::SetText(const std::wstring& text) const {
    if (!Exists()) return testing::AssertionFailure() << "no control to type into";
    if (!Visible()) return testing::AssertionFailure() << Describe() << " is hidden: cannot type into it";
    if (!Enabled())
        return testing::AssertionFailure() << Describe() << " is disabled: cannot type into it";
    LRESULT done = FALSE;
    auto sent = Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &done);
    if (!sent) return sent;
    // The message can arrive and still be turned down by the control. Only its own answer shows
    // whether the text was taken.
    if (!done) return testing::AssertionFailure() << Describe() << " refused WM_SETTEXT";
    return testing::AssertionSuccess();
}

// Picks the centre of the half that belongs to the arrow. In a vertical control of 20 x 40, up
// clicks at 10,10 and down at 10,30; in a horizontal one of 40 x 20, up clicks at 30,10 and down
// at 10,10.
testing::AssertionResult Window::ClickUpDown(bool up) const {
    if (!Exists()) return testing::AssertionFailure() << "no up-down control to click";
    if (!Visible() || !Enabled())
        return testing::AssertionFailure() << Describe() << " is hidden or disabled: cannot click it";
    Box client = ClientBounds();
    if (client.width <= 0 || client.height <= 0)
        return testing::AssertionFailure() << Describe() << " has no area to click: " << client;
    // The increasing arrow is the upper half of a vertical control and the right half of a
    // horizontal one.
    int x = client.width / 2, y = client.height / 2;
    if (Style() & UDS_HORZ)
        x = up ? client.width * 3 / 4 : client.width / 4;
    else
        y = up ? client.height / 4 : client.height * 3 / 4;
    // Mouse messages carry client coordinates, x in the low word and y in the high word, so the
    // window's place on the screen does not matter.
    const LPARAM at = MAKELPARAM(x, y);
    auto down = Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (!down) return down;
    return Post(WM_LBUTTONUP, 0, at);
}

std::string Window::Describe() const {
    std::ostringstream out;
    out << *this;
    return out.str();
}

// Uses only the handle, class and id, which the system supplies without a reply from the window's
// thread. A message about a hung program can therefore still be printed.
std::ostream& operator<<(std::ostream& out, const Window& window) {
    if (!window.Handle()) return out << "(no window)";
    out << "window " << window.Handle();
    if (!window.Exists()) return out << " (destroyed)";
    out << " \"" << Utf8(window.ClassName()) << "\" id " << window.Id();
    return out;
}

// ---------------------------------------------------------------------------------------------
std::wstring Dialog::Text(int id) const { return Item(id).Text(); }
// For an id that the dialog lacks, Item gives an empty Window. Enabled and Visible are then false,
// CheckState is -1 and Text is its no-answer marker, so a wrong id shows up as a wrong reading and
// not as an error of its own.
bool Dialog::Enabled(int id) const { return Item(id).Enabled(); }
bool Dialog::Visible(int id) const { return Item(id).Visible(); }
int Dialog::CheckState(int id) const { return Item(id).CheckState(); }

// Tests for the control here so that the message can name the missing id; the empty Window no
// longer knows it.
testing::AssertionResult Dialog::Click(int id) const {
    Window item = Item(id);
    if (!item) return testing::AssertionFailure() << "the dialog has no control " << id << " to click";
    return item.Click();
}

testing::AssertionResult Dialog::SetText(int id, const std::wstring& text) const {
    Window item = Item(id);
    if (!item) return testing::AssertionFailure() << "the dialog has no control " << id << " to type into";
    return item.SetText(text);
}

testing::AssertionResult Dialog::ClickUpDown(int id, bool up) const {
    Window item = Item(id);
    if (!item) return testing::AssertionFailure() << "the dialog has no up-down control " << id;
    return item.ClickUpDown(up);
}

// A real keystroke: the dialog is made the foreground window and SendInput queues the key, so it
// travels the platform's input path to the program's focus control and its IsDialogMessage.
// Should the dialog not become the foreground window (Windows refuses that to a process that is
// not in the foreground itself), the key is posted as WM_KEYDOWN and WM_KEYUP to the focus window
// of the program's thread instead, which its message loop hands to IsDialogMessage the same way.
// Under Wine 8 on a bare Xvfb both routes work; the first is taken every time.
testing::AssertionResult Dialog::PressKey(WORD virtualKey) const {
    if (!Exists()) return testing::AssertionFailure() << "no dialog to press a key in";
    SetForegroundWindow(Handle());
    // The request may be refused or take effect late, so its return value is not used. What counts
    // is whether the dialog really is in front, because SendInput goes to whichever window has the
    // focus then.
    if (WaitUntil([&] { return GetForegroundWindow() == Handle(); }, Millis{1000})) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = virtualKey;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        // SendInput returns how many events it queued. Anything but both, key down and key up, is
        // a failure.
        if (SendInput(2, keys, sizeof(INPUT)) != 2) {
            const DWORD code = GetLastError();
            return testing::AssertionFailure() << LastError("SendInput", code);
        }
        return testing::AssertionSuccess();
    }
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    Window target = *this;
    // The focus window can be asked for only through the thread that owns it. It is used if it is
    // the dialog or lies inside it; otherwise the key goes to the dialog itself.
    if (GetGUIThreadInfo(ThreadId(), &info) && info.hwndFocus) {
        Window focus(info.hwndFocus);
        if (focus == *this || IsChild(Handle(), focus.Handle())) target = focus;
    }
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // Builds the lParam of a real keystroke: repeat count 1 in the low word and the scan code from
    // bit 16. With scan code 0x1C, key down carries 0x001C0001.
    const LPARAM downBits = 1 | (static_cast<LPARAM>(scan) << 16);
    // Key up also sets bit 30, the key was down before, and bit 31, the key is being released:
    // 0xC01C0001 for the same scan code.
    const LPARAM upBits = downBits | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    auto down = target.Post(WM_KEYDOWN, virtualKey, downBits);
    if (!down) return down;
    return target.Post(WM_KEYUP, virtualKey, upBits);
}

// Joins the texts of several statics with a line feed, in child order. The result is empty if the
// box has no text static.
std::wstring MessageBoxWindow::Message() const {
    std::wstring message;
    for (const Window& child : Children()) {
        if (_wcsicmp(child.ClassName().c_str(), L"Static") != 0) continue;
        // The kind of a static is a number in the low style bits, not a set of flags, so it is
        // masked out and compared as a whole.
        const LONG kind = child.Style() & SS_TYPEMASK;
        if (kind == SS_ICON || kind == SS_BITMAP || kind == SS_ENHMETAFILE) continue;
        std::wstring text = child.Window::Text();
        if (text.empty()) continue;
        if (!message.empty()) message += L"\n";
        message += text;
    }
    return message;
}

// ---------------------------------------------------------------------------------------------
App::~App() { Stop(); }

std::wstring App::ProgramPath() { return ModuleFolder() + L"\\Quillon.exe"; }

// Resolves the ".." so that the path reads plainly in messages. A result that is too long returns
// the needed size instead, hence the upper bound on `n`; the unresolved path is used then.
std::wstring App::HookStandInProgramPath() {
    const std::wstring path = ModuleFolder() + L"\\..\\fake-menuvane\\Quillon.exe";
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::wstring(full) : path;
}

// Ends the previous run first, so one App holds at most one process. The program file is checked
// before launch to give a clearer message than the error code of CreateProcess. Success means that
// the process was created, not that its window is up; WaitForMainDialog waits for that.
testing::AssertionResult App::Start(const std::wstring& arguments, const std::wstring& program) {
    Stop();
    if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES)
        return testing::AssertionFailure() << "no program at " << Utf8(program);
    // The quotes keep a path with spaces together as the first argument. The string is not const
    // because CreateProcessW may write into the command line buffer.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    const std::wstring folder = program.substr(0, program.find_last_of(L"\\/"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info)) {
        const DWORD code = GetLastError();
        return testing::AssertionFailure() << LastError("CreateProcess", code) << " for "
                                           << Utf8(commandLine);
    }
    // Only the process handle is needed later. It stays open until Stop or Kill, which also keeps
    // the system from giving `pid_` to another process meanwhile.
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid_ = info.dwProcessId;
    return testing::AssertionSuccess();
}

bool App::Running() const {
    // A wait of zero returns at once: a time-out means that the process has not ended.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// Running is asked first because GetExitCodeProcess also succeeds for a live process, with a
// placeholder code. After Stop or Kill the handle is gone and the result is empty, so read the
// code before them.
std::optional<DWORD> App::ExitCode() const {
    DWORD code = 0;
    if (!process_ || Running() || !GetExitCodeProcess(process_, &code)) return std::nullopt;
    return code;
}

bool App::WaitForExit(Millis timeout) {
    return process_ &&
           WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

namespace {

struct WindowSearch {
    DWORD pid;
    std::vector<Window> found;
};

// EnumWindows calls this once for each top-level window on the desktop. The owner's process id
// picks out ours, and TRUE keeps the enumeration going to the end.
BOOL CALLBACK CollectWindowOfProcess(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->pid) search->found.emplace_back(window);
    return TRUE;
}

}  // namespace

std::vector<Window> App::TopLevelWindows() const {
    WindowSearch search{pid_, {}};
    // EnumWindows returns only after the last callback, so a pointer to the local `search` is
    // valid throughout.
    if (process_) EnumWindows(CollectWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Does not ask for visibility, so a main dialog that the program keeps hidden is found as well.
// FindMessageBox does ask for it.
Dialog App::FindMainDialog() const {
    for (const Window& window : TopLevelWindows())
        if (window.ClassName() == L"#32770" && window.Child(1066)) return Dialog(window);
    return Dialog();
}

// Also gives up as soon as the process ends, so a program that dies at start does not cost the
// whole time-out. The caller has to test the result, which is empty if no dialog was found.
Dialog App::WaitForMainDialog(Millis timeout) const {
    Dialog found;
    WaitUntil([&] {
        found = FindMainDialog();
        return bool(found) || !Running();
    }, timeout);
    return found;
}

MessageBoxWindow App::FindMessageBox() const {
    for (const Window& window : TopLevelWindows())
        if (window.ClassName() == L"#32770" && !window.Child(1066) && window.Visible())
            return MessageBoxWindow(window);
    return MessageBoxWindow();
}

MessageBoxWindow App::WaitForMessageBox(Millis timeout) const {
    MessageBoxWindow found;
    WaitUntil([&] {
        found = FindMessageBox();
        return bool(found) || !Running();
    }, timeout);
    return found;
}

// Does nothing without a process, so it can be called repeatedly; Start and the destructor rely on
// that. The WM_CLOSE messages are posted, so a stuck program cannot block this call.
void App::Stop() {
    if (!process_) return;
    if (Running()) {
        // A dialog the case left open (the options at a first start) holds the program in its
        // own loop until it is closed: it goes first, as with Cancel.
        if (MessageBoxWindow other = FindMessageBox()) other.Post(WM_CLOSE, 0, 0);
        if (Dialog main = FindMainDialog()) main.Post(WM_CLOSE, 0, 0);
        // A program with no dialog to close, or one that ignores WM_CLOSE, is ended by force with
        // exit code 1 after kExitWait.
        if (!WaitForExit(kExitWait)) {
            TerminateProcess(process_, 1);
            WaitForExit(kStepWait);
        }
    }
    CloseHandle(process_);
    process_ = nullptr;
    pid_ = 0;
}

void App::Kill() {
    if (!process_) return;
    if (Running()) {
        TerminateProcess(process_, 1);
        // TerminateProcess only starts the end of the process. Waiting for it keeps the next step
        // of a case from meeting a program that is still going away.
        WaitForExit(kStepWait);
    }
    CloseHandle(process_);
    process_ = nullptr;
    pid_ = 0;
}

// ---------------------------------------------------------------------------------------------
Screen PrimaryScreen() {
    Screen screen;
    HDC dc = GetDC(nullptr);
    if (!dc) return screen;
    screen.width = GetDeviceCaps(dc, HORZRES);
    screen.height = GetDeviceCaps(dc, VERTRES);
    screen.bitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(nullptr, dc);
    return screen;
}

Box VirtualScreen() {
    // Left and top can be negative, when a monitor stands to the left of the primary one or above
    // it.
    return Box{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

namespace {

// Appends one monitor to the vector behind `param`. Edges 1920 and 3200 become left 1920, width
// 1280. A monitor that gives no information is left out, and the enumeration goes on.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<Box>*>(param)->push_back(
            Box{r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    return TRUE;
}

}  // namespace

std::vector<Box> Monitors() {
    std::vector<Box> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

std::wstring DriverFolder() { return ModuleFolder(); }

// Copies the desktop into a 24-bit bitmap in memory, then writes file header, info header and
// pixels one after the other. An existing picture of the same name is replaced.
std::wstring SaveScreenshot(const std::string& name) {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) return {};

    std::wstring folder = ModuleFolder() + L"\\..\\e2e-shots";
    // The result is ignored because the folder usually exists already. If it could not be made,
    // creating the file fails further down.
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring file;
    // Test names may hold characters that a file name cannot, such as the slash of parameterised
    // cases: "Set/Case.Run/0" becomes "Set_Case.Run_0". The cast to unsigned char is needed
    // because isalnum is undefined for negative values.
    for (char c : name) file += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')
                                    ? static_cast<wchar_t>(c) : L'_';
    std::wstring path = folder + L"\\" + file + L".bmp";
    wchar_t full[MAX_PATH];
    if (GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr)) path = full;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file stores its rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Each row of a bitmap is padded to a multiple of four bytes. A width of 1366 needs 4098 bytes
    // of pixels, and its stride is 4100.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageSize = stride * static_cast<DWORD>(height);
    info.bmiHeader.biSizeImage = imageSize;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // x and y shift the source to the corner of the virtual screen, so monitors left of or
        // above the primary one are included. CAPTUREBLT adds layered windows.
        copied = BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY | CAPTUREBLT) != FALSE;
        // GDI may batch its drawing. The flush makes sure that the copy is finished before `bits`
        // is read directly.
        GdiFlush();
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back in first.
        SelectObject(memory, old);
    }
    bool written = false;
    if (copied) {
        BITMAPFILEHEADER header{};
        header.bfType = 0x4D42;  // "BM"
        // The pixels start right after the two headers, at 14 + 40 = 54 bytes.
        header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        header.bfSize = header.bfOffBits + imageSize;
        HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out != INVALID_HANDLE_VALUE) {
            DWORD n = 0;
            written = WriteFile(out, &header, sizeof header, &n, nullptr) &&
                      WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &n, nullptr) &&
                      WriteFile(out, bits, imageSize, &n, nullptr) && n == imageSize;
            CloseHandle(out);
        }
    }
    // `bits` belongs to the bitmap and ends with it, so this has to come after the file is
    // written.
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written ? path : std::wstring();
}

}  // namespace e2e

namespace e2e {
namespace {

// googletest reports each assertion result to this listener as it happens, while the case is still
// running and its App still alive. `taken_` limits the pictures to one per case: OnTestStart
// clears it and the first failure sets it.
class ScreenshotOnFailure : public testing::EmptyTestEventListener {
public:
    ScreenshotOnFailure(std::string tag, std::string prefix) : tag_(std::move(tag)), prefix_(std::move(prefix)) {}

    void OnTestStart(const testing::TestInfo&) override { taken_ = false; }

    void OnTestPartResult(const testing::TestPartResult& result) override {
        // Successes and skips also arrive here. Later failures of the same case are passed over,
        // since they would overwrite the picture of the first.
        if (!result.failed() || taken_) return;
        taken_ = true;
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // A failure outside a running case, as in the set-up of a suite, has no test info to name
        // the picture after.
        if (!info) return;
        const std::string name = prefix_ + info->test_suite_name() + "." + info->name();
        const std::wstring path = SaveScreenshot(name);
        if (path.empty())
            std::printf("[ %-8s ] no screenshot could be taken for %s\n", tag_.c_str(), name.c_str());
        else
            std::printf("[ %-8s ] screenshot: %s\n", tag_.c_str(), Utf8(path).c_str());
        // The line is flushed at once, so it is not lost in the buffer if the driver ends
        // abruptly.
        std::fflush(stdout);
    }

private:
    std::string tag_;
    std::string prefix_;
    bool taken_ = false;
};

}  // namespace

void TakeScreenshotsOfFailures(const char* tag, const std::string& prefix) {
    // The listener list takes ownership and deletes the object at the end. Call this once before
    // the tests run; a second call would add a second listener and take each picture twice.
    testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure(tag, prefix));
}

}  // namespace e2e
