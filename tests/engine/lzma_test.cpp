/*
 * Checks the .lzma packer and unpacker in three ways: against each other, against the xz tool in
 * both directions, and on input that must be refused with a telling fault. The inputs come from a
 * repeatable generator, and each unpacking is given a ceiling on its output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/io/data_dir.h"
#include "engine/io/lzma.h"
#include "temp_folder.h"

namespace eng {
namespace {

constexpr std::size_t kLimit = 1 << 22;

// The fixed seed gives the same bytes on each run. Every third byte counts upwards and the rest
// are 0 to 6, so the data packs, but not trivially.
std::string Mixed(std::size_t n) {
    std::mt19937 random(5);
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(i % 3 ? static_cast<char>(random() % 7) : static_cast<char>(i));
    return s;
}

TEST(Lzma, RoundTripsWithTheClassicHeader) {
    for (const std::string& bytes : {std::string(), std::string("a"), Mixed(300000)}) {
        const auto packed = Lzma::Compress(bytes);
        ASSERT_TRUE(packed);
        ASSERT_GE(packed->size(), Lzma::kHeaderBytes);
        // The length is passed because the header holds zero bytes, which would end a plain
        // literal early.
        EXPECT_EQ(packed->substr(0, 5), std::string("\x5d\x00\x00\x80\x00", 5));
        std::uint64_t size = 0;
        // The size is little-endian in bytes 5 to 12: 300000 is stored as e0 93 04 and five zeros.
        for (int i = 0; i < 8; ++i)
            size |= std::uint64_t{static_cast<unsigned char>((*packed)[5 + i])} << (8 * i);
        EXPECT_EQ(size, bytes.size());
        std::string fault;
        EXPECT_EQ(Lzma::Decompress(*packed, kLimit, &fault), bytes) << fault;
    }
    EXPECT_LT(Lzma::Compress(std::string(100000, 'x'))->size(), 200u);
}

TEST(Lzma, SpeaksTheSameFormatAsXz) {
    test::TempFolder dir;
    const std::string bytes = Mixed(100000);
    ASSERT_TRUE(ReplaceFile(dir.path() / "ours.lzma", *Lzma::Compress(bytes)));
    ASSERT_TRUE(ReplaceFile(dir.path() / "plain", bytes));
    const std::string d = dir.path().string();
    // Needs xz on the path; without it the shell returns nonzero and the test stops here.
    ASSERT_EQ(std::system(("xz --format=lzma -dc " + d + "/ours.lzma > " + d + "/theirs.out").c_str()), 0);
    EXPECT_EQ(ReadFile(dir.path() / "theirs.out"), bytes);
    // xz writes no size and an end marker instead.
    ASSERT_EQ(std::system(("xz --format=lzma -c " + d + "/plain > " + d + "/theirs.lzma").c_str()), 0);
    std::string fault;
    EXPECT_EQ(Lzma::Decompress(*ReadFile(dir.path() / "theirs.lzma"), kLimit, &fault), bytes) << fault;
    // With no size in the header, the limit of 99999 can only be noticed while unpacking.
    EXPECT_FALSE(Lzma::Decompress(*ReadFile(dir.path() / "theirs.lzma"), bytes.size() - 1, &fault));
    EXPECT_NE(fault.find("more than"), std::string::npos) << fault;
}

TEST(Lzma, RefusesShortDamagedAndOversizedInput) {
    const std::string packed = *Lzma::Compress(Mixed(50000));
    struct Case {
        std::string input;
        std::size_t limit;
        const char* fault;
    };
    std::string huge = packed;
    huge[12] = '\x01';  // claims 2^56 more bytes
    // Cuts at 4 and 12 bytes both miss the 13-byte header, the second by one byte. The limit 49999
    // is one short of the real size. The last input has a whole header, but its first byte, 0xff,
    // is above 224, the highest the format allows.
    const Case cases[] = {
        {packed.substr(0, 4), kLimit, "shorter than the .lzma header"},
        {packed.substr(0, 12), kLimit, "shorter than the .lzma header"},
        {packed.substr(0, packed.size() / 2), kLimit, "cut short"},
        {packed, 49999, "would unpack to 50000 bytes"},
        {huge, kLimit, "would unpack to"},
        {std::string("\xff\x00\x00\x80\x00\x01\x00\x00\x00\x00\x00\x00\x00xxxx", 17), kLimit, "damaged"},
    };
    for (const auto& c : cases) {
        std::string fault;
        EXPECT_FALSE(Lzma::Decompress(c.input, c.limit, &fault)) << c.fault;
        EXPECT_TRUE(fault.starts_with(c.fault)) << fault;
    }
}

}  // namespace
}  // namespace eng
