// Dialog data exchange against real controls: both directions, and where a failed exchange stops.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "TestDialogs.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Window.h"

namespace {

// Test bodies run inside a modal ExchangeDialog, started by RunInDialog, because the exchange
// needs live controls. UpdateData(false) carries the fields to the controls and UpdateData(true)
// reads them back, both through DoDataExchange. Its order, signed A, signed B, unsigned, check,
// slider, is what the failure tests rest on: fields before a refused control are already stored,
// while that one and those after it keep their old values.
const std::wstring kOutOfRange = L"Enter a number between 1 and 20.";

// Members stand in exchange order, and the tests fill them by position, so reordering them changes
// what Fields{1, 2, 3, 0, 5} means.
struct Fields {
    int32_t a = 0;
    int32_t b = 0;
    uint32_t u = 0;
    int32_t check = 0;
    int32_t slider = 0;
};

// Runs a body inside the live dialog, then ends it; exchange errors are recorded, not shown.
class ExchangeDialog : public platform::CDialog {
public:
    explicit ExchangeDialog(std::function<void(ExchangeDialog&)> body)
        : CDialog(IDD_EXCHANGE_TEST), m_body(std::move(body))
    {
    }

    Fields fields;
    // Messages in the order reported; a refused exchange is expected to add exactly one.
    std::vector<std::wstring> errors;
    // The two signed edits exchanged within 1..20, as the grid's are.
    bool bounded = false;

    // Changes the control alone; the matching field follows at the next UpdateData(true).
    void SetText(int id, const wchar_t* text) { SetDlgItemTextW(m_hWnd, id, text); }
    std::wstring Text(int id) const { return platform::GetWindowTextOf(GetDlgItem(id)); }
    HWND Focus() const { return GetFocus(); }

protected:
    // The slider's range is set before the body runs: a trackbar starts with 0 to 100 and would
    // cut the 200 that a test sets down to 100.
    BOOL OnInitDialog() override
    {
        ::SendMessageW(GetDlgItem(IDC_TEST_SLIDER), TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
        m_body(*this);
        // Reached even when an ASSERT in the body fails, since that returns from the body alone,
        // so the modal loop does not wait for a user.
        EndDialog(IDOK);
        return TRUE;
    }
    void DoDataExchange(platform::CDataExchange& dx) override
    {
        // The limits apply to the two signed edits; the other three controls are exchanged alike
        // in both modes.
        if (bounded) {
            dx.Text(IDC_TEST_SIGNED_A, fields.a, 1, 20, kOutOfRange);
            dx.Text(IDC_TEST_SIGNED_B, fields.b, 1, 20, kOutOfRange);
        } else {
            dx.Text(IDC_TEST_SIGNED_A, fields.a);
            dx.Text(IDC_TEST_SIGNED_B, fields.b);
        }
        dx.Text(IDC_TEST_UNSIGNED, fields.u);
        dx.Check(IDC_TEST_CHECK, fields.check);
        dx.Slider(IDC_TEST_SLIDER, fields.slider);
    }
    void ReportDataExchangeError(const std::wstring& message) override { errors.push_back(message); }

private:
    std::function<void(ExchangeDialog&)> m_body;
};

void RunInDialog(std::function<void(ExchangeDialog&)> body)
{
    ExchangeDialog dialog(std::move(body));
    // DoModal returns after the body has run, so a body may capture the caller's locals by
    // reference. Checking for IDOK matters: a dialog that failed to open would skip the body and
    // its expectations unnoticed.
    ASSERT_EQ(dialog.DoModal(), IDOK);
}

TEST(DataExchange, FieldsGoToControlsAndBack)
{
    RunInDialog([](ExchangeDialog& d) {
        // 4000000000 is above the largest int32_t, 2147483647, so it shows that the unsigned field
        // is not written as a signed number.
        d.fields = Fields{-12, 34, 4000000000u, 1, 88};
        ASSERT_TRUE(d.UpdateData(false));
        EXPECT_EQ(d.Text(IDC_TEST_SIGNED_A), L"-12");
        EXPECT_EQ(d.Text(IDC_TEST_SIGNED_B), L"34");
        EXPECT_EQ(d.Text(IDC_TEST_UNSIGNED), L"4000000000");
        EXPECT_EQ(::SendMessageW(d.GetDlgItem(IDC_TEST_CHECK), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(::SendMessageW(d.GetDlgItem(IDC_TEST_SLIDER), TBM_GETPOS, 0, 0), 88);

        // Surrounding spaces and a leading plus sign are accepted when reading.
        d.SetText(IDC_TEST_SIGNED_A, L" 7 ");
        d.SetText(IDC_TEST_UNSIGNED, L"+9");
        ::SendMessageW(d.GetDlgItem(IDC_TEST_CHECK), BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendMessageW(d.GetDlgItem(IDC_TEST_SLIDER), TBM_SETPOS, TRUE, 200);
        // Cleared so that the values below must come from the controls; b gets its 34 from the
        // text written by the first exchange.
        d.fields = Fields{};
        EXPECT_TRUE(d.UpdateData(true));
        EXPECT_TRUE(d.errors.empty());
        EXPECT_EQ(d.fields.a, 7);
        EXPECT_EQ(d.fields.b, 34);
        EXPECT_EQ(d.fields.u, 9u);
        EXPECT_EQ(d.fields.check, 0);
        EXPECT_EQ(d.fields.slider, 200);
    });
}

// With "abc" in signed B, A has already been read as 10, b stays 2, and u, check and slider stay
// 3, 0 and 5. The text 2147483648 is one too many for int32_t and is refused like letters.
TEST(DataExchange, FailureStopsAtTheControlAndKeepsLaterFields)
{
    struct Case {
        const char* name;
        int badControl;
        const wchar_t* badText;
        const wchar_t* message;
        Fields expected; // from the starting fields {1, 2, 3, 0, 5} and controls {10, 20, 30, checked, 50}
    };
    const Case cases[] = {
        {"empty first signed edit", IDC_TEST_SIGNED_A, L"", platform::kEnterInteger, {1, 2, 3, 0, 5}},
        {"letters in the second signed edit", IDC_TEST_SIGNED_B, L"abc", platform::kEnterInteger, {10, 2, 3, 0, 5}},
        {"overflowing signed edit", IDC_TEST_SIGNED_B, L"2147483648", platform::kEnterInteger, {10, 2, 3, 0, 5}},
        {"negative unsigned edit", IDC_TEST_UNSIGNED, L"-5", platform::kEnterPositiveInteger, {10, 20, 3, 0, 5}},
        {"empty unsigned edit", IDC_TEST_UNSIGNED, L"", platform::kEnterPositiveInteger, {10, 20, 3, 0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunInDialog([&c](ExchangeDialog& d) {
            d.SetText(IDC_TEST_SIGNED_A, L"10");
            d.SetText(IDC_TEST_SIGNED_B, L"20");
            d.SetText(IDC_TEST_UNSIGNED, L"30");
            ::SendMessageW(d.GetDlgItem(IDC_TEST_CHECK), BM_SETCHECK, BST_CHECKED, 0);
            ::SendMessageW(d.GetDlgItem(IDC_TEST_SLIDER), TBM_SETPOS, TRUE, 50);
            // Replaces one of the good values set above, so a single control can be the cause of
            // the failure.
            d.SetText(c.badControl, c.badText);
            // These differ from the controls in all five places, so a field that was read can be
            // told from one left alone.
            d.fields = Fields{1, 2, 3, 0, 5};

            EXPECT_FALSE(d.UpdateData(true));
            ASSERT_EQ(d.errors.size(), 1u);
            EXPECT_EQ(d.errors[0], c.message);
            EXPECT_EQ(d.fields.a, c.expected.a);
            EXPECT_EQ(d.fields.b, c.expected.b);
            EXPECT_EQ(d.fields.u, c.expected.u);
            EXPECT_EQ(d.fields.check, c.expected.check);
            EXPECT_EQ(d.fields.slider, c.expected.slider);
            EXPECT_EQ(d.Focus(), d.GetDlgItem(c.badControl)) << "the failing control gets the focus";
        });
    }
}

// Reading has two stages with their own messages: the text must first be an int32_t, then lie
// within 1 to 20. So 2147483647 parses and gets the range message, while 99999999999 does not
// parse and gets the integer message.
TEST(DataExchange, BoundedEditRefusesNumbersOutsideItsRange)
{
    struct Case {
        const char* name;
        const wchar_t* textOfB;
        // Borrowed text; kOutOfRange lives as long as the program, so its c_str() stays valid in
        // the table.
        const wchar_t* message; // none: accepted
        int32_t b;              // from the starting field 2
    };
    const Case cases[] = {
        {"lowest", L"1", nullptr, 1},
        {"highest", L" 20 ", nullptr, 20},
        {"zero", L"0", kOutOfRange.c_str(), 2},
        {"negative", L"-3", kOutOfRange.c_str(), 2},
        {"one above", L"21", kOutOfRange.c_str(), 2},
        {"typed past the up-down", L"3000", kOutOfRange.c_str(), 2},
        {"largest integer", L"2147483647", kOutOfRange.c_str(), 2},
        {"no number", L"x", platform::kEnterInteger, 2},
        {"too large for an integer", L"99999999999", platform::kEnterInteger, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunInDialog([&c](ExchangeDialog& d) {
            d.bounded = true;
            d.SetText(IDC_TEST_SIGNED_A, L"10");
            d.SetText(IDC_TEST_SIGNED_B, c.textOfB);
            d.SetText(IDC_TEST_UNSIGNED, L"30");
            d.fields = Fields{1, 2, 3, 0, 5};

            EXPECT_EQ(d.UpdateData(true), c.message == nullptr);
            // Signed A comes before the edit under test, so its 10 is stored whether or not B is
            // refused.
            EXPECT_EQ(d.fields.a, 10);
            EXPECT_EQ(d.fields.b, c.b);
            if (c.message) {
                ASSERT_EQ(d.errors.size(), 1u);
                EXPECT_EQ(d.errors[0], c.message);
                EXPECT_EQ(d.fields.u, 3u) << "the exchange stops at the refusal";
                EXPECT_EQ(d.Focus(), d.GetDlgItem(IDC_TEST_SIGNED_B)) << "the refused control gets the focus";
            } else {
                EXPECT_TRUE(d.errors.empty());
                EXPECT_EQ(d.fields.u, 30u);
            }
        });
    }
    // Towards the controls the range is not checked: the field is shown as it is.
    RunInDialog([](ExchangeDialog& d) {
        d.bounded = true;
        // Both signed values lie outside 1 to 20, one below and one above.
        d.fields = Fields{0, 300, 3, 0, 5};
        EXPECT_TRUE(d.UpdateData(false));
        EXPECT_EQ(d.Text(IDC_TEST_SIGNED_A), L"0");
        EXPECT_EQ(d.Text(IDC_TEST_SIGNED_B), L"300");
    });
}

TEST(DataExchange, ControlMembersBindOnce)
{
    RunInDialog([](ExchangeDialog& d) {
        platform::CWnd member;
        platform::CDataExchange first(d, false);
        first.Control(IDC_TEST_CHECK, member);
        EXPECT_EQ(member.GetSafeHwnd(), d.GetDlgItem(IDC_TEST_CHECK));
        // Opposite direction and another control, so a second binding would show up as the
        // slider's handle.
        platform::CDataExchange second(d, true);
        second.Control(IDC_TEST_SLIDER, member);
        EXPECT_EQ(member.GetSafeHwnd(), d.GetDlgItem(IDC_TEST_CHECK)) << "a bound member is left alone";
    });
}

} // namespace
