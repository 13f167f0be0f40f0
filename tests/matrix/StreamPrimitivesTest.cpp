/*
 * Tests the stream primitives over in-memory QBuffers. ReadInteger takes up to four little-endian
 * bytes and throws EStreamError when none remain. ReadString reads a 32-bit length and then that
 * many UTF-16 units. WriteInteger and WriteString lay out the same format. Each read case checks
 * both the value and how far the read position moved.
 */
#include "matrix/stream/StreamPrimitives.h"
#include "matrix/Errors.h"
#include "tests/matrix/FileBuilder.h"
#include "tests/matrix/QtPrinters.h"
#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// A read stops after four bytes, so the fifth byte of 0102030405 stays unread; shorter input fills
// the high bytes with zero, so ff alone gives 255, not -1.
TEST(StreamPrimitives, IntegerReadsUpToFourBytesLittleEndian)
{
    struct TCase
    {
        QByteArray Bytes;
        qint32 Expected;
        qint64 PosAfter;
    };
    const std::vector<TCase> Cases = {
        {QByteArray::fromHex("01000000"), 1, 4},
        {QByteArray::fromHex("feffffff"), -2, 4},
        {QByteArray::fromHex("0102030405"), 0x04030201, 4},
        {QByteArray::fromHex("ff"), 0xff, 1},
        {QByteArray::fromHex("ffff"), 0xffff, 2},
        {QByteArray::fromHex("ffffff"), 0xffffff, 3},
    };
    // Taken by value because QBuffer needs a non-const QByteArray and Cases is const.
    for (TCase Case : Cases) {
        QBuffer Buffer(&Case.Bytes);
        Buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(ReadInteger(Buffer), Case.Expected) << Case.Bytes.toHex().constData();
        EXPECT_EQ(Buffer.pos(), Case.PosAfter);
    }
}

TEST(StreamPrimitives, IntegerAtTheEndIsAReadError)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    try {
        ReadInteger(Buffer);
        FAIL() << "no error";
    } catch (const EStreamError& Error) {
        EXPECT_STREQ(Error.what(), "Stream Read Error");
    }
}

// The length is cut to the whole two-byte units left: 1000 with 6 bytes left gives abc at 4 + 6 =
// 10, and with 7 the odd byte stays unread. A length of zero or less, or no data, gives an empty
// string. The emoji is a surrogate pair, so s, emoji and S take 4 units: 4 + 8 = 12.
TEST(StreamPrimitives, StringLengthIsCutToTheWholeUnitsLeft)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QString Expected;
        qint64 PosAfter;
    };
    const std::vector<TCase> Cases = {
        {"exact", TFileBuilder().Str(u"S1"_qs).Data, u"S1"_qs, 8},
        {"1000 with 6 bytes left", TFileBuilder().Int(1000).Data + QByteArray("a\0b\0c\0", 6), u"abc"_qs, 10},
        {"1000 with 7 bytes left", TFileBuilder().Int(1000).Data + QByteArray("a\0b\0c\0d", 7), u"abc"_qs,
            10},
        {"zero", TFileBuilder().Int(0).Data + "xx", QString(), 4},
        {"negative", TFileBuilder().Int(-5).Data + "xx", QString(), 4},
        {"nothing", QByteArray(), QString(), 0},
        {"partial length", QByteArray::fromHex("02"), QString(), 1},
        {"length only", TFileBuilder().Int(3).Data, QString(), 4},
        {"non-BMP and case", TFileBuilder().Str(u"s\U0001F600S"_qs).Data, u"s\U0001F600S"_qs, 12},
    };
    for (TCase Case : Cases) {
        QBuffer Buffer(&Case.Bytes);
        Buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(ReadString(Buffer), Case.Expected) << Case.Name;
        EXPECT_EQ(Buffer.pos(), Case.PosAfter) << Case.Name;
    }
}

// The empty string still writes its zero length and nothing after it.
TEST(StreamPrimitives, WritesLengthThenUtf16LittleEndian)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    WriteInteger(Buffer, -2);
    WriteString(Buffer, u"U\u00e9"_qs);
    WriteString(Buffer, QString());
    EXPECT_EQ(Bytes.toHex(),
        "feffffff"
        "02000000"
        "5500e900"
        "00000000");
}

} // namespace
