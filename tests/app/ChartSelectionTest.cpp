#include "app/study/ChartSelection.h"
#include "AppTestSupport.h"
#include "app/window/CenteredNotice.h"
#include "app/window/ChartGrid.h"
#include "app/window/Legend.h"
#include "app/window/MenuBar.h"
#include "app/window/Switch.h"
#include "app/window/WarningBar.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "matrix/table/GroupsTable.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace {

TEST(NameFilter, KeepsNamesHoldingAnyWordIgnoringCase)
{
    const QStringList names = {"IL6", "il8", "TNF-a", "IFN gamma", "S10", "Ärger"};
    struct Row
    {
        QString text;
        std::vector<int> kept;
    };
    const std::vector<Row> rows = {
        {"", {0, 1, 2, 3, 4, 5}},
        {"   \t ", {0, 1, 2, 3, 4, 5}},
        {"il", {0, 1}},
        {"IL6", {0}},
        {"tnf il8", {1, 2}},
        {"  gamma   s1 ", {3, 4}},
        {"n a", {2, 3}}, // a space inside a name is a word boundary of the filter
        {"ärg", {5}},
        {"xyz", {}},
        {"-A", {2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const TNameFilter filter(row.text);
        EXPECT_EQ(filter.Kept(names), row.kept);
        EXPECT_EQ(filter.KeepsAll(), row.text.trimmed().isEmpty());
        EXPECT_EQ(filter.Text(), row.text);
    }
}

// Quoted words keep the equal name, ranges the prefix with a number in range, other words parts.
TEST(NameFilter, QuotesAndRanges)
{
    const QStringList names
        = {"S1", "s2", "S10", "S20", "S21", "S100", "S01", "P1", "IFN gamma", "TNF-a", "S1-S2", "S"};
    struct Row
    {
        QString text;
        QStringList kept;
    };
    const std::vector<Row> rows = {
        {"S1 S2", {"S1", "s2", "S10", "S20", "S21", "S100", "S1-S2"}},
        {"\"S1\" \"S2\"", {"S1", "s2"}},
        {"\"s1\"\"IFN GAMMA\"", {"S1", "IFN gamma"}},
        {"S1-S20", {"S1", "s2", "S10", "S20", "S01"}},
        {"s1..s20", {"S1", "s2", "S10", "S20", "S01"}},
        {"S20-S1", {"S1", "s2", "S10", "S20", "S01"}},
        {"S21-S21 P1", {"S21", "P1"}},
        {"\"S1-S2\"", {"S1-S2"}},
        {"TNF-a", {"TNF-a"}}, // no number before the hyphen: a part of a name
        {"P1-S5", {}}, // two prefixes: a part of a name, which none has
        {"S1..", {}},
        {"S1-S99999999999999999999999", {}},
        {"\"S1", {"S1"}}, // an unclosed quote runs to the end
        {"gam\"S\"", {"IFN gamma", "S"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const TNameFilter filter(row.text);
        QStringList kept;
        for (int i : filter.Kept(names))
            kept << names[i];
        EXPECT_EQ(kept, row.kept);
        EXPECT_FALSE(filter.KeepsAll());
    }
    EXPECT_TRUE(TNameFilter("\"\" ").KeepsAll());
}

// group:NAME keeps a group's subjects, ignoring case, alone or beside other words; without groups
// it keeps nothing.
TEST(NameFilter, GroupTerms)
{
    const QStringList names = {"S1", "S2", "S3", "S4", "P1"};
    const TSubjectGroups groups(
        ReadGroupsTable("subject,group\nS1,Arm A\nS2,B\nS3,Arm A\nS4,group:x\n"), names);
    struct Row
    {
        QString text;
        QStringList kept;
    };
    const std::vector<Row> rows = {
        {"group:b", {"S2"}}, {"group:\"arm a\"", {"S1", "S3"}}, {"GROUP:\"Arm A\" p1", {"S1", "S3", "P1"}},
        {"group:B group:\"(no group)\"", {"S2", "P1"}}, {"group:Arm", {}}, {"group:group:x", {"S4"}},
        {"\"group:x\"", {}}, // quoted whole: the exact name "group:x", which no subject has
        {"group:", {}}, // a part of a name, which none has
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const TNameFilter filter(row.text);
        QStringList kept;
        for (int i : filter.Kept(names, &groups))
            kept << names[i];
        EXPECT_EQ(kept, row.kept);
    }
    EXPECT_TRUE(TNameFilter("group:b").Kept(names).empty());
}

TEST(ShownCells, MapsBetweenFullListsAndKeptOnes)
{
    TShownCells cells;
    cells.Select({TNameFilter("b"), TNameFilter("2 3")}, {"a", "b1", "c", "b2"}, {"s1", "s2", "s3"});
    EXPECT_EQ(cells.Rows(), (std::vector<int> {1, 3}));
    EXPECT_EQ(cells.Cols(), (std::vector<int> {1, 2}));
    const std::vector<std::pair<int, int>> rowOf = {{-1, -1}, {0, -1}, {1, 0}, {2, -1}, {3, 1}, {4, -1}};
    for (const auto& [full, shown] : rowOf)
        EXPECT_EQ(cells.RowOf(full), shown) << full;
    EXPECT_EQ(cells.ColOf(0), -1);
    EXPECT_EQ(cells.ColOf(2), 1);
    cells.Clear();
    EXPECT_EQ(cells.RowOf(1), -1);
    EXPECT_TRUE(cells.Rows().empty());
}

using FilterTest = TViewerTest;

// Two investigators; Lab1 has four subjects and three analytes, Lab2 others, two data types.
std::vector<TMeasure> Study()
{
    std::vector<TMeasure> points;
    for (const char* sub : {"S1", "S10", "S2", "P1"})
        for (const char* analyte : {"IL6", "il8", "TNF"})
            for (const char* mode : {"MFI", "Conc"})
                points.push_back({"Lab1", sub, mode, analyte, "rep1", "T0", 5});
    points.push_back({"Lab2", "S1", "MFI", "IL6", "a", "T0", 5});
    points.push_back({"Lab2", "Q7", "MFI", "TNF", "a", "T0", 5});
    return points;
}

// The titles of the grid's charts, row by row: "analyte/subject".
QStringList GridCharts(TFeatures& w)
{
    QStringList charts;
    for (int row = 0; row < w.Grid->Rows(); ++row)
        for (int col = 0; col < w.Grid->Cols(); ++col) {
            THxChart* c = w.Grid->GetChart(row, col);
            charts << (c ? c->YAxes->Title() + '/' + c->Title() : QStringLiteral("none"));
        }
    return charts;
}

TEST_F(FilterTest, FieldsNarrowTheGridAtOnceAndStayAcrossChanges)
{
    TFeatures w;
    Open(w, Dialogs, WriteMatrix("study.fmat", Study()));
    ASSERT_EQ(GridCharts(w).size(), 12);
    EXPECT_EQ(w.AnalyteFilter->placeholderText(), "Analytes");
    EXPECT_EQ(w.SubjectFilter->placeholderText(), "Subjects");

    w.AnalyteFilter->setText("IL");
    // Subjects in the window's order: S1, P1, S2, S10.
    EXPECT_EQ(GridCharts(w),
        QStringList({"IL6/S1", "IL6/P1", "IL6/S2", "IL6/S10", "il8/S1", "il8/P1", "il8/S2", "il8/S10"}));
    w.SubjectFilter->setText("s1 p");
    const QStringList narrowed = {"IL6/S1", "IL6/P1", "IL6/S10", "il8/S1", "il8/P1", "il8/S10"};
    EXPECT_EQ(GridCharts(w), narrowed);
    const int cell = 256 + 2 * TChartGrid::CellMargin;
    EXPECT_EQ(w.Grid->size(), QSize(3 * cell, 2 * cell));
    // The window's own look-ups still go by the full lists.
    EXPECT_EQ(w.GetChart(1, 3), w.Grid->GetChart(1, 2)); // il8 and S10
    EXPECT_EQ(w.GetCharts("IL8", "p1")->Title(), "P1");

    w.Mode->setCurrentIndex(1);
    EXPECT_EQ(GridCharts(w), narrowed);
    w.LogSwitch->setChecked(true);
    w.Legend->SetRowChecked(w.Legend->count() - 1, true);
    EXPECT_EQ(GridCharts(w), narrowed);
    w.SizeBar->setValue(100);
    EXPECT_EQ(GridCharts(w), narrowed);
    EXPECT_EQ(w.Grid->width(), 3 * (100 + 2 * TChartGrid::CellMargin));

    // Another investigator: the same words applied to its names.
    w.User->setCurrentIndex(1);
    EXPECT_EQ(w.AnalyteFilter->text(), "IL");
    EXPECT_EQ(GridCharts(w), QStringList({"IL6/S1", "il8/S1"}));
    w.SubjectFilter->setText("nobody");
    EXPECT_EQ(w.Grid->Rows(), 2);
    EXPECT_EQ(w.Grid->Cols(), 0);
    EXPECT_EQ(w.Grid->size(), QSize(0, 2 * (100 + 2 * TChartGrid::CellMargin)));

    // Opening a study, even the same file again, starts unfiltered (on the investigator kept).
    Open(w, Dialogs, Path("study.fmat"));
    EXPECT_EQ(w.AnalyteFilter->text(), "");
    EXPECT_EQ(w.SubjectFilter->text(), "");
    EXPECT_EQ(w.User->currentIndex(), 1);
    EXPECT_EQ(GridCharts(w).size(), w.Analytes()->size() * w.Subs()->size());
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

// A groups table beside the study orders the grid's columns by group and feeds the Subjects field;
// the subjects it names that the study lacks, or the error of a table that cannot be read, show in
// the warning bar while the study opens all the same.
TEST_F(FilterTest, GroupsTableBesideTheStudy)
{
    const QString study = WriteMatrix("study.fmat", Study());
    QFile table(Path("study.groups.csv"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("subject,group\nS10,Arm B\nS2,Arm A\nS1,Arm B\nS77,Arm A\n");
    table.close();
    TFeatures w;
    w.show();
    Open(w, Dialogs, study);
    w.AnalyteFilter->setText("TNF");
    EXPECT_EQ(GridCharts(w), QStringList({"TNF/S1", "TNF/S10", "TNF/S2", "TNF/P1"}));
    ASSERT_TRUE(w.WarningBar->isVisible());
    EXPECT_TRUE(w.WarningBar->Text().endsWith("names 1 subject(s) the study does not have: S77"))
        << w.WarningBar->Text().toStdString();
    w.SubjectFilter->setText("group:\"arm b\" p1");
    EXPECT_EQ(GridCharts(w), QStringList({"TNF/S1", "TNF/S10", "TNF/P1"}));

    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("subject,group\nS1\n");
    table.close();
    Open(w, Dialogs, study);
    EXPECT_EQ(GridCharts(w).size(), 12);
    EXPECT_TRUE(w.WarningBar->Text().contains("study.groups.csv: line 2: expected 2 columns, found 1"))
        << w.WarningBar->Text().toStdString();
    EXPECT_TRUE(Dialogs.Messages.isEmpty());

    // File > Open groups... reads any table; one that cannot be read changes nothing and says why.
    QFile other(Path("arms.tsv"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("subject\tgroup\nP1\tx\nS2\tx\n");
    other.close();
    Dialogs.OpenFileAnswers.push_back(other.fileName());
    w.MenuBar->OpenGroupsAction->trigger();
    w.AnalyteFilter->setText("TNF");
    EXPECT_EQ(GridCharts(w), QStringList({"TNF/P1", "TNF/S2", "TNF/S1", "TNF/S10"}));
    EXPECT_FALSE(w.WarningBar->isVisible());
    Dialogs.OpenFileAnswers.push_back(table.fileName());
    EXPECT_THROW(w.OpenGroupsClick(), std::exception);
    EXPECT_EQ(GridCharts(w), QStringList({"TNF/P1", "TNF/S2", "TNF/S1", "TNF/S10"}));
}

// Quotes and ranges narrow the window's grid as they do the command line; a filter that keeps no
// chart says so in the middle of the grid's area.
TEST_F(FilterTest, ExactNamesRangesAndTheEmptyGrid)
{
    TFeatures w;
    w.resize(800, 600);
    w.show();
    Open(w, Dialogs, WriteMatrix("study.fmat", Study()));
    w.AnalyteFilter->setText("\"il6\"");
    w.SubjectFilter->setText("S1-S2");
    EXPECT_EQ(GridCharts(w), QStringList({"IL6/S1", "IL6/S2"}));
    EXPECT_FALSE(w.NoChartNotice->isVisible());

    const QString notice = "No chart matches the analytes and subjects asked for";
    for (const auto& [analytes, subjects] : {std::pair {"\"IL\"", ""}, std::pair {"", "S3..S9"}}) {
        SCOPED_TRACE(analytes);
        w.AnalyteFilter->setText(analytes);
        w.SubjectFilter->setText(subjects);
        ASSERT_TRUE(w.NoChartNotice->isVisible());
        EXPECT_EQ(w.NoChartNotice->text(), notice);
        const QRect area = w.ScrollBox->viewport()->rect();
        const QRect text = w.NoChartNotice->geometry();
        EXPECT_LE(std::abs(text.center().x() - area.center().x()), 1);
        EXPECT_LE(std::abs(text.center().y() - area.center().y()), 1);
        EXPECT_GT(text.height(), 0);
    }
    // The notice follows the area's middle and goes with the filter.
    w.resize(1000, 700);
    QApplication::processEvents();
    EXPECT_LE(
        std::abs(w.NoChartNotice->geometry().center().y() - w.ScrollBox->viewport()->rect().center().y()), 1);
    w.SubjectFilter->clear();
    EXPECT_FALSE(w.NoChartNotice->isVisible());
    EXPECT_EQ(GridCharts(w).size(), 12);

    // Opening a study clears the filter, and the notice with it.
    w.SubjectFilter->setText("nobody");
    ASSERT_TRUE(w.NoChartNotice->isVisible());
    Open(w, Dialogs, WriteMatrix("other.fmat", Study()));
    EXPECT_FALSE(w.NoChartNotice->isVisible());
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

TEST_F(FilterTest, ScrollRangeAndLegendFollowTheNarrowedGrid)
{
    std::vector<TMeasure> points;
    for (int s = 0; s < 30; ++s)
        for (int a = 0; a < 30; ++a)
            points.push_back({"Lab1", QString("S%1").arg(s), "MFI", QString("A%1").arg(a), "rep1", "T0", 1});
    TFeatures w;
    w.resize(800, 600);
    w.show();
    Open(w, Dialogs, WriteMatrix("big.fmat", points));
    QScrollBar* v = w.ScrollBox->verticalScrollBar();
    QScrollBar* h = w.ScrollBox->horizontalScrollBar();
    ASSERT_GT(v->maximum(), 5000);
    v->setValue(v->maximum());
    h->setValue(h->maximum());
    const QPoint legendOnScreen = w.Legend->mapTo(&w, QPoint(0, 0));

    w.AnalyteFilter->setText("A1");
    w.SubjectFilter->setText("S2");
    // A1, A10..A19 and S2, S20..S29: 11 x 11 cells, after the legend's margin.
    const int cell = 256 + 2 * TChartGrid::CellMargin;
    EXPECT_EQ(v->maximum(), std::max(0, 11 * cell + w.Grid->y() - w.ScrollBox->viewport()->height()));
    EXPECT_EQ(h->maximum(), std::max(0, 11 * cell + w.Grid->x() - w.ScrollBox->viewport()->width()));
    EXPECT_EQ(w.Legend->mapTo(&w, QPoint(0, 0)), legendOnScreen);

    w.AnalyteFilter->setText("A29");
    w.SubjectFilter->setText("S29");
    EXPECT_EQ(v->maximum(), 0);
    EXPECT_EQ(h->maximum(), 0);
    EXPECT_EQ(w.Legend->mapTo(&w, QPoint(0, 0)), legendOnScreen);
    // Only the one chart left was made for the new grid.
    EXPECT_EQ(w.Grid->MadeCount(), 1);
    EXPECT_EQ(w.Grid->GetChart(0, 0)->Title(), "S29");
}

TEST_F(FilterTest, ExportButtonStillWritesEveryChartAsTheGridShowsIt)
{
    const QString out = Path("out");
    TFeatures w;
    Open(w, Dialogs, WriteMatrix("study.fmat", Study()));
    w.AnalyteFilter->setText("tnf");
    w.SubjectFilter->setText("S2");
    w.SizeBar->setValue(80);
    Export(w, Dialogs, out);
    QStringList expected;
    for (const char* sub : {"P1", "S1", "S10", "S2"})
        for (const char* analyte : {"IL6", "TNF", "il8"})
            expected << QString("Lab1/%1/%2_MFI.png").arg(sub, analyte);
    expected.sort();
    EXPECT_EQ(Tree(out), expected);
    for (const QString& file : expected)
        EXPECT_EQ(QImage(out + '/' + file).size(), QSize(80, 80)) << file.toStdString();
    EXPECT_EQ(GridCharts(w), QStringList({"TNF/S2"}));
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

} // namespace
