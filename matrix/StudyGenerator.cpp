/*
 * Fills a matrix with a reproducible synthetic study. For each investigator and subject, one set
 * of readings is drawn from a seeded generator and stored once per data type, so every type of a
 * subject converts the same readings. Names come from fixed pools with numbered fallbacks. Each
 * replicate series shares its time keys through one pool.
 */
#include "matrix/StudyGenerator.h"

#include "matrix/FeatureMatrix.h"
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// SplitMix64 with Box-Muller normals: small, and the same numbers with every standard library.
class TRandom
{
public:
    explicit TRandom(quint64 Seed)
        : State(Seed)
    { }

    // The top 53 bits scaled by 2^-53 give a value in [0, 1).
    double Uniform() { return double(Next() >> 11) * 0x1.0p-53; }

    double Normal()
    {
        // Since 1 − Uniform lies in (0, 1], the logarithm is finite. Each Normal call consumes two
        // uniforms.
        const double Radius = std::sqrt(-2.0 * std::log(1.0 - Uniform()));
        return Radius * std::cos(2.0 * std::numbers::pi * Uniform());
    }

private:
    quint64 Next()
    {
        // The output depends only on the seed and on how many calls came before.
        quint64 Z = (State += 0x9E3779B97F4A7C15ull);
        Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
        Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
        return Z ^ (Z >> 31);
    }

    quint64 State;
};

QString PoolName(const QStringList& Pool, int Index, const QString& Fallback)
{
    // Fallbacks are numbered from 1; index 8 of the investigators gives "Investigator 9".
    return Index < Pool.size() ? Pool[Index] : Fallback.arg(Index + 1);
}

QString Investigator(int Index)
{
    static const QStringList Pool {
        "Alvarez", "Brandt", "Chen", "Dubois", "Eriksen", "Fontaine", "Garcia", "Haddad"};
    return PoolName(Pool, Index, "Investigator %1");
}

QString DataType(int Index)
{
    static const QStringList Pool {"MFI", "Concentration", "Net MFI", "Log2 MFI"};
    return PoolName(Pool, Index, "Type %1");
}

// Typical median fluorescence of each analyte at baseline.
struct TAnalyte
{
    const char* Name;
    double Baseline;
};

constexpr std::array<TAnalyte, 16> Analytes {{{"IL6", 60}, {"TNF", 35}, {"IL8", 240}, {"IL10", 25},
    {"IL1B", 18}, {"IFNG", 45}, {"IL2", 20}, {"IL4", 15}, {"IL12P70", 22}, {"IL17A", 12}, {"CCL2", 900},
    {"CXCL10", 400}, {"IL13", 16}, {"VEGFA", 150}, {"IL18", 300}, {"IL1RA", 500}}};

TAnalyte Analyte(int Index)
{
    if (Index < int(Analytes.size()))
        return Analytes[size_t(Index)];
    // Beyond the named analytes, the baseline cycles 30..90 every 7 indexes; index 17 gives 30 +
    // 10 × 3 = 60.
    return {nullptr, 30.0 + 10.0 * (Index % 7)};
}

QString AnalyteName(int Index)
{
    const TAnalyte Known = Analyte(Index);
    return Known.Name ? QString::fromLatin1(Known.Name) : QStringLiteral("Analyte %1").arg(Index + 1);
}

int DayOf(int Index)
{
    static constexpr std::array<int, 8> Days {0, 1, 3, 7, 14, 28, 42, 56};
    // Past the table, each index adds 28 days: index 8 is day 84 and index 9 is day 112.
    return Index < int(Days.size()) ? Days[size_t(Index)] : 56 + 28 * (Index + 1 - int(Days.size()));
}

QString TimeName(int Index)
{
    return Index == 0 ? QStringLiteral("Baseline") : QStringLiteral("Day %1").arg(DayOf(Index));
}

// One bead-based reading: the observed median fluorescence, its bead-level spread and the beads.
struct TReading
{
    double Mfi;
    double Cv;
    qint32 Beads;
};

// A subject's response to the challenge: it peaks a few days after baseline and fades.
double Response(double Day, double Peak, double Amplitude)
{
    // X·e^(1−X) is 0 at day 0 and 1 at Day = Peak, so the response is 1 at baseline and 1 +
    // Amplitude at the peak; Peak 3 with Amplitude 2 gives 3 on day 3.
    const double X = Day / Peak;
    return 1.0 + Amplitude * X * std::exp(1.0 - X);
}

TDataPoint Convert(const TReading& Reading, int Type)
{
    const double Mfi = Reading.Mfi;
    // Types repeat every four.
    switch (Type % 4) {
    case 0:
        return {float(Mfi), float(Mfi * Reading.Cv), Reading.Beads};
    case 1: { // pg/mL through a power-law standard curve
        const double Concentration = 0.08 * std::pow(Mfi, 1.15);
        // The power law's exponent scales the relative spread: dC/C = 1.15 · dM/M.
        return {float(Concentration), float(Concentration * Reading.Cv * 1.15), Reading.Beads};
    }
    case 2: {
        // The floor of 0.5 keeps the net value positive; its spread still comes from the raw
        // reading.
        const double Net = std::max(Mfi - 12.0, 0.5);
        return {float(Net), float(Mfi * Reading.Cv), Reading.Beads};
    }
    default:
        // The spread on a log2 scale is the relative spread divided by ln 2.
        return {float(std::log2(Mfi)), float(Reading.Cv / std::numbers::ln2), Reading.Beads};
    }
}

// Readings of one investigator's subject: analyte x copy x time.
std::vector<TReading> SubjectReadings(const TStudyShape& Shape, TRandom& Random)
{
    // Stored in analyte, copy, time order, which is exactly how GenerateStudy walks them with one
    // iterator.
    std::vector<TReading> Readings;
    Readings.reserve(size_t(Shape.Analytes) * size_t(Shape.Copies) * size_t(Shape.Times));
    for (int A = 0; A < Shape.Analytes; ++A) {
        const double Level = Analyte(A).Baseline * std::exp(0.45 * Random.Normal());
        const double Peak = std::array<double, 3> {1, 3, 7}[size_t(Random.Uniform() * 3)];
        // With probability 0.2 an analyte barely responds.
        const double Amplitude = std::exp(0.8 * Random.Normal()) * (Random.Uniform() < 0.2 ? 0.1 : 2.0);
        for (int C = 0; C < Shape.Copies; ++C) {
            for (int T = 0; T < Shape.Times; ++T) {
                const double Mfi
                    = Level * Response(DayOf(T), Peak, Amplitude) * std::exp(0.06 * Random.Normal());
                const double Cv = 0.08 + 0.12 * Random.Uniform();
                const qint32 Beads = 35 + qint32(Random.Uniform() * 80);
                Readings.push_back({Mfi, Cv, Beads});
            }
        }
    }
    return Readings;
}

} // namespace

// Saturates instead of overflowing, so a command line asking for an absurd study is refused.
qint64 TStudyShape::PointCount() const
{
    const qint64 Most = std::numeric_limits<qint64>::max();
    const std::array<int, 6> Factors {Investigators, Subjects, DataTypes, Analytes, Copies, Times};
    // Any empty level gives a study of no points.
    if (std::any_of(Factors.begin(), Factors.end(), [](int Factor) { return Factor <= 0; }))
        return 0;
    qint64 Points = 1;
    for (const int Factor : Factors) {
        // Points > Most / Factor means that Points × Factor would exceed Most.
        if (Points > Most / Factor)
            return Most;
        Points *= Factor;
    }
    return Points;
}

void GenerateStudy(const TStudyShape& Shape, TFeatureMatrix& Matrix)
{
    Matrix.Clear();
    // Names are made once, so all the points share them as a loaded study does.
    const auto Names = [](int Count, auto Name) {
        QStringList List;
        for (int Index = 0; Index < Count; ++Index)
            List.append(Name(Index));
        return List;
    };
    const QStringList Modes = Names(Shape.DataTypes, DataType);
    const QStringList AnalyteNames = Names(Shape.Analytes, AnalyteName);
    const QStringList Reps = Names(Shape.Copies, [](int Index) { return QString::number(Index + 1); });
    const QStringList Times = Names(Shape.Times, TimeName);
    TRandom Random(Shape.Seed);
    TKeyPool Pool;
    for (int I = 0; I < Shape.Investigators; ++I) {
        const QString User = Investigator(I);
        for (int S = 0; S < Shape.Subjects; ++S) {
            const QString Sub = QStringLiteral("S%1").arg(S + 1);
            // Drawn once per subject, so the random stream does not depend on how many data types
            // there are.
            const std::vector<TReading> Readings = SubjectReadings(Shape, Random);
            for (int M = 0; M < Shape.DataTypes; ++M) {
                // Each data type restarts at the subject's first reading.
                auto Reading = Readings.begin();
                for (const QString& AnalyteKey : AnalyteNames) {
                    for (const QString& Rep : Reps) {
                        TReplicate& Series = Matrix.FindOrAddReplicate(User, Sub, Modes[M], AnalyteKey, Rep);
                        for (const QString& Time : Times)
                            Series.Add(Time, Convert(*Reading++, M));
                        // Sharing happens after the series has all its time points, so series with
                        // equal times keep one key set.
                        Series.ShareKeys(Pool);
                    }
                }
            }
        }
    }
    Matrix.ShareKeys();
}
