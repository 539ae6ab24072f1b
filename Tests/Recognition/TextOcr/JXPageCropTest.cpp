/*
 * Checks JXPageCrop against a slower reference, which wraps the page's bilevel header in a CImage
 * and crops that. For a list of rectangles both ways must agree on whether there is a crop, on its
 * size and on its pixels. A second test covers a page with no bitmap.
 */
#include "TextOcr/JXPageCrop.h"

#include "GDI/CImage.h"
#include "GDI/ImageBuffer.h"
#include "Job/RecogPageInfo.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// The crop as the whole page copied and then cropped gives it.
std::unique_ptr<CImage> WholePageCrop(const TRecogPageInfo& page, const CRect& rect)
{
    const CImage whole(page.bilevelHeader);
    CImage crop = whole.Crop(rect);
    // A crop without a bitmap becomes a null pointer, so both ways report an empty result alike.
    if (crop.GetImage() == nullptr)
        return nullptr;
    return std::make_unique<CImage>(std::move(crop));
}

TEST(JXPageCropTest, CopiesTheRowsAsTheWholePageCroppedDid)
{
    // 37 columns so that rows end inside a byte; every pixel differs from
    // its neighbours' pattern, so a row or column off shows.
    CImage image(37, 23);
    // Pixel (3, 0) gives 21 % 5 = 1 and is set; (1, 0) gives 7 % 5 = 2 and is not.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.SetPixel(x, y, (x * 7 + y * 3 + x * y) % 5 < 2);
    TRecogPageInfo page{};
    page.bilevelHeader = ImageGetInfo(image.GetImage());
    // Besides inner and full rectangles, some overrun the right and bottom edges, start at -1, or
    // start just past the last row or column.
    const CRect rects[] = {
        CRect(3, 4, 20, 15),  CRect(0, 0, 37, 23),  CRect(0, 0, 1, 1),    CRect(36, 22, 37, 23),
        CRect(10, 15, 30, 23), CRect(10, 15, 50, 40), CRect(30, 0, 37, 1), CRect(5, -1, 9, 4),
        CRect(-1, 3, 9, 4),   CRect(5, 23, 9, 30),  CRect(37, 3, 40, 4),  CRect(),
    };
    for (const CRect& rect : rects) {
        const std::unique_ptr<CImage> crop = JXPageCrop(page, rect);
        const std::unique_ptr<CImage> expected = WholePageCrop(page, rect);
        const std::string at = std::to_string(rect.left) + "," + std::to_string(rect.top) + " "
                               + std::to_string(rect.right) + "," + std::to_string(rect.bottom);
        ASSERT_EQ(crop == nullptr, expected == nullptr) << at;
        if (crop == nullptr)
            continue;
        // Equal sizes must hold first, because the loops below read both crops with one set of
        // bounds.
        ASSERT_EQ(crop->GetWidth(), expected->GetWidth()) << at;
        ASSERT_EQ(crop->GetHeight(), expected->GetHeight()) << at;
        for (int y = 0; y < crop->GetHeight(); ++y)
            for (int x = 0; x < crop->GetWidth(); ++x)
                ASSERT_EQ(crop->GetPixel(x, y), expected->GetPixel(x, y)) << at << " at " << x << "," << y;
    }
}

TEST(JXPageCropTest, APageWithoutABitmapGivesNoCrop)
{
    const TRecogPageInfo page{};
    EXPECT_EQ(JXPageCrop(page, CRect(0, 0, 4, 4)), nullptr);
}

} // namespace
} // namespace jx
