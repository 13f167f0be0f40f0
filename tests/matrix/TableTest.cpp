/*
 * Tests the table layer: TableText escaping and number text, TTableRecords splitting tab- or
 * comma-separated text into records, and the DumpTable and ImportTable round trip of a
 * TFeatureMatrix. Parse errors throw ETableError, whose message starts with the line it names.
 * Matrices are compared by saving both with SaveToStream and comparing the bytes.
 */
#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/table/TableDump.h"
#include "matrix/table/TableError.h"
#include "matrix/table/TableImport.h"
#include "matrix/table/TableRecords.h"
#include "matrix/table/TableText.h"
#include "tests/matrix/QtPrinters.h"
#include <QBuffer>
#include <QRandomGenerator>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace TableText;

// Tab, line feed, carriage return and backslash become two-character sequences, while quotes,
// commas and non-ASCII pass unchanged. A literal backslash-t escapes to four characters, so it
// never reads back as a tab. A lone backslash or an unknown letter, uppercase T included, does not
// unescape.
TEST(TableText, EscapeAndUnescape)
{
    const std::vector<std::pair<QString, QString>> Cases = {
        {"plain", "plain"},
        {"a\tb", "a\\tb"},
        {"line\nbreak\r", "line\\nbreak\\r"},
        {"back\\slash", "back\\\\slash"},
        {"\\t", "\\\\t"},
        {"", ""},
        {u"caf\u00e9, \"quoted\""_qs, u"caf\u00e9, \"quoted\""_qs},
    };
    for (const auto& [Name, Escaped] : Cases) {
        EXPECT_EQ(Escape(Name), Escaped);
        EXPECT_EQ(Unescape(Escaped), Name);
    }
    for (const QString Bad : {"\\", "a\\", "\\x", "\\T", "\\0"})
        EXPECT_EQ(Unescape(Bad), std::nullopt) << Bad.toStdString();
}

// FormatFloat must give the shortest text that reads back to the same bits. That keeps the sign of
// zero and of NaN, and a NaN with another bit pattern is written with that pattern in hex.
TEST(TableText, FloatsAreShortestAndExact)
{
    const std::vector<std::pair<float, QByteArray>> Cases = {
        {1.0f, "1"},
        {0.1f, "0.1"},
        {52.31568f, "52.31568"},
        {-0.0f, "-0"},
        {1e-45f, "1e-45"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::bit_cast<float>(0x7fc00000u), "nan"},
        {std::bit_cast<float>(0xffc00000u), "-nan"},
        {std::bit_cast<float>(0x7f800001u), "nan(0x7f800001)"},
    };
    for (const auto& [Value, Text] : Cases) {
        EXPECT_EQ(FormatFloat(Value), Text);
        const std::optional<float> Back = ParseFloat(Text);
        ASSERT_TRUE(Back) << Text.constData();
        EXPECT_EQ(std::bit_cast<quint32>(*Back), std::bit_cast<quint32>(Value)) << Text.constData();
    }
    // A fixed seed makes the 20000 random bit patterns the same on every run; each must survive
    // the round trip.
    QRandomGenerator Random(11);
    for (int Round = 0; Round < 20000; ++Round) {
        const quint32 Bits = Random.generate();
        const std::optional<float> Back = ParseFloat(FormatFloat(std::bit_cast<float>(Bits)));
        ASSERT_TRUE(Back) << Bits;
        ASSERT_EQ(std::bit_cast<quint32>(*Back), Bits);
    }
}

TEST(TableText, MalformedNumbers)
{
    // Number text must be exact: no surrounding spaces, plus sign, trailing text, hex, doubled
    // sign, or value beyond float range such as 1e50.
    for (const char* Text : {"", " 1", "1 ", "+1", "1.5x", "0x10", "1e50", "nan(0x1)", "nan(0xzz)", "--1"})
        EXPECT_EQ(ParseFloat(Text), std::nullopt) << Text;
    // Integers cover the whole qint32 range; 2147483648, one past its top, is refused.
    const std::vector<std::pair<const char*, std::optional<qint32>>> Integers = {
        {"0", 0},
        {"-2147483648", std::numeric_limits<qint32>::min()},
        {"2147483647", std::numeric_limits<qint32>::max()},
        {"2147483648", std::nullopt},
        {"1.0", std::nullopt},
        {"", std::nullopt},
        {"+3", std::nullopt},
        {"3 ", std::nullopt},
    };
    for (const auto& [Text, Value] : Integers)
        EXPECT_EQ(ParseInteger(Text), Value) << Text;
}

// Each case: text, the records expected, or the line an error must name.
struct TRecordsCase
{
    QByteArray Text;
    std::vector<QStringList> Records;
    // 0 means the text must read to its end without error; otherwise, the line number the
    // ETableError must name.
    qsizetype ErrorLine = 0;
};

// DetectFormat chooses the separator from the text itself. On an error only the line number is
// checked: the expected message is rebuilt as line N: plus whatever the error says after its first
// colon and space.
void CheckRecords(const TRecordsCase& Case)
{
    TTableRecords Records(Case.Text, TTableRecords::DetectFormat(Case.Text));
    std::vector<QStringList> Read;
    QStringList Fields;
    try {
        while (Records.Next(Fields))
            Read.push_back(Fields);
        EXPECT_EQ(Case.ErrorLine, 0) << Case.Text.constData();
        EXPECT_EQ(Read, Case.Records) << Case.Text.constData();
    } catch (const ETableError& Error) {
        EXPECT_EQ(Error.what(),
            QStringLiteral("line %1: ").arg(Case.ErrorLine).toStdString()
                + (std::strchr(Error.what(), ':') + 2))
            << Case.Text.constData();
        EXPECT_NE(Case.ErrorLine, 0) << Error.what();
    }
}

// Tab-separated: CRLF and blank lines are skipped, escapes are decoded, a UTF-8 byte order mark is
// dropped, and a trailing tab gives an empty last field. Commas and quotes are plain text here.
TEST(TableRecords, TabSeparated)
{
    const std::vector<TRecordsCase> Cases = {
        {"a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {"a\tb\r\n\r\n\nc\t\\t\\n\\\\\r\n", {{"a", "b"}, {"c", "\t\n\\"}}},
        {"\xEF\xBB\xBFh\tx\nv\t\n", {{"h", "x"}, {"v", ""}}},
        {"a\tb\nq\t\\x\n", {{"a", "b"}}, 2},
        {u"\u00e9\t,\"\n"_qs.toUtf8(), {{u"\u00e9"_qs, ",\""}}},
    };
    for (const TRecordsCase& Case : Cases)
        CheckRecords(Case);
}

TEST(TableRecords, CommaSeparatedWithQuotes)
{
    const std::vector<TRecordsCase> Cases = {
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n", {{"a", "b"}, {"x,y", "say \"hi\""}}},
        {"h\n\"two\nlines\",z\nnext,1\n", {{"h"}, {"two\nlines", "z"}, {"next", "1"}}},
        {"h\n,\n\"\",\"\"\n", {{"h"}, {"", ""}, {"", ""}}},
        {"h\nab\"c,d\n", {{"h"}}, 2},
        {"h\n\"open\nstill open", {{"h"}}, 2},
        {"h\n\"a\"b,c\n", {{"h"}}, 2},
        {"h\n\"multi\nline\" x\n", {{"h"}}, 3},
    };
    for (const TRecordsCase& Case : Cases)
        CheckRecords(Case);
}

QByteArray Dump(const TFeatureMatrix& Matrix)
{
    QByteArray Text;
    QBuffer Buffer(&Text);
    Buffer.open(QIODevice::WriteOnly);
    DumpTable(Matrix, Buffer);
    return Text;
}

QByteArray Save(const TFeatureMatrix& Matrix)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Matrix.SaveToStream(Buffer);
    return Bytes;
}

// Names with tabs, line breaks and backslashes must come back, and so must -0, the smallest
// subnormal, a negative count and NaN. Times keep the order they were added in, Day 1 before
// Baseline. Only the start of the dump is checked.
TEST(TableImport, DumpThenImportGivesTheSameFile)
{
    TFeatureMatrix Matrix;
    Matrix.FindOrAddReplicate("Chen", "S10", "MFI", "IL6", "1").Add("Day 1", {52.31568f, 5.9f, 98});
    Matrix.FindOrAddReplicate("Chen", "S2", "MFI", "IL6", "1").Add("Baseline", {-0.0f, 1e-45f, -4});
    Matrix.FindOrAddReplicate("a\tb", "line\nbreak", "back\\slash", "", "r\r")
        .Add(u"\u00e9"_qs, {std::nanf(""), 0, 0});
    Matrix.FindOrAddReplicate("Chen", "S10", "MFI", "IL6", "1").Add("Baseline", {1, 2, 3});
    const QByteArray Text = Dump(Matrix);
    EXPECT_TRUE(Text.startsWith("investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n"
                                "Chen\tS10\tMFI\tIL6\t1\tDay 1\t52.31568\t5.9\t98\n"
                                "Chen\tS10\tMFI\tIL6\t1\tBaseline\t1\t2\t3\n"
                                "Chen\tS2\tMFI\tIL6\t1\tBaseline\t-0\t1e-45\t-4\n"
                                "a\\tb\tline\\nbreak\tback\\\\slash\t\tr\\r\t"))
        << Text.constData();

    TFeatureMatrix Imported;
    ImportTable(Text, Imported);
    EXPECT_EQ(Save(Imported), Save(Matrix));
}

// Quoted fields carry a comma in the name and doubled quotes in the time.
TEST(TableImport, CommaSeparatedInput)
{
    const QByteArray Text = "investigator,subject,data_type,analyte,copy,time,y,sigma,count\r\n"
                            "\"Chen, L.\",S1,MFI,IL6,1,Day 1,2.5,0.5,40\r\n"
                            "\"Chen, L.\",S1,MFI,IL6,1,\"Day \"\"3\"\"\",3,0.25,41\r\n";
    TFeatureMatrix Matrix;
    ImportTable(Text, Matrix);
    EXPECT_EQ(Matrix.GetPoint("Chen, L.", "S1", "MFI", "IL6", "1", "Day 1"), (TDataPoint {2.5f, 0.5f, 40}));
    EXPECT_EQ(Matrix.GetPoint("Chen, L.", "S1", "MFI", "IL6", "1", "Day \"3\""), (TDataPoint {3, 0.25f, 41}));
}

TEST(TableImport, ErrorsNameTheLine)
{
    const QByteArray Header = "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n";
    const QByteArray Good = "U\tS\tM\tA\tR\tT\t1\t2\t3\n";
    const std::vector<std::pair<QByteArray, std::string>> Cases = {
        {"",
            "line 1: the header must name the columns investigator subject data_type analyte copy time y "
            "sigma count"},
        {"investigator\tsubject\n",
            "line 1: the header must name the columns investigator subject data_type analyte "
            "copy time y sigma count"},
        {Header + Good + "\n" + Good, "line 4: repeated point"},
        {Header + "U\tS\tM\tA\tR\tT\t1\t2\n", "line 2: expected 9 columns, found 8"},
        {Header + "U\tS\tM\tA\tR\tT\t1\t2\t3\t4\n", "line 2: expected 9 columns, found 10"},
        {Header + Good + "U\tS\tM\tA\tR\tT2\tone\t2\t3\n", "line 3: malformed number \"one\" in column y"},
        {Header + "U\tS\tM\tA\tR\tT\t1\t2\t3.0\n", "line 2: malformed number \"3.0\" in column count"},
        {Header + "U\tS\tM\tA\tR\tT\t1\t\t3\n", "line 2: malformed number \"\" in column sigma"},
        {Header + "U\\q\tS\tM\tA\tR\tT\t1\t2\t3\n", "line 2: malformed escape sequence"},
    };
    for (const auto& [Text, Message] : Cases) {
        TFeatureMatrix Matrix;
        try {
            ImportTable(Text, Matrix);
            ADD_FAILURE() << Message;
        } catch (const ETableError& Error) {
            EXPECT_EQ(Error.what(), Message);
        }
    }
}

} // namespace
