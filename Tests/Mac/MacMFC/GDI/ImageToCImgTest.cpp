/*
 * Checks that ImageToCImg copies a grey image into a one-channel CImg, top row first and without
 * row padding, and gives an empty image for a bilevel or null source.
 */
#include "GDI/ImageToCImg.h"

#include "GDI/ImageBuffer.h"

// Has to precede the include of CImg.h, which otherwise picks its own default; 0 leaves out the
// window code.
#define cimg_display 0
#define cimg_verbosity 0
#include <CImg.h>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(ImageToCImg, GreyRowsTopFirstWithoutPadding)
{
    ImageBuffer image{};
    // Rows come before width here, so the image is 5 wide and 3 high.
    ASSERT_EQ(ImageCreate(&image, 3, 5, kImageGrey), kImageOk);   // stride 8: padding must not leak in
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            ImageGetRow(&image, y)[x] = static_cast<BYTE>(x < 5 ? 10 * y + x : 0xEE);

    const cimg_library::CImg<unsigned char> result = ImageToCImg(&image);
    ASSERT_EQ(result.width(), 5);
    ASSERT_EQ(result.height(), 3);
    ASSERT_EQ(result.spectrum(), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(result(x, y), 10 * y + x) << x << "," << y;
    ImageRelease(&image);
}

TEST(ImageToCImg, OtherKindsGiveAnEmptyImage)
{
    ImageBuffer* bilevel = ImageNew(4, 4);
    ASSERT_NE(bilevel, nullptr);
    EXPECT_TRUE(ImageToCImg(bilevel).is_empty());
    EXPECT_TRUE(ImageToCImg(nullptr).is_empty());
    ImageFree(bilevel);
}

} // namespace
} // namespace jx
