// One page through the page recognizer: its units, the skew report that
// asks for a turned page, the skeleton in the page result, and the two
// pictures the symbol nets read.
#include "../Staves/DevsetPages.h"

#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "Job/RecogPageInfo.h"
#include "Locator/PageRecognizer.h"
#include "PageResult/PageResult.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"
#include "vantor/Image.h"

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

// A page of the development set turned by the angle, as the job hands it
// out: a set bit is paper.
struct RecognizePageInput {
    DevsetPage page;
    TRecogPageInfo record{};

    bool Load(const QString& name, double degrees)
    {
        if (!page.Load(name) || (degrees != 0 && !page.Turn(degrees)))
            return false;
        ImageInvert(page.image);
        record.bilevelHeader = ImageGetInfo(page.image);
        record.page = 1;
        record.skewTest = 1;
        return true;
    }
};

TEST(RecognizePageTest, ASkewedPageAsksForATurnUnlessTheTestIsOff)
{
    const QStringList names = DevsetPage::Names();
    ASSERT_FALSE(names.isEmpty());
    RecognizePageInput input;
    ASSERT_TRUE(input.Load(names.front(), 0.6));
    ImageBuffer grey{};
    ASSERT_EQ(ImageBilevelToGrey(&grey, input.page.image), kImageOk);
    input.record.greyPage = &grey;
    CScore score;
    CPageResult result(score, nullptr);
    result.CreatePart();
    TRecogThreadContext context;
    context.pageResult = &result;
    auto recognizer = std::make_unique<CPageRecognizer>();
    recognizer->SetOwner(&context);

    EXPECT_EQ(recognizer->RecognizePage(input.record, nullptr), 0);
    EXPECT_GT(input.record.skew, 80);
    EXPECT_EQ(result.GetPageIndex(), -1) << "a skewed page is not begun";
    EXPECT_EQ(recognizer->Image().RowData(), nullptr) << "the page's buffers are let go";
    EXPECT_EQ(ImageGetBitCount(&grey), 8) << "the turned page needs its grey page";

    input.record.skewTest = 0;
    input.record.skew = 0;
    EXPECT_EQ(recognizer->RecognizePage(input.record, nullptr), 1);
    EXPECT_EQ(recognizer->Resolution(), 300);
    EXPECT_EQ(input.record.skew, 0);
    const CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
    EXPECT_GT(manager.GetSystemCount(), 1u);
    EXPECT_EQ(score.GetPart(0)->PageFormats().GetPageFormatCount(), 1u) << "the page was ended";
    EXPECT_EQ(recognizer->Image().RowData(), nullptr);
    EXPECT_EQ(ImageGetBitCount(&grey), 0) << "the nets' copy was the grey page's last reader";
}

TEST(RecognizePageTest, PicturesOfTheNetsRunTopDownWithPaperBright)
{
    // Two rows of ten pixels: in memory the bottom row first. The top row
    // has paper at x = 0 and 9, the bottom row at x = 1.
    ImageBuffer* page = ImageNew(2, 10);
    ASSERT_NE(page, nullptr);
    std::memset(ImageGetBits(page), 0, static_cast<std::size_t>(ImageGetStride(page)) * 2);
    ImageGetRow(page, 0)[0] = 0x80;
    ImageGetRow(page, 0)[1] = 0x40;
    ImageGetRow(page, 1)[0] = 0x40;
    TRecogThreadContext context;
    context.bilevelHeader = ImageGetInfo(page);
    CPageRecognizer recognizer;
    recognizer.SetOwner(&context);
    const auto bilevel = recognizer.GetBilevelImage();
    ASSERT_EQ(bilevel->Width(), 10);
    ASSERT_EQ(bilevel->Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool paper = (y == 0 && (x == 0 || x == 9)) || (y == 1 && x == 1);
            EXPECT_EQ(bilevel->At(x, y), paper ? 255 : 0) << x << ", " << y;
        }

    // A grey page is turned over unless more than half of it is bright.
    const struct {
        int top, bottom;    // the rows' first samples, growing by one along x
        int wantTop, wantBottom;   // the pictures' samples at x = 3
    } cases[] = {{0, 10, 252, 242}, {200, 210, 203, 213}, {130, 0, 122, 252}, {130, 120, 133, 123}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        ImageBuffer grey{};
        ASSERT_EQ(ImageCreate(&grey, 2, 10, kImageGrey), 0);
        for (int x = 0; x < 10; ++x) {
            ImageGetRow(&grey, 0)[x] = static_cast<BYTE>(c.top + x);
            ImageGetRow(&grey, 1)[x] = static_cast<BYTE>(c.bottom + x);
        }
        context.greyPage = &grey;
        const auto greyImage = recognizer.GetGreyImage();
        ASSERT_EQ(greyImage->Width(), 10);
        ASSERT_EQ(greyImage->Height(), 2);
        EXPECT_EQ(greyImage->At(3, 0), c.wantTop);
        EXPECT_EQ(greyImage->At(3, 1), c.wantBottom);
        ImageRelease(&grey);
    }
    context.greyPage = nullptr;

    context.bilevelHeader = nullptr;
    EXPECT_TRUE(recognizer.GetBilevelImage()->IsEmpty());
    EXPECT_TRUE(recognizer.GetGreyImage()->IsEmpty());
    ImageFree(page);
}

} // namespace
} // namespace jx
