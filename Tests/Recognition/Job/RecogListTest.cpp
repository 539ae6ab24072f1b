#include "RecogPageFiles.h"

#include "Job/RecogItem.h"

#include <leptonica/allheaders.h>

#include <QFile>

#include <gtest/gtest.h>

#include <set>

namespace jx {
namespace {

TEST(RecogListTest, CursorWalksCountsAndRewinds)
{
    CRecogList empty;
    EXPECT_EQ(empty.GetFirst(), nullptr);
    EXPECT_EQ(empty.GetNext(), nullptr);
    EXPECT_EQ(empty.CountItems(), 0);

    CRecogList list;
    auto* first = new CRecogItem("a.tif", 1);
    auto* second = new CRecogItem("a.tif", 2);
    list.AddTail(first);
    list.AddTail(second);
    EXPECT_EQ(list.GetFirst(), first);
    EXPECT_EQ(list.GetNext(), second);
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_TRUE(list.Rewind());
    EXPECT_EQ(list.GetNext(), first);
    EXPECT_EQ(list.CountItems(), 2);
    EXPECT_EQ(list.GetNext(), nullptr) << "counting leaves the cursor at the end";

    // The count stops at a null element; the items after it are still
    // owned and deleted with the list.
    CRecogList gap;
    gap.AddTail(new CRecogItem("b.tif", 1));
    gap.AddTail(nullptr);
    gap.AddTail(new CRecogItem("b.tif", 2));
    EXPECT_EQ(gap.CountItems(), 1);
}

TEST(RecogListTest, AGroupOwnsItsPages)
{
    auto* pages = new CRecogList;
    pages->AddTail(new CRecogItem("c.tif", 1));
    pages->AddTail(new CRecogItem("c.tif", 2));
    CRecogList list;
    list.AddTail(new CRecogItem("c", 0, pages));
    EXPECT_EQ(list.CountItems(), 1);
    EXPECT_FALSE(static_cast<CRecogItem*>(list.GetHead())->IsLoaded());
    // Deleting the list deletes the group, which deletes its two pages
    // (the leak checker of the test build sees any left).
}

// The grey page of a one-bit page: black where a bit is set, white where
// not, at the one-bit page's size and resolution.
bool GreyOfBilevel(const ImageBuffer* grey, const ImageBuffer* bilevel)
{
    if (ImageGetWidth(grey) != ImageGetWidth(bilevel) || ImageGetHeight(grey) != ImageGetHeight(bilevel)
        || ImageGetXDpi(grey) != ImageGetXDpi(bilevel) || ImageGetYDpi(grey) != ImageGetYDpi(bilevel))
        return false;
    for (int y = 0; y < ImageGetHeight(grey); ++y) {
        const BYTE* row = ImageGetRow(grey, y);
        const BYTE* bits = ImageGetRow(bilevel, y);
        for (int x = 0; x < ImageGetWidth(grey); ++x)
            if (row[x] != ((bits[x / 8] & (0x80 >> (x % 8))) != 0 ? 0 : 255))
                return false;
    }
    return true;
}

TEST(RecogListTest, LoadingAOneBitPageGivesAllThreeFormsOnce)
{
    RecogPageFiles files;
    const std::string path = files.Save("page.tif", {RecogPageFiles::MakeBilevel(120, 80, 300)});
    ASSERT_FALSE(path.empty());
    CRecogItem item(CString(path.c_str()), 1);
    ASSERT_TRUE(item.LoadImages(true));
    EXPECT_EQ(ImageGetBitCount(item.m_bilevel.GetImage()), 1);
    ASSERT_EQ(ImageGetBitCount(item.m_grey.GetImage()), 8);
    EXPECT_TRUE(GreyOfBilevel(item.m_grey.GetImage(), item.m_bilevel.GetImage()));
    EXPECT_EQ(item.m_loaded.GetImage(), nullptr) << "the loaded page went to the one-bit form";
    ASSERT_TRUE(item.m_textPage.IsValid());
    EXPECT_EQ(pixGetWidth(item.m_textPage.Get()), 120);
    // A set bit is paper: three quarters of the page.
    const BYTE* bottom = ImageGetRow(item.m_bilevel.GetImage(), 79);
    EXPECT_EQ(bottom[0], 0xFF);

    // Loaded pages are not read again: the file is gone.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    EXPECT_TRUE(item.LoadImages(true));

    CRecogItem missing(CString(path.c_str()), 1);
    EXPECT_FALSE(missing.LoadImages(true));
}

TEST(RecogListTest, ColourPagesBecomeGreyAndOneBitOtherDepthsFail)
{
    RecogPageFiles files;
    const std::string colour =
        files.Save("colour.bmp", {RecogPageFiles::MakeOfKind(kImageColour, 64, 48)}, kBmpFormat);
    ASSERT_FALSE(colour.empty());
    CRecogItem item(CString(colour.c_str()), 1);
    ASSERT_TRUE(item.LoadImages(true));
    EXPECT_EQ(ImageGetBitCount(item.m_grey.GetImage()), 8);
    EXPECT_EQ(ImageGetBitCount(item.m_bilevel.GetImage()), 1);
    // The threshold splits the dark quarter from the light rest: paper set.
    EXPECT_EQ(ImageGetRow(item.m_bilevel.GetImage(), 47)[0], 0xFF);
    EXPECT_EQ(ImageGetRow(item.m_bilevel.GetImage(), 0)[0], 0x00);
    EXPECT_EQ(ImageGetXDpi(item.m_bilevel.GetImage()), ImageGetXDpi(item.m_grey.GetImage()));
    EXPECT_GT(ImageGetXDpi(item.m_bilevel.GetImage()), 0);

    const std::string four = files.Save("four.bmp", {RecogPageFiles::MakeOfKind(kImageGrey4, 64, 48)}, kBmpFormat);
    ASSERT_FALSE(four.empty());
    CRecogItem fourBit(CString(four.c_str()), 1);
    EXPECT_FALSE(fourBit.LoadImages(true));
    EXPECT_FALSE(fourBit.IsLoaded());

    // Without conversion only the loaded page is read.
    CRecogItem plain(CString(colour.c_str()), 1);
    EXPECT_TRUE(plain.LoadImages(false));
    EXPECT_NE(plain.m_loaded.GetImage(), nullptr);
    EXPECT_FALSE(plain.m_textPage.IsValid());
}

TEST(RecogListTest, AGreyPageOnUnevenPaperIsMadeEvenBeforeItsOneBitPage)
{
    // Paper darkening from 230 on the right to 110 on the left, a line of
    // ink every 20 rows: the paper comes out light on the grey page and
    // white on the one-bit page, the ink black, all across.
    RecogPageFiles files;
    ImageBuffer* page = RecogPageFiles::MakeOfKind(kImageGrey, 600, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            ImageGetRow(page, y)[x] = static_cast<BYTE>(y % 20 < 2 ? 40 : 110 + x / 5);
    const std::string path = files.Save("uneven.tif", {page}, kTiffLzw);
    ASSERT_FALSE(path.empty());
    CRecogItem item(CString(path.c_str()), 1);
    ASSERT_TRUE(item.LoadImages(true));
    const ImageBuffer* grey = item.m_grey.GetImage();
    const ImageBuffer* bilevel = item.m_bilevel.GetImage();
    for (const int x : {4, 300, 596}) {
        SCOPED_TRACE(x);
        EXPECT_GE(ImageGetRow(grey, 10)[x], 200);
        // A set bit is paper on the one-bit page.
        EXPECT_NE(ImageGetRow(bilevel, 10)[x / 8] & (0x80 >> (x % 8)), 0);
        EXPECT_EQ(ImageGetRow(bilevel, 20)[x / 8] & (0x80 >> (x % 8)), 0);
    }
}

TEST(RecogListTest, TheTextPageIsTheTiffPageOnlyForATiffExtension)
{
    RecogPageFiles files;
    const auto pages = [] {
        return std::vector<ImageBuffer*>{RecogPageFiles::MakeBilevel(100, 60, 300),
                                         RecogPageFiles::MakeBilevel(110, 60, 300),
                                         RecogPageFiles::MakeBilevel(130, 60, 300)};
    };
    const struct {
        QString name;
        int textWidth;   // the text page read: page 3, or the file's first
    } cases[] = {{"upper.TIF", 130}, {"lower.tiff", 130}, {"a.tif.bak", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const std::string path = files.Save(c.name, pages());
        ASSERT_FALSE(path.empty());
        CRecogItem item(CString(path.c_str()), 3);
        ASSERT_TRUE(item.LoadImages(true));
        EXPECT_EQ(ImageGetWidth(item.m_bilevel.GetImage()), 130);
        EXPECT_EQ(pixGetWidth(item.m_textPage.Get()), c.textWidth);
    }
}

} // namespace
} // namespace jx
