#include "AppTestSupport.h"
#include "app/output/ExportProgress.h"
#include "app/output/ReportLayout.h"
#include "app/window/Legend.h"
#include "app/window/StatusMessages.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "tests/VectorConsumers.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

namespace {

using namespace VectorConsumers;

TEST(ReportLayoutTest, ReadableChartsFillThePages)
{
    struct Row
    {
        int rows, cols, size;
        int rowsPerPage, colsPerPage, pages; // pages with the contents page
    };
    const std::vector<Row> table = {
        {4, 5, 256, 4, 5, 1 + 1},
        {5, 4, 256, 4, 5, 1 + 2},
        {2, 3, 256, 4, 5, 1 + 1},
        {0, 0, 256, 4, 5, 1 + 1}, // a study without charts still gets its heading
        {100, 40, 64, 4, 5, 1 + 25 * 8},
        {7, 7, 512, 2, 3, 1 + 4 * 3},
        {3, 3, 1024, 1, 1, 1 + 9},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(testing::Message() << r.rows << " x " << r.cols << " at " << r.size);
        const TReportLayout layout(r.rows, r.cols, r.size);
        EXPECT_EQ(layout.RowsPerPage(), r.rowsPerPage);
        EXPECT_EQ(layout.ColsPerPage(), r.colsPerPage);
        ASSERT_EQ(layout.PageCount(), r.pages);
        EXPECT_GE(layout.Scale(), 0.55); // charts stay readable down to 55 % of their size
        // Every chart is on exactly one page, and every cell of a page lies on the page between
        // the names and the footer; the last cell reaches the page's right edge or its footer.
        std::vector<int> seen(static_cast<std::size_t>(r.rows * r.cols));
        for (int i = 0; i < layout.ChartPageCount(); ++i) {
            const TReportPage page = layout.Page(i);
            EXPECT_EQ(page.Number, i + 1 + layout.ContentsPageCount());
            for (int row = 0; row < page.RowCount; ++row)
                for (int col = 0; col < page.ColCount; ++col)
                    ++seen[static_cast<std::size_t>((page.FirstRow + row) * r.cols + page.FirstCol + col)];
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
        const QRectF last = layout.CellRect(layout.RowsPerPage() - 1, layout.ColsPerPage() - 1);
        // A4 landscape is 842 pt = 842 * 96 / 72 = 1122.67 px wide; the margin is 28 px.
        const double right = 842 * 96 / 72.0 - 28;
        EXPECT_LE(last.right(), right + 0.01);
        EXPECT_LE(last.bottom(), layout.FooterRect().top() + 0.01);
        const double gap = 8; // between two cells
        EXPECT_TRUE(last.right() + gap > right - 1 || last.bottom() + gap > layout.FooterRect().top() - 1);
        EXPECT_GE(layout.ColumnNameRect(0).top(), layout.HeadingRect().bottom());
        EXPECT_LE(layout.RowNameRect(0).right(), layout.CellRect(0, 0).left());
    }
    // Pages go left to right through a block of rows before the next block starts.
    const TReportLayout layout(9, 12, 256);
    EXPECT_EQ(layout.Page(1).FirstRow, 0);
    EXPECT_EQ(layout.Page(1).FirstCol, 5);
    EXPECT_EQ(layout.Page(2).ColCount, 2);
    EXPECT_EQ(layout.Page(3).FirstRow, 4);
    EXPECT_EQ(layout.Page(3).FirstCol, 0);
    EXPECT_EQ(layout.Page(8).RowCount, 1);
    EXPECT_EQ(layout.PageNumberOf(1, 0), layout.Page(3).Number);
    // A contents table too large for one page goes on over more: 40 x 40 blocks of 4 x 5 charts.
    // A contents page holds floor((793.33 - 2 * 28 - 72 - 18 - 3 * 18) / 18) = floor(32.96) = 32
    // lines (A4 is 595 * 96 / 72 = 793.33 px high, less margins, heading, footer and table header)
    // and floor((1122.67 - 2 * 28 - 150) / 56) = floor(16.37) = 16 columns, so ceil(40 / 32) *
    // ceil(40 / 16) = 2 * 3 pages.
    EXPECT_EQ(TReportLayout(4 * 40, 5 * 40, 256).ContentsPageCount(), 6);
}

// How often Word stands alone (not as part of a longer name) in Text.
int Occurrences(const QString& Text, const QString& Word)
{
    return static_cast<int>(Text.count(
        QRegularExpression(QStringLiteral("(?<![\\w])%1(?![\\w])").arg(QRegularExpression::escape(Word)))));
}

class ReportTest : public TViewerTest
{
protected:
    // Two investigators; for Lab1 four subjects, three analytes, copies r1 and r2, two times.
    static std::vector<TMeasure> Study()
    {
        std::vector<TMeasure> points;
        for (const QString sub : {"Sub1", "Sub2", "Sub3", "Sub4"})
            for (const QString analyte : {"IL6", "TNFa", "IFNg"})
                for (const QString rep : {"r1", "r2"})
                    for (const QString time : {"T1", "T2"})
                        points.push_back({"Lab1", sub, "MFI", analyte, rep, time,
                            10.0f * static_cast<float>(time.back().digitValue()), 1});
        points.push_back({"Lab2", "Other", "MFI", "IL6", "r1", "T1", 3, 0, 1});
        return points;
    }
};

// The overview's page sits between the contents and the charts, and the charts' numbers move on.
TEST(ReportLayoutTest, OverviewPageFollowsTheContents)
{
    const TReportLayout layout(5, 4, 256, true);
    EXPECT_EQ(layout.OverviewPageCount(), 1);
    EXPECT_EQ(layout.PageCount(), 1 + 1 + 2);
    EXPECT_EQ(layout.Page(0).Number, 3);
    EXPECT_EQ(layout.PageNumberOf(1, 0), 4);
    EXPECT_EQ(TReportLayout(5, 4, 256).Page(0).Number, 2);
}

TEST_F(ReportTest, SaveReportWritesTheGridAsNumberedVectorPages)
{
    const QString study = WriteMatrix("study.fmat", Study());
    TFeatures w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier); // nothing shown yet: nothing asked
    EXPECT_TRUE(Dialogs.Questions.isEmpty());

    Open(w, Dialogs, study);
    w.LogSwitch->setChecked(true);
    w.Legend->SetRowChecked(1, false); // r2 off
    w.Legend->SetRowChecked(2, true); // Mean on
    w.FillCharts();
    const QString out = Path("report.pdf");
    Dialogs.Questions.clear();
    Dialogs.SaveFileAnswers.push_back(out);
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Dialogs.Questions, QStringList({"Save report|PDF document|*.pdf"}));
    EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join('\n').toStdString();

    // 3 analytes x 4 subjects fit one page, after the contents page, the overview and what changed.
    const TProcessResult info = PdfInfo(out);
    ASSERT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    EXPECT_EQ(PdfInfoField(info, "Pages"), "4");
    EXPECT_EQ(EmbeddedImages(out), 0);
    const QString text = TextOf(out);
    const QStringList pages = text.split(u'\f');
    ASSERT_GE(pages.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString& page = pages[i];
        for (const QString& fact : {QStringLiteral("study.fmat"), QStringLiteral("Investigator: Lab1"),
                 QStringLiteral("Data type: MFI"), QStringLiteral("Scale: log"),
                 QStringLiteral("Error bars: \u00b1SD"), QStringLiteral("r1"), QStringLiteral("Mean"),
                 QStringLiteral("All analytes and subjects"), QStringLiteral("Page %1 of 4").arg(i + 1)})
            EXPECT_TRUE(page.contains(fact)) << fact.toStdString() << " in " << page.toStdString();
        EXPECT_FALSE(page.contains("r2")) << "a hidden copy is not in the legend";
    }
    // The contents name the first and last of the block and its page; the chart page names every
    // analyte and subject once, at its row or column.
    EXPECT_TRUE(pages[0].contains("Contents"));
    for (const char* name : {"IL6", "IFNg", "Sub1", "Sub4"})
        EXPECT_EQ(Occurrences(pages[0], name), 1) << name;
    // The overview's page shows the change of every chart, each name once beside the map.
    EXPECT_TRUE(pages[1].contains("Change from baseline")) << pages[1].toStdString();
    for (const char* name : {"IL6", "TNFa", "IFNg", "Sub1", "Sub2", "Sub3", "Sub4"}) {
        EXPECT_EQ(Occurrences(pages[1], name), 1) << name << " in " << pages[1].toStdString();
        EXPECT_EQ(Occurrences(pages[3], name), 1) << name << " in " << pages[3].toStdString();
    }
    // What changed from T1 to T2 follows the overview.
    EXPECT_TRUE(pages[2].contains("What changed")) << pages[2].toStdString();
    EXPECT_TRUE(pages[2].contains("T2 vs T1, all subjects, paired t")) << pages[2].toStdString();
    // The first chart is drawn in its cell, in the first copy's colour.
    const TReportLayout layout(3, 4, 256, 2);
    const QImage page2 = Rendered(out, layout.PageSize().toSize(), 4);
    const QImage cell = page2.copy(layout.CellRect(0, 0).toRect());
    int coloured = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            coloured += qGray(cell.pixel(x, y)) < 250 && qRed(cell.pixel(x, y)) != qBlue(cell.pixel(x, y));
    EXPECT_GT(coloured, 20);
    // The grid's charts keep their titles.
    EXPECT_EQ(w.GetChart(0, 0)->Title(), "Sub1");

    // The heading names the filters and the shared scale that chose the charts.
    w.AnalyteFilter->setText(QStringLiteral("IL TNF"));
    w.SubjectFilter->setText(QStringLiteral("Sub2"));
    w.SameScaleBox->setChecked(true);
    ASSERT_TRUE(w.WriteReport(out));
    const QString filtered = TextOf(out).split(u'\f').value(3);
    for (const QString& fact : {QStringLiteral("Analytes: \u201cIL TNF\u201d"),
             QStringLiteral("Subjects: \u201cSub2\u201d"), QStringLiteral("same scale per row")})
        EXPECT_TRUE(filtered.contains(fact)) << fact.toStdString() << " in " << filtered.toStdString();
    EXPECT_FALSE(filtered.contains("IFNg"));
    // The heading says what the bars are.
    w.SetBars(TErrorBars::CI95);
    ASSERT_TRUE(w.WriteReport(out));
    EXPECT_TRUE(TextOf(out).contains(QStringLiteral("Error bars: 95 % CI")));
    EXPECT_TRUE(w.Panel1->isEnabled());
    EXPECT_TRUE(w.Panel1->actions().contains(w.ReportAction));
}

TEST_F(ReportTest, CancellingOrFailingWritesNothing)
{
    class TStopAfter : public TExportProgress
    {
    public:
        int Total = -1;
        void Start(int total) override { Total = total; }
        bool Step(int done) override { return done < 5; }
    } progress;
    TFeatures w;
    w.ShowMatrix(MakeMatrix(Study()), {});
    const QString out = Path("report.pdf");
    EXPECT_FALSE(w.WriteReport(out, &progress));
    EXPECT_EQ(progress.Total, 12);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(w.Panel1->isEnabled());

    Dialogs.SaveFileAnswers.push_back(std::nullopt);
    w.ReportClick();
    EXPECT_FALSE(QFileInfo::exists(out));

    EXPECT_THROW(w.WriteReport(Path("no/such/report.pdf")), std::runtime_error);
    EXPECT_TRUE(w.WriteReport(out));
    EXPECT_EQ(PdfInfo(out).ExitCode, 0);
}

// A study of one analyte runs its subjects on over lines of charts, each line under its own
// names, instead of one line a page: 50 subjects at 256 pixels on 3 pages, not 10.
TEST(ReportLayoutTest, OneAnalyteFillsThePagesWithLines)
{
    for (const bool groups : {false, true}) {
        SCOPED_TRACE(groups);
        const TReportLayout layout(1, 50, 256, false, groups);
        ASSERT_TRUE(layout.Wrapped());
        EXPECT_EQ(layout.ColsPerPage(), 5);
        EXPECT_GE(layout.RowsPerPage(), 3);
        EXPECT_EQ(layout.ChartPageCount(), (50 + layout.SubsPerPage() - 1) / layout.SubsPerPage());
        EXPECT_LE(layout.ChartPageCount(), 4);
        EXPECT_GE(layout.Scale(), 0.55);
        std::vector<int> seen(50);
        for (int i = 0; i < layout.ChartPageCount(); ++i) {
            const TReportPage page = layout.Page(i);
            EXPECT_EQ(page.RowCount, 1);
            for (int col = 0; col < page.ColCount; ++col)
                ++seen[static_cast<std::size_t>(page.FirstCol + col)];
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
        // Each line's names lie below the line above, and every cell on the page above the footer.
        const int perPage = layout.SubsPerPage();
        for (int k = 0; k < perPage; ++k) {
            const QRectF cell = layout.CellRect(0, k);
            EXPECT_LE(cell.bottom(), layout.FooterRect().top() + 0.01) << k;
            EXPECT_LE(cell.right(), 842 * 96 / 72.0 - 28 + 0.01) << k;
            if (k >= layout.ColsPerPage()) {
                const QRectF above = layout.CellRect(0, k - layout.ColsPerPage());
                const QRectF names = groups ? layout.GroupNameRect(k, k) : layout.ColumnNameRect(k);
                EXPECT_GE(names.top(), above.bottom()) << k;
            }
            EXPECT_LE(layout.ColumnNameRect(k).bottom(), cell.top() + 0.01);
            EXPECT_LE(layout.RowNameRect(k / layout.ColsPerPage()).right(), cell.left());
        }
    }
    // More analytes, or a single line, keep the grid as it was.
    EXPECT_FALSE(TReportLayout(2, 50, 256).Wrapped());
    EXPECT_FALSE(TReportLayout(1, 5, 256).Wrapped());
}

// The status bar's count of pages is the file's, the chart pages name each group over its columns
// as the window's band does, and one analyte's subjects fill a page with lines of charts.
TEST_F(ReportTest, GroupsHeadTheirColumnsAndTheStatusCountsThePages)
{
    std::vector<TMeasure> points;
    for (int s = 1; s <= 12; ++s)
        for (const QString time : {"Day 0", "Day 7"})
            points.push_back({"U", QStringLiteral("S%1").arg(s), "M", "weight", "1", time, float(s)});
    const QString study = WriteMatrix("one.fmat", points);
    const QString table = Path("groups.tsv");
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("subject\tgroup\n");
    for (int s = 1; s <= 12; ++s)
        file.write(QStringLiteral("S%1\t%2\n").arg(s).arg(s <= 4 ? "diet A" : "diet B").toUtf8());
    file.close();
    TFeatures w;
    Open(w, Dialogs, study);
    w.ApplyGroups(table);
    const QString out = Path("one.pdf");
    Dialogs.SaveFileAnswers.push_back(out);
    w.ReportClick();
    const TProcessResult info = PdfInfo(out);
    ASSERT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    const QString pages = PdfInfoField(info, "Pages");
    EXPECT_TRUE(w.Status->Text().contains(QStringLiteral("(%1 pages)").arg(pages)))
        << w.Status->Text().toStdString() << " against " << pages.toStdString();
    // Contents, overview, what changed and one page holding all twelve charts in lines of five.
    EXPECT_EQ(pages, "4");
    const QString charts = TextOf(out).split(u'\f').value(3);
    for (int s = 1; s <= 12; ++s)
        EXPECT_EQ(Occurrences(charts, QStringLiteral("S%1").arg(s)), 1) << s;
    // Diet A's four subjects share the first line with diet B's first; diet B's run on over three.
    EXPECT_EQ(Occurrences(charts, "diet A"), 1) << charts.toStdString();
    EXPECT_EQ(Occurrences(charts, "diet B"), 3) << charts.toStdString();
}

} // namespace
