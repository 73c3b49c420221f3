/*
 * Feeds small generated pictures and broken variants of them to the decoder. Good input must give
 * a texture of the right size and colour; bad input must give null and a reason in the string
 * passed by the caller.
 */
#include <gtest/gtest.h>

#include "platform/os/PictureDecoder.h"
#include "platform/render/Texture.h"
#include "support/ArchiveFixtures.h"

using platform::Color;
using platform::PictureDecoder;

namespace game {
namespace {

// The fixtures build strings, while the decoder takes bytes.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(PictureDecoderTest, DecodesPngAndJpegToTheirSizeAndColour) {
    std::string why;
    auto png = PictureDecoder::Decode(Bytes(testing::PngBytes(6, 4, {1, 0, 0, 1})), "p", &why);
    ASSERT_TRUE(png) << why;
    EXPECT_EQ(png->width(), 6);
    EXPECT_EQ(png->height(), 4);
    // Pixel (5, 3) is the far corner of a 6 x 4 picture, so the rows must have been decoded to the
    // end.
    EXPECT_NEAR(png->GetPixel(5, 3).r, 1.0f, 0.01f);
    EXPECT_NEAR(png->GetPixel(5, 3).g, 0.0f, 0.01f);

    auto jpg = PictureDecoder::Decode(Bytes(testing::JpegBytes(16, 8, {0, 0, 1, 1})), "j", &why);
    ASSERT_TRUE(jpg) << why;
    EXPECT_EQ(jpg->width(), 16);
    // JPEG is lossy, so blue is checked against a lower bound.
    EXPECT_GT(jpg->GetPixel(3, 3).b, 0.9f);
}

TEST(PictureDecoderTest, RefusesOtherFilesDamagedPicturesAndTooManyPixels) {
    const std::string png = testing::PngBytes(100, 100, {0, 1, 0, 1});
    // A JPEG whose first huffman table announces 320 codes: the decoder would write past its tables.
    std::string jpeg = testing::JpegBytes(8, 8, {1, 1, 0, 1});
    const std::size_t dht = jpeg.find("\xFF\xC4");
    ASSERT_NE(dht, std::string::npos);
    // Two marker bytes, two length bytes and one table id come before the 16 code counts, hence
    // the offset 5. Sixteen counts of 20 make 320 codes, more than the 256 a table can hold.
    for (std::size_t i = 0; i < 16; ++i) jpeg[dht + 5 + i] = 20;
    struct Case {
        const char* what;
        std::string bytes;
        std::int64_t maxPixels;
        const char* error;
    };
    // The limit of 9999 is one below the 100 x 100 = 10000 pixels, which tests the exact edge.
    const std::vector<Case> cases = {
        {"text", "com.example.game is not a picture", PictureDecoder::kDefaultMaxPixels, "not a PNG or JPEG"},
        {"gif", "GIF89a....", PictureDecoder::kDefaultMaxPixels, "not a PNG or JPEG"},
        {"cut-off png", png.substr(0, png.size() / 2), PictureDecoder::kDefaultMaxPixels, "damaged"},
        {"too many pixels", png, 9999, "100 x 100 pixels, more than the 9999 allowed"},
        {"oversized huffman table", jpeg, PictureDecoder::kDefaultMaxPixels, "a huffman table is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(PictureDecoder::Decode(Bytes(c.bytes), "x", &why, c.maxPixels));
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace game
