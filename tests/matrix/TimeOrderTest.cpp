#include "matrix/TimeOrder.h"
#include "tests/matrix/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr double Day = 24 * 60;

TEST(TimeOrder, ReadsLabelsAsPeopleWriteThem)
{
    struct TCase
    {
        QString Label;
        std::optional<double> Minutes; // nothing: not readable
        int Group = 2;
    };
    const std::vector<TCase> Cases = {
        {"Screening", 0, 0}, {"Baseline", 0, 1}, {"baseline", 0, 1}, {"Pre", 0, 1}, {"Pre-dose", 0, 1},
        {"Predose", 0, 1}, {"PRE DOSE", 0, 1}, {"30 min", 30}, {"30m", 30}, {"30 Minutes", 30}, {"2 h", 120},
        {"2h", 120}, {"Hour 2", 120}, {"H2", 120}, {"1.5 h", 90}, {"Day 1", Day}, {"D1", Day}, {"d1", Day},
        {"1d", Day}, {"Day1", Day}, {"Day 0", 0}, {"Day -7", -7 * Day}, {"D-7", -7 * Day},
        {"Week 2", 14 * Day}, {"W2", 14 * Day}, {"wk 2", 14 * Day}, {"2 weeks", 14 * Day},
        {"Month 3", 90 * Day}, {"M3", 90 * Day}, // before the number M is a month, after it a minute
        {"mo 3", 90 * Day}, {"Year 1", 365 * Day}, {"Y1", 365 * Day}, {"  Day 14 ", 14 * Day},
        {"3", std::nullopt}, // a number without a unit
        {"Visit 2", std::nullopt}, {"C1D1", std::nullopt}, {"Day 1 pm", std::nullopt},
        {"Follow-up", std::nullopt}, {"", std::nullopt},
        {"Day " + QString(400, u'9'), std::nullopt}, // no finite time
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label.toStdString());
        const std::optional<TTimeKey> Key = ReadTimeLabel(Case.Label);
        ASSERT_EQ(Key.has_value(), Case.Minutes.has_value());
        if (Key) {
            EXPECT_EQ(Key->Group, Case.Group);
            EXPECT_DOUBLE_EQ(Key->Minutes, *Case.Minutes);
        }
    }
}

TEST(TimeOrder, SortsOnlyWhenEveryLabelReads)
{
    struct TCase
    {
        QStringList Times, Expected;
    };
    const std::vector<TCase> Cases = {
        // The study of a new user, in the numbered order GetTimeList gives.
        {{"Baseline", "Day 1", "Day 3", "Month 3", "Month 6", "Day 7", "Day 14", "Day 28"},
            {"Baseline", "Day 1", "Day 3", "Day 7", "Day 14", "Day 28", "Month 3", "Month 6"}},
        {{"Day 1", "Day -7", "Screening", "Baseline", "2h", "30m"},
            {"Screening", "Baseline", "Day -7", "30m", "2h", "Day 1"}},
        {{"W1", "Y1", "Day 7", "M1"}, {"W1", "Day 7", "M1", "Y1"}}, // the same time keeps its order
        // One label that does not read keeps the whole list as it was.
        {{"Day 1", "Month 3", "Day 7", "Follow-up"}, {"Day 1", "Month 3", "Day 7", "Follow-up"}},
        {{"1", "2", "10"}, {"1", "2", "10"}},
        {{}, {}},
    };
    for (const TCase& Case : Cases) {
        QStringList Times = Case.Times;
        SortByTime(Times);
        EXPECT_EQ(Times, Case.Expected) << Case.Times.join(", ").toStdString();
    }
}

} // namespace
