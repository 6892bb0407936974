// The probe that lets reading stop early must never call a file binary that the detector,
// judging all the bytes it reads, would not; and with every byte in, it must agree with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "binary_probe.h"
#include "textswap/encoding.h"
#include "textswap/text_file_buffer.h"

using namespace textswap;
using namespace std::string_literals;

TEST(BinaryProbe, DecidesAsTheDetectorOverTheBytesItJudges) {
    // Short files, NUL bytes at odd and even offsets, fed in steps of any length: the detector
    // counts no unit that ends the judged bytes when their count is even.
    std::uint32_t seed = 936;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    CTextFileBuffer detector;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(next() % 40, 'a');
        const std::size_t nuls = bytes.empty() ? 0 : next() % 12;
        for (std::size_t k = 0; k < nuls; ++k) bytes[next() % bytes.size()] = '\0';
        // Sometimes only a prefix is judged, as for a file larger than the memory cap.
        const std::size_t judged = next() % 4 == 0 && !bytes.empty() ? next() % bytes.size() : bytes.size();
        detector.binaryThreshold = static_cast<std::int32_t>(next() % 5);
        const bool binary = detector.DetectEncoding(bytes.data(), judged) == ENC_BINARY;

        BinaryProbe probe(judged, detector.binaryThreshold);
        bool decided = false;
        for (std::size_t available = 0; available < bytes.size();) {
            available = std::min(bytes.size(), available + 1 + next() % 7);
            decided = probe.Feed(bytes.data(), available);
            ASSERT_TRUE(!decided || binary) << "round " << round << ", after " << available << " bytes";
            if (decided) break;
        }
        ASSERT_EQ(decided || probe.Feed(bytes.data(), bytes.size()), binary) << "round " << round;
    }
}

TEST(BinaryProbe, JudgesTheBytesTheReaderReads) {
    struct Case {
        std::uint64_t size;
        std::uint64_t cap;
        std::uint64_t judged;
    };
    const Case cases[] = {
        {0, 100, 0},
        {100, 100, 100},
        {101, 100, 100},                       // larger than the cap: its first cap bytes
        {4ull << 30, 8ull << 30, 4ull << 30},  // under the cap: whole, however large
        {4ull << 30, 1ull << 30, 500000},      // from 4 GiB on, over the cap: its first 500000
    };
    for (const Case& c : cases) EXPECT_EQ(DetectedLength(c.size, c.cap), c.judged) << c.size << " under " << c.cap;
}

TEST(BinaryProbe, JudgesTheBytesReadNotTheSizeReadBefore) {
    // A UTF-16 text whose last unit is zero, with as many zero units before it as the
    // threshold allows: the detector, which never counts the last unit, takes it for text.
    std::string bytes = "\xFF\xFEh\0i\0\0\0t\0\0\0x\0\0\0"s;
    CTextFileBuffer detector;
    ASSERT_EQ(detector.DetectEncoding(bytes.data(), bytes.size()), ENC_UTF16LE);
    // The file is 2 bytes shorter than the size read before reading it.
    for (const std::size_t step : {bytes.size(), std::size_t{4}}) {
        BinaryProbe probe(bytes.size() + 2, detector.binaryThreshold);
        bool binary = false;
        for (std::size_t available = 0; available < bytes.size() && !binary;) {
            available = std::min(bytes.size(), available + step);
            binary = probe.Feed(bytes.data(), available);
        }
        EXPECT_FALSE(binary) << "in steps of " << step;
    }
}
