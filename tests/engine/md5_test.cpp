/*
 * Pins Md5Hex to well-known digests in lowercase hex.
 */
#include <gtest/gtest.h>

#include "engine/io/md5.h"

TEST(Md5, KnownDigests) {
    EXPECT_EQ(eng::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(eng::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Holds only where the literal compiles to UTF-8.
    EXPECT_EQ(eng::Md5Hex("麻将"), eng::Md5Hex(std::string("\xe9\xba\xbb\xe5\xb0\x86")));
}
