/*
 * Tests the synthetic study generator through TFeatureMatrix. The same TStudyShape must give
 * byte-identical saved files, and another Seed a different one. The list getters must show the
 * requested dimensions and names. PointCount must multiply the six dimensions, saturating instead
 * of overflowing. Save serialises with SaveToStream, so whole studies compare as bytes.
 */
#include "matrix/StudyGenerator.h"
#include "matrix/FeatureMatrix.h"
#include "tests/matrix/QtPrinters.h"
#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray Save(const TFeatureMatrix& Matrix)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Matrix.SaveToStream(Buffer);
    return Bytes;
}

QByteArray Generate(const TStudyShape& Shape)
{
    TFeatureMatrix Matrix;
    GenerateStudy(Shape, Matrix);
    return Save(Matrix);
}

TEST(StudyGenerator, SameSeedSameStudy)
{
    TStudyShape Shape;
    EXPECT_EQ(Generate(Shape), Generate(Shape));
    TStudyShape Other = Shape;
    Other.Seed = 2;
    EXPECT_NE(Generate(Shape), Generate(Other));
}

TEST(StudyGenerator, ShapeAndPlausibleValues)
{
    TStudyShape Shape;
    Shape.Investigators = 3;
    Shape.Subjects = 11;
    Shape.DataTypes = 4;
    Shape.Analytes = 18;
    Shape.Copies = 2;
    Shape.Times = 9;
    TFeatureMatrix Matrix;
    GenerateStudy(Shape, Matrix);

    QStringList List;
    Matrix.GetUserList(List);
    EXPECT_EQ(List, QStringList({"Alvarez", "Brandt", "Chen"}));
    Matrix.GetSubjectList(List, "Chen");
    EXPECT_EQ(List.size(), 11);
    EXPECT_EQ(List.back(), "S11");
    Matrix.GetModeList(List);
    EXPECT_EQ(List, QStringList({"MFI", "Concentration", "Net MFI", "Log2 MFI"}));
    EXPECT_EQ(Matrix.AnalyteCount(), 18);
    Matrix.GetCopyList(List, "Alvarez");
    EXPECT_EQ(List, QStringList({"1", "2"}));
    Matrix.GetTimeList(List, "Brandt");
    EXPECT_EQ(List,
        QStringList(
            {"Baseline", "Day 1", "Day 3", "Day 7", "Day 14", "Day 28", "Day 42", "Day 56", "Day 84"}));
    // 3 x 11 x 4 x 18 x 2 x 9 = 42768 points.
    EXPECT_EQ(Shape.PointCount(), 3 * 11 * 4 * 18 * 2 * 9);

    qint64 Points = 0;
    // Only the MFI data type is walked, one of the four, hence Points x 4 below.
    for (const auto& User : Matrix)
        for (const auto& Sub : User.Value)
            for (const auto& Analyte : Sub.Value.At("MFI"))
                for (const auto& Rep : Analyte.Value)
                    for (const auto& [Time, Point] : Rep.Value) {
                        ++Points;
                        // ASSERT leaves the test at the first implausible point instead of
                        // reporting every one.
                        ASSERT_GT(Point.Y, 0);
                        ASSERT_LT(Point.Y, 1e6);
                        ASSERT_GT(Point.Sigma, 0);
                        ASSERT_LT(Point.Sigma, Point.Y);
                        ASSERT_GE(Point.Count, 35);
                    }
    EXPECT_EQ(Points * 4, Shape.PointCount());
}

// 100000 to the sixth power is 1e30, beyond qint64's top of about 9.2e18, so the count clamps to
// the maximum; a single zero dimension still gives 0.
TEST(StudyGenerator, PointCountSaturates)
{
    TStudyShape Shape;
    Shape.Investigators = Shape.Subjects = Shape.DataTypes = Shape.Analytes = Shape.Copies = Shape.Times
        = 100000;
    EXPECT_EQ(Shape.PointCount(), std::numeric_limits<qint64>::max());
    Shape.Times = 0;
    EXPECT_EQ(Shape.PointCount(), 0);
}

} // namespace
