#pragma once

#include "matrix/DrawnSeries.h"
#include "matrix/table/TableRecords.h"

#include <QByteArray>
#include <optional>

class QIODevice;

// The table of what the charts plot, one line per drawn point: investigator, subject, data_type,
// analyte, time, copy ("Mean" for the mean over all copies), y, sigma, count, low, high. y is the
// drawn value, sigma the length of its error bar above it, low and high the drawn ends of the bar
// (on the log scale all in their logarithmic form; a low of -inf is a bar that runs to the bottom
// of the plot), count the readings behind the point. Where a point has no bar (an SEM or a 95 %
// interval that its Count cannot give) sigma, low and high are empty. With SEM or 95 % CI bars
// the sigma column is named "sem" or "ci95". Tab-separated names are escaped as in the point table;
// comma-separated fields are quoted as RFC 4180 asks. Numbers are written in their shortest exact form.
const QStringList& MeansColumnNames();
QByteArray MeansHeader(TTableFormat Format);
// The header that names the numbers as what they are on the scale and what the bars are: with Log
// the drawn numbers are logarithms, and the columns say so.
// With the time axis to scale an "hours" column follows "time".
QByteArray MeansHeader(TTableFormat Format, TValueScale Scale, TErrorBars Bars = TErrorBars::SD,
    TTimeAxis Axis = TTimeAxis::Order);
// The lines of one chart's series; drawn to scale, each with its time in hours after its label.
QByteArray MeansLines(TTableFormat Format, const TPlotSelection& Selection, const QString& Sub,
    const QString& Analyte, const std::vector<TDrawnSeries>& Series);

// Which charts a whole table covers: every investigator and data type unless one is named.
struct TMeansQuery
{
    std::optional<QString> User;
    std::optional<QString> Mode;
    TValueScale Scale = TValueScale::Linear;
    TTableFormat Format = TTableFormat::Tsv;
    TErrorBars Bars = TErrorBars::SD;
    // Time points to put first, in this order; the others follow in their time order.
    QStringList TimeOrder = {};
};

// Writes the header and the lines of every chart the viewer would show for each chosen
// investigator and data type with every copy and the mean shown, ordered by investigator,
// subject, data type and analyte, then series by series as the chart draws them, each in the
// time order of its investigator's time points. A named
// investigator or data type that the matrix does not hold raises "Item not found"; a device that
// refuses bytes raises "Stream Write Error". Returns the time points that did not read as times
// and were written last (without a TimeOrder), each once.
QStringList WriteMeansTable(const TFeatureMatrix& Matrix, const TMeansQuery& Query, QIODevice& Out);
// The time points of the chosen investigators (all unless Query names one), each once: what
// a TimeOrder may name. A named investigator that the matrix does not hold raises "Item not found".
QStringList MeansTimePoints(const TFeatureMatrix& Matrix, const TMeansQuery& Query);
