/*
 * Derives peak and area figures from a subject's charted Mean. The Mean's points whose time has
 * hours become (hours, mean) pairs, which are sorted by time. From these come the highest value,
 * the hour it is reached, and a trapezoid area. WriteKineticsTable walks every chosen
 * investigator, data type, analyte and subject, writes one row for each that has timed points, and
 * returns the time names that have no hours.
 */
#include "matrix/stats/Kinetics.h"

#include "matrix/FeatureMatrix.h"
#include "matrix/TimeOrder.h"
#include "matrix/table/TableOutput.h"
#include "matrix/table/TableText.h"

#include <algorithm>

std::optional<TKinetics> Kinetics(std::vector<std::pair<double, double>> Points)
{
    // With no points there is no result, and the subject gets no row.
    if (Points.empty())
        return std::nullopt;
    // Points at equal hours keep the order of the Mean's points.
    std::stable_sort(
        Points.begin(), Points.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    TKinetics K;
    K.N = static_cast<int>(Points.size());
    K.Tmax = Points.front().first;
    K.Cmax = Points.front().second;
    for (std::size_t I = 1; I < Points.size(); ++I) {
        const auto& [T0, C0] = Points[I - 1];
        const auto& [T1, C1] = Points[I];
        // Trapezoid rule over consecutive points. For example, points (0,2), (2,4) and (3,1) give
        // 2·6/2 + 1·5/2 = 8.5. Cmax becomes 4 at Tmax 2.
        K.Auc += (T1 - T0) * (C0 + C1) / 2;
        // Only a strictly higher value replaces the peak, so a tie keeps the earliest time.
        if (C1 > K.Cmax) {
            K.Cmax = C1;
            K.Tmax = T1;
        }
    }
    return K;
}

std::optional<TKinetics> MeanKinetics(const TPlotSelection& Selection, const TDrawnSeries& Mean)
{
    std::vector<std::pair<double, double>> Points;
    for (const TDrawnPoint& Point : Mean.Points) {
        // Point.Time is a position in Selection.Times. A position past Hours, or one whose time
        // has no hours, is left out.
        const auto At = static_cast<std::size_t>(Point.Time);
        if (At < Selection.Hours.size() && Selection.Hours[At])
            Points.emplace_back(*Selection.Hours[At], static_cast<double>(Point.Measured.Y));
    }
    return Kinetics(std::move(Points));
}

QStringList KineticsFields(const TKinetics& K)
{
    // The Means are single-precision numbers: Cmax is written as the float it is, and the area
    // with the seven digits such numbers carry.
    return {QString::number(K.N), QString::fromLatin1(TableText::FormatFloat(static_cast<float>(K.Cmax))),
        QString::number(K.Tmax, 'g', 10), QString::number(K.Auc, 'g', 7)};
}

QStringList WriteKineticsTable(const TFeatureMatrix& Matrix, const TKineticsQuery& Query, QIODevice& Out)
{
    QStringList Users, Modes, Analytes, Untimed;
    Matrix.GetUserList(Users);
    Matrix.GetModeList(Modes);
    Matrix.GetAnalyteList(Analytes);
    Users = TableOutput::Chosen(Query.User, Users);
    Modes = TableOutput::Chosen(Query.Mode, Modes);
    TableOutput::Write(Out,
        TableOutput::Line(
            Query.Format, {"investigator", "data_type", "analyte", "subject", "n", "cmax", "tmax", "auc"}));
    for (const QString& User : Users) {
        QStringList Subs;
        TPlotSelection Selection;
        Selection.User = User;
        Matrix.GetSubjectList(Subs, User);
        Matrix.GetCopyList(Selection.Reps, User);
        Matrix.GetTimeList(Selection.Times, User);
        SortByTime(Selection.Times);
        // The Mean is requested because the last series drawn below is read as the Mean.
        Selection.MeanShown = true;
        SetTimeAxis(Selection, TTimeAxis::Scale);
        // Each time name without hours is recorded once, however many investigators share it.
        for (qsizetype T = 0; T < Selection.Times.size(); ++T)
            if (!Selection.Hours[static_cast<std::size_t>(T)] && !Untimed.contains(Selection.Times[T]))
                Untimed.append(Selection.Times[T]);
        for (const QString& Mode : Modes) {
            Selection.Mode = Mode;
            for (const QString& Analyte : Analytes)
                for (const QString& Sub : Subs) {
                    const std::vector<TDrawnSeries> Series = DrawnSeries(Matrix, Selection, Sub, Analyte);
                    const std::optional<TKinetics> K = MeanKinetics(Selection, Series.back());
                    if (K)
                        TableOutput::Write(Out,
                            TableOutput::Line(
                                Query.Format, QStringList {User, Mode, Analyte, Sub} + KineticsFields(*K)));
                }
        }
    }
    return Untimed;
}
