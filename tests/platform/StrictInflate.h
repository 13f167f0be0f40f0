#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A zlib stream read by the letter of RFC 1950 and RFC 1951, to check an encoder's output where
// zlib is lenient: a length of 258 written as code 284 with extra bits 31, literal/length codes
// 286 and 287, distance codes 30 and 31, a distance before the start, over-subscribed or
// incomplete Huffman codes, a stored block whose NLEN is not the complement of LEN, a wrong
// Adler-32 and bytes after the stream are all refused. Slow and plain: a test's sizes only.
struct TStrictInflated
{
    // One match as written: its length symbol (257 to 285), its length and its distance.
    struct TMatch
    {
        int Code = 0;
        int Length = 0;
        int Distance = 0;
    };

    std::string Error; // empty when the stream is valid
    std::vector<std::uint8_t> Bytes;
    std::vector<TMatch> Matches;
};

TStrictInflated StrictInflate(const std::uint8_t* Data, std::size_t Size);
