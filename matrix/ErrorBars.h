#pragma once

#include <QString>
#include <optional>

struct TDataPoint;

// What the error bars show: the spread of the readings (SD, ±Sigma), the standard error of the
// mean (SEM, Sigma/√Count) or the 95 % confidence interval of the mean (t(0.975, Count−1)·SEM).
enum class TErrorBars {
    SD,
    SEM,
    CI95
};

// The 0.975 quantile of Student's t distribution with Df degrees of freedom (Df ≥ 1).
double StudentT975(double Df);

// How far the bar of a finite measurement reaches on each side of its value: |Sigma| for SD, the
// SEM or the 95 % interval's half width. Nothing where the bar cannot be formed: the SEM needs a
// Count of at least 1, the interval at least 2.
std::optional<double> BarHalfWidth(const TDataPoint& Point, TErrorBars Bars);

// "sd", "sem" or "ci95", as the command lines take them; Parse gives nothing for another word.
QString BarsName(TErrorBars Bars);
std::optional<TErrorBars> ParseBars(const QString& Name);
// What the bars are, short: "±SD", "±SEM" or "95 % CI".
QString BarsText(TErrorBars Bars);
// How the labelled pictures say it: "bars ±SD", "bars ±SEM" or "bars 95 % CI".
QString BarsCaption(TErrorBars Bars);
