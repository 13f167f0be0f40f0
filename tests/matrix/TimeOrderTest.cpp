#include "matrix/TimeOrder.h"
#include "tests/matrix/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr double Day = 24 * 60;

TEST(TimeOrder, ReadsLabelsAsPeopleWriteThem)
{
    using G = TTimeGroup;
    using K = TTimeKind;
    struct TCase
    {
        QString Label;
        std::optional<TTimeKey> Key; // nothing: not readable
    };
    const auto Clock = [](double Minutes) { return TTimeKey {G::Timed, K::Clock, Minutes, 0}; };
    const auto Word = [](G Group) { return TTimeKey {Group, K::None, 0, 0}; };
    const std::vector<TCase> Cases = {
        {"Screening", Word(G::Screening)}, {"Baseline", Word(G::Baseline)}, {"baseline", Word(G::Baseline)},
        {"Pre", Word(G::Baseline)}, {"Pre-dose", Word(G::Baseline)}, {"Predose", Word(G::Baseline)},
        {"PRE DOSE", Word(G::Baseline)}, {"30 min", Clock(30)}, {"30m", Clock(30)}, {"30 Minutes", Clock(30)},
        {"2 h", Clock(120)}, {"2h", Clock(120)}, {"Hour 2", Clock(120)}, {"H2", Clock(120)},
        {"1.5 h", Clock(90)}, {"Day 1", Clock(Day)}, {"D1", Clock(Day)}, {"d1", Clock(Day)},
        {"1d", Clock(Day)}, {"Day1", Clock(Day)}, {"Day 0", Clock(0)}, {"Day -7", Clock(-7 * Day)},
        {"D-7", Clock(-7 * Day)}, {"Week 2", Clock(14 * Day)}, {"W2", Clock(14 * Day)},
        {"wk 2", Clock(14 * Day)}, {"2 weeks", Clock(14 * Day)}, {"Month 3", Clock(3 * 30.44 * Day)},
        {"M3", Clock(3 * 30.44 * Day)}, // before the number M is a month, after it a minute
        {"mo 3", Clock(3 * 30.44 * Day)}, {"Year 1", Clock(365.25 * Day)}, {"Y1", Clock(365.25 * Day)},
        {"  Day 14 ", Clock(14 * Day)},
        // Visits and days of a cycle.
        {"Visit 3", TTimeKey {G::Timed, K::Visit, 3, 0}}, {"V3", TTimeKey {G::Timed, K::Visit, 3, 0}},
        {"visit_12", TTimeKey {G::Timed, K::Visit, 12, 0}},
        {"Cycle 2 Day 8", TTimeKey {G::Timed, K::CycleDay, 2, 8}},
        {"C2D8", TTimeKey {G::Timed, K::CycleDay, 2, 8}}, {"C2 D8", TTimeKey {G::Timed, K::CycleDay, 2, 8}},
        {"c1d-1", TTimeKey {G::Timed, K::CycleDay, 1, -1}},
        // The words after the timed labels, whatever their case, spaces, hyphens and underscores.
        {"End of treatment", Word(G::EndOfTreatment)}, {"EOT", Word(G::EndOfTreatment)},
        {"end_of-Treatment", Word(G::EndOfTreatment)}, {"Early termination", Word(G::EarlyTermination)},
        {"ET", Word(G::EarlyTermination)}, {"Follow-up", Word(G::FollowUp)}, {"FOLLOW UP", Word(G::FollowUp)},
        {"followup", Word(G::FollowUp)}, {"FU", Word(G::FollowUp)},
        {"Follow-up 2", TTimeKey {G::FollowUp, K::Visit, 2, 0}},
        {"FU Day 30", TTimeKey {G::FollowUp, K::Clock, 30 * Day, 0}}, {"End of study", Word(G::EndOfStudy)},
        {"EOS", Word(G::EndOfStudy)}, {"Final", Word(G::EndOfStudy)}, {"Unscheduled", Word(G::Unscheduled)},
        {"Unscheduled 2", TTimeKey {G::Unscheduled, K::Visit, 2, 0}},
        // Not readable.
        {"3", std::nullopt}, // a number without a unit
        {"Day 1 pm", std::nullopt}, {"Lunch", std::nullopt}, {"Fumarate", std::nullopt},
        {"Finals", std::nullopt}, {"C2", std::nullopt}, {"", std::nullopt},
        {"Day " + QString(400, u'9'), std::nullopt}, // no finite time
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label.toStdString());
        const std::optional<TTimeKey> Key = ReadTimeLabel(Case.Label);
        ASSERT_EQ(Key.has_value(), Case.Key.has_value());
        if (Key) {
            EXPECT_EQ(Key->Group, Case.Key->Group);
            EXPECT_EQ(Key->Kind, Case.Key->Kind);
            EXPECT_DOUBLE_EQ(Key->Major, Case.Key->Major);
            EXPECT_DOUBLE_EQ(Key->Minor, Case.Key->Minor);
        }
    }
}

TEST(TimeOrder, PlacesWhatReadsAndShowsTheRestLast)
{
    struct TCase
    {
        QStringList Times, Expected, Unread;
    };
    const std::vector<TCase> Cases = {
        // The study of a new user, in the numbered order GetTimeList gives.
        {{"Baseline", "Day 1", "Day 3", "Month 3", "Month 6", "Day 7", "Day 14", "Day 28"},
            {"Baseline", "Day 1", "Day 3", "Day 7", "Day 14", "Day 28", "Month 3", "Month 6"}, {}},
        {{"Day 1", "Day -7", "Screening", "Baseline", "2h", "30m"},
            {"Screening", "Baseline", "Day -7", "30m", "2h", "Day 1"}, {}},
        {{"W1", "Y1", "Day 7", "M1"}, {"W1", "Day 7", "M1", "Y1"}, {}}, // the same time keeps its order
        // Protocol words follow the timed labels.
        {{"Baseline", "End of study", "Week 12", "Week 4"}, {"Baseline", "Week 4", "Week 12", "End of study"},
            {}},
        {{"C1D1", "C1D8", "C2D1", "EOT", "Follow-up", "Screening"},
            {"Screening", "C1D1", "C1D8", "C2D1", "EOT", "Follow-up"}, {}},
        // Days of one cycle out of order: the day counts, also before the cycle's first.
        {{"C2D1", "C1D8", "C1D1", "C1D-1"}, {"C1D-1", "C1D1", "C1D8", "C2D1"}, {}},
        {{"Unscheduled", "Final", "FU Day 30", "Follow-up 2", "ET", "EOT", "D1", "Pre-dose", "Year 1"},
            {"Pre-dose", "D1", "Year 1", "EOT", "ET", "FU Day 30", "Follow-up 2", "Final", "Unscheduled"},
            {}},
        {{"V10", "Visit 2", "Baseline", "V3"}, {"Baseline", "Visit 2", "V3", "V10"}, {}},
        // What does not read follows in the order it had; the rest keeps its time order.
        {{"Lunch", "Day 7", "Day 1", "Visit 3", "Baseline"},
            {"Baseline", "Day 1", "Day 7", "Lunch", "Visit 3"}, {"Lunch", "Visit 3"}},
        // Visits beside days: the kind most labels have is placed.
        {{"V2", "Day 1", "V1", "Day 3", "V3"}, {"V1", "V2", "V3", "Day 1", "Day 3"}, {"Day 1", "Day 3"}},
        {{"V2", "Day 1"}, {"Day 1", "V2"}, {"V2"}}, // on a tie, clock times
        // Nothing reads: the order stays and nothing is said.
        {{"1", "2", "10"}, {"1", "2", "10"}, {}},
        {{}, {}, {}},
    };
    for (const TCase& Case : Cases) {
        QStringList Times = Case.Times;
        const QStringList Unread = SortByTime(Times);
        EXPECT_EQ(Times, Case.Expected) << Case.Times.join(", ").toStdString();
        EXPECT_EQ(Unread, Case.Unread) << Case.Times.join(", ").toStdString();
    }
}

TEST(TimeOrder, GivesLabelsTheirTimeInHours)
{
    struct TCase
    {
        QString Label;
        std::optional<double> Hours; // nothing: carries no time
    };
    const std::vector<TCase> Cases = {
        {"Baseline", 0.0},
        {"Pre-dose", 0.0},
        {"Pre", 0.0},
        {"Day 0", 0.0},
        {"30 min", 0.5},
        {"30min", 0.5},
        {"0.25 h", 0.25},
        {"Hour 2", 2.0},
        {"H24", 24.0},
        {"Day 1", 24.0},
        {"D1", 24.0},
        {"Day -7", -168.0},
        {"D-7", -168.0},
        {"1.5d", 36.0},
        {"Week 2", 336.0},
        {"2 weeks", 336.0},
        {"Month 1", 30.44 * 24},
        {"M6", 6 * 30.44 * 24},
        {"Year 1", 365.25 * 24},
        {"2y", 2 * 365.25 * 24},
        // No time: nothing would place these without inventing one.
        {"Screening", std::nullopt},
        {"Visit 3", std::nullopt},
        {"C2D8", std::nullopt},
        {"EOT", std::nullopt},
        {"Follow-up", std::nullopt},
        {"FU Day 30", std::nullopt},
        {"Unscheduled", std::nullopt},
        {"Lunch", std::nullopt},
        {"3", std::nullopt},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label.toStdString());
        const std::optional<double> Hours = TimeInHours(Case.Label);
        ASSERT_EQ(Hours.has_value(), Case.Hours.has_value());
        if (Hours) {
            EXPECT_DOUBLE_EQ(*Hours, *Case.Hours);
        }
    }
    // Read together, a study's hyphens follow its own writing; mixed units share one scale.
    const auto Hours = TimesInHours({"Week-0", "Week-4", "Day 3", "Visit 2", "30 min"});
    ASSERT_EQ(Hours.size(), 5u);
    EXPECT_EQ(Hours[0], 0.0);
    EXPECT_EQ(Hours[1], 4 * 168.0);
    EXPECT_EQ(Hours[2], 72.0);
    EXPECT_FALSE(Hours[3].has_value());
    EXPECT_EQ(Hours[4], 0.5);
    const auto Minus = TimesInHours({"D-7", "Day 1"});
    EXPECT_EQ(Minus[0], -168.0);
    EXPECT_EQ(UntimedWarning({"Visit 3", "EOT"}),
        "Time points \"Visit 3\", \"EOT\" carry no time and are left out of the charts drawn to scale.");
}

TEST(TimeOrder, NotesUnitsWhoseLabelsAllReadNegative)
{
    EXPECT_EQ(NegativeTimesNotes({"Day -14", "Day -7", "Week 2", "Baseline"}),
        QStringList {"Time points \"Day -14\", \"Day -7\" all read as negative days, before time 0."});
    EXPECT_TRUE(NegativeTimesNotes({"Day-1", "Day-8"}).isEmpty()); // read as days 1 and 8
    EXPECT_TRUE(NegativeTimesNotes({"Day -7", "Day 1"}).isEmpty());
}

TEST(TimeOrder, OrdersByHandAndWarns)
{
    const QStringList Times {"Baseline", "Week 4", "Week 12", "End of study"};
    EXPECT_EQ(OrderedAs(Times, {"Week 12", "Nowhere", "Baseline"}),
        QStringList({"Week 12", "Baseline", "Week 4", "End of study"}));
    EXPECT_EQ(OrderedAs(Times, {}), Times);
    // A name given twice counts once.
    EXPECT_EQ(OrderedAs(Times, {"Week 4", "Week 4"}),
        QStringList({"Week 4", "Baseline", "Week 12", "End of study"}));
    EXPECT_EQ(ParseTimeOrder(" Week 12 ,, Baseline,"), QStringList({"Week 12", "Baseline"}));
    EXPECT_EQ(UnreadTimesWarning({"Lunch", "Visit 3"}),
        "Time points \"Lunch\", \"Visit 3\" do not read as times and are shown last; View > Time order "
        "sets the order.");
    // Beside the days they were placed among, visits are said to be of another kind.
    EXPECT_EQ(UnreadTimesWarning({"Lunch", "Visit 3"}, {"Lunch", "Day 1", "Day 7", "Visit 3", "Baseline"}),
        "Time points \"Lunch\" do not read as times and are shown last; Visits \"Visit 3\" cannot be placed "
        "among times like \"Day 1\" and are shown last; View > Time order sets the order.");
}

} // namespace
