// The rotation period OK arms, read from Wine's trace of the program, and the wallpaper a rotation tick applies.
#include "OptionsCase.h"
#include "WineTrace.h"

#include <optional>
#include <sstream>

namespace e2e {
namespace {

constexpr UINT_PTR kRotationTimer = 1;

// Wine's record of SetTimer is in its "msg" channel.
constexpr wchar_t kTraceChannels[] = L"-all,+msg";

class PeriodCase : public OptionsCase {
protected:
    void SetUp() override {
        OptionsCase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(wine_trace::Available());
    }

    testing::AssertionResult StartTraced(const profile::Entries& seed) {
        wine_trace::Channels channels(kTraceChannels);
        return StartShown(seed);
    }

    // The rotation timer's arms of the main dialog since `offset`.
    std::vector<long long> RotationArmsSince(uint64_t offset) const {
        std::vector<long long> periods;
        const uint64_t window = reinterpret_cast<uintptr_t>(dlg.Handle());
        for (const wine_trace::TimerArm& arm : wine_trace::ArmsSince(offset))
            if (arm.window == window && arm.id == kRotationTimer) periods.push_back(arm.period);
        return periods;
    }
};

std::string PeriodsText(const std::vector<long long>& periods) {
    std::ostringstream out;
    out << "{";
    for (size_t i = 0; i < periods.size(); ++i) out << (i ? ", " : "") << periods[i] << " ms";
    return out.str() + "}";
}

struct PeriodRow {
    const char* name;
    profile::Entries seed;
    bool clickChangeEvery;
    const wchar_t* hours;    // nullptr: left as shown
    const wchar_t* minutes;  // nullptr: left as shown
    int button;
    std::optional<DWORD> stored;       // TimerMinutes after OK; none after Cancel
    std::optional<long long> period;   // the one arm expected, or none at all
};
void PrintTo(const PeriodRow& c, std::ostream* out) { *out << c.name; }

const profile::Entries kNinetyMinutes = {{L"UseTimer", Dword(1)}, {L"TimerMinutes", Dword(90)}};

const PeriodRow kPeriods[] = {
    {"NinetyMinutesArm5400000ms", kNinetyMinutes, false, nullptr, nullptr, IDOK, 90, 5400000},
    {"TwoHoursArm7200000ms", kNinetyMinutes, false, L"2", L"0", IDOK, 120, 7200000},
    {"OneMinuteArms60000ms", {}, true, L"0", L"1", IDOK, 1, 60000},
    // 9999 hours is more than a window timer can wait; the period stops at its longest, 2^31 - 1 ms.
    {"LongIntervalIsHeldAtTheLongestTimer", {}, true, L"9999", L"0", IDOK, 599940, 2147483647},
    {"EmptyMinutesBoxArmsNothing", kNinetyMinutes, false, nullptr, L"", IDOK, 0, std::nullopt},
    // Unchecked, the boxes give no interval: 0 is stored (a stored 90 was only read before OK wrote).
    {"ChangeEveryOffArmsNothing", kNinetyMinutes, true, nullptr, nullptr, IDOK, 0, std::nullopt},
    {"CancelArmsNothing", {}, true, L"0", L"5", IDCANCEL, std::nullopt, std::nullopt},
};

class Period : public PeriodCase, public testing::WithParamInterface<PeriodRow> {};

TEST_P(Period, OkArmsTheRotationTimer) {
    const PeriodRow& c = GetParam();
    ASSERT_TRUE(StartTraced(c.seed));
    ASSERT_TRUE(OpenOptions());
    if (c.clickChangeEvery) {
        const int before = opt.CheckState(opt::kChangeEvery);
        ASSERT_TRUE(opt.Click(opt::kChangeEvery));
        ASSERT_TRUE(WaitUntil([&] { return opt.CheckState(opt::kChangeEvery) != before; }))
            << "\"Change wallpaper every\" did not change";
    }
    if (c.hours) {
        ASSERT_TRUE(opt.SetText(opt::kHours, c.hours));
    }
    if (c.minutes) {
        ASSERT_TRUE(opt.SetText(opt::kMinutes, c.minutes));
    }
    const uint64_t offset = wine_trace::Size();
    ASSERT_TRUE(Close(c.button));
    if (c.stored) {
        ASSERT_EQ(profile::WaitFor(L"TimerMinutes", Dword(*c.stored)), Dword(*c.stored));
    }

    std::vector<long long> arms;
    if (c.period) {
        EXPECT_TRUE(WaitUntil([&] { return !(arms = RotationArmsSince(offset)).empty(); }))
            << "no SetTimer of timer " << kRotationTimer << " on the main dialog after closing";
        // A second arm would come right after the first, within the same handler.
        HoldsFor([&] { return (arms = RotationArmsSince(offset)).size() <= 1; }, Millis{500});
        EXPECT_EQ(PeriodsText(arms), PeriodsText({*c.period}));
    } else {
        EXPECT_TRUE(HoldsFor([&] { return (arms = RotationArmsSince(offset)).empty(); }))
            << "the rotation timer was armed: " << PeriodsText(arms);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Period, testing::ValuesIn(kPeriods), CaseName());

// The trace is honest only if it shows the start too: a stored interval is armed at start-up.
TEST_F(PeriodCase, TheTraceShowsTheStartsOwnArm) {
    const uint64_t offset = wine_trace::Size();
    ASSERT_TRUE(StartTraced(kNinetyMinutes));
    std::vector<long long> arms;
    EXPECT_TRUE(WaitUntil([&] { return !(arms = RotationArmsSince(offset)).empty(); }))
        << "no trace of the start's SetTimer";
    EXPECT_EQ(PeriodsText(arms), PeriodsText({5400000}));
}

// A tick of the rotation timer applies the next wallpaper of the queue; the files need not
// exist for the program to move on.
TEST_F(PeriodCase, ARotationTickAppliesTheNextWallpaper) {
    profile::Entries seed = kNinetyMinutes;
    seed.insert(seed.end(), {{L"NumImages", Dword(2)}, {L"0", Sz(L"C:\\x.bmp,2")}, {L"1", Sz(L"C:\\y.bmp,2")},
                             {L"CurrentImage", Dword(0)}});
    ASSERT_TRUE(StartTraced(seed));
    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(Close(opt::kOk));
    ASSERT_EQ(profile::WaitFor(L"TimerMinutes", Dword(90)), Dword(90));
    // With the timer on, neither the start nor OK applies a wallpaper.
    ASSERT_TRUE(HoldsFor([] { return profile::Read(L"CurrentImage") == Dword(0); }))
        << "CurrentImage moved before any tick: " << profile::Read(L"CurrentImage");
    ASSERT_TRUE(dlg.Post(WM_TIMER, kRotationTimer, 0));
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(1)), Dword(1));
}

}  // namespace
}  // namespace e2e
