#include "AppTestSupport.h"
#include "app/window/ChartGrid.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "platform/Bitmap.h"
#include "platform/PixelLines.h"
#include "tests/e2e/RunProcess.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageWriter>
#include <QSlider>
#include <QStandardPaths>
#include <functional>

namespace {

using PngExportTest = TViewerTest;

// Python's imaging library decodes PNG with its own code (not Qt's, not libpng): every file's
// pixels as RGBA bytes, one file after the other.
const char* DecodeScript = R"(
import sys
from PIL import Image
for name in sys.argv[1:]:
    with Image.open(name) as im:
        sys.stdout.buffer.write(im.convert('RGBA').tobytes())
)";

// Debian's interpreter first: it is the one with the packaged library.
QString Python()
{
    const QString debian
        = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return debian.isEmpty() ? QStringLiteral("python3") : debian;
}

bool HavePythonImaging()
{
    return RunProcess(Python(), {QStringLiteral("-c"), QStringLiteral("import PIL")}).ExitCode == 0;
}

QByteArray RgbaBytes(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    return QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
}

// What Qt's PNG writer made of a chart's picture, as the export wrote it before: a palette picture
// at zlib level 2.
QByteArray QtWriterPng(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(25);
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    const QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    // Qt's conversion keeps the exact colours of a picture of at most 256 of them.
    writer.write(indexed.convertToFormat(QImage::Format_RGB32) == opaque ? indexed : opaque);
    return bytes;
}

// A study of one investigator: Analytes x Subjects charts, two copies, Times time points.
std::vector<TMeasure> Study(const QStringList& Analytes, const QStringList& Subjects, int Times)
{
    std::vector<TMeasure> points;
    for (const QString& a : Analytes)
        for (const QString& s : Subjects)
            for (const QString& rep : {QStringLiteral("r1"), QStringLiteral("r2")})
                for (int t = 0; t < Times; ++t)
                    points.push_back({"Lab", s, "MFI", a, rep, QString::number(t * 2 + 1),
                        static_cast<float>(3 + 40 * t + a.size() * 5 + (rep == "r2" ? 7 : 0)), 2.5f, 3});
    return points;
}

// Exported files of the case, and the chart each was drawn from.
struct TExported
{
    QString File;
    THxChart* Chart;
};

std::vector<TExported> ExportedCharts(TFeatures& Window, const QString& Dir)
{
    std::vector<TExported> found;
    QDirIterator it(Dir, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString subject = file.dir().dirName();
        const QString analyte = file.completeBaseName().section('_', 0, -2);
        found.push_back({file.filePath(), Window.GetCharts(analyte, subject)});
    }
    return found;
}

// The cases the exported pictures are checked on: how each opens its study in a window.
struct TExportCase
{
    const char* name;
    std::function<void(TFeatures&)> open;
    bool labels = false;
};

std::vector<TExportCase> ExportCases()
{
    const QStringList two = {"IL6", "TNF"};
    return {
        {"demo",
            [](TFeatures& w) {
                w.LoadFile(QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat"));
                TChartSelection keep;
                keep.Analytes = TNameFilter(w.Analytes()->value(0));
                keep.Subjects = TNameFilter(w.Subs()->value(0) + ' ' + w.Subs()->value(1));
                w.SetSelection(keep);
            }},
        {"8 time points, mean",
            [=](TFeatures& w) {
                w.ShowMatrix(MakeMatrix(Study(two, {"S1", "S2"}, 8)), {});
                w.Legend->SetRowChecked(w.Legend->count() - 1, true);
            }},
        {"log",
            [=](TFeatures& w) {
                w.ShowMatrix(MakeMatrix(Study(two, {"S1"}, 8)), {});
                w.LogSwitch->setChecked(true);
            }},
        {"64 px",
            [=](TFeatures& w) {
                w.ShowMatrix(MakeMatrix(Study(two, {"S1"}, 8)), {});
                w.SizeBar->setValue(64);
            }},
        {"1024 px",
            [](TFeatures& w) {
                w.ShowMatrix(MakeMatrix(Study({"IL6"}, {"S1"}, 8)), {});
                w.SizeBar->setValue(1024);
            }},
        {"non-ASCII names",
            [](TFeatures& w) {
                w.ShowMatrix(MakeMatrix(Study({"Interleukin-6 µg·ml⁻¹", "白介素"}, {"Ünal", "Øst"}, 3)), {});
            }},
    };
}

} // namespace

// The exported files hold exactly the pixels that Qt's writer wrote before, decoded by Qt and by an
// independent decoder, in files at most 10 % larger; labelled pictures too, which have more
// colours and their text in long runs of the background.
TEST_F(PngExportTest, FilesKeepEveryPixelOfTheQtWriter)
{
    if (!HavePythonImaging())
        GTEST_SKIP() << "python3-pil is not installed (scripts/setup.sh installs it)";
    std::vector<TExportCase> cases = ExportCases();
    cases.push_back({"labelled pictures", cases.front().open, true});
    for (const TExportCase& k : cases) {
        TFeatures w;
        k.open(w);
        const QString out = Path(k.name);
        w.ExportTo(out, nullptr, TFeatures::TExportCharts::Shown, QStringLiteral("png"), k.labels);
        const std::vector<TExported> files = ExportedCharts(w, out);
        ASSERT_FALSE(files.empty()) << k.name;
        QStringList names;
        QByteArray expected;
        qint64 ours = 0, qts = 0;
        for (const TExported& f : files) {
            ASSERT_NE(f.Chart, nullptr) << f.File.toStdString();
            f.Chart->SetShowLabels(k.labels);
            f.Chart->Draw();
            const QByteArray before = QtWriterPng(f.Chart->Buffer->Image());
            const QImage reference = QImage::fromData(before, "PNG");
            const QImage written(f.File);
            EXPECT_EQ(written.size(), reference.size()) << f.File.toStdString();
            EXPECT_EQ(RgbaBytes(written), RgbaBytes(reference)) << f.File.toStdString();
            names << f.File;
            expected += RgbaBytes(reference);
            ours += QFileInfo(f.File).size();
            qts += before.size();
        }
        const TProcessResult decoded
            = RunProcess(Python(), QStringList {QStringLiteral("-c"), DecodeScript} + names);
        ASSERT_EQ(decoded.ExitCode, 0) << k.name << decoded.Err.toStdString();
        EXPECT_TRUE(decoded.Out == expected) << k.name;
        EXPECT_LE(static_cast<double>(ours), 1.1 * static_cast<double>(qts)) << k.name;
    }
}

// Lines written straight into the pictures' pixels give the pixels the painter alone gives: every
// case, and the labelled pictures, exported both ways decode to the same pixels.
TEST_F(PngExportTest, PixelLinesKeepThePaintersPixels)
{
    std::vector<TExportCase> cases = ExportCases();
    cases.push_back({"labelled pictures", cases.front().open, true});
    for (const TExportCase& k : cases) {
        SCOPED_TRACE(k.name);
        const auto exportTo = [&](const QString& out) {
            TFeatures w;
            k.open(w);
            w.ExportTo(out, nullptr, TFeatures::TExportCharts::Shown, QStringLiteral("png"), k.labels);
        };
        const QString painter = Path(QString::fromUtf8(k.name) + " painter");
        const QString written = Path(QString::fromUtf8(k.name) + " written");
        {
            TPixelLines::TPainterOnly painterOnly;
            exportTo(painter);
        }
        exportTo(written);
        const QStringList files = Tree(painter);
        ASSERT_FALSE(files.empty());
        ASSERT_EQ(Tree(written), files);
        for (const QString& file : files) {
            const QImage a = QImage(painter + '/' + file).convertToFormat(QImage::Format_ARGB32);
            const QImage b = QImage(written + '/' + file).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(a.isNull()) << file.toStdString();
            ASSERT_EQ(a.size(), b.size()) << file.toStdString();
            int apart = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    apart += a.pixel(x, y) != b.pixel(x, y);
            EXPECT_EQ(apart, 0) << file.toStdString();
        }
    }
}
