#include "matrix/stats/Kinetics.h"
#include "matrix/FeatureMatrix.h"
#include "tests/matrix/QtPrinters.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Theoph (R's datasets), subjects 1 and 2: hours and concentrations as R holds them.
const std::vector<double> Hours1 = {0, 0.25, 0.57, 1.12, 2.02, 3.82, 5.1, 7.03, 9.05, 12.12, 24.37};
const std::vector<double> Conc1 = {0.74, 2.84, 6.57, 10.5, 9.66, 8.58, 8.36, 7.47, 6.89, 5.94, 3.28};
const std::vector<double> Hours2 = {0, 0.27, 0.52, 1, 1.92, 3.5, 5.02, 7.03, 9, 12, 24.3};
const std::vector<double> Conc2 = {0, 1.72, 7.91, 8.31, 8.33, 6.85, 6.08, 5.4, 4.55, 3.01, 0.9};

std::vector<std::pair<double, double>> Pairs(const std::vector<double>& T, const std::vector<double>& C)
{
    std::vector<std::pair<double, double>> Points;
    for (std::size_t I = 0; I < T.size(); ++I)
        Points.emplace_back(T[I], C[I]);
    return Points;
}

// R: sum(diff(t) * (head(c, -1) + tail(c, -1)) / 2), max(c), t[which.max(c)].
TEST(Kinetics, AgreesWithRsArithmeticOnTheoph)
{
    struct TCase
    {
        std::vector<std::pair<double, double>> Points;
        TKinetics Expected;
    };
    auto Shuffled = Pairs(Hours1, Conc1);
    std::swap(Shuffled[0], Shuffled[7]);
    std::swap(Shuffled[3], Shuffled[10]);
    const std::vector<TCase> Cases = {
        {Pairs(Hours1, Conc1), {11, 10.5, 1.12, 148.92305}},
        {Pairs(Hours2, Conc2), {11, 8.33, 1.92, 91.5268}},
        {Shuffled, {11, 10.5, 1.12, 148.92305}}, // taken in time order whatever the order given
        {{{2, 5}}, {1, 5, 2, 0}},
        {{{0, 3}, {1, 7}, {3, 7}}, {3, 7, 1, 19}}, // the first time the largest is reached
    };
    for (const TCase& Case : Cases) {
        const std::optional<TKinetics> K = Kinetics(Case.Points);
        ASSERT_TRUE(K);
        EXPECT_EQ(K->N, Case.Expected.N);
        EXPECT_DOUBLE_EQ(K->Cmax, Case.Expected.Cmax);
        EXPECT_DOUBLE_EQ(K->Tmax, Case.Expected.Tmax);
        EXPECT_NEAR(K->Auc, Case.Expected.Auc, 1e-9);
    }
    EXPECT_FALSE(Kinetics({}));
}

// The table per analyte and subject from the Mean of the copies at the time points that carry a
// time; the others are left out and named.
TEST(Kinetics, TableFromTheMeansAtTimedPoints)
{
    TFeatureMatrix Matrix;
    const auto Add = [&](const QString& Sub, const QString& Rep, const QString& Time, float Y) {
        Matrix.FindOrAddReplicate("U", Sub, "mg/L", "Theo", Rep).Add(Time, TDataPoint {Y, 0, 1});
    };
    Add("S1", "a", "Pre-dose", 1);
    Add("S1", "a", "30 min", 4);
    Add("S1", "b", "30 min", 6); // the Mean at 30 min is 5
    Add("S1", "a", "Day 1", 2);
    Add("S1", "a", "EOT", 9); // no time: left out, though the largest
    Add("S2", "a", "EOT", 3);
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    const QStringList Untimed = WriteKineticsTable(Matrix, {}, Out);
    EXPECT_EQ(Untimed, QStringList {"EOT"});
    // AUC: 0.5 * (1 + 5) / 2 + 23.5 * (5 + 2) / 2 = 1.5 + 82.25.
    EXPECT_EQ(Out.data(),
        "investigator\tdata_type\tanalyte\tsubject\tn\tcmax\ttmax\tauc\n"
        "U\tmg/L\tTheo\tS1\t3\t5\t0.5\t83.75\n");
}

} // namespace
