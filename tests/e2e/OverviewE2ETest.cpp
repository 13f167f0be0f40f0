/*
 * Runs the viewer's "--overview" command-line mode headlessly and checks what it writes. The SVG
 * is parsed with ReadSvg, the PDF is read back as text through VectorConsumers::TextOf, and the
 * PNG is simply loaded as an image. Each test writes into its own temporary folder. The error
 * cases check the exit code and the message on stderr, and confirm that no picture file was
 * created.
 */
#include "RunProcess.h"
#include "tests/VectorConsumers.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");

struct TSvgRead
{
    int Cells = 0; // rectangles of a cell's size
    QStringList Texts;
};

// Streams the file once, counting each rect whose width and height both parse to exactly Cell and
// collecting every text element's content. An open or parse failure only fails the test through
// EXPECT, so a partial result is still returned.
TSvgRead ReadSvg(const QString& Path, double Cell)
{
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    QXmlStreamReader Xml(&File);
    TSvgRead Read;
    while (!Xml.atEnd()) {
        if (Xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The comparison's bool adds 0 or 1. The compare is an exact double compare, so "24" and
        // "24.0" both count but "23.99" does not.
        if (Xml.name() == u"rect")
            Read.Cells += Xml.attributes().value("width").toDouble() == Cell
                && Xml.attributes().value("height").toDouble() == Cell;
        else if (Xml.name() == u"text")
            Read.Texts << Xml.readElementText();
    }
    EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
    return Read;
}

} // namespace

// The overview of two analytes of one investigator of the demo: twelve subjects make 24-pixel
// cells, every one a rectangle, every name a text, in SVG; the same words in the PDF.
TEST(OverviewE2E, WritesTheFilteredMapAsVectors)
{
    QTemporaryDir Out;
    // Shared by the SVG and PDF runs so that both render the same filtered map.
    const QStringList Common {"--cluster", "--show", "largest", "--investigator", "Alvarez", "--data-type",
        "MFI", "--analytes", "IL6 TNF", Demo};
    const QString Svg = Out.filePath("overview.svg");
    TProcessResult Run = RunProcess(Viewer, QStringList {"--overview", Svg} + Common, HeadlessEnvironment());
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err.toStdString();
    const TSvgRead Read = ReadSvg(Svg, 24);
    // Two analytes by twelve subjects give 24 cells of 24 pixels.
    EXPECT_EQ(Read.Cells, 24);
    for (const QString Name : {"IL6", "TNF", "S1", "S12", "×1", "×2"})
        EXPECT_TRUE(Read.Texts.contains(Name)) << Name.toStdString();
    EXPECT_FALSE(Read.Texts.contains("IL8"));
    EXPECT_TRUE(Read.Texts.contains("Largest change from Baseline: log2 of the Mean's largest rise or fall"));
    EXPECT_TRUE(Read.Texts.contains("Alvarez · MFI · colour: log2 change, blue a fall, red a rise"));

    const QString Pdf = Out.filePath("overview.pdf");
    Run = RunProcess(Viewer, QStringList {"--overview", Pdf} + Common, HeadlessEnvironment());
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err.toStdString();
    const QString Text = VectorConsumers::TextOf(Pdf);
    EXPECT_TRUE(Text.contains("Largest change")) << Text.toStdString();
    EXPECT_TRUE(Text.contains("IL6")) << Text.toStdString();

    const QString Png = Out.filePath("overview.png");
    // Without the filters the whole demo is drawn; only a loadable picture is checked.
    Run = RunProcess(Viewer, {"--overview", Png, Demo}, HeadlessEnvironment());
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err.toStdString();
    EXPECT_FALSE(QImage(Png).isNull());
}

TEST(OverviewE2E, UnknownTimePointIsReported)
{
    QTemporaryDir Out;
    const QString Png = Out.filePath("overview.png");
    const TProcessResult Run
        = RunProcess(Viewer, {"--overview", Png, "--time", "Day 9", Demo}, HeadlessEnvironment());
    // Exit code 1 for a bad option value, whereas an unsupported picture name gives 2.
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(Run.Err.contains("Unknown Time Point")) << Run.Err.toStdString();
    EXPECT_TRUE(Run.Err.contains("Day 28")) << Run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Png));
}

// The picture's format follows its name: a name of another kind is refused before anything runs.
TEST(OverviewE2E, ANameOfAnotherFormatIsRefused)
{
    QTemporaryDir Out;
    const QString Jpeg = Out.filePath("x.jpg");
    const TProcessResult Run = RunProcess(Viewer, {"--overview", Jpeg, Demo}, HeadlessEnvironment());
    // 2 means the name was refused before the data was read.
    EXPECT_EQ(Run.ExitCode, 2);
    EXPECT_TRUE(Run.Err.contains(".png, .svg or .pdf")) << Run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Jpeg));
}
