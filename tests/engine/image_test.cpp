#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "engine/io/image.h"

namespace eng {
namespace {

Image Gradient(int w, int h) {
    Image img{w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.pixels.insert(img.pixels.end(), {static_cast<std::uint8_t>(x * 255 / (w - 1)),
                                                 static_cast<std::uint8_t>(y * 255 / (h - 1)), 40,
                                                 static_cast<std::uint8_t>(x % 2 ? 255 : 128)});
        }
    }
    return img;
}

TEST(Image, PngRoundTripsExactly) {
    const Image img = Gradient(17, 9);
    const auto png = img.EncodePng();
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->starts_with("\x89PNG\r\n\x1a\n"));
    const auto back = Image::Decode(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 17);
    EXPECT_EQ(back->height, 9);
    EXPECT_EQ(back->pixels, img.pixels);
    const auto size = Image::SizeOf(*png);  // from the header alone
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 17);
    EXPECT_EQ(size->height, 9);
    EXPECT_FALSE((Image{2, 2, std::vector<std::uint8_t>(15)}.EncodePng()));
    EXPECT_FALSE(Image{}.EncodePng());
}

// A JPEG written by a separate encoder decodes to the right size and about the right colours.
TEST(Image, DecodesJpeg) {
    constexpr int kW = 16, kH = 8;
    std::string rgb;
    for (int i = 0; i < kW * kH; ++i) rgb += "\xdc\x14\x14";
    std::string jpeg;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, kW, kH, 3, rgb.data(), 90));
    ASSERT_TRUE(jpeg.starts_with("\xff\xd8"));
    const auto img = Image::Decode(jpeg);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, kW);
    EXPECT_EQ(img->height, kH);
    EXPECT_NEAR(img->pixels[0], 0xdc, 12);
    EXPECT_NEAR(img->pixels[1], 0x14, 12);
    EXPECT_EQ(img->pixels[3], 255);
    EXPECT_EQ(Image::SizeOf(jpeg)->width, kW);
}

TEST(Image, RefusesWhatIsNoPicture) {
    const std::string png = *Gradient(8, 8).EncodePng();
    EXPECT_FALSE(Image::Decode(""));
    EXPECT_FALSE(Image::Decode("GIF89a...."));
    EXPECT_FALSE(Image::SizeOf("GIF89a...."));
    EXPECT_FALSE(Image::SizeOf(""));
    EXPECT_FALSE(Image::Decode(png.substr(0, png.size() / 2)));
    // A header that claims a huge picture is refused before any memory is taken.
    std::string huge = png;
    huge[16] = '\x7f';  // width's high byte
    EXPECT_FALSE(Image::Decode(huge));
}

TEST(Image, RefusesAJpegWhoseHuffmanTableCountsMoreCodesThanItHolds) {
    // Sixteen counts of 17 name 272 codes, more than a table has room for.
    std::string whole("\xFF\xD8\xFF\xC4\x00\x13\x00", 7);
    whole.append(16, '\x11');
    whole.append(272, '\x01');
    // A segment that claims more than the picture holds, its counts cut short by the picture's
    // end: five counts name 887 codes.
    const std::string cut("\xFF\xD8\xFF\xC4\xC6\x32\x01\xE2\xF8\x33\xAB\xBF", 12);
    for (const std::string& jpeg : {whole, cut}) {
        EXPECT_FALSE(Image::SizeOf(jpeg));
        EXPECT_FALSE(Image::Decode(jpeg));
    }
}

}  // namespace
}  // namespace eng
