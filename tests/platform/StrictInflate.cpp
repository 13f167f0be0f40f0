/*
 * Decodes a zlib stream strictly, for tests that must catch streams a lenient inflater would
 * accept. StrictInflate checks the two-byte header, decodes stored, fixed and dynamic blocks in
 * order through one shared TBitReader, and then checks the big-endian Adler-32 and that no bytes
 * follow. Each rule broken throws EInvalid, and only StrictInflate catches it. The message becomes
 * Error, and the bytes decoded so far stay in the result. Each match is recorded with its length
 * code, length and distance, so tests can check which code an encoder chose.
 */
#include "tests/platform/StrictInflate.h"

#include <array>
#include <stdexcept>

namespace {

// Only this type is caught in StrictInflate, so refusals of the stream become Error text while any
// other exception propagates.
struct EInvalid : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// RFC 1951, 3.2.5: the first length and distance of each code and its extra bits.
constexpr std::array<int, 29> LengthBase = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43,
    51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
// The last entry belongs to code 285, which has no extra bits and stands for 258 alone.
constexpr std::array<int, 29> LengthExtra
    = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> DistanceBase = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257,
    385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> DistanceExtra
    = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// No deflate Huffman code may be longer than 15 bits.
constexpr int MaxBits = 15;
// 2^26 = 67,108,864 bytes; Put throws past this, so a malformed stream cannot make the output grow
// without bound.
constexpr std::size_t MaxOutput = std::size_t(1) << 26;

// fAt is the current byte and fBit the next bit within it; bits are taken from the lowest bit of
// each byte first.
class TBitReader
{
public:
    TBitReader(const std::uint8_t* Data, std::size_t Size)
        : fData(Data)
        , fSize(Size)
    { }

    // Count bits, the first read being the lowest.
    std::uint32_t Bits(int Count)
    {
        // Bits(0) reads nothing and returns 0, which handles codes without extra bits.
        std::uint32_t value = 0;
        for (int i = 0; i < Count; ++i) {
            if (fAt >= fSize)
                throw EInvalid("the stream ends early");
            value |= std::uint32_t(fData[fAt] >> fBit & 1) << i;
            if (++fBit == 8) {
                fBit = 0;
                ++fAt;
            }
        }
        return value;
    }

    // Skips the rest of a partly read byte; this is needed before a stored block's LEN and before
    // the Adler-32 trailer.
    void Align()
    {
        if (fBit != 0) {
            fBit = 0;
            ++fAt;
        }
    }

    // True only when every byte has been used up at a byte boundary.
    bool AtEnd() const { return fAt == fSize && fBit == 0; }

private:
    const std::uint8_t* fData;
    std::size_t fSize;
    std::size_t fAt = 0;
    int fBit = 0;
};

// A canonical Huffman code (RFC 1951, 3.2.2), decoded a bit at a time.
class THuffman
{
public:
    // The code must be complete; AllowSingle admits the one exception RFC 1951 makes, a distance
    // code of one symbol or none.
    THuffman(const std::vector<int>& Lengths, bool AllowSingle)
    {
        // Zero-length entries are counted and then cleared, so unused symbols take no code space.
        for (const int length : Lengths)
            ++fCount[std::size_t(length)];
        fCount[0] = 0;
        // left counts the unused codes at the current length: it starts at 1 and doubles at each
        // length. For lengths {1, 2, 2}, left goes 2 - 1 = 1, then 2 - 2 = 0, so the code is
        // complete; {1, 1, 1} gives 2 - 3 = -1 and is over-subscribed.
        int left = 1;
        int used = 0;
        for (int length = 1; length <= MaxBits; ++length) {
            left = 2 * left - fCount[std::size_t(length)];
            used += fCount[std::size_t(length)];
            if (left < 0)
                throw EInvalid("an over-subscribed Huffman code");
        }
        // An incomplete code is allowed only when AllowSingle is set and at most one symbol has a
        // code.
        if (left > 0 && !(AllowSingle && used <= 1))
            throw EInvalid("an incomplete Huffman code");
        // offset[len] ends up as the index in fSymbols of the first symbol of that length; because
        // s rises, symbols of one length stay in value order, as canonical codes need.
        std::array<int, MaxBits + 2> offset {};
        for (int length = 1; length <= MaxBits; ++length)
            offset[std::size_t(length) + 1] = offset[std::size_t(length)] + fCount[std::size_t(length)];
        fSymbols.resize(Lengths.size());
        for (std::size_t s = 0; s < Lengths.size(); ++s)
            if (Lengths[s] != 0)
                fSymbols[std::size_t(offset[std::size_t(Lengths[s])]++)] = static_cast<int>(s);
    }

    // Bits are read from the code's highest bit. code is the prefix so far, first is the first
    // code of this length, and index is the number of symbols with shorter codes. Example for
    // {A:1, B:2, C:2}: bit 1 gives 1 - 0 < 1 false, so index becomes 1, first becomes 2 and code
    // becomes 2. Then bit 0 gives 2 - 2 = 0 < 2, which returns fSymbols[1] = B.
    int Decode(TBitReader& In) const
    {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= MaxBits; ++length) {
            code |= static_cast<int>(In.Bits(1));
            const int count = fCount[std::size_t(length)];
            if (code - first < count)
                return fSymbols[std::size_t(index + code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        throw EInvalid("a code the block's Huffman code does not have");
    }

private:
    std::array<int, MaxBits + 1> fCount {};
    std::vector<int> fSymbols;
};

void Put(TStrictInflated& Out, std::uint8_t Byte)
{
    if (Out.Bytes.size() >= MaxOutput)
        throw EInvalid("more bytes than a test writes");
    Out.Bytes.push_back(Byte);
}

void Codes(TBitReader& In, const THuffman& LitLen, const THuffman& Distance, TStrictInflated& Out)
{
    for (;;) {
        const int symbol = LitLen.Decode(In);
        if (symbol < 256) {
            Put(Out, static_cast<std::uint8_t>(symbol));
            continue;
        }
        if (symbol == 256)
            return;
        // Symbols 286 and 287 can only arise in the fixed code's 288 entries.
        if (symbol > 285)
            throw EInvalid("literal/length code " + std::to_string(symbol));
        const auto code = std::size_t(symbol - 257);
        // Example: code 265 (index 8) has base 11 and one extra bit, so it gives 11 or 12.
        const int length = LengthBase[code] + static_cast<int>(In.Bits(LengthExtra[code]));
        // Code 284's five extra bits could reach 258, which only code 285 may write.
        const int longest = symbol == 285 ? 258 : LengthBase[code + 1] - 1;
        // For code 284, longest is 258 - 1 = 257, so extra bits 31, giving 227 + 31 = 258, are
        // refused here.
        if (length > longest)
            throw EInvalid("length " + std::to_string(length) + " written as code " + std::to_string(symbol));
        const int distanceCode = Distance.Decode(In);
        // Distance codes 30 and 31 exist only among the fixed code's 32 entries.
        if (distanceCode > 29)
            throw EInvalid("distance code " + std::to_string(distanceCode));
        const auto d = std::size_t(distanceCode);
        const int distance = DistanceBase[d] + static_cast<int>(In.Bits(DistanceExtra[d]));
        // Out.Bytes holds everything decoded so far across all blocks, so matches may reach back
        // into earlier blocks but never before the first byte.
        if (std::size_t(distance) > Out.Bytes.size())
            throw EInvalid("a distance before the start");
        // Copying one byte at a time lets a match overlap its own output: distance 1 and length
        // 258 after an 'a' give 258 more 'a'.
        for (int i = 0; i < length; ++i)
            Put(Out, Out.Bytes[Out.Bytes.size() - std::size_t(distance)]);
        Out.Matches.push_back({symbol, length, distance});
    }
}

void Stored(TBitReader& In, TStrictInflated& Out)
{
    In.Align();
    // Reading 16 bits right after Align gives LEN as a little-endian value, as RFC 1951 stores it.
    const std::uint32_t length = In.Bits(16);
    const std::uint32_t complement = In.Bits(16);
    if ((length ^ 0xFFFFu) != complement)
        throw EInvalid("a stored block whose NLEN is not the complement of LEN");
    for (std::uint32_t i = 0; i < length; ++i)
        Put(Out, static_cast<std::uint8_t>(In.Bits(8)));
}

void Fixed(TBitReader& In, TStrictInflated& Out)
{
    // These are the fixed code lengths: 8 bits for 0 to 143, 9 for 144 to 255, 7 for 256 to 279
    // and 8 for 280 to 287. Both codes are complete, so neither allows the single-code exception.
    std::vector<int> litLen(288);
    for (std::size_t s = 0; s < litLen.size(); ++s)
        litLen[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    Codes(In, THuffman(litLen, false), THuffman(std::vector<int>(32, 5), false), Out);
}

void Dynamic(TBitReader& In, TStrictInflated& Out)
{
    // The 5-bit field can reach 31 + 257 = 288, which is why the check below refuses anything
    // above 286.
    const int litLenCount = static_cast<int>(In.Bits(5)) + 257;
    const int distanceCount = static_cast<int>(In.Bits(5)) + 1;
    const int codeLengthCount = static_cast<int>(In.Bits(4)) + 4;
    if (litLenCount > 286)
        throw EInvalid("more than 286 literal/length codes");
    // The code-length code lengths arrive in this order, and those not sent stay 0.
    static constexpr std::array<int, 19> order
        = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::vector<int> codeLengthLengths(19);
    for (int i = 0; i < codeLengthCount; ++i)
        codeLengthLengths[std::size_t(order[std::size_t(i)])] = static_cast<int>(In.Bits(3));
    const THuffman codeLengths(codeLengthLengths, false);
    std::vector<int> lengths;
    const auto total = std::size_t(litLenCount + distanceCount);
    while (lengths.size() < total) {
        const int symbol = codeLengths.Decode(In);
        if (symbol < 16) {
            lengths.push_back(symbol);
            continue;
        }
        // 16 repeats the previous length 3 to 6 times, 17 gives 3 to 10 zeros and 18 gives 11 to
        // 138 zeros. Literal/length and distance lengths are read as one sequence, so a repeat may
        // cross from one into the other.
        if (symbol == 16 && lengths.empty())
            throw EInvalid("a repeat with no length before it");
        const int value = symbol == 16 ? lengths.back() : 0;
        const int repeat = symbol == 16 ? 3 + static_cast<int>(In.Bits(2))
            : symbol == 17              ? 3 + static_cast<int>(In.Bits(3))
                                        : 11 + static_cast<int>(In.Bits(7));
        if (lengths.size() + std::size_t(repeat) > total)
            throw EInvalid("code lengths past the codes");
        lengths.insert(lengths.end(), std::size_t(repeat), value);
    }
    const std::vector<int> litLen(lengths.begin(), lengths.begin() + litLenCount);
    // Without a code for symbol 256, the block could never end.
    if (litLen[256] == 0)
        throw EInvalid("no end-of-block code");
    const std::vector<int> distance(lengths.begin() + litLenCount, lengths.end());
    // Only the distance code may be incomplete with one symbol or none.
    Codes(In, THuffman(litLen, false), THuffman(distance, true), Out);
}

// Example: the single byte 'a' (97) gives a = 98 and b = 98, which is 0x00620062.
std::uint32_t Adler32(const std::vector<std::uint8_t>& Bytes)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : Bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

} // namespace

TStrictInflated StrictInflate(const std::uint8_t* Data, std::size_t Size)
{
    TStrictInflated out;
    try {
        TBitReader in(Data, Size);
        const std::uint32_t method = in.Bits(8);
        const std::uint32_t flags = in.Bits(8);
        // The low nibble must be method 8 and the high nibble a window of at most 7. The 16-bit
        // header must be a multiple of 31, and the preset-dictionary bit 0x20 must be clear. For
        // example, 0x78 0x01 gives 30721 = 31 × 991.
        if ((method & 0x0F) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 != 0
            || (flags & 0x20) != 0)
            throw EInvalid("not a zlib header for deflate without a dictionary");
        bool last = false;
        while (!last) {
            // Each block starts with its final-block bit followed by a two-bit type; blocks follow
            // until one has the final bit set.
            last = in.Bits(1) != 0;
            switch (in.Bits(2)) {
            case 0:
                Stored(in, out);
                break;
            case 1:
                Fixed(in, out);
                break;
            case 2:
                Dynamic(in, out);
                break;
            default:
                throw EInvalid("block type 3");
            }
        }
        in.Align();
        std::uint32_t check = 0;
        // The checksum is stored with its highest byte first, unlike deflate's own fields.
        for (int i = 0; i < 4; ++i)
            check = check << 8 | in.Bits(8);
        if (check != Adler32(out.Bytes))
            throw EInvalid("a wrong Adler-32");
        // Even with a correct checksum, any byte left over refuses the stream.
        if (!in.AtEnd())
            throw EInvalid("bytes after the stream");
    } catch (const EInvalid& e) {
        out.Error = e.what();
    }
    return out;
}
