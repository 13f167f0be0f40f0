#pragma once

#include "matrix/stats/TestResult.h"

#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class TFeatureMatrix;
class TSubjectGroups;
struct TPlotSelection;

enum class TTestMethod {
    T, // one-sample t of the changes, Welch's t between groups
    Wilcoxon // signed rank of the changes, rank-sum between groups
};

// Which tests a table of one investigator and data type holds. Times are positions in the
// selection's Times, which are in time order.
struct TTestChoice
{
    TTestMethod Method = TTestMethod::T;
    int Baseline = 0;
    // One time point, or -1 for every time point but the baseline (every one, for Values).
    int Time = -1;
    // Groups A and B (positions in the groups' list) to compare, or none for the change from
    // baseline within each group.
    std::optional<std::pair<int, int>> Compare;
    // With Compare: compare log2 of the Means at the time point instead of the changes.
    bool Values = false;
};

// One row of a table of tests: an analyte at a time point, in one group or between two.
struct TAnalyteTest
{
    int Part = 0; // which table of a larger one the row belongs to, numbered by the caller
    int Analyte = 0; // position in the analytes tested
    int Time = 0; // position in Times
    QString Group; // the group tested; empty for a comparison
    int N = 0; // subjects with a value (N A + N B for a comparison)
    int NA = 0;
    int NB = 0;
    // The mean log2 change (or, for a comparison, the mean of A less the mean of B); NaN without
    // a value.
    double Change = std::numeric_limits<double>::quiet_NaN();
    TTestResult Result;
    double Q = std::numeric_limits<double>::quiet_NaN();
};

// The tests of Analytes for the investigator and data type of Selection. A subject's value is
// computed from the charts' own Mean (the reading-weighted mean over every copy of Reps): log2
// of the Mean at the time point over the Mean at the baseline, or log2 of the Mean at the time
// point with Values; a subject without a Mean above 0 at both is left out. Rows come per time
// point, then analyte, then group; Q is not set.
std::vector<TAnalyteTest> AnalyteTests(const TFeatureMatrix& Mat, const TPlotSelection& Selection,
    const QStringList& Analytes, const TSubjectGroups& Groups, const TTestChoice& Choice);

// Sets Q of every row: Benjamini-Hochberg over the rows of the same Group (comparisons, whose
// Group is empty, form one family).
void AdjustQ(std::vector<TAnalyteTest>& Rows);

// Orders the rows by p, the smallest first and the rows without one last; rows of equal p keep
// their order.
void SortByP(std::vector<TAnalyteTest>& Rows);

// The groups of a study without a groups table: its subjects, in their order, as the one group
// "all".
TSubjectGroups AllSubjectsGroup(const QStringList& Subjects);
