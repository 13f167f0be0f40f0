#pragma once

#include "matrix/stats/AnalyteTests.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class TShownStudy;

// Which test a volcano shows, by name: the change from the baseline (the first time point unless
// named) to the time point (the last unless named), in all the subjects shown or in one group of
// the groups table; or two groups compared.
struct TVolcanoChoice
{
    TTestMethod Method = TTestMethod::T;
    std::optional<QString> Time;
    std::optional<QString> Baseline;
    QString Group; // empty: all the subjects shown
    std::optional<std::pair<QString, QString>> Compare;
};

// The tests of one volcano: a row per analyte the study shows, the smallest p first, q adjusted
// over these rows alone.
struct TVolcanoTests
{
    static constexpr double Level = 0.05; // the false discovery rate a point in colour stands below

    QString User;
    QString Mode;
    QStringList Analytes;
    QStringList Times;
    int Time = 0;
    int Baseline = 0;
    TVolcanoChoice Choice;
    std::vector<TAnalyteTest> Rows;

    bool Compare() const { return Choice.Compare.has_value(); }
    // What the volcano shows, as its title says it: "Day 7 vs Day 0, all subjects, paired t".
    QString Description() const;
    // The largest p whose q is below Level (where the dashed line goes); NaN when there is none.
    double Threshold() const;
    // The tab-separated table of the rows, as fmat test prints it.
    QByteArray Table() const;
};

// The tests of what Study shows now (its investigator, data type, the analytes and subjects its
// filters keep, its time order and groups table) for Choice. A time point or group the study lacks,
// or a comparison without a groups table, raises EUnknownChoice naming the study's ones.
TVolcanoTests VolcanoTestsOf(const TShownStudy& Study, const TVolcanoChoice& Choice);

// For the comparison of Choice, by analyte the study shows, the time points (positions in its
// Times) at which the groups differ with q below the level, each time point its own table of tests.
// Empty when Choice compares nothing or names what the study lacks.
std::vector<std::vector<int>> DifferingTimes(const TShownStudy& Study, TVolcanoChoice Choice);
