/*
 * Checks that a raw table and the study fmat imports from it give the same result. The demo table
 * is imported once, then exported as PNG and as SVG both from the table and from the study, and
 * the two trees must match file by file and byte by byte. A report is also built straight from the
 * table. A malformed table must fail with its file and line named, and write no output folder.
 */
#include "tests/e2e/RunProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Fmat = QStringLiteral(QV_BIN_DIR "/fmat");
const QString DemoTable = QStringLiteral(QV_SOURCE_DIR "/examples/demo.tsv");

// Every file below Dir, relative to it, with its bytes.
QMap<QString, QByteArray> Contents(const QString& Dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(Dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // EXPECT, not ASSERT: gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Paths are stored relative to Dir, so trees under different roots still compare equal.
        files.insert(QDir(Dir).relativeFilePath(file.fileName()), file.readAll());
    }
    return files;
}

TEST(TableE2E, ATableExportsTheTreeOfTheStudyImportMakesOfIt)
{
    QTemporaryDir dir;
    const QString study = dir.filePath("demo.fmat");
    const TProcessResult imported
        = RunProcess(Fmat, {"import", DemoTable, "-o", study}, HeadlessEnvironment());
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err.toStdString();
    for (const QString& format : {QStringLiteral("png"), QStringLiteral("svg")}) {
        const QString fromTable = dir.filePath("table-" + format);
        const QString fromStudy = dir.filePath("study-" + format);
        for (const auto& [out, input] : {std::pair(fromTable, DemoTable), std::pair(fromStudy, study)}) {
            const TProcessResult run = RunProcess(Viewer,
                {"--export", out, "--format", format, "--data-type", "MFI", input}, HeadlessEnvironment());
            ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        }
        const QMap<QString, QByteArray> expected = Contents(fromStudy);
        // Stops two empty trees, such as from an export that wrote nothing, from passing as equal.
        EXPECT_GT(expected.size(), 10);
        EXPECT_EQ(Contents(fromTable), expected) << format.toStdString();
    }

    const QString report = dir.filePath("report.pdf");
    const TProcessResult run = RunProcess(Viewer, {"--report", report, DemoTable}, HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // Only checks that the report is a real file; it does not look inside.
    EXPECT_TRUE(QFile(report).size() > 1000);
}

TEST(TableE2E, ABadTableNamesTheLine)
{
    QTemporaryDir dir;
    QFile table(dir.filePath("bad.csv"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("investigator,subject,data_type,analyte,copy,time,y,sigma,count\nU,S,M,A,R,T,1,2,3\nU,S,M,A,"
                "R,T,x,2,3\n");
    table.close();
    const TProcessResult run
        = RunProcess(Viewer, {"--export", dir.filePath("out"), table.fileName()}, HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("bad.csv, line 3: malformed number \"x\" in column y"))
        << run.Err.toStdString();
    // A failed export must not leave a partly written output folder behind.
    EXPECT_FALSE(QDir(dir.filePath("out")).exists());
}

} // namespace
