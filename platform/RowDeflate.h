#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A zlib stream of rows of palette indices that finds only the repeats charts are made of: runs
// (distances 1 to 4) and the row above (the row's stride). Each block is coded with Huffman codes
// made from its own symbol counts, or with the fixed codes or stored when that is smaller. It
// does far less searching than a general encoder, at the price of missing other repeats.
class TRowDeflate
{
public:
    // Compresses Size bytes at Data, rows of Stride bytes each, into a zlib stream that stays in
    // this object until the next call. False, with no stream, when half of the first TrialBytes
    // are literals: such rows are not made of runs and repeats, and a general encoder is faster.
    bool Compress(const std::uint8_t* data, std::size_t size, std::size_t stride);

    static constexpr std::size_t TrialBytes = 32768;

    const std::uint8_t* Data() const { return fOut.data(); }
    std::size_t Size() const { return fSize; }

    // A Huffman code, its bits in the order they are written.
    struct TCode
    {
        std::uint16_t Bits = 0;
        std::uint8_t Length = 0;
    };

private:
    static constexpr int LitLenSymbols = 286;
    static constexpr int DistanceSymbols = 30;

    bool FindTokens(const std::uint8_t* data, std::size_t size, std::size_t stride);
    void EndBlock(const std::uint8_t* data, std::size_t from, std::size_t to, bool last);
    void WriteStored(const std::uint8_t* data, std::size_t from, std::size_t to, bool last);
    void WriteTokens(const TCode* litLen, const TCode* distance);
    void PutBits(std::uint32_t value, int count);
    void AlignToByte();

    // The pending block: literals (below 256) and matches (MatchFlag | length << 16 | distance).
    std::vector<std::uint32_t> fTokens;
    std::array<std::uint32_t, LitLenSymbols> fLitLenCounts {};
    std::array<std::uint32_t, DistanceSymbols> fDistanceCounts {};
    std::vector<std::uint8_t> fOut;
    std::size_t fSize = 0;
    std::uint64_t fBits = 0;
    int fBitCount = 0;
};
