/*
 * Runs the program end to end the way a user would and checks its PNG output with the external
 * pngcheck tool. fmat first generates a study, quiloviewer then exports it headless, and every PNG
 * in the output tree goes to pngcheck in a single run.
 */
#include "RunProcess.h"
#include "tests/e2e/RunProcess.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The whole 500-chart study exported by the program, as a user runs it, and every file checked by
// pngcheck (chunk checksums, the zlib stream, the header and palette).
TEST(PngE2ETest, EveryFileOfAStudyExportPassesPngcheck)
{
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    // Without pngcheck the test is skipped, not failed.
    if (pngcheck.isEmpty())
        GTEST_SKIP() << "pngcheck is not installed (scripts/setup.sh installs it)";
    QTemporaryDir dir;
    const QString study = dir.filePath(QStringLiteral("study.fmat"));
    // The 500 files asserted below match 1 investigator × 20 subjects × 25 analytes; copies and
    // time points fall inside each chart.
    const TProcessResult made = RunProcess(QStringLiteral(QV_BIN_DIR "/fmat"),
        {"generate", "-o", study, "--investigators", "1", "--subjects", "20", "--analytes", "25", "--copies",
            "3", "--times", "8"},
        HeadlessEnvironment());
    // ASSERT stops here so the export never runs on a study that was not made.
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
    const QString out = dir.filePath(QStringLiteral("out"));
    const TProcessResult exported = RunProcess(
        QStringLiteral(QV_BIN_DIR "/quiloviewer"), {"--export", out, "--mean", study}, HeadlessEnvironment());
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err.toStdString();

    QStringList files;
    // The export writes into nested folders, so the search must recurse.
    QDirIterator it(out, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    ASSERT_EQ(files.size(), 500);
    // With -q, pngcheck prints only the failures, so on success the output stays empty and the
    // exit code alone decides.
    const TProcessResult check = RunProcess(pngcheck, QStringList {QStringLiteral("-q")} + files);
    EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString() << check.Err.toStdString();
}
