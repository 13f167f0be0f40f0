#include "platform/RowDeflate.h"

#include "tests/e2e/RunProcess.h"
#include "tests/platform/StrictInflate.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <zlib.h>

namespace {

using TBytes = std::vector<std::uint8_t>;

// The bytes zlib's inflate makes of a whole zlib stream, with Expected bytes of room and one more,
// so that a longer result shows; Ok is false when zlib refuses the stream or it does not end.
struct TInflated
{
    bool Ok = false;
    TBytes Bytes;
};

TInflated Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected)
{
    TInflated result;
    result.Bytes.resize(expected + 1);
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return result;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = result.Bytes.data();
    z.avail_out = static_cast<uInt>(result.Bytes.size());
    const int status = inflate(&z, Z_FINISH);
    result.Ok = status == Z_STREAM_END && z.avail_in == 0;
    result.Bytes.resize(z.total_out);
    inflateEnd(&z);
    return result;
}

// Compresses the rows and checks that zlib and a decoder that allows nothing RFC 1951 does not
// give them back exactly; the compressed size.
std::size_t RoundTrip(const TBytes& rows, std::size_t stride, const std::string& name)
{
    TRowDeflate deflate;
    EXPECT_TRUE(deflate.Compress(rows.data(), rows.size(), stride)) << name;
    const TInflated back = Inflate(deflate.Data(), deflate.Size(), rows.size());
    EXPECT_TRUE(back.Ok) << name;
    EXPECT_TRUE(back.Bytes == rows) << name << ": " << back.Bytes.size() << " bytes back of " << rows.size();
    const TStrictInflated strict = StrictInflate(deflate.Data(), deflate.Size());
    EXPECT_EQ(strict.Error, "") << name;
    EXPECT_TRUE(strict.Bytes == rows) << name << ": " << strict.Bytes.size() << " bytes back strictly";
    return deflate.Size();
}

// Writes deflate's bits: values from the lowest bit up, Huffman codes from their highest bit.
class TBitWriter
{
public:
    void Bits(std::uint32_t Value, int Count)
    {
        for (int i = 0; i < Count; ++i)
            Bit(Value >> i & 1);
    }
    void Code(std::uint32_t Value, int Length)
    {
        for (int i = Length - 1; i >= 0; --i)
            Bit(Value >> i & 1);
    }
    TBytes Bytes() const { return fBytes; }

private:
    void Bit(std::uint32_t Value)
    {
        if (fCount % 8 == 0)
            fBytes.push_back(0);
        fBytes.back() = static_cast<std::uint8_t>(fBytes.back() | Value << (fCount % 8));
        ++fCount;
    }
    TBytes fBytes;
    int fCount = 0;
};

// A zlib stream of one fixed-code block: the literal 'a', then 258 more at distance 1 written as
// Code with Extra (5 bits for code 284, none for 285).
TBytes OneRun(int Code, std::uint32_t Extra)
{
    TBitWriter out;
    out.Bits(0x78, 8);
    out.Bits(0x01, 8);
    out.Bits(1, 1); // the last block
    out.Bits(1, 2); // fixed codes
    out.Code(0x30 + 'a', 8);
    out.Code(0xC0 + static_cast<std::uint32_t>(Code - 280), 8);
    out.Bits(Extra, Code == 284 ? 5 : 0);
    out.Code(0, 5); // distance 1
    out.Code(0, 7); // end of block
    TBytes stream = out.Bytes();
    const TBytes plain(259, 'a');
    const auto adler = static_cast<std::uint32_t>(adler32(1, plain.data(), static_cast<uInt>(plain.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back(static_cast<std::uint8_t>(adler >> shift));
    return stream;
}

// Height rows of Width indices, each after its filter byte (0), the index of pixel x of row y given.
template<typename F> TBytes Rows(std::size_t width, std::size_t height, F index)
{
    TBytes rows;
    rows.reserve((width + 1) * height);
    for (std::size_t y = 0; y < height; ++y) {
        rows.push_back(0);
        for (std::size_t x = 0; x < width; ++x)
            rows.push_back(static_cast<std::uint8_t>(index(x, y)));
    }
    return rows;
}

// Runs of one index whose lengths cover every length code, short runs thousands of times and
// long ones a few: counts that far apart give Huffman codes longer than 15 bits unless limited.
TBytes SkewedRuns()
{
    TBytes bytes;
    const int lengths[] = {4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99,
        115, 131, 163, 195, 227, 258};
    std::uint64_t a = 1, b = 1;
    for (int i = static_cast<int>(std::size(lengths)) - 1; i >= 0; --i) {
        for (std::uint64_t n = 0; n < a; ++n)
            bytes.insert(
                bytes.end(), static_cast<std::size_t>(lengths[i]), static_cast<std::uint8_t>(1 + n % 2));
        const std::uint64_t next = a + b;
        b = a;
        a = std::min<std::uint64_t>(next, 20000);
    }
    return bytes;
}

struct TCase
{
    std::string name;
    TBytes rows;
    std::size_t stride;
};

std::vector<TCase> Cases()
{
    std::mt19937 random(31);
    const auto any = [&](std::size_t, std::size_t) { return random() & 0xFF; };
    const TBytes noise = Rows(256, 1, any);
    return {
        {"no bytes", {}, 1},
        {"empty rows", TBytes(50, 0), 1},
        {"one pixel", {0, 9}, 2},
        {"all one index", Rows(300, 200, [](auto, auto) { return 3; }), 301},
        {"every index once", Rows(64, 4, [](std::size_t x, std::size_t y) { return y * 64 + x; }), 65},
        {"random indices", Rows(128, 64, any), 129},
        {"rows equal to the row above", Rows(256, 64, [&](std::size_t x, auto) { return noise[x + 1]; }),
            257},
        {"a run crossing row ends",
            Rows(100, 40,
                [&](std::size_t x, std::size_t y) { return x < 20 || x >= 80 ? 0 : (x * 7 + y) & 0xFF; }),
            101},
        {"long runs over 258", Rows(5000, 3, [](std::size_t x, auto) { return x < 4000 ? 7 : 8; }), 5001},
        {"runs of two, three and four indices",
            Rows(600, 30, [](std::size_t x, std::size_t y) { return x % (2 + y % 3) + y; }), 601},
        {"rows wider than the window", Rows(40000, 3, [](std::size_t x, auto) { return x / 5 % 5; }), 40001},
        {"many blocks of few indices below a background",
            Rows(1024, 1024, [&](auto, std::size_t y) { return y < 64 ? 0 : random() % 3; }), 1025},
        {"skewed symbol counts", SkewedRuns(), 40000},
    };
}

// The image data of a PNG file: its IDAT chunks joined; the width and colour type from its header.
struct TPngData
{
    std::size_t Width = 0;
    int ColourType = 0;
    TBytes Stream;
};

TPngData ImageData(const QByteArray& png)
{
    TPngData data;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        const auto* body = reinterpret_cast<const std::uint8_t*>(png.constData() + at + 8);
        if (type == "IHDR") {
            data.Width = qFromBigEndian<quint32>(body);
            data.ColourType = body[9];
        } else if (type == "IDAT")
            data.Stream.insert(data.Stream.end(), body, body + length);
        at += 12 + static_cast<qsizetype>(length);
    }
    return data;
}

// zlib's size at its fastest level, the size a general encoder reaches on the same bytes.
std::size_t ZlibFastestSize(const TBytes& rows)
{
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    TBytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 1), Z_OK);
    return size;
}

} // namespace

TEST(RowDeflateTest, ZlibGivesBackEveryCase)
{
    for (const TCase& k : Cases())
        RoundTrip(k.rows, k.stride, k.name);
}

// zlib takes a length of 258 written as code 284 with extra bits 31, which RFC 1951's table does not
// have; the strict decoder refuses it and takes code 285.
TEST(RowDeflateTest, TheStrictDecoderRefusesWhatZlibLetsPass)
{
    const TBytes wrong = OneRun(284, 31);
    EXPECT_TRUE(Inflate(wrong.data(), wrong.size(), 259).Ok);
    EXPECT_EQ(StrictInflate(wrong.data(), wrong.size()).Error, "length 258 written as code 284");
    const TBytes right = OneRun(285, 0);
    const TStrictInflated back = StrictInflate(right.data(), right.size());
    EXPECT_EQ(back.Error, "");
    EXPECT_TRUE(back.Bytes == TBytes(259, 'a'));
}

// A run of each length where RFC 1951's table changes code, after a literal and before bytes that
// stay literals: the one match is written with the table's code, 258 with code 285 alone.
TEST(RowDeflateTest, LengthsTakeTheCodesOfTheTable)
{
    const std::vector<std::pair<int, int>> Table = {{3, 257}, {10, 264}, {11, 265}, {12, 265}, {13, 266},
        {18, 268}, {19, 269}, {22, 269}, {23, 270}, {34, 272}, {35, 273}, {66, 276}, {67, 277}, {130, 280},
        {131, 281}, {226, 283}, {227, 284}, {257, 284}, {258, 285}};
    for (const auto& [length, code] : Table) {
        SCOPED_TRACE(length);
        TBytes bytes(static_cast<std::size_t>(length) + 1, 7);
        for (std::uint8_t tail = 20; tail < 28; ++tail)
            bytes.push_back(tail);
        TRowDeflate deflate;
        ASSERT_TRUE(deflate.Compress(bytes.data(), bytes.size(), bytes.size()));
        const TStrictInflated back = StrictInflate(deflate.Data(), deflate.Size());
        EXPECT_EQ(back.Error, "");
        EXPECT_TRUE(back.Bytes == bytes);
        ASSERT_EQ(back.Matches.size(), 1u);
        EXPECT_EQ(back.Matches[0].Length, length);
        EXPECT_EQ(back.Matches[0].Code, code);
        EXPECT_EQ(back.Matches[0].Distance, 1);
    }
}

// Rows whose first bytes are mostly literals are refused after the trial, for a general encoder;
// the same rows with a chart's background above them are not.
TEST(RowDeflateTest, RefusesRowsMadeOfLiterals)
{
    std::mt19937 random(7);
    const TBytes noise = Rows(512, 128, [&](auto, auto) { return random() & 0xFF; });
    TRowDeflate deflate;
    EXPECT_FALSE(deflate.Compress(noise.data(), noise.size(), 513));
    TBytes chart = Rows(512, 128, [](auto, auto) { return 0; });
    chart.insert(chart.end(), noise.begin(), noise.end());
    RoundTrip(chart, 513, "noise below a background");
}

// The palette charts the viewer exports, at its smallest, typical and largest size and with labels:
// their rows come back exactly, in a stream at most 10 % larger than zlib's fastest makes.
TEST(RowDeflateTest, ZlibGivesBackExportedCharts)
{
    const QString viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
    ASSERT_TRUE(QFile::exists(viewer)) << "build the quiloviewer target first";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const std::vector<QStringList> cases = {{"--size", "64"}, {"--size", "256"}, {"--size", "1024"},
        {"--size", "64", "--labels"}, {"--size", "256", "--labels"}};
    for (const QStringList& options : cases) {
        SCOPED_TRACE(options.join(' ').toStdString());
        QTemporaryDir dir;
        const TProcessResult run = RunProcess(viewer,
            QStringList {
                QStringLiteral("--export"), dir.path(), QStringLiteral("--analytes"), QStringLiteral("IL6")}
                + options + QStringList {QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat")},
            env);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        QDirIterator files(dir.path(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        int count = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const TPngData png = ImageData(file.readAll());
            // Pictures of more than 256 colours (labels add colours) are written by Qt's writer.
            if (png.ColourType != 3)
                continue;
            const std::size_t stride = png.Width + 1;
            const TInflated rows = Inflate(png.Stream.data(), png.Stream.size(), 1 << 24);
            ASSERT_TRUE(rows.Ok) << file.fileName().toStdString();
            ASSERT_EQ(rows.Bytes.size() % stride, 0u);
            const std::string name = file.fileName().toStdString();
            EXPECT_LE(static_cast<double>(RoundTrip(rows.Bytes, stride, name)),
                1.1 * static_cast<double>(ZlibFastestSize(rows.Bytes)))
                << name;
            ++count;
        }
        EXPECT_GT(count, 0);
    }
}
