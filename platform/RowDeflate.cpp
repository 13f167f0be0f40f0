/*
 * Compresses a picture's bytes into a zlib stream with a match finder built for rows. FindTokens
 * looks for matches only at the distance of one row (the stride) and at distances 1 to 4,
 * collecting literals and matches as tokens while it counts their symbols. Each full run of
 * BlockTokens tokens, and the rest at the end, goes to EndBlock. EndBlock prices the block as
 * stored, fixed-code and dynamic-code, writes the cheapest, then clears the tokens and counts.
 * Every write goes through PutBits into fOut, whose size Compress sets in advance from a bound.
 */
#include "platform/RowDeflate.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>

namespace {

// A token with this bit set is a match, with its length in bits 16 to 24 and its distance in the
// low 16 bits. Any other token is a literal byte, which is also its own literal/length symbol.
constexpr std::uint32_t MatchFlag = 0x80000000u;
constexpr int MinMatch = 3;
constexpr int MaxMatch = 258;
constexpr std::size_t Window = 32768;
// Tokens per block: enough for the codes to pay for their description, few enough to keep the
// memory small for large pictures.
constexpr std::size_t BlockTokens = std::size_t(1) << 16;
// The largest length that a stored block's 16-bit LEN field can hold.
constexpr std::size_t MaxStored = 65535;
// How far fOut may exceed the bound and still be reused by Compress.
constexpr std::size_t KeptBytes = std::size_t(8) << 20;
constexpr int EndOfBlock = 256;
constexpr int MaxCodeLength = 15;
constexpr int MaxCodeLengthCodeLength = 7;
constexpr int CodeLengthSymbols = 19;
// The order in which a dynamic header lists the code-length alphabet's lengths, so that trailing
// unused ones can be trimmed.
constexpr std::array<int, CodeLengthSymbols> CodeLengthOrder
    = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A symbol with the extra bits that follow its code.
struct TSymbol
{
    int Code;
    int ExtraBits;
    std::uint32_t Extra;
};

// Length 258 has its own code, 285, and lengths 3 to 10 take codes 257 to 264 with no extra bits.
// Above that, k is the top bit of length-3: it picks a group of four codes, and the k-2 bits below
// the two leading ones are the extra bits. For 11, l is 8 and k is 3, giving code 265 with one
// extra bit of value 0.
TSymbol LengthSymbol(int length)
{
    if (length == MaxMatch)
        return {285, 0, 0};
    const int l = length - MinMatch;
    if (l < 8)
        return {257 + l, 0, 0};
    const int k = 31 - __builtin_clz(static_cast<unsigned>(l));
    return {257 + 4 * (k - 1) + ((l >> (k - 2)) & 3), k - 2,
        static_cast<std::uint32_t>(l & ((1 << (k - 2)) - 1))};
}

// Distances 1 to 4 are codes 0 to 3. Above that, the top bit k of distance-1 and the bit under it
// pick the code, and the k-1 bits below are extra. For 5, d is 4 and k is 2, giving code 4 with
// one extra bit of value 0; for 7, d is 6 and the code is 5.
TSymbol DistanceSymbol(std::size_t distance)
{
    if (distance <= 4)
        return {static_cast<int>(distance) - 1, 0, 0};
    const auto d = static_cast<unsigned>(distance - 1);
    const int k = 31 - __builtin_clz(d);
    return {2 * k + static_cast<int>((d >> (k - 1)) & 1), k - 1, d & ((1u << (k - 1)) - 1)};
}

// Built once on first use; entries below MinMatch stay zero and are never looked up.
const std::array<TSymbol, MaxMatch + 1>& LengthSymbols()
{
    static const auto table = [] {
        std::array<TSymbol, MaxMatch + 1> t {};
        for (int length = MinMatch; length <= MaxMatch; ++length)
            t[length] = LengthSymbol(length);
        return t;
    }();
    return table;
}

std::uint64_t Load64(const std::uint8_t* at)
{
    std::uint64_t v;
    std::memcpy(&v, at, 8);
    return v;
}

std::uint32_t Load32(const std::uint8_t* at)
{
    std::uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

// Whether one of the four bytes of Word is Byte.
bool HasByte(std::uint32_t word, std::uint8_t byte)
{
    // Bytes equal to Byte become zero in x. Subtracting 1 from each byte sets the top bit of a
    // zero byte, and ~x drops bytes whose top bit was already set, so the result is nonzero
    // exactly when some byte is zero.
    const std::uint32_t x = word ^ (0x01010101u * byte);
    return ((x - 0x01010101u) & ~x & 0x80808080u) != 0;
}

// How many bytes from At equal those Distance before, at most Limit; 0 when fewer than three do.
int MatchLength(const std::uint8_t* at, std::size_t distance, int limit)
{
    // The mask keeps the low three bytes of each four-byte load, which are the first three in
    // memory on a little-endian machine. The caller keeps the loads inside the data.
    if (((Load32(at) ^ Load32(at - distance)) & 0xFFFFFFu) != 0)
        return 0;
    int length = MinMatch;
    // Eight bytes at a time while a whole load stays within Limit. On a little-endian machine the
    // lowest set bit of the difference lies in the first differing byte, so ctz/8 counts the equal
    // bytes before it.
    while (length + 8 <= limit) {
        const std::uint64_t diff = Load64(at + length) ^ Load64(at + length - distance);
        if (diff != 0)
            return length + __builtin_ctzll(diff) / 8;
        length += 8;
    }
    while (length < limit && at[length] == at[length - static_cast<std::ptrdiff_t>(distance)])
        ++length;
    return length;
}

// The lengths of a Huffman code for the counts, none longer than Limit. Counts are halved until
// the plain Huffman code fits, which costs little on these alphabets. Every code has at least two
// symbols, so that decoders never meet an incomplete one.
template<std::size_t N>
std::array<std::uint8_t, N> CodeLengths(std::array<std::uint32_t, N> counts, int limit)
{
    std::array<std::uint8_t, N> lengths {};
    int used = 0;
    for (std::size_t s = 0; s < N; ++s)
        used += counts[s] != 0;
    // Gives the lowest-numbered unused symbols a count of 1 until two are used; an empty distance
    // alphabet, for instance, gets codes for symbols 0 and 1.
    for (std::size_t s = 0; used < 2; ++s)
        if (counts[s] == 0) {
            counts[s] = 1;
            ++used;
        }
    std::array<int, N> leaves {};
    std::array<std::uint64_t, 2 * N> weight {};
    std::array<int, 2 * N> parent {};
    // Each pass builds a Huffman tree from the current counts, and a pass repeats only when the
    // tree is deeper than Limit.
    for (;;) {
        int n = 0;
        for (std::size_t s = 0; s < N; ++s)
            if (counts[s] != 0)
                leaves[n++] = static_cast<int>(s);
        // Ties are broken by symbol, so equal counts always give the same lengths.
        std::sort(leaves.begin(), leaves.begin() + n,
            [&](int a, int b) { return counts[a] != counts[b] ? counts[a] < counts[b] : a < b; });
        for (int i = 0; i < n; ++i)
            weight[i] = counts[leaves[i]];
        // Two queues: the sorted leaves and the inner nodes, which are made in order of weight.
        int leaf = 0, inner = n, made = n;
        auto take = [&] {
            // Takes the lighter of the two queue fronts, the leaf on a tie. Inner nodes are made
            // in increasing weight, so their queue stays sorted without a heap.
            return (leaf < n && (inner == made || weight[leaf] <= weight[inner])) ? leaf++ : inner++;
        };
        // n leaves need n-1 merges, so the root ends at index 2n-2, and every node's index is
        // above its children's.
        while (made < 2 * n - 1) {
            const int a = take(), b = take();
            weight[made] = weight[a] + weight[b];
            parent[a] = parent[b] = made;
            ++made;
        }
        std::array<int, 2 * N> depth {};
        depth[made - 1] = 0;
        int longest = 0;
        // Walking down from the root, each parent's depth is already set; a leaf's depth is its
        // code length.
        for (int i = made - 2; i >= 0; --i) {
            depth[i] = depth[parent[i]] + 1;
            if (i < n)
                longest = std::max(longest, depth[i]);
        }
        if (longest <= limit) {
            for (int i = 0; i < n; ++i)
                lengths[leaves[i]] = static_cast<std::uint8_t>(depth[i]);
            return lengths;
        }
        // Halving rounds up, so no used symbol drops to zero while the counts grow more alike,
        // which flattens the tree.
        for (auto& c : counts)
            c = (c + 1) / 2;
    }
}

// The canonical codes of the lengths, bit-reversed (all 16 bits, then shifted down) for writing
// from the lowest bit up.
template<std::size_t N>
std::array<TRowDeflate::TCode, N> CanonicalCodes(const std::array<std::uint8_t, N>& lengths)
{
    std::array<int, MaxCodeLength + 2> count {}, next {};
    for (auto l : lengths)
        ++count[l];
    // Unused symbols get no code and must not shift the codes of the others.
    count[0] = 0;
    // Codes of each length start after those of the shorter lengths, doubled for each extra bit,
    // as deflate's canonical codes require.
    for (int l = 1, code = 0; l <= MaxCodeLength; ++l) {
        code = (code + count[l - 1]) << 1;
        next[l] = code;
    }
    std::array<TRowDeflate::TCode, N> codes {};
    for (std::size_t s = 0; s < N; ++s) {
        const int l = lengths[s];
        if (l == 0)
            continue;
        unsigned code = static_cast<unsigned>(next[l]++);
        // Four swap steps reverse all 16 bits, moving the code's l bits to the top reversed. The
        // shift by 16-l then brings them down, so the 3-bit code 110 is written as 011.
        code = (code & 0x5555u) << 1 | (code >> 1 & 0x5555u);
        code = (code & 0x3333u) << 2 | (code >> 2 & 0x3333u);
        code = (code & 0x0F0Fu) << 4 | (code >> 4 & 0x0F0Fu);
        code = (code & 0x00FFu) << 8 | (code >> 8 & 0x00FFu);
        codes[s] = {static_cast<std::uint16_t>(code >> (16 - l)), static_cast<std::uint8_t>(l)};
    }
    return codes;
}

// The code lengths of both alphabets as the code-length alphabet's symbols: 16 repeats the last
// length 3-6 times, 17 and 18 write 3-10 and 11-138 zeros.
std::vector<TSymbol> LengthsAsSymbols(const std::vector<std::uint8_t>& lengths)
{
    std::vector<TSymbol> out;
    for (std::size_t i = 0; i < lengths.size();) {
        const int value = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == value)
            ++run;
        i += run;
        if (value == 0) {
            // A run of 150 zeros becomes 18 with extra 127 (138 zeros), then 18 with extra 1 (12
            // zeros). A leftover run of 3 to 10 becomes one 17.
            for (; run >= 11; run -= std::min<std::size_t>(run, 138))
                out.push_back({18, 7, static_cast<std::uint32_t>(std::min<std::size_t>(run, 138) - 11)});
            if (run >= 3) {
                out.push_back({17, 3, static_cast<std::uint32_t>(run - 3)});
                run = 0;
            }
        } else {
            out.push_back({value, 0, 0});
            --run;
            // The first length is written as itself, then repeats of 3 to 6 follow. A run of eight
            // 5s gives 5, then 16 with extra 3 (six more), then a last 5.
            for (; run >= 3; run -= std::min<std::size_t>(run, 6))
                out.push_back({16, 2, static_cast<std::uint32_t>(std::min<std::size_t>(run, 6) - 3)});
        }
        // Runs too short for a repeat code are written one length at a time.
        for (; run > 0; --run)
            out.push_back({value, 0, 0});
    }
    return out;
}

std::array<std::uint8_t, 288> FixedLitLenLengths()
{
    std::array<std::uint8_t, 288> l {};
    // Deflate's fixed literal/length code: 8 bits for 0-143, 9 for 144-255, 7 for 256-279, 8 for
    // 280-287.
    for (int s = 0; s < 288; ++s)
        l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    return l;
}

// The bits the symbols' codes take for these counts, without extra bits. Only the first N lengths
// are read, so the 288-entry fixed table can price the counts.
template<std::size_t N, std::size_t M>
std::uint64_t CodedBits(
    const std::array<std::uint32_t, N>& counts, const std::array<std::uint8_t, M>& lengths)
{
    std::uint64_t bits = 0;
    for (std::size_t s = 0; s < N; ++s)
        bits += std::uint64_t(counts[s]) * lengths[s];
    return bits;
}

} // namespace

// Bits go in from the lowest up, as deflate packs them, and every 32 collected are written as four
// bytes. Count must be at most 32, and Value must hold no bits above Count, since it is ORed in
// unmasked. fOut must already be large enough, because the bytes go straight into its data.
inline void TRowDeflate::PutBits(std::uint32_t value, int count)
{
    fBits |= std::uint64_t(value) << fBitCount;
    fBitCount += count;
    if (fBitCount >= 32) {
        std::uint8_t* out = fOut.data() + fSize;
        out[0] = static_cast<std::uint8_t>(fBits);
        out[1] = static_cast<std::uint8_t>(fBits >> 8);
        out[2] = static_cast<std::uint8_t>(fBits >> 16);
        out[3] = static_cast<std::uint8_t>(fBits >> 24);
        fSize += 4;
        fBits >>= 32;
        fBitCount -= 32;
    }
}

bool TRowDeflate::Compress(const std::uint8_t* data, std::size_t size, std::size_t stride)
{
    // A block is never larger than stored, which adds at most 6 bytes per 65535 and per block, and
    // a block holds at least BlockTokens bytes unless it is the last.
    const std::size_t bound = size + 12 * (size / MaxStored + 2) + 64;
    // The memory is kept for the next picture unless it is far more than that one needs.
    if (fOut.size() < bound || fOut.size() > bound + KeptBytes)
        fOut = std::vector<std::uint8_t>(bound);
    fSize = 0;
    fBits = 0;
    fBitCount = 0;
    // 0x78 0x01 read as 30721, a multiple of 31, as the zlib header check requires.
    fOut[fSize++] = 0x78; // deflate, 32 KiB window
    fOut[fSize++] = 0x01; // no dictionary, check bits
    // When FindTokens gives up, fOut holds only part of a stream.
    if (!FindTokens(data, size, stride))
        return false;
    // Flushes the last partial byte so that the big-endian Adler-32 starts on a byte boundary.
    AlignToByte();
    const std::uint32_t adler = libdeflate_adler32(1, data, size);
    for (int shift = 24; shift >= 0; shift -= 8)
        fOut[fSize++] = static_cast<std::uint8_t>(adler >> shift);
    return true;
}

bool TRowDeflate::FindTokens(const std::uint8_t* data, std::size_t size, std::size_t stride)
{
    fTokens.clear();
    fTokens.reserve(std::min(size, BlockTokens) + 1);
    fLitLenCounts.fill(0);
    fDistanceCounts.fill(0);
    const auto& lengthSymbols = LengthSymbols();
    // A stride above 32768 lies beyond deflate's window and is never tried, and a stride of 0
    // turns the row-above search off.
    const bool above = stride >= 1 && stride <= Window;
    const int aboveCode = above ? DistanceSymbol(stride).Code : 0;
    std::size_t blockStart = 0, literals = 0;
    std::size_t i = 0;
    // The last bytes are literals: matching them would read past the end.
    const std::size_t matchEnd = size >= 8 ? size - 8 : 0;
    while (i < size) {
        int best = 0;
        std::size_t distance = 0;
        if (i < matchEnd) {
            const int limit = static_cast<int>(std::min<std::size_t>(MaxMatch, size - i));
            // The row above is tried first, and later distances replace it only when strictly
            // longer.
            if (above && i >= stride)
                if (const int l = MatchLength(data + i, stride, limit); l > best) {
                    best = l;
                    distance = stride;
                }
            // Runs need the byte to equal one of the four before it; text and edges mostly do not.
            const bool run = i < 4 || HasByte(Load32(data + i - 4), data[i]);
            // Distance d must not exceed i: at i = 2, only distances 1 and 2 are tried. The search
            // also ends once best reaches limit.
            for (std::size_t d = 1; run && d <= 4 && d <= i && best < limit; ++d) {
                const int l = MatchLength(data + i, d, limit);
                if (l > best) {
                    best = l;
                    distance = d;
                }
                // Inside a run of four or more bytes, distances 2 to 4 match no further.
                if (d == 1 && l >= 4)
                    break;
            }
        }
        if (best >= MinMatch) {
            // Lengths fit in 9 bits, and distances fit in 16 because Window is 32768.
            fTokens.push_back(MatchFlag | std::uint32_t(best) << 16 | static_cast<std::uint32_t>(distance));
            ++fLitLenCounts[lengthSymbols[best].Code];
            // For a stride of 4 or less, aboveCode equals distance-1, so both branches agree.
            ++fDistanceCounts[distance == stride ? aboveCode : static_cast<int>(distance) - 1];
            i += static_cast<std::size_t>(best);
        } else {
            fTokens.push_back(data[i]);
            ++fLitLenCounts[data[i]];
            ++i;
            // Stops and reports false as soon as TrialBytes/2 literals are counted within the
            // first TrialBytes bytes; literals after that never stop it.
            if (++literals == TrialBytes / 2 && i <= TrialBytes)
                return false;
        }
        // When the last token ends the data, the final EndBlock below takes the tokens instead, so
        // empty data gives one block holding only the end symbol.
        if (fTokens.size() == BlockTokens && i < size) {
            EndBlock(data, blockStart, i, false);
            blockStart = i;
        }
    }
    EndBlock(data, blockStart, size, true);
    return true;
}

void TRowDeflate::EndBlock(const std::uint8_t* data, std::size_t from, std::size_t to, bool last)
{
    // Counted once per block so that the end-of-block symbol gets a code.
    ++fLitLenCounts[EndOfBlock];
    // Extra bits: length codes 265-284 carry 1-5, distance codes 4-29 carry 1-13.
    std::uint64_t extraBits = 0;
    for (int s = 265; s < 285; ++s)
        extraBits += std::uint64_t(fLitLenCounts[s]) * static_cast<unsigned>((s - 261) / 4);
    for (int s = 4; s < DistanceSymbols; ++s)
        extraBits += std::uint64_t(fDistanceCounts[s]) * static_cast<unsigned>(s / 2 - 1);

    const auto litLenLengths = CodeLengths(fLitLenCounts, MaxCodeLength);
    const auto distanceLengths = CodeLengths(fDistanceCounts, MaxCodeLength);
    // Trailing unused symbols are cut from the header, down to the 257 literal/length and 1
    // distance lengths the format always lists.
    int litLenUsed = LitLenSymbols, distanceUsed = DistanceSymbols;
    while (litLenUsed > 257 && litLenLengths[litLenUsed - 1] == 0)
        --litLenUsed;
    while (distanceUsed > 1 && distanceLengths[distanceUsed - 1] == 0)
        --distanceUsed;
    // Both lists run together, so a repeat may cross from one into the other.
    std::vector<std::uint8_t> allLengths(litLenLengths.begin(), litLenLengths.begin() + litLenUsed);
    allLengths.insert(allLengths.end(), distanceLengths.begin(), distanceLengths.begin() + distanceUsed);
    const std::vector<TSymbol> lengthSymbolsOut = LengthsAsSymbols(allLengths);
    std::array<std::uint32_t, CodeLengthSymbols> codeLengthCounts {};
    for (const TSymbol& s : lengthSymbolsOut)
        ++codeLengthCounts[s.Code];
    // Limited to 7 bits because these lengths are sent in 3-bit fields.
    const auto codeLengthLengths = CodeLengths(codeLengthCounts, MaxCodeLengthCodeLength);
    int codeLengthUsed = CodeLengthSymbols;
    // Trimmed in transmission order, down to the minimum of four.
    while (codeLengthUsed > 4 && codeLengthLengths[CodeLengthOrder[codeLengthUsed - 1]] == 0)
        --codeLengthUsed;

    // 3 block bits, 5+5+4 bits of HLIT, HDIST and HCLEN, and 3 bits per code-length length. Then
    // come the coded lengths with their extras, the coded tokens, and their extra bits.
    std::uint64_t dynamicBits = 3 + 14 + 3 * std::uint64_t(codeLengthUsed)
        + CodedBits(fLitLenCounts, litLenLengths) + CodedBits(fDistanceCounts, distanceLengths) + extraBits;
    for (const TSymbol& s : lengthSymbolsOut)
        dynamicBits += codeLengthLengths[s.Code] + static_cast<unsigned>(s.ExtraBits);
    static const auto fixedLitLen = FixedLitLenLengths();
    std::uint64_t distanceCount = 0;
    for (auto c : fDistanceCounts)
        distanceCount += c;
    const std::uint64_t fixedBits = 3 + CodedBits(fLitLenCounts, fixedLitLen) + 5 * distanceCount + extraBits;
    const std::size_t bytes = to - from;
    // Each stored piece is counted as 3 header bits, 7 bits of padding and 32 bits of LEN and
    // NLEN. 100000 bytes give two pieces: 84 bits plus 800000.
    const std::uint64_t storedBits = (bytes / MaxStored + 1) * (3 + 7 + 32) + 8 * std::uint64_t(bytes);

    // Stored is chosen only when strictly cheaper, and a tie between the coded forms goes to
    // fixed.
    if (storedBits < std::min(dynamicBits, fixedBits)) {
        WriteStored(data, from, to, last);
    } else if (fixedBits <= dynamicBits) {
        PutBits(last ? 3 : 2, 3); // final flag, fixed codes
        // The fixed codes are those of all 288 lengths, the two unused symbols included.
        const auto litLen = CanonicalCodes(fixedLitLen);
        // Canonical codes over equal 5-bit lengths number the distance symbols in order, which is
        // deflate's fixed distance code.
        std::array<std::uint8_t, DistanceSymbols> distances {};
        distances.fill(5);
        const auto distance = CanonicalCodes(distances);
        WriteTokens(litLen.data(), distance.data());
    } else {
        PutBits(last ? 5 : 4, 3); // final flag, dynamic codes
        // HLIT, HDIST and HCLEN, each written less its minimum.
        PutBits(static_cast<std::uint32_t>(litLenUsed - 257), 5);
        PutBits(static_cast<std::uint32_t>(distanceUsed - 1), 5);
        PutBits(static_cast<std::uint32_t>(codeLengthUsed - 4), 4);
        for (int i = 0; i < codeLengthUsed; ++i)
            PutBits(codeLengthLengths[CodeLengthOrder[i]], 3);
        const auto codeLengthCodes = CanonicalCodes(codeLengthLengths);
        for (const TSymbol& s : lengthSymbolsOut) {
            PutBits(codeLengthCodes[s.Code].Bits, codeLengthCodes[s.Code].Length);
            PutBits(s.Extra, s.ExtraBits);
        }
        const auto litLen = CanonicalCodes(litLenLengths);
        const auto distance = CanonicalCodes(distanceLengths);
        WriteTokens(litLen.data(), distance.data());
    }
    // Clearing here lets FindTokens count the next block from zero.
    fTokens.clear();
    fLitLenCounts.fill(0);
    fDistanceCounts.fill(0);
}

void TRowDeflate::WriteTokens(const TCode* litLen, const TCode* distance)
{
    // Each length's code and extra bits as one piece of up to 20 bits.
    const auto& lengthSymbols = LengthSymbols();
    std::array<std::uint32_t, MaxMatch + 1> lengthBits {};
    std::array<std::uint8_t, MaxMatch + 1> lengthCount {};
    for (int length = MinMatch; length <= MaxMatch; ++length) {
        const TSymbol& l = lengthSymbols[length];
        // The extra bits sit above the code's bits, at most 15 + 5 bits in all.
        lengthBits[length] = litLen[l.Code].Bits | l.Extra << litLen[l.Code].Length;
        lengthCount[length] = static_cast<std::uint8_t>(litLen[l.Code].Length + l.ExtraBits);
    }
    // The same for the distance of the row above, the only one above 4.
    std::uint32_t farDistance = 0, farBits = 0;
    int farCount = 0;
    for (const std::uint32_t token : fTokens) {
        if ((token & MatchFlag) == 0) {
            PutBits(litLen[token].Bits, litLen[token].Length);
            continue;
        }
        const std::uint32_t length = (token >> 16) & 0x1FF, d = token & 0xFFFF;
        PutBits(lengthBits[length], lengthCount[length]);
        if (d <= 4) {
            PutBits(distance[d - 1].Bits, distance[d - 1].Length);
            continue;
        }
        // Only the stride exceeds 4, so its symbol is worked out once and reused for every later
        // match.
        if (d != farDistance) {
            const TSymbol far = DistanceSymbol(d);
            farDistance = d;
            farBits = distance[far.Code].Bits | far.Extra << distance[far.Code].Length;
            farCount = distance[far.Code].Length + far.ExtraBits;
        }
        PutBits(farBits, farCount);
    }
    PutBits(litLen[EndOfBlock].Bits, litLen[EndOfBlock].Length);
}

void TRowDeflate::WriteStored(const std::uint8_t* data, std::size_t from, std::size_t to, bool last)
{
    // A do-while, so an empty range still writes one stored block of length 0 and keeps the final
    // flag.
    do {
        const std::size_t n = std::min(MaxStored, to - from);
        const bool final = last && from + n == to;
        PutBits(final ? 1 : 0, 3); // final flag, stored
        AlignToByte();
        // LEN and its ones' complement NLEN, little-endian.
        const std::uint8_t header[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)};
        std::memcpy(fOut.data() + fSize, header, 4);
        if (n > 0)
            std::memcpy(fOut.data() + fSize + 4, data + from, n);
        fSize += 4 + n;
        from += n;
    } while (from < to);
}

// Writes ceil(fBitCount/8) bytes, padded with zeros because PutBits only ORs values in and shifts
// written bytes out. 13 pending bits give two bytes, the second with three zero bits on top.
void TRowDeflate::AlignToByte()
{
    for (; fBitCount > 0; fBitCount -= 8, fBits >>= 8)
        fOut[fSize++] = static_cast<std::uint8_t>(fBits);
    fBitCount = 0;
    fBits = 0;
}
