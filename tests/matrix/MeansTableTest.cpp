#include "matrix/table/MeansTable.h"
#include "QtPrinters.h"
#include "matrix/DrawnSeries.h"
#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/table/TableRecords.h"
#include "matrix/table/TableText.h"

#include <QBuffer>
#include <QSet>
#include <gtest/gtest.h>
#include <limits>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

struct TStored
{
    QString User, Sub, Mode, Analyte, Rep, Time;
    float Y, Sigma;
    int Count;
};

TFeatureMatrix Study(const std::vector<TStored>& Points)
{
    TFeatureMatrix mat;
    for (const TStored& p : Points)
        mat.FindOrAddReplicate(p.User, p.Sub, p.Mode, p.Analyte, p.Rep).Add(p.Time, {p.Y, p.Sigma, p.Count});
    return mat;
}

// Two investigators with names that need quoting or escaping, gaps (a copy without a time point,
// an analyte one subject lacks), a Count of 0, values of 0 and below, a spread whose upper end is
// negative, and values that are not finite.
TFeatureMatrix GappyStudy()
{
    const QString tnf = QStringLiteral("TNF\t\"a\"");
    const QString conc = QStringLiteral("Conc, ng/mL");
    return Study({
        {"Lee", "S10", "MFI", "IL6", "r1", "Day 1", 2, 1, 1},
        {"Lee", "S10", "MFI", "IL6", "r2", "Day 1", 4, 3, 3},
        {"Lee", "S10", "MFI", "IL6", "r1", "Day 2", 100, 900, 2},
        {"Lee", "S10", "MFI", "IL6", "r1", "Day 10", 5, 1, 0},
        {"Lee", "S10", "MFI", "IL6", "r2", "Day 10", 7, 2, 1},
        {"Lee", "S10", "MFI", tnf, "r1", "Day 1", -3, 1, 4},
        {"Lee", "S10", "MFI", tnf, "r2", "Day 1", 5, -9, 1},
        {"Lee", "S2", conc, "IL6", "r1", "Day 2", NaN, 1, 2},
        {"Lee", "S2", conc, "IL6", "r2", "Day 2", 3, 1, 2},
        {"Lee", "S2", conc, "IL6", "r2", "Day 10", Inf, 1, 2},
        {"Lee", "S2", conc, "IL6", "r1", "Day 10", 8, Inf, 2},
        {"Lee", "S2", "MFI", "IL6", "r1", "Day 1", 0, 0, 6},
        {"Ng", "S1\nx", "MFI", "IL6", "r3", "T\\1", 1000, 10, 5},
    });
}

QByteArray Table(const TFeatureMatrix& Mat, const TMeansQuery& Query)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteMeansTable(Mat, Query, out);
    return out.data();
}

struct TKey
{
    QString User, Sub, Mode, Analyte, Time, Copy;
    friend bool operator==(const TKey&, const TKey&) = default;
};
size_t qHash(const TKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.User, k.Sub, k.Mode, k.Analyte, k.Time, k.Copy);
}

// Every point the charts draw, found with the matrix's own queries: each investigator's subjects,
// every data type and analyte, each copy of the investigator and the mean over all of them.
QSet<TKey> DrawnKeys(const TFeatureMatrix& Mat, TValueScale Scale)
{
    QSet<TKey> keys;
    QStringList users, modes, analytes;
    Mat.GetUserList(users);
    Mat.GetModeList(modes);
    Mat.GetAnalyteList(analytes);
    for (const QString& user : users) {
        QStringList subs, reps, times;
        Mat.GetSubjectList(subs, user);
        Mat.GetCopyList(reps, user);
        Mat.GetTimeList(times, user);
        for (const QString& sub : subs)
            for (const QString& mode : modes)
                for (const QString& analyte : analytes)
                    for (const QString& time : times) {
                        for (const QString& rep : reps)
                            if (PlotValue(Mat.GetPoint(user, sub, mode, analyte, rep, time), Scale))
                                keys.insert({user, sub, mode, analyte, time, rep});
                        if (PlotValue(Mat.GetAveragePoint(user, sub, mode, analyte, reps, time), Scale))
                            keys.insert({user, sub, mode, analyte, time, "Mean"});
                    }
    }
    return keys;
}

// Reads a table back with the reader of `fmat import` and checks every line against the matrix:
// its numbers are the drawn form of the stored point (or of the mean over the investigator's
// copies), and the lines are exactly the drawn points.
TEST(MeansTable, ReadsBackAsTheMatrixQueriesSay)
{
    const TFeatureMatrix mat = GappyStudy();
    for (const TTableFormat format : {TTableFormat::Tsv, TTableFormat::Csv})
        for (const TValueScale scale : {TValueScale::Linear, TValueScale::Log}) {
            SCOPED_TRACE(testing::Message()
                << "csv " << (format == TTableFormat::Csv) << " log " << (scale == TValueScale::Log));
            const QByteArray text = Table(mat, {std::nullopt, std::nullopt, scale, format});
            ASSERT_EQ(TTableRecords::DetectFormat(text), format);
            TTableRecords records(text, format);
            QStringList fields;
            ASSERT_TRUE(records.Next(fields));
            EXPECT_EQ(fields, MeansColumnNames());
            QSet<TKey> listed;
            while (records.Next(fields)) {
                ASSERT_EQ(fields.size(), 11) << records.Line();
                const TKey key {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
                EXPECT_FALSE(listed.contains(key)) << records.Line();
                listed.insert(key);
                QStringList reps;
                mat.GetCopyList(reps, key.User);
                const TDataPoint p = key.Copy == "Mean"
                    ? mat.GetAveragePoint(key.User, key.Sub, key.Mode, key.Analyte, reps, key.Time)
                    : mat.GetPoint(key.User, key.Sub, key.Mode, key.Analyte, key.Copy, key.Time);
                const auto drawn = PlotValue(p, scale);
                ASSERT_TRUE(drawn) << records.Line();
                EXPECT_EQ(TableText::ParseFloat(fields[6].toUtf8()), drawn->Y) << records.Line();
                EXPECT_EQ(TableText::ParseFloat(fields[7].toUtf8()), drawn->Above) << records.Line();
                EXPECT_EQ(TableText::ParseInteger(fields[8].toUtf8()), p.Count) << records.Line();
                // -inf is not a float the point table takes; a bar's low end may be one.
                const QByteArray low = fields[9].toUtf8();
                EXPECT_EQ(low == "-inf" ? -Inf : TableText::ParseFloat(low), drawn->Low()) << records.Line();
                EXPECT_EQ(TableText::ParseFloat(fields[10].toUtf8()), drawn->High()) << records.Line();
            }
            EXPECT_EQ(listed, DrawnKeys(mat, scale));
        }
}

TEST(MeansTable, LinesOfOneChart)
{
    const TFeatureMatrix mat = GappyStudy();
    const QByteArray linear = Table(mat, {"Lee", "MFI", TValueScale::Linear, TTableFormat::Tsv});
    EXPECT_EQ(linear,
        "investigator\tsubject\tdata_type\tanalyte\ttime\tcopy\ty\tsigma\tcount\tlow\thigh\n"
        // S2 before S10; copy by copy as the chart draws them, then the mean.
        "Lee\tS2\tMFI\tIL6\tDay 1\tr1\t0\t0\t6\t0\t0\n"
        "Lee\tS2\tMFI\tIL6\tDay 1\tMean\t0\t0\t6\t0\t0\n"
        "Lee\tS10\tMFI\tIL6\tDay 1\tr1\t2\t1\t1\t1\t3\n"
        "Lee\tS10\tMFI\tIL6\tDay 2\tr1\t100\t900\t2\t-800\t1000\n"
        "Lee\tS10\tMFI\tIL6\tDay 1\tr2\t4\t3\t3\t1\t7\n"
        "Lee\tS10\tMFI\tIL6\tDay 10\tr2\t7\t2\t1\t5\t9\n"
        // The mean weighs each copy by its count: (2 * 1 + 4 * 3) / 4 = 3.5, its spread is
        // sqrt((1 * 1^2 + 3 * 3^2) / 4) = sqrt(7) = 2.6457513, so 3.5 -+ 2.6457513 = 0.8542487 and
        // 6.1457513 (each printed as the shortest text of its float).
        "Lee\tS10\tMFI\tIL6\tDay 1\tMean\t3.5\t2.6457512\t4\t0.85424876\t6.145751\n"
        "Lee\tS10\tMFI\tIL6\tDay 2\tMean\t100\t900\t2\t-800\t1000\n"
        "Lee\tS10\tMFI\tIL6\tDay 10\tMean\t7\t2\t1\t5\t9\n"
        "Lee\tS10\tMFI\tTNF\\t\"a\"\tDay 1\tr1\t-3\t1\t4\t-4\t-2\n"
        "Lee\tS10\tMFI\tTNF\\t\"a\"\tDay 1\tr2\t5\t9\t1\t-4\t14\n"
        // (-3 * 4 + 5 * 1) / 5 = -1.4 and sqrt((4 * 1^2 + 1 * 9^2) / 5) = sqrt(17) = 4.1231056, so
        // -1.4 -+ 4.1231056 = -5.5231056 and 2.7231056.
        "Lee\tS10\tMFI\tTNF\\t\"a\"\tDay 1\tMean\t-1.4\t4.1231055\t5\t-5.5231056\t2.7231054\n")
        << linear.constData();

    // On the log scale values of 0 and below are left out, and 100 +- 900 runs from the bottom of
    // the plot up to 3. 2 +- 1: log10(2) = 0.30103, up to log10(3) = 0.47712125, which is
    // 0.17609125 above; down to log10(1) = 0. The mean of Day 10 is 7 +- 2 of r2 alone:
    // log10(7) = 0.84509804, from log10(5) = 0.69897 to log10(9) = 0.95424251, 0.10914447 above.
    // 5 +- 9: log10(5) = 0.69897, up to log10(14) = 1.14612804 (0.44715804 above), down to -inf.
    const QByteArray log = Table(mat, {"Lee", "MFI", TValueScale::Log, TTableFormat::Csv});
    EXPECT_TRUE(log.startsWith("investigator,subject,data_type,analyte,time,copy,y,sigma,count,low,high\n"
                               "Lee,S10,MFI,IL6,Day 1,r1,0.30103,0.17609124,1,0,0.47712123\n"))
        << log.constData();
    EXPECT_TRUE(log.contains("Lee,S10,MFI,IL6,Day 2,r1,2,1,2,-inf,3\n"));
    EXPECT_TRUE(log.endsWith("Lee,S10,MFI,IL6,Day 10,Mean,0.845098,0.109144494,1,0.69897,0.9542425\n"
                             "Lee,S10,MFI,\"TNF\t\"\"a\"\"\",Day 1,r2,0.69897,0.447158,1,-inf,1.146128\n"))
        << log.constData();

    // The data type with a comma holds only values that are not finite apart from one.
    EXPECT_EQ(Table(mat, {"Lee", "Conc, ng/mL", TValueScale::Linear, TTableFormat::Csv}),
        "investigator,subject,data_type,analyte,time,copy,y,sigma,count,low,high\n"
        "Lee,S2,\"Conc, ng/mL\",IL6,Day 2,r2,3,1,2,2,4\n"
        "Lee,S2,\"Conc, ng/mL\",IL6,Day 2,Mean,3,1,2,2,4\n");
    EXPECT_EQ(Table(mat, {"Ng", std::nullopt, TValueScale::Linear, TTableFormat::Csv}),
        "investigator,subject,data_type,analyte,time,copy,y,sigma,count,low,high\n"
        "Ng,\"S1\nx\",MFI,IL6,T\\1,r3,1000,10,5,990,1010\n"
        "Ng,\"S1\nx\",MFI,IL6,T\\1,Mean,1000,10,5,990,1010\n");
}

// The table follows the time order of the labels, a failed copy leaves the mean to the others,
// and the columns name logarithms as such when asked.
TEST(MeansTable, TimeOrderAndTheMeanOfWhatWasMeasured)
{
    const TFeatureMatrix mat = Study({
        {"U", "S1", "M", "A", "r1", "Month 3", 40, 4, 1},
        {"U", "S1", "M", "A", "r1", "Day 7", NaN, 1, 1},
        {"U", "S1", "M", "A", "r2", "Day 7", 20, 2, 1},
        {"U", "S1", "M", "A", "r1", "Baseline", 10, 1, 1},
    });
    EXPECT_EQ(Table(mat, {}),
        "investigator\tsubject\tdata_type\tanalyte\ttime\tcopy\ty\tsigma\tcount\tlow\thigh\n"
        "U\tS1\tM\tA\tBaseline\tr1\t10\t1\t1\t9\t11\n"
        "U\tS1\tM\tA\tMonth 3\tr1\t40\t4\t1\t36\t44\n"
        "U\tS1\tM\tA\tDay 7\tr2\t20\t2\t1\t18\t22\n"
        "U\tS1\tM\tA\tBaseline\tMean\t10\t1\t1\t9\t11\n"
        "U\tS1\tM\tA\tDay 7\tMean\t20\t2\t1\t18\t22\n"
        "U\tS1\tM\tA\tMonth 3\tMean\t40\t4\t1\t36\t44\n");
    EXPECT_EQ(MeansHeader(TTableFormat::Csv, TValueScale::Log),
        "investigator,subject,data_type,analyte,time,copy,log10_y,log10_sigma,count,log10_low,log10_high\n");
    EXPECT_EQ(MeansHeader(TTableFormat::Tsv, TValueScale::Linear), MeansHeader(TTableFormat::Tsv));
}

TEST(MeansTable, NamesThatAreNotThereAndEmptyStudies)
{
    const TFeatureMatrix mat = GappyStudy();
    const std::vector<TMeansQuery> unknown = {
        {"Kim", std::nullopt, TValueScale::Linear, TTableFormat::Tsv},
        {std::nullopt, "mfi", TValueScale::Linear, TTableFormat::Tsv},
    };
    for (const TMeansQuery& query : unknown) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_THROW(
            {
                try {
                    WriteMeansTable(mat, query, out);
                } catch (const EListError& e) {
                    EXPECT_STREQ(e.what(), "Item not found");
                    throw;
                }
            },
            EListError);
        EXPECT_TRUE(out.data().isEmpty());
    }
    EXPECT_EQ(Table(TFeatureMatrix(), {}), MeansHeader(TTableFormat::Tsv));

    // A device that refuses bytes.
    QBuffer closed;
    EXPECT_THROW(WriteMeansTable(mat, {}, closed), EStreamError);
}

// Which series a chart lists follows the legend; the mean always covers every copy.
TEST(DrawnSeries, ShownCopiesAndTheMean)
{
    const TFeatureMatrix mat = GappyStudy();
    TPlotSelection selection;
    selection.User = "Lee";
    selection.Mode = "MFI";
    mat.GetCopyList(selection.Reps, "Lee");
    mat.GetTimeList(selection.Times, "Lee");
    ASSERT_EQ(selection.Reps, QStringList({"r1", "r2"}));
    ASSERT_EQ(selection.Times, QStringList({"Day 1", "Day 2", "Day 10"}));
    struct Row
    {
        std::vector<bool> shown;
        bool mean;
        std::vector<int> series;
    };
    const std::vector<Row> rows = {
        {{true, true}, true, {0, 1, TDrawnSeries::Mean}},
        {{false, true}, true, {1, TDrawnSeries::Mean}},
        {{true}, false, {0}}, // a copy past the end of CopyShown is not shown
        {{false, false}, false, {}},
    };
    for (const Row& row : rows) {
        selection.CopyShown = row.shown;
        selection.MeanShown = row.mean;
        const std::vector<TDrawnSeries> drawn = DrawnSeries(mat, selection, "S10", "IL6");
        std::vector<int> copies;
        for (const TDrawnSeries& s : drawn)
            copies.push_back(s.Copy);
        EXPECT_EQ(copies, row.series);
        if (row.mean) {
            ASSERT_EQ(drawn.back().Points.size(), 3u);
            EXPECT_EQ(drawn.back().Points[0].Measured, (TDataPoint {3.5f, std::sqrt(7.0f), 4}));
            EXPECT_EQ(SeriesName(selection, drawn.back()), "Mean");
        }
    }
    // A shown series without a point to draw is still listed.
    selection.CopyShown = {true, true};
    selection.MeanShown = true;
    const std::vector<TDrawnSeries> none = DrawnSeries(mat, selection, "S10", "IL8");
    ASSERT_EQ(none.size(), 3u);
    for (const TDrawnSeries& s : none)
        EXPECT_TRUE(s.Points.empty());
    // The points keep their time positions across the gaps.
    const std::vector<TDrawnSeries> s10 = DrawnSeries(mat, selection, "S10", "IL6");
    std::vector<int> r1Times, r2Times;
    for (const TDrawnPoint& p : s10[0].Points)
        r1Times.push_back(p.Time);
    for (const TDrawnPoint& p : s10[1].Points)
        r2Times.push_back(p.Time);
    EXPECT_EQ(r1Times, std::vector<int>({0, 1}));
    EXPECT_EQ(r2Times, std::vector<int>({0, 2}));
    EXPECT_EQ(SeriesName(selection, s10[1]), "r2");
}

// A failed measurement breaks its copy's line; a time point without one is joined across.
TEST(DrawnSeries, FailedMeasurementsBreakTheLine)
{
    const TFeatureMatrix mat = Study({
        {"U", "S", "M", "A", "r1", "Day 1", 5, 1, 1},
        {"U", "S", "M", "A", "r1", "Day 2", NaN, 1, 1},
        {"U", "S", "M", "A", "r1", "Day 3", 9, 1, 0},
        {"U", "S", "M", "A", "r1", "Day 4", 6, 1, 1},
        {"U", "S", "M", "A", "r1", "Day 5", -1, 1, 1},
        {"U", "S", "M", "A", "r1", "Day 6", 7, Inf, 1},
        {"U", "S", "M", "A", "r1", "Day 7", 8, 1, 1},
    });
    TPlotSelection selection;
    selection.User = "U";
    selection.Mode = "M";
    selection.Reps = {"r1"};
    mat.GetTimeList(selection.Times, "U");
    selection.CopyShown = {true};
    selection.MeanShown = true;
    struct Row
    {
        TValueScale scale;
        std::vector<std::pair<int, bool>> points; // time position, joined
    };
    const std::vector<Row> rows = {
        {TValueScale::Linear, {{0, true}, {3, false}, {4, true}, {6, false}}},
        {TValueScale::Log, {{0, true}, {3, false}, {6, false}}},
    };
    for (const Row& row : rows) {
        selection.Scale = row.scale;
        const std::vector<TDrawnSeries> drawn = DrawnSeries(mat, selection, "S", "A");
        ASSERT_EQ(drawn.size(), 2u);
        for (const TDrawnSeries& series : drawn) {
            std::vector<std::pair<int, bool>> points;
            for (const TDrawnPoint& p : series.Points)
                points.emplace_back(p.Time, p.Joined);
            EXPECT_EQ(points, row.points) << "copy " << series.Copy;
        }
    }
}

// A stored point with Count 0 gave no readings: it breaks its copy's line as a NaN does, and the
// mean's where no copy gave a mean. A time point with nothing stored is joined across.
TEST(DrawnSeries, CountZeroBreaksTheLineAndMissingPointsDoNot)
{
    const TFeatureMatrix mat = Study({
        {"U", "S", "M", "A", "r1", "Day 1", 5, 1, 1},
        {"U", "S", "M", "A", "r1", "Day 2", 6, 1, 0},
        {"U", "S", "M", "A", "r1", "Day 3", 7, 1, 1},
        {"U", "S", "M", "A", "r2", "Day 1", 5, 1, 1},
        {"U", "S", "M", "A", "r2", "Day 3", 7, 1, 1},
        {"U", "S", "M", "A", "r2", "Day 4", 8, 1, 1},
    });
    TPlotSelection selection;
    selection.User = "U";
    selection.Mode = "M";
    selection.Reps = {"r1", "r2"};
    mat.GetTimeList(selection.Times, "U");
    selection.CopyShown = {true, true};
    selection.MeanShown = true;
    const std::vector<TDrawnSeries> drawn = DrawnSeries(mat, selection, "S", "A");
    ASSERT_EQ(drawn.size(), 3u);
    const std::vector<std::vector<std::pair<int, bool>>> expected = {
        {{0, true}, {2, false}}, // r1: Day 2 failed
        {{0, true}, {2, true}, {3, true}}, // r2: Day 2 not stored, joined across
    };
    for (std::size_t s = 0; s < 2; ++s) {
        std::vector<std::pair<int, bool>> points;
        for (const TDrawnPoint& p : drawn[s].Points)
            points.emplace_back(p.Time, p.Joined);
        EXPECT_EQ(points, expected[s]) << "series " << s;
    }
    // At Day 2 no copy gave a mean and r1 failed: the mean breaks there.
    std::vector<std::pair<int, bool>> mean;
    for (const TDrawnPoint& p : drawn[2].Points)
        mean.emplace_back(p.Time, p.Joined);
    EXPECT_EQ(mean, (std::vector<std::pair<int, bool>> {{0, true}, {2, false}, {3, true}}));
}

// The bars the table lists are those the chart draws: SEM and 95 % CI rename the sigma column,
// and a point whose Count gives no bar has empty sigma, low and high.
TEST(MeansTable, BarsOfEachKind)
{
    const TFeatureMatrix mat = Study({
        {"U", "S", "M", "A", "r1", "Day 1", 10, 2, 4},
        {"U", "S", "M", "A", "r1", "Day 2", 20, 3, 1},
    });
    TMeansQuery query;
    query.Bars = TErrorBars::CI95;
    const QList<QByteArray> lines = Table(mat, query).split('\n');
    EXPECT_EQ(lines[0], "investigator\tsubject\tdata_type\tanalyte\ttime\tcopy\ty\tci95\tcount\tlow\thigh");
    const float half = static_cast<float>(3.182446305 * 2 / 2);
    EXPECT_EQ(lines[1],
        "U\tS\tM\tA\tDay 1\tr1\t10\t" + TableText::FormatFloat(half) + "\t4\t"
            + TableText::FormatFloat(static_cast<float>(10.0 - half)) + '\t'
            + TableText::FormatFloat(static_cast<float>(10.0 + half)));
    EXPECT_EQ(lines[2], "U\tS\tM\tA\tDay 2\tr1\t20\t\t1\t\t");
    query.Bars = TErrorBars::SEM;
    EXPECT_EQ(Table(mat, query).split('\n')[1], "U\tS\tM\tA\tDay 1\tr1\t10\t1\t4\t9\t11");
    EXPECT_EQ(MeansHeader(TTableFormat::Csv, TValueScale::Log, TErrorBars::SEM),
        "investigator,subject,data_type,analyte,time,copy,log10_y,log10_sem,count,log10_low,log10_high\n");
}

// --time-order's names come first; the time points that do not read are reported once.
TEST(MeansTable, TimeOrderAndUnreadTimePoints)
{
    const TFeatureMatrix mat = Study({
        {"U", "S", "M", "A", "r1", "Lunch", 1, 0, 1},
        {"U", "S", "M", "A", "r1", "Week 12", 3, 0, 1},
        {"U", "S", "M", "A", "r1", "Baseline", 2, 0, 1},
        {"V", "S", "M", "A", "r1", "Lunch", 1, 0, 1},
    });
    const auto times = [&](const TMeansQuery& query, QStringList* unread) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const QStringList last = WriteMeansTable(mat, query, out);
        if (unread)
            *unread = last;
        QStringList column;
        for (const QByteArray& line : out.data().split('\n').mid(1))
            if (!line.isEmpty() && line.split('\t')[5] == "r1")
                column << QString::fromUtf8(line.split('\t')[4]);
        return column;
    };
    QStringList unread;
    TMeansQuery query;
    query.User = "U";
    EXPECT_EQ(times(query, &unread), QStringList({"Baseline", "Week 12", "Lunch"}));
    EXPECT_EQ(unread, QStringList({"Lunch"}));
    query.TimeOrder = {"Lunch", "Week 12"};
    EXPECT_EQ(times(query, &unread), QStringList({"Lunch", "Week 12", "Baseline"}));
    EXPECT_TRUE(unread.isEmpty());
    EXPECT_EQ(MeansTimePoints(mat, {}), QStringList({"Baseline", "Week 12", "Lunch"}));
}

} // namespace
