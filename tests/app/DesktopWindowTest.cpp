/*
 * Tests the viewer's main window through its menu bar, shortcut keys, recent-files menu,
 * remembered settings, wrapping top bar, status bar, table import, drag and drop and the chart's
 * "Save image as". Each test builds its own window, and the fixture deletes the user settings file
 * before and after each test, so no remembered state carries across tests. Dialogs come from the
 * inherited scripted dialogs, which record every question and message and hand back queued answers
 * in order. Later assertions read those records instead of real dialogs.
 */
#include "AppTestSupport.h"
#include "app/window/FlowLayout.h"
#include "app/window/Legend.h"
#include "app/window/MenuBar.h"
#include "app/window/StatusMessages.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "matrix/table/TableImport.h"
#include "platform/ShellOpen.h"
#include "platform/UserSettings.h"
#include "support/MessageLog.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <algorithm>

namespace {

class DesktopWindowTest : public TViewerTest
{
protected:
    // Removing the settings file gives every test a first-run window. Resetting the message log
    // means MessageLog() holds only this test's lines, which later tests count exactly.
    void SetUp() override
    {
        QFile::remove(UserSettingsFile());
        InitializeMessageLog();
    }
    void TearDown() override { QFile::remove(UserSettingsFile()); }

    // Startup options with settings remembering switched on. Only the tests that pass these
    // options read or write the settings file.
    static TFeaturesStartup Remembering()
    {
        TFeaturesStartup startup;
        startup.RememberSettings = true;
        return startup;
    }

    // Writes the bytes to a scratch file and returns its full name. A failed open is recorded as a
    // test failure, but the name is still returned.
    QString WriteText(const QString& Name, const QByteArray& Text)
    {
        QFile file(Path(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return file.fileName();
    }

    // Shortcut keys only reach an active window. An ASSERT inside this helper leaves only the
    // helper, so the calling test goes on even if activation fails.
    static void ShowOnScreen(TFeatures& Window)
    {
        Window.show();
        Window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
};

// Scripted dialogs that also keep the file names the save dialogs proposed.
class TRecordingDialogs : public TScriptedDialogs
{
public:
    // Holds the names as the window offered them, before any scripted answer replaces FileName.
    QStringList Proposed;

protected:
    // Records FileName first, because the base class may overwrite it with the queued answer.
    bool AskSaveFile(const QString& Caption, const QString& Filter, QString& FileName) override
    {
        Proposed << FileName;
        return TScriptedDialogs::AskSaveFile(Caption, Filter, FileName);
    }
};

// Two subjects, two analytes, two data types and two times, which is enough to give several charts
// and legend rows.
const std::vector<TMeasure> Study = {
    {"Lab1", "S1", "MFI", "IL6", "rep1", "Day 1", 5},
    {"Lab1", "S2", "MFI", "TNF", "rep2", "Day 1", 6},
    {"Lab1", "S1", "Conc", "IL6", "rep1", "Day 2", 7},
};

// The same three points as tab-separated text with a header. Sigma is 0 and count is 1 on every
// row.
const QByteArray Table = "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n"
                         "Lab1\tS1\tMFI\tIL6\trep1\tDay 1\t5\t0\t1\n"
                         "Lab1\tS2\tMFI\tTNF\trep2\tDay 1\t6\t0\t1\n"
                         "Lab1\tS1\tConc\tIL6\trep1\tDay 2\t7\t0\t1\n";

// Each menu item and its top-bar control must move together, whichever of the two is changed.
TEST_F(DesktopWindowTest, MenuItemsRunTheTopBarAndFollowItsState)
{
    TFeatures w;
    ShowOnScreen(w);
    w.ShowMatrix(MakeMatrix(Study), {});
    TMenuBar& menu = *w.MenuBar;

    menu.LogAction->trigger();
    EXPECT_TRUE(w.LogSwitch->isChecked());
    EXPECT_TRUE(w.Study().Log());
    w.LogSwitch->setChecked(false);
    EXPECT_FALSE(menu.LogAction->isChecked());
    menu.SameScaleAction->trigger();
    EXPECT_TRUE(w.SameScaleBox->isChecked());
    EXPECT_TRUE(w.Study().SameScale());
    w.SameScaleBox->setChecked(false);
    EXPECT_FALSE(menu.SameScaleAction->isChecked());
    // The mean row is the legend's last row.
    const int mean = w.Legend->count() - 1;
    menu.MeanAction->trigger();
    EXPECT_TRUE(w.Legend->RowChecked(mean));
    EXPECT_TRUE(w.Study().MeanShown());
    w.Legend->SetRowChecked(mean, false);
    EXPECT_FALSE(menu.MeanAction->isChecked());

    // The keys reach the menu's items: the size steps, Find, Save and the report.
    QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
    // The size starts at 256, as the fresh window later shows, so one Ctrl+Plus step of 32 gives
    // 288. Two Ctrl+Minus steps then give 256 and 224.
    EXPECT_EQ(w.SizeBar->value(), 288);
    EXPECT_EQ(w.SizeLabel->text(), "288 px");
    EXPECT_EQ(w.ChartSize(), 288);
    QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(w.SizeBar->value(), 224);
    EXPECT_EQ(w.SizeBar->toolTip(), "224 px");
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w.AnalyteFilter->hasFocus());
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    // Each scripted question is recorded as caption|filter name|pattern, so the two entries show
    // that Ctrl+S and Ctrl+R opened their save dialogs.
    EXPECT_EQ(Dialogs.Questions, QStringList({"Save|Data File|*.fmat", "Save report|PDF document|*.pdf"}));

    // With no CheckForUpdates callback in the startup options, the menu has no update item at all.
    EXPECT_EQ(menu.UpdateAction, nullptr);
    menu.AboutAction->trigger();
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    // The About text must carry the program name, the Qt version in use at run time and the
    // licence.
    for (const QString& part :
        {QStringLiteral("QuiloViewer 1.0"), QString::fromLatin1(qVersion()), QStringLiteral("MIT licence")})
        EXPECT_TRUE(Dialogs.Messages[0].contains(part)) << part.toStdString();
}

// Setting the callback is what adds the menu item, and each trigger calls the callback once.
TEST_F(DesktopWindowTest, CheckForUpdatesIsOfferedWhenAServerIsConfigured)
{
    int checks = 0;
    TFeaturesStartup startup;
    startup.CheckForUpdates = [&] { ++checks; };
    TFeatures w({}, startup);
    ASSERT_NE(w.MenuBar->UpdateAction, nullptr);
    w.MenuBar->UpdateAction->trigger();
    EXPECT_EQ(checks, 1);
}

// Opening s0 to s11 fills the list with s11 down to s2, and s1 and s0 fall off. Reopening s5 moves
// it to the front without a duplicate, so the list stays at ten.
TEST_F(DesktopWindowTest, OpenRecentKeepsTheLastTenAndDropsAMissingOne)
{
    TFeatures w;
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << WriteMatrix(QStringLiteral("s%1.fmat").arg(i), Study);
    for (const QString& file : files)
        Open(w, Dialogs, file);
    Open(w, Dialogs, files[5]);
    w.MenuBar->FillRecent();
    const QList<QAction*> items = w.MenuBar->RecentMenu->actions();
    ASSERT_EQ(items.size(), 10);
    const QStringList expected = {"s5.fmat", "s11.fmat", "s10.fmat", "s9.fmat", "s8.fmat", "s7.fmat",
        "s6.fmat", "s4.fmat", "s3.fmat", "s2.fmat"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(items[i]->text(), expected[i]);
        // The tooltip shows the file's folder with the platform's separators.
        EXPECT_EQ(items[i]->toolTip(), QDir::toNativeSeparators(Scratch.path()));
    }
    // The title is the file name, an en dash and the program name.
    EXPECT_EQ(w.windowTitle(), "s5.fmat \u2013 QuiloViewer");

    // Item 1 is s11, so triggering it switches the open study.
    items[1]->trigger();
    EXPECT_EQ(w.windowTitle(), "s11.fmat \u2013 QuiloViewer");
    // The menu is not refilled here, so the entry for the deleted s9 is still there to trigger.
    QFile::remove(files[9]);
    const QList<QAction*> now = w.MenuBar->RecentMenu->actions();
    const auto gone = std::find_if(now.begin(), now.end(), [](QAction* a) { return a->text() == "s9.fmat"; });
    ASSERT_NE(gone, now.end());
    (*gone)->trigger();
    // A missing file gives one message naming it. The shown study stays, and the entry leaves both
    // the list and the menu, taking 10 down to 9.
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_TRUE(Dialogs.Messages[0].contains("s9.fmat")) << Dialogs.Messages[0].toStdString();
    EXPECT_EQ(w.windowTitle(), "s11.fmat \u2013 QuiloViewer");
    EXPECT_EQ(w.Recent.Files().size(), 9);
    EXPECT_FALSE(w.Recent.Files().contains(files[9]));
    EXPECT_EQ(w.MenuBar->RecentMenu->actions().size(), 9);
}

// Window size, chart size, log, mean, same scale, legend place, recent files and the export folder
// all come back after a restart.
TEST_F(DesktopWindowTest, SettingsComeBackAfterARestartAndNotWithoutTheFile)
{
    const QString file = WriteMatrix("study.fmat", Study);
    const QRect legend(30, 40, 150, 100);
    {
        TFeatures w({}, Remembering());
        w.resize(700, 500);
        w.show();
        Open(w, Dialogs, file);
        w.SizeBar->setValue(300);
        w.LogSwitch->setChecked(true);
        w.MenuBar->MeanAction->trigger();
        w.SameScaleBox->setChecked(true);
        w.PlaceLegend(legend);
        // The export stores the chosen folder, and the second window later offers it again.
        Export(w, Dialogs, Path("charts"));
        w.close();
    }
    // The file is where the README says: $XDG_CONFIG_HOME/quiloviewer/quiloviewer.conf (the test
    // main sets XDG_CONFIG_HOME to a folder of its own).
    QFile written(qEnvironmentVariable("XDG_CONFIG_HOME") + "/quiloviewer/quiloviewer.conf");
    // The settings file is a text file, so the size can be checked as the line Size=300.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << written.fileName().toStdString();
    EXPECT_TRUE(written.readAll().contains("Size=300"));
    {
        TFeatures w({}, Remembering());
        w.show();
        EXPECT_EQ(w.size(), QSize(700, 500));
        EXPECT_EQ(w.SizeBar->value(), 300);
        EXPECT_EQ(w.SizeLabel->text(), "300 px");
        EXPECT_TRUE(w.LogSwitch->isChecked());
        EXPECT_TRUE(w.SameScaleBox->isChecked());
        EXPECT_TRUE(w.MenuBar->MeanAction->isChecked());
        EXPECT_EQ(w.LegendPlace(), legend);
        // Only the one opened file is in the list, because each test starts without a settings
        // file.
        ASSERT_EQ(w.Recent.Files(), QStringList {file});
        w.MenuBar->FillRecent();
        // Reopening from the recent menu shows the study with the restored log, size and mean
        // applied.
        w.MenuBar->RecentMenu->actions()[0]->trigger();
        ASSERT_NE(w.Matrix(), nullptr);
        EXPECT_TRUE(w.Study().Log());
        EXPECT_EQ(w.ChartSize(), 300);
        EXPECT_TRUE(w.Legend->RowChecked(w.Legend->count() - 1));
        EXPECT_TRUE(w.Study().MeanShown());
        // After clearing, the open dialog's question is index 0 and the export's directory
        // question is index 1.
        Dialogs.Questions.clear();
        w.OpenBtnClick();
        w.ExportBtnClick();
        EXPECT_EQ(Dialogs.Questions[1], "Select Directory|" + Path("charts"));
    }
    // Restoring the settings must not log anything.
    EXPECT_TRUE(MessageLog().isEmpty());

    // Without the file the window starts as on the first day.
    QFile::remove(UserSettingsFile());
    // These are the first-run defaults: size 256, no log, no mean, an empty recent list, and the
    // legend at 8,8 with size 113x107.
    TFeatures fresh({}, Remembering());
    EXPECT_EQ(fresh.SizeBar->value(), 256);
    EXPECT_FALSE(fresh.LogSwitch->isChecked());
    EXPECT_FALSE(fresh.MenuBar->MeanAction->isChecked());
    EXPECT_TRUE(fresh.Recent.Files().isEmpty());
    EXPECT_EQ(fresh.Legend->geometry(), QRect(8, 8, 113, 107));
}

// The settings are written when they change, not only when the window closes: a viewer that is
// ended without closing still remembers the study it opened and the choices made.
TEST_F(DesktopWindowTest, SettingsAreWrittenWhenTheyChange)
{
    const QString file = WriteMatrix("study.fmat", Study);
    TFeatures w({}, Remembering());
    w.show();
    // A fresh QSettings on each call reads what is on disk now, not a cached copy.
    const auto written
        = [](const QString& Key) { return QSettings(UserSettingsFile(), QSettings::IniFormat).value(Key); };
    Open(w, Dialogs, file);
    // QTRY_COMPARE keeps the event loop running until the value matches or it times out, so writes
    // that happen a little later still pass.
    QTRY_COMPARE(written("Recent/Files").toStringList(), QStringList {file});
    w.SetBars(TErrorBars::CI95);
    // Error bars are stored by name, CI95 as "ci95".
    QTRY_COMPARE(written("Charts/Bars").toString(), QStringLiteral("ci95"));
    w.LogSwitch->setChecked(true);
    QTRY_COMPARE(written("Charts/Log").toString(), QStringLiteral("true"));
    w.SizeBar->setValue(320);
    QTRY_COMPARE(written("Charts/Size").toInt(), 320);
    // The window is still open, which shows the writes did not wait for it to close.
    EXPECT_TRUE(w.isVisible());
}

// A settings file with a broken section header is logged once. A file that parses but has values
// of the wrong kind logs nothing. In both cases every setting keeps its default.
TEST_F(DesktopWindowTest, ADamagedSettingsFileIsIgnoredWithOneLogLine)
{
    // A file that does not parse is logged; values of the wrong kind are each ignored.
    const std::vector<std::pair<QByteArray, qsizetype>> damaged = {
        {"[Charts]\nLog=true\n[Window\n", 1},
        {"[Charts]\nSize=abc\nLog=perhaps\n[Legend]\nGeometry=@Rect(1 2)\n[Window]\nGeometry=@ByteArray(x)\n",
            0},
    };
    // Each case starts a fresh log and writes its own file before a new window reads it.
    for (const auto& [text, lines] : damaged) {
        InitializeMessageLog();
        // The settings folder may not exist once the file has been removed, so it is created
        // first.
        QDir().mkpath(QFileInfo(UserSettingsFile()).path());
        QFile file(UserSettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        TFeatures w({}, Remembering());
        EXPECT_FALSE(w.LogSwitch->isChecked());
        EXPECT_EQ(w.Legend->geometry(), QRect(8, 8, 113, 107));
        EXPECT_EQ(MessageLog().size(), lines);
        if (lines == 1) {
            EXPECT_TRUE(MessageLog()[0].contains("settings file")) << MessageLog()[0].toStdString();
        }
        // A damaged file never shows a dialog to the user.
        EXPECT_TRUE(Dialogs.Messages.isEmpty());
    }
}

// At each width the top bar must take the expected number of rows. Every control must stay inside
// the panel and overlap no other control.
TEST_F(DesktopWindowTest, TheTopBarWrapsAndKeepsEveryControlReachable)
{
    TFeatures w;
    w.show();
    // Pairs of window width and expected row count: 1281 still fits one row, 1000 needs two, and
    // 683 and 640 need three.
    const std::vector<std::pair<int, int>> widths = {{1920, 1}, {1281, 1}, {1000, 2}, {683, 3}, {640, 3}};
    for (const auto& [width, rows] : widths) {
        w.resize(width, 600);
        // Both layouts are activated so that geometry is settled before it is read.
        w.layout()->activate();
        w.PanelLayout->activate();
        EXPECT_EQ(w.PanelLayout->Rows(), rows) << width;
        // Each row of the top bar is 33 px high.
        EXPECT_EQ(w.Panel1->height(), rows * 33) << width;
        if (rows == 1) {
            EXPECT_EQ(w.SizeBar->pos(), QPoint(736, 8)) << "the designed places on one row";
            EXPECT_EQ(w.SameScaleBox->geometry(), QRect(1138, 6, 140, 22));
        }
        // Every control in the panel layout is checked against the panel and against every other
        // control.
        const QRect panel = w.Panel1->rect();
        QList<QWidget*> controls;
        for (int i = 0; i < w.PanelLayout->count(); ++i)
            controls << w.PanelLayout->itemAt(i)->widget();
        for (QWidget* control : controls) {
            EXPECT_TRUE(panel.contains(control->geometry()))
                << width << " " << control->metaObject()->className();
            for (QWidget* other : controls)
                EXPECT_TRUE(control == other || !control->geometry().intersects(other->geometry()))
                    << width << " " << control->metaObject()->className();
        }
    }
    // The window's minimum width hint allows 640 px, the narrowest width tested.
    EXPECT_LE(w.minimumSizeHint().width(), 640);
    // A label stays on the row of its control.
    EXPECT_EQ(w.Label3->y() - 8, w.LogSwitch->y() - 3);
    EXPECT_EQ(w.SizeLabel->y(), w.SizeBar->y());
}

TEST_F(DesktopWindowTest, TheStatusBarSaysWhatExportAndReportDid)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(Study), {});
    Export(w, Dialogs, Path("all"));
    // The export message gives the chart count and the folder in native form.
    EXPECT_EQ(w.Status->Text(), "Wrote 4 charts to " + QDir::toNativeSeparators(Path("all")));
    QStringList opened;
    const TShellOpenHandler previous = SetShellOpenHandler([&](const QString& path) {
        opened << path;
        return true;
    });
    ASSERT_FALSE(w.Status->OpenFolderButton()->isHidden());
    w.Status->OpenFolderButton()->click();
    SetShellOpenHandler(previous);
    EXPECT_EQ(opened, QStringList {Path("all")});

    // Step returns false once two charts are done, so the export is cancelled partway through.
    class TStopAfter : public TExportProgress
    {
    public:
        void Start(int) override { }
        bool Step(int done) override { return done < 2; }
    } stop;
    w.ExportTo(Path("part"), &stop);
    // The count of images on disk is used for the expected message instead of assuming how many
    // were written.
    const qsizetype written = Tree(Path("part")).filter(".png").size();
    EXPECT_EQ(w.Status->Text(),
        QStringLiteral("Export cancelled: %1 of 4 charts written to %2")
            .arg(written)
            .arg(QDir::toNativeSeparators(Path("part"))));

    // The contents page, the overview, what changed and one page of charts.
    ASSERT_TRUE(w.WriteReport(Path("r.pdf")));
    EXPECT_EQ(w.Status->Text(), "Report saved: " + QDir::toNativeSeparators(Path("r.pdf")) + " (4 pages)");
    // After a report the open-folder button is hidden again.
    EXPECT_TRUE(w.Status->OpenFolderButton()->isHidden());
}

// A table opens like a study. Saving proposes a new .fmat file next to it, refuses to write over
// the table, and writes the same bytes as a direct import.
TEST_F(DesktopWindowTest, ATableOpensLikeItsStudyAndIsNeverWrittenOver)
{
    const QString table = WriteText("points.tsv", Table);
    TFeatures w;
    Open(w, Dialogs, table);
    ASSERT_NE(w.Matrix(), nullptr);
    EXPECT_EQ(w.windowTitle(), "points.tsv \u2013 QuiloViewer");
    EXPECT_EQ(*w.Analytes(), QStringList({"IL6", "TNF"}));

    // Save proposes a new .fmat beside the table and refuses the table itself.
    TRecordingDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    // The first answer names the table itself and is refused with one message. The second answer
    // has no extension, and the saved file ends up at points.fmat.
    dialogs.SaveFileAnswers = {table, Path("points")};
    w.SaveBtnClick();
    w.SaveBtnClick();
    EXPECT_EQ(dialogs.Proposed, QStringList({Path("points.fmat"), Path("points.fmat")}));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    QFile kept(table);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), Table);
    TFeatureMatrix saved;
    saved.LoadFromFile(Path("points.fmat"));
    TFeatureMatrix imported;
    ImportTable(Table, imported);
    // Both studies are written to memory buffers and compared byte for byte.
    QBuffer a;
    QBuffer b;
    a.open(QIODevice::WriteOnly);
    b.open(QIODevice::WriteOnly);
    saved.SaveToStream(a);
    imported.SaveToStream(b);
    EXPECT_EQ(a.data(), b.data());
}

TEST_F(DesktopWindowTest, ABadTableSaysWhichLineAndKeepsTheStudyShown)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(Study), {});
    const QString bad = WriteText("bad.csv",
        "investigator,subject,data_type,analyte,copy,time,y,sigma,count\nU,S,M,A,R,T,1,2,3\nU,S,M,A,R,T,1,"
        "2\n");
    try {
        w.LoadFile(bad);
        ADD_FAILURE() << "a bad table must raise";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "bad.csv, line 3: expected 9 columns, found 8");
    }
    EXPECT_EQ(*w.Subs(), QStringList({"S1", "S2"}));

    // A URL drop must first be accepted on drag enter; the drop then loads good.csv, which has the
    // single subject S.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(WriteText(
        "good.csv", "investigator,subject,data_type,analyte,copy,time,y,sigma,count\nU,S,M,A,R,T,1,2,3\n"))});
    w.show();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    EXPECT_EQ(*w.Subs(), QStringList({"S"})) << Dialogs.Messages.join('\n').toStdString();
}

// The first save proposes the chart's name, with "/" turned into "_". The next save proposes a
// file in the folder used last.
TEST_F(DesktopWindowTest, SaveImageAsProposesTheChartsNamesInTheLastFolder)
{
    TRecordingDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    TFeatures w;
    w.ShowMatrix(MakeMatrix({{"U", "S/1", "MFI", "IL6", "r", "1"}, {"U", "S2", "MFI", "TNF", "r", "1"}}), {});
    const auto saveImage = [&](THxChart* chart) {
        ASSERT_NE(chart, nullptr);
        ASSERT_NE(chart->PopupMenu, nullptr);
        for (QAction* action : chart->PopupMenu->actions())
            if (action->text() == "Save image as...")
                action->trigger();
    };
    QDir().mkpath(Path("pics"));
    // The first answer saves the image; nullopt cancels the second dialog, which still records its
    // proposal.
    dialogs.SaveFileAnswers = {Path("pics/first.png"), std::nullopt};
    saveImage(w.GetCharts("IL6", "S/1"));
    EXPECT_TRUE(QFile::exists(Path("pics/first.png")));
    saveImage(w.GetCharts("TNF", "S2"));
    EXPECT_EQ(dialogs.Proposed, QStringList({"IL6_S_1_MFI.png", Path("pics/TNF_S2_MFI.png")}));
}

} // namespace
