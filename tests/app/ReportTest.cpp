#include "AppTestSupport.h"
#include "app/ExportProgress.h"
#include "app/Legend.h"
#include "app/ReportLayout.h"
#include "app/Switch.h"
#include "chart/HxChart.h"
#include "tests/VectorConsumers.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

using namespace VectorConsumers;

TEST(ReportLayoutTest, BlocksOfRowsAndColumnsFillThePages)
{
    struct Row
    {
        int rows, cols, size;
        int rowsPerPage, colsPerPage, pages;
    };
    const std::vector<Row> table = {
        {5, 4, 256, 2, 3, 6}, {2, 3, 256, 2, 3, 1},
        {0, 0, 256, 2, 3, 1}, // a study without charts still gets its heading
        {100, 40, 64, 8, 12, 13 * 4}, {3, 3, 1024, 1, 1, 9}, // shrunk to fit, one chart a page
    };
    for (const Row& r : table) {
        SCOPED_TRACE(testing::Message() << r.rows << " x " << r.cols << " at " << r.size);
        const TReportLayout layout(r.rows, r.cols, r.size);
        EXPECT_EQ(layout.RowsPerPage(), r.rowsPerPage);
        EXPECT_EQ(layout.ColsPerPage(), r.colsPerPage);
        ASSERT_EQ(layout.PageCount(), r.pages);
        EXPECT_EQ(layout.Scale() < 1, r.size == 1024);
        // Every chart is on exactly one page, and every cell of a page lies on the page between
        // the names and the footer.
        std::vector<int> seen(static_cast<std::size_t>(r.rows * r.cols));
        for (int i = 0; i < layout.PageCount(); ++i) {
            const TReportPage page = layout.Page(i);
            EXPECT_EQ(page.Number, i + 1);
            for (int row = 0; row < page.RowCount; ++row)
                for (int col = 0; col < page.ColCount; ++col)
                    ++seen[static_cast<std::size_t>((page.FirstRow + row) * r.cols + page.FirstCol + col)];
            const QRectF last = layout.CellRect(layout.RowsPerPage() - 1, layout.ColsPerPage() - 1);
            EXPECT_LE(last.right(), TReportLayout::PageWidth - TReportLayout::Margin);
            EXPECT_LE(last.bottom(), layout.FooterRect().top());
            EXPECT_GE(layout.ColumnNameRect(0).top(), layout.HeadingRect().bottom());
            EXPECT_LE(layout.RowNameRect(0).right(), layout.CellRect(0, 0).left());
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    }
    // Pages go left to right through a block of rows before the next block starts.
    const TReportLayout layout(5, 4, 256);
    EXPECT_EQ(layout.Page(1).FirstRow, 0);
    EXPECT_EQ(layout.Page(1).FirstCol, 3);
    EXPECT_EQ(layout.Page(1).ColCount, 1);
    EXPECT_EQ(layout.Page(2).FirstRow, 2);
    EXPECT_EQ(layout.Page(2).FirstCol, 0);
    EXPECT_EQ(layout.Page(5).RowCount, 1);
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

    // 3 analytes x 4 subjects at 256 pixels: two rows and three columns a page.
    const TProcessResult info = PdfInfo(out);
    ASSERT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    EXPECT_EQ(PdfInfoField(info, "Pages"), "4");
    EXPECT_EQ(EmbeddedImages(out), 0);
    const QString text = TextOf(out);
    const QStringList pages = text.split(u'\f');
    ASSERT_GE(pages.size(), 4);
    const std::vector<QStringList> names = {{"Sub1", "Sub2", "Sub3", "IL6", "TNFa"}, {"Sub4", "IL6", "TNFa"},
        {"Sub1", "Sub2", "Sub3", "IFNg"}, {"Sub4", "IFNg"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString& page = pages[i];
        for (const QString& fact : {QStringLiteral("study.fmat"), QStringLiteral("Investigator: Lab1"),
                 QStringLiteral("Data type: MFI"), QStringLiteral("Scale: log"), QStringLiteral("r1"),
                 QStringLiteral("Mean"), QStringLiteral("Page %1 of 4").arg(i + 1)})
            EXPECT_TRUE(page.contains(fact)) << fact.toStdString() << " in " << page.toStdString();
        for (const QString& name : names[static_cast<std::size_t>(i)])
            EXPECT_TRUE(page.contains(name)) << name.toStdString();
        EXPECT_FALSE(page.contains("r2")) << "a hidden copy is not in the legend";
    }
    EXPECT_FALSE(pages[1].contains("Sub1"));
    EXPECT_FALSE(pages[2].contains("TNFa"));

    // The first chart on the page is the grid's chart, drawn at its place (scale 1).
    const TReportLayout layout(3, 4, 256);
    const QRectF cell = layout.CellRect(0, 0);
    const QImage page1 = Rendered(out, layout.PageSize().toSize());
    const QString png = Path("chart.png");
    w.GetChart(0, 0)->SaveToFile(png);
    const QImage onPage = page1.copy(QRect(cell.topLeft().toPoint(), QSize(256, 256)));
    EXPECT_LE(MeanDifference(onPage, QImage(png)), AllowedDifference(QImage(png)));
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

} // namespace
