#pragma once

#include "matrix/DrawnSeries.h"
#include "matrix/table/GroupsTable.h"
#include "platform/AlphaColor.h"

#include <QString>
#include <QStringList>
#include <vector>

class TFeatureMatrix;
class THxChart;
class TShownStudy;

// What every chart of the group summary shows: the matrix, the investigator and data type with
// their copies and time points (in time order) and the scale, the analytes, and the subjects of
// the investigator in their groups.
struct TSummaryContent : TPlotSelection
{
    const TFeatureMatrix* Mat = nullptr;
    QStringList Analytes;
    TSubjectGroups Groups;
    // The time points (positions in Times) at which two compared groups differ, by analyte (a
    // position in Analytes), and what was compared; empty when nothing is marked.
    std::vector<std::vector<int>> Differ;
    QString DifferCaption;
};

// The summary content of what Study shows now: its choices, the analytes the filter keeps and the
// subjects it keeps in the groups of its groups table. Study must show names and hold a table.
TSummaryContent SummaryContentOf(const TShownStudy& Study);

// The colour of group G (a position in the groups' list) in every summary chart and its legend.
TAlphaColor GroupColor(int Group);

// Whether group G is shown by GroupShown, the legend's check boxes in the groups' order: a group
// past its end (all of them for an empty list) is shown.
bool GroupIsShown(const std::vector<bool>& GroupShown, int Group);

// Puts the summary chart of analyte Analytes[Row] into Chart: the time points as categories and
// one line per group (GroupShown tells which; a group past its end is shown) with its mean ±SEM
// across the group's subjects, no bar where one subject has a value, and a black mark above the
// lines at each time point where Content's Differ says the compared groups differ. Hovering a point tells the
// group, time, mean, SEM and n, and the chart's menu offers "Copy values", the summary's tidy table
// of what the chart draws. The caller asks for the repaint.
void FillSummaryChart(
    THxChart& Chart, const TSummaryContent& Content, int Row, const std::vector<bool>& GroupShown = {});
