#include "AppTestSupport.h"
#include "app/window/ChartGrid.h"
#include "app/window/GroupBand.h"
#include "app/window/MenuBar.h"
#include "app/window/Settings.h"
#include "app/window/StatusMessages.h"
#include "app/window/WarningBar.h"
#include "chart/HxChart.h"
#include "platform/UserSettings.h"

#include <QAction>
#include <QFile>
#include <QHelpEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolTip>

namespace {

class GroupsWindowTest : public TViewerTest
{
protected:
    void SetUp() override { QFile::remove(UserSettingsFile()); }
    void TearDown() override { QFile::remove(UserSettingsFile()); }

    static TFeaturesStartup Remembering(const QString& Groups = {})
    {
        TFeaturesStartup startup;
        startup.RememberSettings = true;
        startup.GroupsFile = Groups;
        return startup;
    }

    static void Drop(TFeatures& Window, const QString& File)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(File)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Window, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Window, &drop);
    }

    // Six subjects over two analytes; the table puts them in two groups and leaves S6 in none.
    QString WriteStudy()
    {
        std::vector<TMeasure> points;
        for (int s = 1; s <= 6; ++s)
            for (const char* analyte : {"IL6", "TNF"})
                points.push_back(
                    {"Lab", QStringLiteral("S%1").arg(s), "MFI", analyte, "rep1", "Day 1", 1.0f * s});
        return WriteMatrix("study.fmat", points);
    }

    QString WriteText(const QString& Name, const QByteArray& Text)
    {
        QFile file(Path(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return file.fileName();
    }

    QString WriteArms()
    {
        return WriteText("arms.csv",
            "subject,group\nS2,Placebo\nS4,Treatment with the new compound\nS1,Placebo\nS3,Treatment "
            "with the new compound\nS5,Treatment with the new compound\n");
    }

    // The window's x of a heading's left and right edge.
    static std::pair<int, int> HeadingEdges(TFeatures& w, int Span)
    {
        const QRect r = w.GroupBand->SpanRect(Span);
        return {w.GroupBand->mapTo(&w, r.topLeft()).x(), w.GroupBand->mapTo(&w, r.topRight()).x()};
    }
    static std::pair<int, int> ChartEdges(TFeatures& w, int First, int Last)
    {
        THxChart* first = w.Grid->GetChart(0, First);
        THxChart* last = w.Grid->GetChart(0, Last);
        return {first->mapTo(&w, QPoint(0, 0)).x(), last->mapTo(&w, QPoint(last->width() - 1, 0)).x()};
    }
};

// The band names each group over exactly its columns, before and after a horizontal scroll; a
// narrow heading elides its name and the tooltip gives all of it; the gap between two headings
// shows the band's background.
TEST_F(GroupsWindowTest, BandNamesEachGroupOverItsColumns)
{
    TFeatures w;
    w.resize(900, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Open(w, Dialogs, WriteStudy());
    EXPECT_FALSE(w.GroupBand->isVisible());
    Dialogs.OpenFileAnswers.push_back(WriteArms());
    w.MenuBar->OpenGroupsAction->trigger();
    ASSERT_TRUE(w.GroupBand->isVisible());
    EXPECT_GT(w.ScrollBox->geometry().top(), w.GroupBand->geometry().top());

    const std::vector<TGroupBand::TSpan>& spans = w.GroupBand->Spans();
    ASSERT_EQ(spans.size(), 3u);
    const QStringList names = {"Placebo", "Treatment with the new compound", "(no group)"};
    const std::vector<std::pair<int, int>> columns = {{0, 1}, {2, 4}, {5, 5}};
    for (int scroll : {0, 250}) {
        w.ScrollBox->horizontalScrollBar()->setValue(scroll);
        QApplication::processEvents();
        ASSERT_EQ(w.ScrollBox->horizontalScrollBar()->value(), scroll);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].Name, names[static_cast<qsizetype>(i)]);
            EXPECT_EQ(std::make_pair(spans[i].First, spans[i].Last), columns[i]);
            EXPECT_EQ(
                HeadingEdges(w, static_cast<int>(i)), ChartEdges(w, columns[i].first, columns[i].second))
                << "group " << i << " scrolled by " << scroll;
        }
    }
    EXPECT_EQ(w.GroupBand->ShownName(1), "Treatment with the new compound");

    // Pixels: the headings are filled and lettered; between two of them lies the background.
    w.ScrollBox->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    const QImage band = w.GroupBand->grab().toImage();
    const QRect first = w.GroupBand->SpanRect(0);
    const QRect second = w.GroupBand->SpanRect(1);
    const int y = band.height() / 2;
    const QColor gap = band.pixelColor((first.right() + second.left()) / 2, y);
    EXPECT_EQ(gap, w.GroupBand->palette().color(QPalette::Window));
    EXPECT_NE(band.pixelColor(first.left() + 3, y), gap);
    int dark = 0;
    for (int x = first.left(); x <= first.right(); ++x)
        for (int row = 0; row < band.height(); ++row)
            dark += band.pixelColor(x, row).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 10);

    // At the smallest size a one-column heading is too narrow for its name.
    w.SizeBar->setValue(64);
    QApplication::processEvents();
    EXPECT_TRUE(w.GroupBand->ShownName(1).endsWith(QChar(0x2026))) << w.GroupBand->ShownName(1).toStdString();
    EXPECT_EQ(HeadingEdges(w, 2), ChartEdges(w, 5, 5));
    const QPoint at = w.GroupBand->SpanRect(1).center();
    QHelpEvent help(QEvent::ToolTip, at, w.GroupBand->mapToGlobal(at));
    QApplication::sendEvent(w.GroupBand, &help);
    EXPECT_TRUE(QToolTip::text().startsWith("Treatment with the new compound"))
        << QToolTip::text().toStdString();

    // The overview hides the band with the grid.
    w.ShowOverview(true);
    EXPECT_FALSE(w.GroupBand->isVisible());
    w.ShowOverview(false);
    EXPECT_TRUE(w.GroupBand->isVisible());
}

// A dropped table whose columns are exactly subject and group groups the study shown; a point table
// opens as a study. A groups table dropped before any
// study is only noted, and one that cannot be read names its file and line.
TEST_F(GroupsWindowTest, ADroppedGroupsTableGroupsTheStudyAPointTableOpens)
{
    TFeatures w;
    w.show();
    const QString arms = WriteArms();
    Drop(w, arms);
    EXPECT_EQ(w.Matrix(), nullptr);
    EXPECT_EQ(w.Status->Text(), "arms.csv is a groups table: open its study first");

    const QString study = WriteStudy();
    Open(w, Dialogs, study);
    const TFeatureMatrix* shown = w.Matrix();
    Drop(w, arms);
    EXPECT_EQ(w.Matrix(), shown);
    EXPECT_EQ(w.Study().GroupsFile(), arms);
    EXPECT_EQ(w.Subs()->first(), "S1");
    EXPECT_EQ(w.Subs()->at(2), "S3");
    EXPECT_TRUE(w.GroupBand->isVisible());

    const QString broken = WriteText("broken.tsv", "subject\tgroup\nS1\tA\nS2\n");
    Drop(w, broken);
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_TRUE(Dialogs.Messages[0].contains("broken.tsv")) << Dialogs.Messages[0].toStdString();
    EXPECT_TRUE(Dialogs.Messages[0].contains("line 3")) << Dialogs.Messages[0].toStdString();
    EXPECT_EQ(w.Study().GroupsFile(), arms);

    const QString points = WriteText("points.tsv",
        "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n"
        "Lab\tP1\tMFI\tIL6\trep1\tDay 1\t4\t1\t2\n");
    Drop(w, points);
    EXPECT_NE(w.Matrix(), shown);
    EXPECT_EQ(w.Study().StudyFile(), points) << Dialogs.Messages.join('\n').toStdString();
}

// The table chosen for a study comes back with it after a restart, before the one beside it; one
// that is gone is forgotten with a note in the status bar, and the table beside applies again.
TEST_F(GroupsWindowTest, TheChosenTableIsRememberedForTheStudysPath)
{
    const QString study = WriteStudy();
    const QString arms = WriteArms();
    WriteText("study.groups.tsv", "subject\tgroup\nS6\tBeside\n");
    const QString other = WriteMatrix("other.fmat", {{"Lab", "S1", "MFI", "IL6", "rep1", "Day 1", 1}});
    {
        TFeatures w({}, Remembering());
        Open(w, Dialogs, study);
        EXPECT_TRUE(w.Study().GroupsFile().endsWith("study.groups.tsv"));
        Dialogs.OpenFileAnswers.push_back(arms);
        w.MenuBar->OpenGroupsAction->trigger();
        EXPECT_EQ(w.Study().GroupsFile(), arms);
        Open(w, Dialogs, other);
        EXPECT_EQ(w.Study().GroupsTable(), nullptr);
    }
    {
        TFeatures w({}, Remembering());
        Open(w, Dialogs, Scratch.path() + "/./study.fmat");
        EXPECT_EQ(w.Study().GroupsFile(), arms);
        EXPECT_EQ(w.GroupBand->Spans().front().Name, "Placebo");
        EXPECT_TRUE(w.Status->Text().isEmpty());
    }
    ASSERT_TRUE(QFile::remove(arms));
    {
        TFeatures w({}, Remembering());
        Open(w, Dialogs, study);
        EXPECT_TRUE(w.Study().GroupsFile().endsWith("study.groups.tsv"));
        EXPECT_TRUE(w.Status->Text().startsWith("The groups table")) << w.Status->Text().toStdString();
        EXPECT_TRUE(w.Status->Text().contains("arms.csv"));
        EXPECT_TRUE(w.Status->Text().endsWith("no longer exists; it is forgotten"));
        EXPECT_TRUE(Dialogs.Messages.isEmpty());
        EXPECT_EQ(w.Settings()->GroupsTable(study), "");
    }
}

// quiloviewer --groups FILE STUDY shows the study by group and remembers the table; a table that
// cannot be read shows the study without groups and its error once the window is up.
TEST_F(GroupsWindowTest, TheCommandLinesGroupsTableAppliesInTheWindow)
{
    const QString study = WriteStudy();
    const QString arms = WriteArms();
    {
        TFeatures w(study, Remembering(arms));
        w.show();
        EXPECT_EQ(w.Study().GroupsFile(), arms);
        EXPECT_TRUE(w.GroupBand->isVisible());
        EXPECT_EQ(w.Settings()->GroupsTable(study), arms);
    }
    const QString broken = WriteText("broken.csv", "subject,group\nS1,A\n,B\n");
    TFeatures w(study, Remembering(broken));
    w.show();
    QApplication::processEvents();
    ASSERT_NE(w.Matrix(), nullptr);
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_TRUE(Dialogs.Messages[0].contains("broken.csv")) << Dialogs.Messages[0].toStdString();
    EXPECT_TRUE(Dialogs.Messages[0].contains("line 3: the subject is empty"));
}

} // namespace
