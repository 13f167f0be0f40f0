#include "AppTestSupport.h"
#include "app/output/ExportProgress.h"
#include "app/window/ChartGrid.h"
#include "app/window/Legend.h"
#include "chart/HxChart.h"
#include "chart/series/HxPointSeries.h"
#include "tests/SmallFileSystem.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QSlider>
#include <cstring>

namespace {

using ExportTest = TViewerTest;

const std::vector<TMeasure> Study = {
    {"Lab1", "S1", "MFI", "IL6", "r1", "1", 5, 1},
    {"Lab1", "S1", "MFI", "TNF", "r1", "1", 6, 1},
    {"Lab1", "S2", "MFI", "IL6", "r1", "1", 7, 1},
    {"Lab1", "S2", "MFI", "TNF", "r1", "2", 8, 1},
};

const QStringList StudyFiles
    = {"Lab1/S1/IL6_MFI.png", "Lab1/S1/TNF_MFI.png", "Lab1/S2/IL6_MFI.png", "Lab1/S2/TNF_MFI.png"};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ExportTest, WritesOneImagePerChartInTheTree)
{
    TFeatures w;
    const QString out = Path("out");
    Export(w, Dialogs, out); // before any file: asks, then writes nothing
    EXPECT_EQ(Dialogs.Questions, QStringList {"Select Directory|"});
    EXPECT_FALSE(QDir(out).exists());

    w.ShowMatrix(MakeMatrix(Study), {});
    Dialogs.DirectoryAnswers.push_back(std::nullopt);
    w.ExportBtnClick();
    EXPECT_FALSE(QDir(out).exists());

    Export(w, Dialogs, out);
    EXPECT_EQ(Tree(out), StudyFiles);
    for (const QString& file : StudyFiles)
        EXPECT_EQ(QImage(out + '/' + file).size(), QSize(256, 256)) << file.toStdString();
    EXPECT_TRUE(Dialogs.Messages.isEmpty());

    // The file holds exactly what the chart writes on its own.
    const QString single = Path("single.png");
    w.GetChart(1, 1)->SaveToFile(single);
    EXPECT_EQ(ReadAll(out + "/Lab1/S2/TNF_MFI.png"), ReadAll(single));

    // A second export overwrites, at the new size.
    QFile::resize(out + "/Lab1/S1/IL6_MFI.png", 3);
    w.SizeBar->setValue(100);
    Export(w, Dialogs, out);
    EXPECT_EQ(Tree(out), StudyFiles);
    for (const QString& file : StudyFiles)
        EXPECT_EQ(QImage(out + '/' + file).size(), QSize(100, 100)) << file.toStdString();
}

TEST_F(ExportTest, NamesDifferingInCaseEachGetTheirOwnChart)
{
    TFeatures w;
    w.ShowMatrix(
        MakeMatrix({{"U", "S", "M", "IL6", "r", "1", 5}, {"U", "S", "M", "il6", "r", "1", 900}}), {});
    Export(w, Dialogs, Path("out"));
    EXPECT_EQ(Tree(Path("out")), QStringList({"U/S/IL6_M.png", "U/S/il6_M.png"}));
    EXPECT_NE(QImage(Path("out/U/S/IL6_M.png")), QImage(Path("out/U/S/il6_M.png")));
}

TEST_F(ExportTest, FoldersThatCannotBeMade)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(Study), {});
    const QString out = Path("out");

    // A file where the investigator's folder belongs: reported, the export goes on and stops at the
    // first subject.
    QDir().mkpath(out);
    QFile(out + "/Lab1").open(QIODevice::WriteOnly);
    Export(w, Dialogs, out);
    EXPECT_EQ(Dialogs.Messages,
        QStringList(
            {"Cannot create directory: " + out + "/Lab1", "Cannot create directory: " + out + "/Lab1/S1"}));

    // A file where the first subject's folder belongs: nothing is written for it or later subjects.
    QFile::remove(out + "/Lab1");
    QDir().mkpath(out + "/Lab1");
    QFile(out + "/Lab1/S1").open(QIODevice::WriteOnly);
    Dialogs.Messages.clear();
    Export(w, Dialogs, out);
    EXPECT_EQ(Dialogs.Messages, QStringList {"Cannot create directory: " + out + "/Lab1/S1"});
    EXPECT_EQ(Tree(out), QStringList {"Lab1/S1"});
}

TEST_F(ExportTest, NamesFromTheFileNeverLeaveThePickedFolder)
{
    const QString nul(QChar(u'\0'));
    struct Row
    {
        TMeasure point;
        QStringList messages; // relative to the export folder
        QString error; // part of the error raised, empty for none
        QStringList tree;
    };
    const std::vector<Row> rows = {
        {{"..", "S1", "M", "A", "r", "1"}, {"/..", "/../S1"}, {}, {}},
        {{".", "S1", "M", "A", "r", "1"}, {"/.", "/./S1"}, {}, {}},
        {{"", "S1", "M", "A", "r", "1"}, {"/", "//S1"}, {}, {}},
        {{"U", "..", "M", "A", "r", "1"}, {"/U/.."}, {}, {"U/"}},
        // "/" and NUL, which a file name cannot hold, become "_": the names stay inside and are
        // written ("mg/L" is a natural data type).
        {{"U", "../../x", "M", "A", "r", "1"}, {}, {}, {"U/.._.._x/A_M.png"}},
        {{"U", "a" + nul + "b", "M", "A", "r", "1"}, {}, {}, {"U/a_b/A_M.png"}},
        {{"U", "S", "M", "../../A", "r", "1"}, {}, {}, {"U/S/.._.._A_M.png"}},
        {{"U", "S", "mg/L", "A", "r", "1"}, {}, {}, {"U/S/A_mg_L.png"}},
        {{"U", "S", "M" + nul, "A", "r", "1"}, {}, {}, {"U/S/A_M_.png"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(
            QString(row.point.User + "|" + row.point.Sub + "|" + row.point.Mode + "|" + row.point.Analyte)
                .toStdString());
        QTemporaryDir top;
        const QString out = top.filePath("out");
        QDir().mkpath(out);
        TFeatures w;
        w.ShowMatrix(MakeMatrix({row.point}), {});
        Dialogs.Messages.clear();
        Dialogs.DirectoryAnswers.push_back(out);
        QString error;
        try {
            w.ExportBtnClick();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QStringList expected;
        for (const QString& m : row.messages)
            expected << "Cannot create directory: " + out + m;
        EXPECT_EQ(Dialogs.Messages, expected);
        if (row.error.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.contains(out + row.error)) << error.toStdString();
        EXPECT_EQ(Tree(out), row.tree);
        EXPECT_EQ(
            Tree(top.path()), row.tree.isEmpty() ? QStringList {"out/"} : [&] {
                QStringList t;
                for (const QString& f : row.tree)
                    t << "out/" + f;
                return t;
            }());
    }
}

TEST_F(ExportTest, WriteFailuresComeInOrderAndEarlierImagesStay)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(Study), {});
    const QString out = Path("out");
    // Folders where two of the images belong make their writing fail.
    QDir().mkpath(out + "/Lab1/S1/TNF_MFI.png");
    QDir().mkpath(out + "/Lab1/S2/TNF_MFI.png");
    Dialogs.DirectoryAnswers.push_back(out);
    w.ExportBtn->click();
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_TRUE(Dialogs.Messages[0].contains(out + "/Lab1/S1/TNF_MFI.png"))
        << Dialogs.Messages[0].toStdString();
    EXPECT_EQ(QImage(out + "/Lab1/S1/IL6_MFI.png").size(), QSize(256, 256));
}

TEST_F(ExportTest, StoppingKeepsTheImagesWrittenSoFar)
{
    class TStopAfter : public TExportProgress
    {
    public:
        int Total = -1;
        void Start(int total) override { Total = total; }
        bool Step(int done) override { return done < 3; }
    } progress;
    TFeatures w;
    w.ShowMatrix(MakeMatrix(Study), {});
    w.ExportTo(Path("out"), &progress);
    EXPECT_EQ(progress.Total, 4);
    EXPECT_EQ(Tree(Path("out")), StudyFiles.mid(0, 3));
}

std::vector<TMeasure> Square(int Analytes, int Subjects)
{
    std::vector<TMeasure> points;
    for (int a = 0; a < Analytes; ++a)
        for (int s = 0; s < Subjects; ++s)
            for (int t = 0; t < 4; ++t)
                points.push_back({"U", QStringLiteral("S%1").arg(s, 2, 10, QChar('0')), "M",
                    QStringLiteral("A%1").arg(a, 2, 10, QChar('0')), "r", QString::number(t),
                    static_cast<float>(a * 37 + s * 11 + t * t), 2});
    return points;
}

// A full disk: the error names the image and the system's reason, every file left is a whole
// image, and the export stops at the failure instead of making the later subjects' folders.
TEST_F(ExportTest, AFullDiskEndsTheExportAndLeavesOnlyWholeImages)
{
    TSmallFileSystem small(96);
    if (!small.Unavailable().isEmpty())
        GTEST_SKIP() << small.Unavailable().toStdString();
    constexpr int Analytes = 12, Subjects = 8;
    TFeatures w;
    w.ShowMatrix(MakeMatrix(Square(Analytes, Subjects)), {});
    Dialogs.DirectoryAnswers.push_back(small.Path());
    w.ExportBtn->click();
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    const QString message = Dialogs.Messages[0];
    EXPECT_TRUE(message.startsWith("Cannot create file \"" + small.Path() + "/U/S")) << message.toStdString();
    EXPECT_TRUE(message.endsWith(std::strerror(ENOSPC))) << message.toStdString();

    const QStringList tree = Tree(small.Path());
    ASSERT_FALSE(tree.isEmpty());
    SCOPED_TRACE((message + "\n" + tree.join('\n')).toStdString());
    const QString failedSubject = message.section('/', -2, -2);
    for (const QString& file : tree) {
        SCOPED_TRACE(file.toStdString());
        if (file.endsWith('/')) {
            // Only the folder of the image that failed may have been left without images.
            EXPECT_EQ(file, "U/" + failedSubject + "/");
            continue;
        }
        ASSERT_TRUE(file.endsWith(".png"));
        QImageReader reader(small.FilePath(file));
        EXPECT_EQ(reader.read().size(), QSize(256, 256)) << reader.errorString().toStdString();
    }
    // Images already being written when the disk filled up may still finish, so the subject after
    // the failed one may have been started; none after it.
    const QString last = tree.last().section('/', 1, 1);
    EXPECT_LE(last.mid(1).toInt(), failedSubject.mid(1).toInt() + 1) << last.toStdString();
    EXPECT_LT(tree.size(), Analytes * Subjects);
}

// Charts made only to be written go again afterwards; charts the grid had made keep their
// state and only let go of their pictures, as after scrolling.
TEST_F(ExportTest, ChartsMadeForTheExportGoAgain)
{
    TFeatures w;
    w.show();
    w.ShowMatrix(MakeMatrix(Square(12, 12)), {});
    THxChart* far = w.GetChart(11, 10);
    QApplication::processEvents();
    const int made = w.Grid->MadeCount();
    ASSERT_LT(made, 12 * 12);
    THxChart* onScreen = w.Grid->PeekChart(0, 0);
    ASSERT_NE(onScreen, nullptr);

    w.ExportTo(Path("out"));
    EXPECT_EQ(Tree(Path("out")).size(), 12 * 12);
    EXPECT_EQ(w.Grid->MadeCount(), made);
    EXPECT_EQ(w.Grid->PeekChart(11, 10), far);
    EXPECT_EQ(far->Buffer->Width(), 0);
    EXPECT_EQ(w.Grid->PeekChart(0, 0), onScreen);
    EXPECT_EQ(w.Grid->PeekChart(10, 10), nullptr);

    // A chart that went is made again, with its content, when it is needed.
    THxChart* again = w.GetChart(10, 10);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Title(), "S10");
    const QString single = Path("single.png");
    again->SaveToFile(single);
    EXPECT_EQ(QImage(single), QImage(Path("out/U/S10/A10_M.png")));
}

// Charts made for the export alone are drawn on worker threads, charts the window had made on its
// own thread: both give the same bytes.
TEST_F(ExportTest, ChartsDrawnOnWorkersGiveTheSameFiles)
{
    auto study = Square(6, 5);
    study.push_back({"U", "S00", "M", "A00", "r2", "1", 40, 9});
    const auto exportTree = [&](bool madeBefore, const QString& out) {
        TFeatures w;
        w.ShowMatrix(MakeMatrix(study), {});
        w.Legend->SetRowChecked(w.Legend->count() - 1, true);
        w.SizeBar->setValue(150);
        for (int row = 0; madeBefore && row < w.Grid->Rows(); ++row)
            for (int col = 0; col < w.Grid->Cols(); ++col)
                w.GetChart(row, col);
        w.ExportTo(out);
    };
    exportTree(true, Path("here"));
    exportTree(false, Path("workers"));
    const QStringList files = Tree(Path("here"));
    ASSERT_EQ(files.size(), 30);
    EXPECT_EQ(Tree(Path("workers")), files);
    for (const QString& file : files)
        EXPECT_EQ(ReadAll(Path("workers/" + file)), ReadAll(Path("here/" + file))) << file.toStdString();
}

} // namespace

namespace {

// Rows of the top fifth of two pictures of one size that differ.
int RowsApartAtTop(const QImage& A, const QImage& B)
{
    int rows = 0;
    for (int y = 0; y < A.height() / 5; ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y)) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

// The folder dialog offers "Label the pictures", off unless ticked; ticked, every file carries the
// title lines and the legend, and the grid's charts stay without.
TEST_F(ExportTest, LabelThePicturesIsAChoiceOfTheExport)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(Study), {});
    Export(w, Dialogs, Path("plain"));
    EXPECT_EQ(Dialogs.Options, QStringList {"Label the pictures"});
    Dialogs.DirectoryAnswers.push_back(Path("labelled"));
    Dialogs.OptionAnswers.push_back(true);
    w.ExportBtnClick();
    EXPECT_EQ(Tree(Path("labelled")), StudyFiles);
    for (const QString& file : StudyFiles) {
        SCOPED_TRACE(file.toStdString());
        const QImage plain(Path("plain/") + file), labelled(Path("labelled/") + file);
        ASSERT_EQ(labelled.size(), QSize(256, 256));
        EXPECT_GT(RowsApartAtTop(plain, labelled), 25) << "two title lines instead of one";
    }
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            if (THxChart* chart = w.Grid->PeekChart(row, col)) {
                EXPECT_FALSE(chart->ShowLabels());
            }
}

// Every chart of the demo study, labelled at the export sizes: the legend lies over no marker.
TEST_F(ExportTest, LabelledDemoChartsKeepEveryMarkerInSight)
{
    TFeatures w;
    w.LoadFile(QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat"));
    w.Legend->SetRowChecked(w.Legend->count() - 1, true);
    w.FillCharts();
    int legends = 0;
    for (const int size : {256, 1024}) {
        w.SizeBar->setValue(size);
        for (int row = 0; row < w.Grid->Rows(); ++row)
            for (int col = 0; col < w.Grid->Cols(); ++col) {
                SCOPED_TRACE(testing::Message() << size << " " << row << "," << col);
                THxChart& chart = *w.GetChart(row, col);
                chart.SetShowLabels(true);
                chart.Draw();
                chart.SetShowLabels(false);
                const TRectF legend = chart.LegendRect();
                legends += !legend.IsEmpty();
                const TRectF panel = chart.PanelRect();
                QList<TAlphaColor> colours;
                for (const THxSeries* s : chart.Series)
                    colours << s->Color();
                for (const THxSeries* s : chart.Series) {
                    const auto& points = dynamic_cast<const THxPointSeries&>(*s).Points;
                    for (const TPointF& p : points) {
                        const int x = static_cast<int>(panel.Left + p.X),
                                  y = static_cast<int>(panel.Top + p.Y);
                        if (!panel.Contains(static_cast<float>(x), static_cast<float>(y)))
                            continue;
                        EXPECT_FALSE(legend.Contains(static_cast<float>(x), static_cast<float>(y)));
                        EXPECT_TRUE(colours.contains(chart.Buffer->Pixel(x, y)))
                            << "marker centre " << x << "," << y;
                    }
                }
            }
    }
    EXPECT_GT(legends, 0);
}
