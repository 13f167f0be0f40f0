/*
 * Tests ExportPaths, which joins output folders with "/", turns characters a file name cannot hold
 * into "_", and checks which names may be used as a folder or file name without leaving their
 * parent folder. Printable shows NUL as \0 so a message is not cut short.
 */
#include "app/output/ExportPaths.h"
#include "app/study/ChartContent.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportPaths, TreeIsJoinedWithSlashes)
{
    EXPECT_EQ(ExportPaths::UserFolder("/out", "Lab1"), "/out/Lab1");
    EXPECT_EQ(ExportPaths::SubjectFolder("/out", "Lab1", "S1"), "/out/Lab1/S1");
    EXPECT_EQ(ExportPaths::ImagePath("/out/Lab1/S1", "IL6", "MFI"), "/out/Lab1/S1/IL6_MFI.png");
    // An empty data type still leaves the underscore before the extension.
    EXPECT_EQ(ExportPaths::ImagePath("/out/Lab1/S1", "IL6", ""), "/out/Lab1/S1/IL6_.png");
    // What a file name cannot hold becomes "_", the same way in every name made from the study's.
    EXPECT_EQ(ExportPaths::SubjectFolder("/out", "Lab/1", "S/1"), "/out/Lab_1/S_1");
    EXPECT_EQ(ExportPaths::ImageName("IL6", "pg/mL", "svg"), "IL6_pg_mL.svg");
    EXPECT_EQ(SuggestedName("IL6", "S1", "pg/mL"), "IL6_S1_pg_mL");
    EXPECT_TRUE(ExportPaths::CanNameFolder("a/b"));
    EXPECT_FALSE(ExportPaths::CanNameFolder(".."));
}

// The empty name, "." and ".." pass as file names but not as folder names. Names holding "/" or
// NUL pass as neither.
TEST(ExportPaths, NamesThatWouldLeaveTheirFolder)
{
    const QString nul(QChar(u'\0'));
    struct Row
    {
        QString name;
        bool folder, file;
    };
    const std::vector<Row> rows = {
        {"S1", true, true},
        {"a:b", true, true},
        {"..x", true, true},
        {" ", true, true},
        {"", false, true},
        {".", false, true},
        {"..", false, true},
        {"a/b", false, false},
        {"/", false, false},
        {"../up", false, false},
        {"a" + nul + "b", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(ExportPaths::IsSafeFolderName(row.name), row.folder);
        EXPECT_EQ(ExportPaths::IsSafeFileName(row.name), row.file);
    }
    // A NUL would cut a message short, so it is shown as an escape.
    EXPECT_EQ(ExportPaths::Printable("a" + nul + "b/" + nul), "a\\0b/\\0");
}

} // namespace
