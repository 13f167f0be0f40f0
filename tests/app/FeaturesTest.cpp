/*
 * Tests for the main viewer window (TFeatures): its startup, its placeholder charts, and how it
 * opens files from the command line, the Open dialog and drops, including cut and damaged files.
 * They also cover how it keeps investigator and data type choices across studies, and what it does
 * when a matrix has no investigators. The TViewerTest fixture supplies scripted dialogs: answers
 * are queued in Dialogs beforehand, and the captions and filters each dialog was asked with land
 * in Questions and every message box text lands in Messages. Most tests compare those lists, or
 * widget geometry and contents, against fixed values.
 */
#include "AppTestSupport.h"
#include "app/window/ChartGrid.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "app/window/WarningBar.h"
#include "chart/HxChart.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <tuple>

namespace {

using FeaturesTest = TViewerTest;

// Fields run investigator, subject, data type, analyte, copy, time point, value, as the warning
// text below confirms. Lab1 holds three points over two subjects, and Lab2 holds one point, which
// ends the written file.
const std::vector<TMeasure> TwoUsers = {
    {"Lab1", "S2", "MFI", "IL6", "rep2", "Day 1", 5},
    {"Lab1", "S1", "MFI", "TNF", "rep1", "Day 1", 6},
    {"Lab1", "S1", "Conc", "IL6", "rep1", "Day 2", 7},
    {"Lab2", "P1", "MFI", "IL8", "a", "T0", 8},
};

// The window is built with no file, and the startup hooks only record their calls.
TEST_F(FeaturesTest, StartsEmptyWithTheFormLayout)
{
    std::vector<std::string> steps;
    TFeaturesStartup startup;
    startup.StartUpdateCheck
        = [&] { steps.push_back("update check, version " + CurrentVersion.toStdString()); };
    startup.RegisterFileType = [&] { steps.push_back("register"); };
    TFeatures w({}, startup);
    // The update check has to run before file type registration.
    EXPECT_EQ(steps, (std::vector<std::string> {"update check, version 1.0.0", "register"}));
    EXPECT_EQ(w.windowTitle(), "Quilc Viewer 1.0.0 x64");
    EXPECT_EQ(w.Matrix(), nullptr);
    EXPECT_EQ(w.Subs(), nullptr);

    // The designed size where the screen has room for it, else the screen's available area.
    const std::vector<std::pair<QSize, QSize>> sizes
        = {{{1920, 1080}, {1281, 1026}}, {{1281, 1026}, {1281, 1026}}, {{1280, 1024}, {1280, 1024}},
            {{1366, 768}, {1281, 768}}, {{800, 600}, {800, 600}}};
    // Width and height are clipped separately against the 1281 x 1026 design, so 1366 x 768 keeps
    // 1281 but drops to 768.
    for (const auto& [available, size] : sizes)
        EXPECT_EQ(TFeatures::WindowSizeFor(available), size)
            << available.width() << "x" << available.height();
    EXPECT_EQ(w.size(), TFeatures::WindowSizeFor(w.screen()->availableSize()));

    // Each rectangle is the control's geometry within its own parent, so the Legend and Grid rows
    // are not in window coordinates.
    const std::vector<std::pair<QWidget*, QRect>> controls = {
        {w.OpenBtn, {8, 5, 57, 22}},
        {w.SaveBtn, {72, 6, 50, 22}},
        {w.User, {216, 5, 129, 22}},
        {w.Mode, {440, 5, 153, 22}},
        {w.LogSwitch, {664, 3, 41, 27}},
        {w.Legend, {8, 8, 113, 107}},
        {w.Grid, {0, 0, 905, 753}},
    };
    for (const auto& [control, geometry] : controls)
        EXPECT_EQ(control->geometry(), geometry) << control->objectName().toStdString();
    EXPECT_EQ(w.Label1->pos(), QPoint(128, 8));
    EXPECT_EQ(w.Label1->text(), "Investigator");
    EXPECT_EQ(w.Label2->text(), "Data Type");
    EXPECT_EQ(w.Label3->text(), "Log Scale");
    EXPECT_EQ(w.ExportBtn->pos(), QPoint(856, 6));
    EXPECT_EQ(w.SizeBar->pos(), QPoint(736, 8));
    EXPECT_EQ(w.SizeBar->minimum(), 64);
    EXPECT_EQ(w.SizeBar->maximum(), 1024);
    EXPECT_EQ(w.ChartSize(), 256);
    EXPECT_FALSE(w.LogSwitch->isChecked());

    // Placeholders: two charts in the top row of a 2 x 2 grid, one legend row "a".
    EXPECT_NE(w.GetChart(0, 0), nullptr);
    // The placeholder fills only the top row, so the second row of the 2 x 2 grid has no chart.
    EXPECT_NE(w.GetChart(0, 1), nullptr);
    EXPECT_EQ(w.GetChart(1, 0), nullptr);
    ASSERT_EQ(w.Legend->count(), 1);
    EXPECT_EQ(w.Legend->item(0)->text(), "a");
    const auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(w.Legend->graphicsEffect());
    ASSERT_NE(opacity, nullptr);
    // The legend is drawn at 75% opacity through a graphics effect.
    EXPECT_DOUBLE_EQ(opacity->opacity(), 0.75);

    // Nothing is shown yet, so these do nothing visible and raise nothing.
    w.SaveBtnClick();
    w.LogSwitch->setChecked(true);
    w.Legend->SetRowChecked(0, true);
    // No matrix is shown, so each of these calls has to return quietly instead of raising a
    // message.
    EXPECT_TRUE(Dialogs.Messages.isEmpty());

    // The top bar is one row where the window is as wide as designed.
    w.resize(1281, 1026);
    w.layout()->activate();
    // At this width the tool bar controls fit on one line, 33 pixels high.
    EXPECT_EQ(w.Panel1->height(), 33);
}

TEST_F(FeaturesTest, SizeBarBeforeAnyFileMakesFourEmptyCharts)
{
    TFeatures w;
    // Moving the slider before any file is loaded rebuilds the placeholder as a full 2 x 2 grid of
    // empty 100-pixel charts.
    w.SizeBar->setValue(100);
    EXPECT_EQ(w.Grid->Rows(), 2);
    EXPECT_EQ(w.Grid->Cols(), 2);
    for (int i = 0; i < 4; ++i) {
        THxChart* c = w.GetChart(i / 2, i % 2);
        ASSERT_NE(c, nullptr);
        // Charts sit 5 pixels in from the edge with 10 pixels between them, so chart (1, 1) is at
        // (115, 115).
        EXPECT_EQ(GeometryIn(c, w.Grid), QRect(i % 2 * 110 + 5, i / 2 * 110 + 5, 100, 100));
        EXPECT_EQ(c->Series.Count(), 0);
    }
    // 5 + 100 + 10 + 100 + 5 = 220 on each side.
    EXPECT_EQ(w.Grid->size(), QSize(220, 220));
}

TEST_F(FeaturesTest, CommandLineFileIsShownAndABadOneLeavesTheWindowEmpty)
{
    const QString file = WriteMatrix("study.fmat", TwoUsers);
    TFeatures w(file);
    ASSERT_NE(w.Matrix(), nullptr);
    EXPECT_TRUE(w.isVisible());
    // Once a file is shown, the title names the file in place of the startup title.
    EXPECT_EQ(w.windowTitle(), "study.fmat – QuiloViewer");
    EXPECT_EQ(w.CurrentUser(), "Lab1");

    QFile text(Path("notes.fmat"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("investigator\tsubject\n");
    text.close();
    // One path does not exist, so the open fails. The other is plain text with a header, so the
    // read fails.
    const std::vector<std::pair<QString, QString>> bad = {
        {Path("nowhere.fmat"),
            QString("Cannot open file \"%1\". No such file or directory").arg(Path("nowhere.fmat"))},
        {text.fileName(), text.fileName() + ": Stream Read Error: this is not a feature matrix file"},
    };
    for (const auto& [path, message] : bad) {
        Dialogs.Messages.clear();
        TFeatures empty(path);
        EXPECT_EQ(empty.Matrix(), nullptr);
        // The window stays empty: it keeps the 2 x 2 placeholder and no matrix.
        EXPECT_EQ(empty.Grid->Rows(), 2); // the placeholder grid
        // The message waits for the event loop, so that it shows over the window.
        EXPECT_TRUE(Dialogs.Messages.isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(Dialogs.Messages, QStringList {message});
        // The same window still opens a good file after the failure.
        Open(empty, Dialogs, file);
        EXPECT_NE(empty.Matrix(), nullptr);
    }
}

// A file cut inside its last point opens, with a warning bar that names it; the next file that
// opens whole takes the bar away, and its button closes it.
TEST_F(FeaturesTest, FileCutInsideItsLastPointOpensUnderAWarning)
{
    const QString whole = WriteMatrix("whole.fmat", TwoUsers);
    QFile full(whole);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    QFile cut(Path("study.fmat"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Dropping the last three bytes leaves Lab2's point, the last one written, with an incomplete
    // value.
    cut.write(full.readAll().chopped(3));
    cut.close();

    TFeatures w;
    w.show();
    EXPECT_FALSE(w.WarningBar->isVisible());
    Open(w, Dialogs, cut.fileName());
    ASSERT_NE(w.Matrix(), nullptr);
    ASSERT_TRUE(w.WarningBar->isVisible());
    EXPECT_EQ(w.WarningBar->Text(),
        "study.fmat ends inside its last point (investigator Lab2, subject P1, data type MFI, analyte IL8, "
        "copy a, time point T0): that value is incomplete");
    // The bar sits between the tool bar and the grid and takes room from the grid.
    EXPECT_EQ(w.WarningBar->geometry().top(), w.Panel1->geometry().bottom() + 1);
    EXPECT_EQ(w.ScrollBox->geometry().top(), w.WarningBar->geometry().bottom() + 1);

    // Opening a complete file hides the bar again.
    Open(w, Dialogs, whole);
    EXPECT_FALSE(w.WarningBar->isVisible());
    Open(w, Dialogs, cut.fileName());
    ASSERT_TRUE(w.WarningBar->isVisible());
    QTest::mouseClick(w.WarningBar->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(w.WarningBar->isVisible());
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

TEST_F(FeaturesTest, DamagedFileKeepsTheShownMatrix)
{
    const QString good = WriteMatrix("good.fmat", TwoUsers);
    QFile damaged(Path("damaged.fmat"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromHex("0100000001000000")); // one user, then the file ends
    damaged.close();

    TFeatures w;
    Open(w, Dialogs, good);
    // The pointer, subjects, first chart and legend row count are kept to show that the failed
    // open replaces none of them.
    const TFeatureMatrix* shown = w.Matrix();
    const QStringList subs = *w.Subs();
    THxChart* chart = w.GetChart(0, 0);
    const int legendRows = w.Legend->count();

    Dialogs.OpenFileAnswers.push_back(damaged.fileName());
    w.OpenBtn->click();
    EXPECT_EQ(Dialogs.Messages,
        QStringList {damaged.fileName()
            + ": Stream Read Error: the file ends early: it may be incomplete or damaged"});
    // The same pointer means the matrix was not swapped out.
    EXPECT_EQ(w.Matrix(), shown);
    EXPECT_EQ(*w.Subs(), subs);
    EXPECT_EQ(w.GetChart(0, 0), chart);
    EXPECT_EQ(w.Legend->count(), legendRows);
    // The caption and each filter's name and patterns come joined by "|".
    EXPECT_EQ(Dialogs.Questions.first(),
        "Open|Data Files|*.fmat *.tsv *.csv *.txt|Studies|*.fmat|Tables|*.tsv *.csv *.txt");

    // Cancelling the dialog changes nothing either.
    w.OpenBtn->click();
    EXPECT_EQ(w.Matrix(), shown);
}

TEST_F(FeaturesTest, ShowMatrixFillsChoicesAndNames)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(TwoUsers), {});
    EXPECT_EQ(w.User->count(), 2);
    EXPECT_EQ(w.CurrentUser(), "Lab1");
    EXPECT_EQ(w.CurrentMode(), "MFI");
    EXPECT_EQ(*w.Subs(), QStringList({"S1", "S2"}));
    EXPECT_EQ(*w.Analytes(), QStringList({"IL6", "TNF", "IL8"}));
    EXPECT_EQ(*w.Reps(), QStringList({"rep1", "rep2"}));
    EXPECT_EQ(*w.Times(), QStringList({"Day 1", "Day 2"}));
    // Rows follow all three analytes in the matrix, IL8 included, and columns follow the current
    // investigator's two subjects; Lab2 below has one subject and one column.
    EXPECT_EQ(w.Grid->Rows(), 3);
    EXPECT_EQ(w.Grid->Cols(), 2);
}

TEST_F(FeaturesTest, InvestigatorChangeRebuildsLegendAndKeepsDataType)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(TwoUsers), {});
    // Index 1 is Lab1's second data type, Conc.
    w.Mode->setCurrentIndex(1);
    w.Legend->SetRowChecked(0, false);
    w.Legend->SetRowChecked(2, true);
    w.User->setCurrentIndex(1);
    EXPECT_EQ(w.CurrentUser(), "Lab2");
    // The data type stays Conc although Lab2 has no Conc points.
    EXPECT_EQ(w.CurrentMode(), "Conc");
    EXPECT_EQ(*w.Subs(), QStringList({"P1"}));
    ASSERT_EQ(w.Legend->count(), 2);
    // The rows checked for Lab1 do not carry over: Lab2's legend is rebuilt with its copy checked
    // and Mean unchecked.
    EXPECT_EQ(w.Legend->item(0)->text(), "Copy a");
    EXPECT_TRUE(w.Legend->RowChecked(0));
    EXPECT_EQ(w.Legend->item(1)->text(), "Mean");
    EXPECT_FALSE(w.Legend->RowChecked(1));
    EXPECT_EQ(w.Grid->Rows(), 3);
    EXPECT_EQ(w.Grid->Cols(), 1);
}

TEST_F(FeaturesTest, AnotherStudyKeepsTheChoicesByName)
{
    const QString first
        = WriteMatrix("a.fmat", {{"U", "S", "MFI", "A", "r", "1"}, {"U", "S", "Conc", "A", "r", "1"}});
    const QString second = WriteMatrix("b.fmat",
        {{"U", "S", "X", "A", "r", "1"}, {"U", "S", "Y", "A", "r", "1"}, {"U", "S", "Z", "A", "r", "1"}});
    const QString single = WriteMatrix("c.fmat", {{"U", "S", "Only", "A", "r", "1"}});
    TFeatures w;
    Open(w, Dialogs, first);
    w.Mode->setCurrentIndex(1);
    const QString named = WriteMatrix("d.fmat",
        {{"V", "S", "Z", "A", "r", "1"}, {"U", "S", "Z", "A", "r", "1"}, {"U", "S", "Conc", "A", "r", "1"}});
    // The names kept when the new study has them, else its first ones, never the same position.
    const std::vector<std::tuple<QString, QString, QString>> rows = {{named, "U", "Conc"}, {second, "U", "X"},
        {single, "U", "Only"}, {first, "U", "MFI"}, {named, "U", "Z"}};
    // Trace: after Conc is chosen in a.fmat, d.fmat has U and Conc and keeps both. b.fmat has no
    // Conc, so it takes X, and c.fmat takes Only. a.fmat has no Only, so it takes MFI, and d.fmat
    // has no MFI, so it takes its first data type, Z.
    for (const auto& [file, user, mode] : rows) {
        Open(w, Dialogs, file);
        EXPECT_EQ(w.CurrentUser(), user) << file.toStdString();
        EXPECT_EQ(w.CurrentMode(), mode) << file.toStdString();
    }
    // V exists only in d.fmat, so a.fmat falls back to its only investigator, U.
    w.User->setCurrentIndex(w.User->findText("V"));
    Open(w, Dialogs, first);
    EXPECT_EQ(w.CurrentUser(), "U");
}

TEST_F(FeaturesTest, MatrixWithoutInvestigatorsLeavesAnEmptyWindow)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(TwoUsers), {});
    // An empty matrix throws, but first it leaves the window with no grid rows, no legend rows and
    // no subject list.
    EXPECT_THROW(w.ShowMatrix(std::make_unique<TFeatureMatrix>(), {}), std::exception);
    EXPECT_EQ(w.Grid->Rows(), 0);
    EXPECT_EQ(w.Legend->count(), 0);
    EXPECT_EQ(w.Subs(), nullptr);
    // Everything that refills the charts must cope with the missing lists.
    w.LogSwitch->setChecked(true);
    w.SizeBar->setValue(300);
    EXPECT_EQ(w.GetChart(0, 0), nullptr);
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
    Dialogs.DirectoryAnswers.push_back(Path("out"));
    w.ExportBtnClick();
    // With no study, export creates nothing, not even the chosen folder.
    EXPECT_FALSE(QDir(Path("out")).exists());

    // An investigator the box does not hold is reported, then fails like above.
    EXPECT_THROW(w.ShowMatrix(MakeMatrix(TwoUsers), "Nobody"), std::exception);
    // The unknown name is reported before the throw.
    EXPECT_EQ(Dialogs.Messages, QStringList {"Unknown User"});
}

TEST_F(FeaturesTest, SaveProposesTheTrimmedTitle)
{
    class TRecordingDialogs : public TScriptedDialogs
    {
    public:
        QStringList Proposed;

    protected:
        // Records the file name the window proposes, then answers from the scripted queue.
        bool AskSaveFile(const QString& Caption, const QString& Filter, QString& FileName) override
        {
            Proposed << FileName;
            return TScriptedDialogs::AskSaveFile(Caption, Filter, FileName);
        }
    } dialogs;
    TDialogServiceScope scope(dialogs);
    TFeatures w;
    auto mat = MakeMatrix(TwoUsers);
    // The whitespace around the title is trimmed off in the proposed name.
    mat->Title = QStringLiteral("\t My study \n");
    w.ShowMatrix(std::move(mat), {});
    dialogs.SaveFileAnswers.push_back(Path("saved"));
    w.SaveBtnClick();
    EXPECT_EQ(dialogs.Proposed, QStringList {"My study"});
    EXPECT_EQ(dialogs.Questions, QStringList {"Save|Data File|*.fmat"});
    TFeatureMatrix back;
    // The answer was "saved", so the save itself appends the .fmat extension.
    back.LoadFromFile(Path("saved.fmat"));
    QStringList users;
    back.GetUserList(users);
    EXPECT_EQ(users, QStringList({"Lab1", "Lab2"}));
}

TEST_F(FeaturesTest, ShortcutsAndDroppedFiles)
{
    // An upper case extension still counts as a study.
    const QString file = WriteMatrix("dropped.FMAT", TwoUsers);
    TFeatures w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    // Export waits for a study.
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    // Ctrl+O asks once and finds no queued answer. Ctrl+E asks nothing at all, since no study is
    // shown.
    EXPECT_EQ(Dialogs.Questions,
        QStringList({"Open|Data Files|*.fmat *.tsv *.csv *.txt|Studies|*.fmat|Tables|*.tsv *.csv *.txt"}));

    QMimeData data;
    // The first URL is not a study, so the drag is accepted for the .FMAT that follows it, and the
    // drop opens that file.
    data.setUrls({QUrl::fromLocalFile(Path("notes.pdf")), QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    ASSERT_NE(w.Matrix(), nullptr);
    EXPECT_EQ(w.CurrentUser(), "Lab1");

    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(Path("notes.pdf"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // Starting the event as refused means the check below only passes if the window does not
    // accept it.
    refused.setAccepted(false);
    QApplication::sendEvent(&w, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+Q closes the window.
    EXPECT_FALSE(w.isVisible());
}

} // namespace
