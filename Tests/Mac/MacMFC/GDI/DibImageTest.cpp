/*
 * Checks the two ways of turning a Windows bitmap into an image buffer: from separate header,
 * palette and pixels, and from one packed global memory block. Both must bring bilevel data to a
 * light-first palette and honour the row order given by the sign of the height. The packed route
 * must also measure the block against what its header claims before reading on.
 */
#include "GDI/DibImage.h"
#include "GDI/ImageBuffer.h"
#include "WinApi/WinApiMemory.h"
#include "DibTestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace jx {
namespace {

using test::Header;
using test::kPaletteBlack;
using test::kPaletteWhite;

// A packed bitmap in a global memory block: header, palette, pixels.
HGLOBAL PackedDib(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& palette, const std::vector<BYTE>& pixels)
{
    // The three parts lie back to back without padding, and the block is exactly as long as their
    // sum, so a test can make it one byte too short. The caller frees the block.
    const std::size_t size = sizeof header + palette.size() * sizeof(RGBQUAD) + pixels.size();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* data = static_cast<BYTE*>(GlobalLock(block));
    std::memcpy(data, &header, sizeof header);
    // An empty vector may return a null data pointer, which memcpy must not be given even for a
    // length of zero.
    if (!palette.empty())
        std::memcpy(data + sizeof header, palette.data(), palette.size() * sizeof(RGBQUAD));
    if (!pixels.empty())
        std::memcpy(data + sizeof header + palette.size() * sizeof(RGBQUAD), pixels.data(), pixels.size());
    return block;
}


TEST(DibImage, ImageFromDib)
{
    const BITMAPINFOHEADER header = Header(8, -2, 1);
    const BYTE bits[] = {0x0F, 0, 0, 0, 0xF0, 0, 0, 0};
    const RGBQUAD darkFirst[] = {kPaletteBlack, kPaletteWhite};
    const RGBQUAD lightFirst[] = {kPaletteWhite, kPaletteBlack};

    ImageBuffer* kept = ImageFromDib(&header, lightFirst, bits);
    // The dark entry comes first here, so the bits are flipped: 0x0F becomes 0xF0. Without a
    // palette they are taken as they are.
    ImageBuffer* inverted = ImageFromDib(&header, darkFirst, bits);
    ImageBuffer* unchecked = ImageFromDib(&header, nullptr, bits);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(inverted, nullptr);
    ASSERT_NE(unchecked, nullptr);
    EXPECT_EQ(ImageGetHeight(kept), 2);
    EXPECT_EQ(ImageGetRow(kept, 0)[0], 0x0F) << "top-down rows keep their order";
    EXPECT_EQ(ImageGetRow(kept, 1)[0], 0xF0);
    EXPECT_EQ(ImageGetRow(inverted, 0)[0], 0xF0);
    EXPECT_EQ(ImageGetRow(unchecked, 0)[0], 0x0F);
    EXPECT_EQ(ImageGetInfo(kept)->biXPelsPerMeter, 11811);
    ImageFree(kept);
    ImageFree(inverted);
    ImageFree(unchecked);

    // Only 8 bytes of pixels stand behind a width of 200000, so the header has to be refused
    // before any row is read.
    for (const BITMAPINFOHEADER& refused : {Header(8, 2, 2), Header(0, 2, 8), Header(200000, 1, 1)}) {
        const std::vector<BYTE> none(8);
        EXPECT_EQ(ImageFromDib(&refused, nullptr, none.data()), nullptr);
    }
}

TEST(DibImage, GlobalDib)
{
    // 300 dots per inch, bilevel with its dark entry first: inverted.
    HGLOBAL dib = PackedDib(Header(8, 2, 1), {kPaletteBlack, kPaletteWhite}, {0x0F, 0, 0, 0, 0xF0, 0, 0, 0});
    ImageBuffer* image = ImageNewFromGlobalDib(dib);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageGetInfo(image)->biXPelsPerMeter, 11700);
    EXPECT_EQ(ImageGetXDpi(image), 300);
    // Two changes cancel out here: the positive height makes the stored 0xF0 row the top one, and
    // inverting turns it into 0x0F.
    EXPECT_EQ(ImageGetRow(image, 0)[0], 0x0F);
    EXPECT_EQ(ImageGetRow(image, 1)[0], 0xF0);
    ImageFree(image);
    GlobalFree(dib);

    // An 8-bit bitmap keeps its values whatever its palette.
    std::vector<RGBQUAD> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    dib = PackedDib(Header(4, 1, 8), ramp, {9, 8, 7, 6});
    image = ImageNewFromGlobalDib(dib);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageTypeOf(image), kImageGrey);
    EXPECT_EQ(ImageGetRow(image, 0)[0], 9);
    ImageFree(image);
    GlobalFree(dib);
}

TEST(DibImage, GlobalDibRefusals)
{
    BITMAPINFOHEADER lying = Header(64, 64, 8);
    BITMAPINFOHEADER manyColours = Header(4, 1, 24);
    manyColours.biClrUsed = 0x40000000;
    BITMAPINFOHEADER bigHeader = Header(4, 1, 24);
    bigHeader.biSize = 0xFFFFFFF0;
    // In order: an unsupported depth with enough pixels; 4096 pixel bytes claimed but 64 present;
    // a colour count whose 4-byte entries total 2^32, which wraps to 0 in 32 bits; a header size
    // close to the 32-bit limit; 11 of 12 pixel bytes; and a block shorter than the 40-byte
    // header.
    const HGLOBAL blocks[] = {
        PackedDib(Header(4, 1, 16), {}, std::vector<BYTE>(8)),
        PackedDib(lying, std::vector<RGBQUAD>(256), std::vector<BYTE>(64)),
        PackedDib(manyColours, {}, std::vector<BYTE>(12)),
        PackedDib(bigHeader, {}, std::vector<BYTE>(12)),
        PackedDib(Header(4, 1, 24), {}, std::vector<BYTE>(11)),
        GlobalAlloc(GMEM_MOVEABLE, 20),
    };
    for (HGLOBAL block : blocks) {
        ImageBuffer* image = ImageAlloc();
        EXPECT_EQ(ImageFromGlobalDib(image, block), kImageNoMemory);
        EXPECT_EQ(image->info, nullptr);
        ImageFree(image);
        GlobalFree(block);
    }
    EXPECT_EQ(ImageNewFromGlobalDib(nullptr), nullptr);
}

} // namespace
} // namespace jx
