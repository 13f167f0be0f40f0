#pragma once

#include "matrix/DrawnSeries.h"
#include "matrix/table/TableRecords.h"

#include <QByteArray>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;

// What a subject's time course gives when its times are true: the largest Mean (Cmax), its time in
// hours (Tmax), the area under the Means by the trapezoid rule over hours from the first to the
// last timed point (AUC) and the number of timed points used (N).
struct TKinetics
{
    int N = 0;
    double Cmax = 0;
    double Tmax = 0;
    double Auc = 0;
};

// The kinetics of Points, (hours, mean) pairs in any order: they are taken in time order, points
// at the same time in the order given. Tmax is the first time the largest mean is reached; a single
// point has an AUC of 0. Nothing for no points. Linear in the points after the sort.
std::optional<TKinetics> Kinetics(std::vector<std::pair<double, double>> Points);

// The kinetics of a Mean series drawn to scale by Selection: its Means as measured (not their log
// form) at the hours of their time points.
std::optional<TKinetics> MeanKinetics(const TPlotSelection& Selection, const TDrawnSeries& Mean);

// "n", "cmax", "tmax" and "auc" of K, as the tables write them.
QStringList KineticsFields(const TKinetics& K);

// Which charts the kinetics table covers: every investigator and data type unless one is named.
struct TKineticsQuery
{
    std::optional<QString> User;
    std::optional<QString> Mode;
    TTableFormat Format = TTableFormat::Tsv;
};

// Writes the header (investigator data_type analyte subject n cmax tmax auc) and one line per
// investigator, data type, analyte and subject whose Mean has a timed point, in the order of the
// matrix's lists. A name the matrix does not hold raises "Item not found"; a device that refuses
// bytes raises "Stream Write Error". Returns the time points that carry no time and were left out.
QStringList WriteKineticsTable(const TFeatureMatrix& Matrix, const TKineticsQuery& Query, QIODevice& Out);
