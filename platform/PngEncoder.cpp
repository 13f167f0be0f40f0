#include "platform/PngEncoder.h"

#include "platform/RowDeflate.h"

#include <QBuffer>
#include <QImageWriter>
#include <QList>
#include <array>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <stdexcept>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// libdeflate's level for palette rows that are not made of runs and repeated rows: the cheapest
// that compresses.
constexpr int DeflateLevel = 1;
// The most bytes one IDAT chunk carries; PNG allows 2^31 - 1.
constexpr std::size_t MaxChunk = std::size_t(1) << 30;
// The most bytes of scratch memory a thread keeps between pictures (a 1024 x 1024 chart needs 1 MB).
constexpr std::size_t MaxKeptScratch = std::size_t(8) << 20;

// Memory a thread reuses from picture to picture for the rows and the compressed data, so that
// each chart does not allocate and clear them again. Its content is undefined when taken.
class TScratch
{
public:
    uchar* Take(std::size_t size)
    {
        if (size > fSize) {
            fData.reset();
            fData.reset(new uchar[size]);
            fSize = size;
        }
        return fData.get();
    }
    void Trim()
    {
        if (fSize > MaxKeptScratch) {
            fData.reset();
            fSize = 0;
        }
    }

private:
    std::unique_ptr<uchar[]> fData;
    std::size_t fSize = 0;
};

// The thread's scratch memory, trimmed when the picture is done.
struct TScratchUse
{
    TScratchUse()
    {
        thread_local TScratch rows, data;
        Rows = &rows;
        Data = &data;
    }
    ~TScratchUse()
    {
        Rows->Trim();
        Data->Trim();
    }
    TScratchUse(const TScratchUse&) = delete;
    TScratchUse& operator=(const TScratchUse&) = delete;
    TScratch* Rows;
    TScratch* Data;
};

// What IndexOf gives for a colour that cannot be in the palette.
constexpr int TooMany = -1;
constexpr int NotOpaque = -2;

// The colours of an opaque picture, numbered in order of appearance, as long as there are at
// most 256 of them. Open addressing with a one-entry cache: pictures are mostly runs of one colour.
// Only opaque colours are taken in, so every pixel is checked for opacity on the way.
class TPalette
{
public:
    // The index of the colour; TooMany once the picture has more than 256 colours, NotOpaque for a
    // colour that is not opaque.
    int IndexOf(QRgb c)
    {
        if (c == fLast)
            return fLastIndex;
        std::size_t slot = ((c * 2654435761u) >> 22) & (Slots - 1);
        while (fKeys[slot] != Empty) {
            if (fKeys[slot] == c)
                return Remember(c, fValues[slot]);
            slot = (slot + 1) & (Slots - 1);
        }
        if (qAlpha(c) != 255)
            return NotOpaque;
        if (Colours.size() == 256)
            return TooMany;
        fKeys[slot] = c;
        fValues[slot] = static_cast<int>(Colours.size());
        Colours.push_back(c);
        return Remember(c, fValues[slot]);
    }

    QList<QRgb> Colours;

private:
    static constexpr std::size_t Slots = 1024;
    // Opaque colours have alpha 255, so a transparent key never collides with one.
    static constexpr QRgb Empty = 0;

    int Remember(QRgb c, int index)
    {
        fLast = c;
        fLastIndex = index;
        return index;
    }

    std::array<QRgb, Slots> fKeys {};
    std::array<int, Slots> fValues {};
    // The empty colour is transparent, which is what the cache answers for it.
    QRgb fLast = Empty;
    int fLastIndex = NotOpaque;
};

enum class TReduction {
    Done,
    Translucent,
    TooManyColours
};

TReduction Failure(int index)
{
    return index == NotOpaque ? TReduction::Translucent : TReduction::TooManyColours;
}

// The end of the run of colour c that starts at x.
int RunEnd(const QRgb* line, int x, int width, QRgb c)
{
    int end = x + 1;
#if defined(__SSE2__)
    // Four pixels at a time: the background, axes and bars are long runs.
    const __m128i want = _mm_set1_epi32(static_cast<int>(c));
    while (end + 4 <= width) {
        const __m128i got = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + end));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(got, want));
        if (same != 0xFFFF)
            return end + __builtin_ctz(static_cast<unsigned>(~same & 0xFFFF)) / 4;
        end += 4;
    }
#endif
    while (end < width && line[end] == c)
        ++end;
    return end;
}

// Writes the palette index of every pixel of one row; each run of one colour is looked up once
// and filled at once, as charts are mostly such runs.
TReduction ReduceRow(const QRgb* line, int width, TPalette& palette, uchar* out)
{
    for (int x = 0; x < width;) {
        const QRgb c = line[x];
        const int i = palette.IndexOf(c);
        if (i < 0)
            return Failure(i);
        const int end = RunEnd(line, x, width, c);
        // Anti-aliased edges are runs of a pixel or two, too short for a call of memset.
        if (end - x <= 8) {
            for (; x < end; ++x)
                out[x] = static_cast<uchar>(i);
        } else {
            std::memset(out + x, i, static_cast<std::size_t>(end - x));
            x = end;
        }
    }
    return TReduction::Done;
}

// Writes the palette indices of pixels one by one.
TReduction ReducePixels(const QRgb* line, int from, int to, TPalette& palette, uchar* out)
{
    for (int x = from; x < to; ++x) {
        const int i = palette.IndexOf(line[x]);
        if (i < 0)
            return Failure(i);
        out[x] = static_cast<uchar>(i);
    }
    return TReduction::Done;
}

#if defined(__SSE2__)
__m128i Load(const QRgb* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Whether the sixteen pixels at Line equal those at Above.
bool SameSixteen(const QRgb* line, const QRgb* above)
{
    const __m128i a = _mm_and_si128(
        _mm_cmpeq_epi32(Load(line), Load(above)), _mm_cmpeq_epi32(Load(line + 4), Load(above + 4)));
    const __m128i b = _mm_and_si128(
        _mm_cmpeq_epi32(Load(line + 8), Load(above + 8)), _mm_cmpeq_epi32(Load(line + 12), Load(above + 12)));
    return _mm_movemask_epi8(_mm_and_si128(a, b)) == 0xFFFF;
}

// The indices of the four pixels at x: those of the row above when they repeat it, one look-up
// when they are one colour, else one look-up each.
TReduction ReduceFour(
    const QRgb* line, const QRgb* above, const uchar* aboveOut, int x, TPalette& palette, uchar* out)
{
    const __m128i got = Load(line + x);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(got, Load(above + x))) == 0xFFFF) {
        std::memcpy(out + x, aboveOut + x, 4);
        return TReduction::Done;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(got, _mm_set1_epi32(static_cast<int>(line[x])))) == 0xFFFF) {
        const int i = palette.IndexOf(line[x]);
        if (i < 0)
            return Failure(i);
        std::memset(out + x, i, 4);
        return TReduction::Done;
    }
    return ReducePixels(line, x, x + 4, palette, out);
}
#endif

// Writes the palette indices of a row below another (Above, whose indices are AboveOut). A row of
// a chart mostly repeats the one above but for a few pixels (a slanted line, a letter), so blocks
// of pixels that equal the row above take its indices at once; the others are looked up.
TReduction ReduceRowBelow(
    const QRgb* line, const QRgb* above, const uchar* aboveOut, int width, TPalette& palette, uchar* out)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= width; x += 16) {
        if (SameSixteen(line + x, above + x)) {
            std::memcpy(out + x, aboveOut + x, 16);
            continue;
        }
        for (int four = x; four < x + 16; four += 4)
            if (const TReduction r = ReduceFour(line, above, aboveOut, four, palette, out);
                r != TReduction::Done)
                return r;
    }
    for (; x + 4 <= width; x += 4)
        if (const TReduction r = ReduceFour(line, above, aboveOut, x, palette, out); r != TReduction::Done)
            return r;
#endif
    return ReducePixels(line, x, width, palette, out);
}

// The rows of the PNG's image data, each a filter byte (none: on charts the filter that takes the
// row above gives 15 % larger files for the same work) and one index per pixel, with the palette they index.
// Image is 32 bits per pixel; for opaque pixels premultiplied and straight colours agree.
// Rows holds (width + 1) x height bytes.
TReduction ReduceToPalette(const QImage& image, QList<QRgb>& colours, uchar* rows)
{
    const int w = image.width(), h = image.height();
    const std::size_t stride = static_cast<std::size_t>(w) + 1;
    TPalette palette;
    const QRgb* previous = nullptr;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* row = rows + stride * static_cast<std::size_t>(y);
        row[0] = 0;
        // Charts repeat whole rows (background, vertical lines): those copy the row above.
        TReduction r = TReduction::Done;
        if (!previous)
            r = ReduceRow(line, w, palette, row + 1);
        else if (std::memcmp(line, previous, static_cast<std::size_t>(w) * sizeof(QRgb)) == 0)
            std::memcpy(row + 1, row + 1 - stride, static_cast<std::size_t>(w));
        else
            r = ReduceRowBelow(line, previous, row + 1 - stride, w, palette, row + 1);
        if (r != TReduction::Done)
            return r;
        previous = line;
    }
    colours = palette.Colours;
    return TReduction::Done;
}

void PutU32(QByteArray& out, quint32 v)
{
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
        static_cast<char>(v)};
    out.append(bytes, 4);
}

void PutChunk(QByteArray& out, const char* type, const uchar* data, std::size_t size)
{
    PutU32(out, static_cast<quint32>(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    if (size > 0)
        out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PutU32(out, libdeflate_crc32(0, out.constData() + start, 4 + size));
}

struct TFreeCompressor
{
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One compressor per thread: making one costs more than compressing a chart.
libdeflate_compressor& Compressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, TFreeCompressor> compressor(
        libdeflate_alloc_compressor(DeflateLevel));
    if (!compressor)
        throw std::runtime_error("Out of memory");
    return *compressor;
}

struct TDeflated
{
    const uchar* Data;
    std::size_t Size;
};

// The zlib stream of the rows (Stride bytes each), in the thread's memory. Rows made of runs and
// rows repeating the one above (charts) go through the row encoder, which does only the matching
// they need; others, which it refuses after a trial, through libdeflate, which is faster on them.
TDeflated Deflate(const uchar* rows, std::size_t size, std::size_t stride, TScratch& Out)
{
    thread_local TRowDeflate deflate;
    if (deflate.Compress(rows, size, stride))
        return {deflate.Data(), deflate.Size()};
    libdeflate_compressor& compressor = Compressor();
    const std::size_t bound = libdeflate_zlib_compress_bound(&compressor, size);
    uchar* out = Out.Take(bound);
    const std::size_t written = libdeflate_zlib_compress(&compressor, rows, size, out, bound);
    if (written == 0)
        throw std::runtime_error("Cannot compress the picture");
    return {out, written};
}

QByteArray PalettePng(const QImage& image, const QList<QRgb>& colours, const TDeflated& data)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(data.Size) + 3 * colours.size() + 128);
    out.append("\x89PNG\r\n\x1a\n", 8);

    QByteArray header;
    PutU32(header, static_cast<quint32>(image.width()));
    PutU32(header, static_cast<quint32>(image.height()));
    header.append(
        "\x08\x03\x00\x00\x00", 5); // 8 bits per index, palette, deflate, no filter choice, no interlace
    PutChunk(out, "IHDR", reinterpret_cast<const uchar*>(header.constData()), 13);

    // The resolution, as Qt's writer records it, so that other programs size the picture alike.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray phys;
        PutU32(phys, static_cast<quint32>(image.dotsPerMeterX()));
        PutU32(phys, static_cast<quint32>(image.dotsPerMeterY()));
        phys.append('\x01'); // per metre
        PutChunk(out, "pHYs", reinterpret_cast<const uchar*>(phys.constData()), 9);
    }

    std::vector<uchar> palette;
    palette.reserve(3 * static_cast<std::size_t>(colours.size()));
    for (QRgb c : colours)
        palette.insert(palette.end(),
            {static_cast<uchar>(qRed(c)), static_cast<uchar>(qGreen(c)), static_cast<uchar>(qBlue(c))});
    PutChunk(out, "PLTE", palette.data(), palette.size());

    for (std::size_t at = 0; at < data.Size; at += MaxChunk)
        PutChunk(out, "IDAT", data.Data + at, std::min(MaxChunk, data.Size - at));
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

bool IsOpaque(const QImage& image)
{
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb all = 0xFF000000u;
        for (int x = 0; x < w; ++x)
            all &= line[x];
        if (qAlpha(all) != 255)
            return false;
    }
    return true;
}

QByteArray QtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Qt's PNG compression scale is 0..100 and maps to zlib level c * 9 / 91: 25 gives zlib's
    // level 2, about twice as fast as the default for a few per cent more bytes.
    writer.setCompression(25);
    if (!writer.write(image))
        throw std::runtime_error(writer.errorString().toStdString());
    return bytes;
}

} // namespace

QByteArray EncodePng(const QImage& image)
{
    if (image.isNull())
        return QtPng(image);
    const QImage::Format format = image.format();
    const bool direct = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32
        || format == QImage::Format_RGB32;
    const QImage pixels = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> colours;
    const TScratchUse scratch;
    const std::size_t size
        = (static_cast<std::size_t>(pixels.width()) + 1) * static_cast<std::size_t>(pixels.height());
    uchar* rows = scratch.Rows->Take(size);
    switch (ReduceToPalette(pixels, colours, rows)) {
    case TReduction::Done:
        return PalettePng(pixels, colours,
            Deflate(rows, size, static_cast<std::size_t>(pixels.width()) + 1, *scratch.Data));
    case TReduction::Translucent:
        return QtPng(image);
    case TReduction::TooManyColours:
        break;
    }
    // Without the alpha channel, the same pixels in a smaller file written faster.
    return IsOpaque(pixels) ? QtPng(pixels.convertToFormat(QImage::Format_RGB32)) : QtPng(image);
}
