/*
 * Checks that WriteFileAtomically and TBitmap::SaveToFile either leave the complete new content
 * or, on failure, throw with a readable reason and leave the folder as it was. ErrorOf turns a
 * throwing call into its message text, and ReadAll reads a file back for comparison. The full-disk
 * test runs on a TSmallFileSystem and is skipped when the platform cannot provide one.
 */
#include "platform/AtomicFile.h"
#include "platform/Bitmap.h"
#include "tests/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to "".
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The error text of Write, or "" when it succeeded.
template<class Write> std::string ErrorOf(Write&& write)
{
    // Only errors derived from std::exception are turned into text; any other exception escapes
    // and fails the test.
    try {
        write();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

TEST(AtomicFileTest, WritesAndReplacesTheWholeFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.bin");
    WriteFileAtomically(file, "first content");
    EXPECT_EQ(ReadAll(file), "first content");
    WriteFileAtomically(file, "2nd");
    EXPECT_EQ(ReadAll(file), "2nd");
    // Only a.bin may be left in the folder: no temporary or leftover file from either write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"a.bin"});

    const std::string error = ErrorOf([&] { WriteFileAtomically(dir.filePath("missing/a.bin"), "x"); });
    // rfind at position 0 returns 0 only when the message starts with this prefix; the system's
    // reason that follows is not pinned.
    EXPECT_EQ(
        error.rfind("Cannot create file \"" + dir.filePath("missing/a.bin").toStdString() + "\". ", 0), 0)
        << error;
}

// On a full file system the failure is raised with the system's reason, nothing is left under the
// new name, and a file that was there before keeps its content.
TEST(AtomicFileTest, AFullFileSystemLeavesNoPartialFile)
{
    TSmallFileSystem small(64);
    // The text Unavailable returns becomes the skip reason.
    if (!small.Unavailable().isEmpty())
        GTEST_SKIP() << small.Unavailable().toStdString();
    WriteFileAtomically(small.FilePath("kept.bin"), QByteArray(1000, 'k'));
    // 49152 bytes; big + big doubles it, and a single big is written successfully at the end.
    const QByteArray big(48 * 1024, 'b');

    const std::string fresh = ErrorOf([&] { WriteFileAtomically(small.FilePath("big.bin"), big + big); });
    EXPECT_NE(fresh.find("Cannot create file \"" + small.FilePath("big.bin").toStdString() + "\". "),
        std::string::npos)
        << fresh;
    EXPECT_NE(fresh.find(std::strerror(ENOSPC)), std::string::npos) << fresh;
    EXPECT_FALSE(QFile::exists(small.FilePath("big.bin")));

    // Replacing an existing file fails the same way, and the 1000 bytes already there must
    // survive.
    const std::string replaced = ErrorOf([&] { WriteFileAtomically(small.FilePath("kept.bin"), big + big); });
    EXPECT_NE(replaced.find(std::strerror(ENOSPC)), std::string::npos) << replaced;
    EXPECT_EQ(ReadAll(small.FilePath("kept.bin")), QByteArray(1000, 'k'));

    // Pictures go the same way; the space a failed write took is free again.
    EXPECT_EQ(QDir(small.Path()).entryList(QDir::Files), QStringList {"kept.bin"});
    TBitmap picture(256, 256);
    // A fixed seed makes the same picture on every run; random opaque colours leave the PNG
    // encoder little to compress.
    std::mt19937 noise(7);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y)
            picture.SetPixel(x, y, 0xFF000000u | static_cast<TAlphaColor>(noise() & 0xFFFFFFu));
    const std::string image = ErrorOf([&] { picture.SaveToFile(small.FilePath("noise.png")); });
    EXPECT_NE(image.find(std::strerror(ENOSPC)), std::string::npos) << image;
    EXPECT_EQ(QDir(small.Path()).entryList(QDir::Files), QStringList {"kept.bin"});
    // That this write fits shows the space taken by the failed writes was released.
    WriteFileAtomically(small.FilePath("fits.bin"), big);
    EXPECT_EQ(ReadAll(small.FilePath("fits.bin")), big);
}

} // namespace
