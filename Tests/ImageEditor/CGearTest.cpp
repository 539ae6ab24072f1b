/*
 * Checks CGear, which holds its own copy of a page together with a zoom, a display rectangle and a
 * scaled display copy, and then the DibOperations helpers that create and convert images. A page
 * comes in through SetImage or LoadPage; after SetZoom, UpdateRects and BuildDisplayCopy follow in
 * that order, while FitToWindow provides a display copy in one call. Calls that need a page report
 * -1 or 0 when there is none. Bit sense matters throughout: LibraryPage makes ink of set bits,
 * whereas a page loaded by CGear has paper as set bits.
 */
#include "CGear.h"
#include "DibOperations.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageSave.h"
#include "ImageEditorTestPages.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace jx::test {
namespace {

// These files lie in the system's temporary directory and can survive from an earlier run, so a
// test that needs a file to be absent has to remove it first.
std::string GearTempPath(const char* name)
{
    return QDir::temp().filePath(QString::fromUtf8(name)).toStdString();
}

// A page of the image library's kind (ink as set bits) with the share of
// its bits set.
PagePtr LibraryPage(int width, int height, double inkShare)
{
    // The library takes the height before the width, the other way round from this helper.
    PagePtr page(ImageNew(height, width));
    const int stride = ImageGetStride(page.get());
    std::memset(ImageGetBits(page.get()), 0, static_cast<std::size_t>(stride) * height);
    // The product is cut to whole rows, so the share is exact only when it comes out whole: 64
    // rows at 0.125 give 8. The tests compare ratios to within 1e-9 and rely on that.
    const int inkRows = static_cast<int>(height * inkShare);
    for (int y = 0; y < inkRows; ++y)
        std::memset(ImageGetRow(page.get(), y), 0xFF, static_cast<std::size_t>(stride));
    return page;
}

struct FitCase {
    int width, height;
    CRect rect;
    // A whole percentage, rounded to the nearest: 400 / 3000 is 13.3 % and gives 13, 400 / 1500 is
    // 26.7 % and gives 27.
    int zoom;
};

TEST(CGear, FitsThePageIntoTheWindowWithItsZoom)
{
    QWidget window;
    window.resize(400, 400);
    // A 2000 x 3000 page in a 400 x 400 window is limited by its height. Its width becomes 400 *
    // 2000 / 3000 = 266, and centring leaves 66 on the left, hence 66 to 332. The landscape page
    // gives the same numbers on the other axis.
    for (const FitCase& c : {FitCase{2000, 3000, CRect(66, 0, 332, 400), 13},
                             FitCase{1000, 1500, CRect(66, 0, 332, 400), 27},
                             FitCase{3000, 2000, CRect(0, 66, 400, 332), 13},
                             FitCase{400, 400, CRect(0, 0, 400, 400), 100}}) {
        CGear gear;
        PagePtr page = PaperPage(c.width, c.height);
        ASSERT_EQ(gear.SetImage(page.get()), 0);
        CRect rect;
        int zoom = 0;
        EXPECT_EQ(gear.FitToWindow(&window, &rect, &zoom), 0);
        EXPECT_TRUE(SameRect(rect, c.rect)) << c.width << " x " << c.height << ": " << rect.left << ", " << rect.top
                                    << ", " << rect.right << ", " << rect.bottom;
        EXPECT_EQ(zoom, c.zoom) << c.width << " x " << c.height;
        ASSERT_NE(gear.GetDisplayCopy(), nullptr);
        EXPECT_EQ(ImageGetWidth(gear.GetDisplayCopy()), c.rect.Width());
    }
    CGear empty;
    EXPECT_EQ(empty.FitToWindow(&window), -1);
    QWidget unlaid;
    // A window without an area, as before its first layout, is refused even though a page is
    // present.
    unlaid.resize(0, 0);
    CGear gear;
    PagePtr page = PaperPage(100, 100);
    gear.SetImage(page.get());
    EXPECT_EQ(gear.FitToWindow(&unlaid), -1);
}

TEST(CGear, DisplayCopyShowsTheInkTopFirst)
{
    PagePtr page = PaperPage(400, 400);
    InkRect(page.get(), 0, 0, 100, 100);
    CGear gear;
    gear.SetImage(page.get());
    // At 25 % the 400 pixels become 100 and the 100 pixel ink square becomes 25, which covers
    // bytes 0 to 2 of the first rows and one bit of byte 3. Byte 5 is therefore paper.
    gear.SetZoom(25);
    gear.UpdateRects();
    gear.BuildDisplayCopy();
    const ImageBuffer* display = gear.GetDisplayCopy();
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(ImageGetWidth(display), 100);
    // Stored top row first, ink as set bits.
    const BYTE* first = ImageGetBits(display);
    // Row 99 is the last of the 100. A copy stored bottom row first would have the ink here.
    const BYTE* last = first + static_cast<std::size_t>(ImageGetStride(display)) * 99;
    EXPECT_EQ(first[0], 0xFF);
    EXPECT_EQ(first[5], 0x00);
    EXPECT_EQ(last[0], 0x00);
}

// A page with 0.3 of its bits set is inverted to 0.7, one with 0.6 is left as it is. The palette
// comes out the same in both cases.
TEST(CGear, PolarityPutsPaperOnTheMajorityOfBits)
{
    for (const auto& [share, inverted] : {std::pair{0.3, true}, {0.6, false}}) {
        PagePtr page = LibraryPage(64, 100, share);
        // The helpers take the address of a pointer, but page goes on owning the buffer and is
        // read afterwards, so the change has to happen in the same buffer.
        ImageBuffer* slot = page.get();
        NormalizeBilevelPolarity(&slot);
        EXPECT_NEAR(ImageBlackRatio(page.get()), inverted ? 1 - share : share, 1e-9) << share;
        const RGBQUAD* palette = ImageGetPalette(page.get());
        EXPECT_EQ(palette[0].rgbRed, 255);
        EXPECT_EQ(palette[1].rgbRed, 0);
    }
}

TEST(CGear, LoadsPagesOfAFileAndReportsMissingOnes)
{
    const std::string path = GearTempPath("two-pages.tif");
    PagePtr first = LibraryPage(96, 64, 0.25);
    PagePtr second = LibraryPage(96, 64, 0.125);
    ImageBuffer* pages[] = {first.get(), second.get()};
    ASSERT_EQ(ImageArraySave(path.c_str(), pages, 2, kTiffGroup4), 0);

    CGear gear;
    int count = 0;
    EXPECT_EQ(GetFilePageCount(path.c_str(), &count), 0);
    EXPECT_EQ(count, 2);
    // Pages are counted from 1, so this is the second page: 8 of its 64 rows are ink, which leaves
    // 0.875 as paper.
    EXPECT_EQ(gear.LoadPage(path.c_str(), 2), 0);
    EXPECT_NEAR(ImageBlackRatio(gear.GetImage()), 0.875, 1e-9) << "paper as set bits";
    EXPECT_EQ(gear.GetImageSize().cx, 96);
    EXPECT_TRUE(SameRect(gear.GetImageRect(), CRect(0, 0, 96, 64)));
    // LoadPage provides a display copy by itself; SetImage does not, as the rotation test shows.
    EXPECT_NE(gear.GetDisplayCopy(), nullptr);

    // A failed load also drops the page held before, so a caller cannot go on showing the old one.
    EXPECT_EQ(gear.LoadPage(path.c_str(), 3), kGearPageMissing);
    EXPECT_EQ(gear.GetImage(), nullptr);
    EXPECT_EQ(gear.LoadPage(path.c_str(), 0), kGearPageMissing);

    const std::string text = GearTempPath("not-an-image.tif");
    QFile file(QString::fromStdString(text));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a picture of anything\n");
    file.close();
    // Three failures stay distinguishable: a page number outside the file, a file that is no
    // image, and a file that is not there.
    EXPECT_EQ(gear.LoadPage(text.c_str(), 1), kGearUnreadable);
    EXPECT_EQ(GetFilePageCount(text.c_str(), &count), -1);
    EXPECT_EQ(gear.LoadPage(GearTempPath("missing.tif").c_str(), 1), kGearFailed);

    // A run-length compressed BMP file is refused with its own code.
    QByteArray bmp(54, '\0');
    // The header fields are little-endian, so one byte is enough for each of these small values
    // and the bytes after it stay zero. The 1 at offset 30 marks the run-length compression.
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[2] = 54;
    bmp[14] = 40;
    bmp[18] = 8;
    bmp[22] = 8;
    bmp[26] = 1;
    bmp[28] = 8;
    bmp[30] = 1;
    const std::string compressed = GearTempPath("compressed.bmp");
    QFile bmpFile(QString::fromStdString(compressed));
    ASSERT_TRUE(bmpFile.open(QIODevice::WriteOnly));
    bmpFile.write(bmp);
    bmpFile.close();
    EXPECT_EQ(GetFilePageCount(compressed.c_str(), &count), kGearCompressedBmp);
    EXPECT_EQ(count, 0);
    int status = 0;
    // GetFilePageCount returns the special code directly, while LoadPage returns the general one
    // and passes the detail through status.
    EXPECT_EQ(gear.LoadPage(compressed.c_str(), 1, &status), kGearUnreadable);
    EXPECT_EQ(status, 1025);
    EXPECT_EQ(GetFilePageCount(text.c_str(), nullptr), -1);
}

TEST(CGear, AppendingToAMissingFileWritesOnePage)
{
    const std::string path = GearTempPath("appended.tif");
    // Without this a file left by an earlier run would spoil the expected count of 1 after the
    // first append.
    QFile::remove(QString::fromStdString(path));
    PagePtr page = PaperPage(80, 60);
    InkRect(page.get(), 8, 8, 16, 16);
    CGear gear;
    ASSERT_EQ(gear.SetImage(page.get()), 0);
    // The file grows by one page per pass whatever the format, so pages of different formats share
    // one file.
    for (const auto& [format, pages] : {std::pair{0x28, 1}, {0x40028, 2}, {4, 3}}) {
        EXPECT_EQ(gear.AppendToTiff(path.c_str(), format, 1), 0);
        int count = 0;
        ASSERT_EQ(GetFilePageCount(path.c_str(), &count), 0);
        EXPECT_EQ(count, pages);
    }
    // Every page reads back as written, and the presenter's page is as it was.
    EXPECT_TRUE(IsInk(gear.GetImage(), 8, 8));
    CGear reread;
    ASSERT_EQ(reread.LoadPage(path.c_str(), 3), 0);
    EXPECT_TRUE(IsInk(reread.GetImage(), 8, 8));
    // The ink starts at 8 and is 16 pixels wide, so 23 is its last pixel and 24 is paper again.
    EXPECT_TRUE(IsInk(reread.GetImage(), 23, 23));
    EXPECT_FALSE(IsInk(reread.GetImage(), 24, 24));
    // Page index 0 writes a new file.
    EXPECT_EQ(gear.AppendToTiff(path.c_str(), 0x28, 0), 0);
    int count = 0;
    GetFilePageCount(path.c_str(), &count);
    // The three pages from before are gone: index 0 replaces the file where index 1 added to it.
    EXPECT_EQ(count, 1);
    CGear empty;
    EXPECT_EQ(empty.AppendToTiff(path.c_str(), 0x28, 1), -1);
}

TEST(CGear, AppendingToAFileThatDoesNotReadKeepsIt)
{
    const std::string path = GearTempPath("unreadable.tif");
    const QByteArray content("not a page image");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    PagePtr page = PaperPage(80, 60);
    CGear gear;
    ASSERT_EQ(gear.SetImage(page.get()), 0);
    // The append has to read the existing file first. When that fails, the file must keep its
    // bytes rather than be replaced by a single page.
    EXPECT_EQ(gear.AppendToTiff(path.c_str(), 0x40028, 1), -1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    file.close();
    QFile::remove(QString::fromStdString(path));
}

TEST(CGear, KeepsAFullCopyWithItsResolution)
{
    PagePtr page = PaperPage(2480, 100);
    // 300 dpi is 300 / 0.0254 = 11811.02 pixels per metre, stored as a whole number. Converted
    // back this gives 299.9995, so GetDpi has to round to return exactly 300.
    page->info->biXPelsPerMeter = 11811;
    CGear gear;
    EXPECT_EQ(gear.SetImage(nullptr), -1);
    ASSERT_EQ(gear.SetImage(page.get()), 0);
    EXPECT_NE(gear.GetImage(), page.get());
    EXPECT_EQ(gear.GetDpi(), 300.0);
    EXPECT_EQ(gear.GetDIBHeader()->biXPelsPerMeter, 11811);
    EXPECT_NEAR(DpiToPixelsPerMetre(300), 11811.02, 0.01);
    // The library stores 300 * 39 = 11700 instead. Converted by the metric rule that would be
    // about 297, so GetDpi has to recognise this scale as well.
    PagePtr library = PaperPage(16, 16, 300);
    ASSERT_EQ(library->info->biXPelsPerMeter, 11700) << "whole dpi kept as dpi x 39";
    CGear libraryGear;
    libraryGear.SetImage(library.get());
    EXPECT_EQ(libraryGear.GetDpi(), 300.0);
    int width = 0, height = 0;
    EXPECT_EQ(gear.GetSizeAndDepth(&width, &height), 1);
    EXPECT_EQ(width, 2480);
    EXPECT_EQ(gear.IsBilevel(), 1);

    gear.SetZoom(50);
    gear.UpdateRects();
    CGear copy;
    EXPECT_EQ(copy.CopyFrom(gear), 0);
    EXPECT_EQ(copy.GetZoom(), 50);
    // Half of 2480 x 100 is 1240 x 50: the copy takes over the rectangle as well as the zoom,
    // without an UpdateRects of its own.
    EXPECT_TRUE(SameRect(copy.GetDisplayRect(), CRect(0, 0, 1240, 50)));
    CGear none;
    EXPECT_EQ(copy.CopyFrom(none), -1);
    EXPECT_EQ(none.GetDpi(), 0.0);
    EXPECT_EQ(none.GetSizeAndDepth(&width, &height), 0);
    EXPECT_EQ(none.GetStatus(), -1);
}

TEST(CGear, ColourPagesHaveNoPaletteToCopy)
{
    // Copying "the first two palette entries" of a page without a palette
    // would write over its first pixels.
    PagePtr colour(ImageAlloc());
    ASSERT_EQ(ImageCreate(colour.get(), 4, 4, kImageColour), 0);
    std::memset(ImageGetBits(colour.get()), 0x5A, static_cast<std::size_t>(ImageGetStride(colour.get())) * 4);
    CGear gear;
    ASSERT_EQ(gear.SetImage(colour.get()), 0);
    // Two palette entries of four bytes each would cover bytes 0 to 7, so the first and the last
    // of these are checked.
    EXPECT_EQ(ImageGetBits(gear.GetImage())[0], 0x5A);
    EXPECT_EQ(ImageGetBits(gear.GetImage())[7], 0x5A);
    EXPECT_EQ(gear.IsBilevel(), 0);
}

TEST(CGear, ColoursNeedAPage)
{
    CGear gear;
    EXPECT_EQ(gear.SetColors(0, 0x123456, 0x654321), -1);
    PagePtr page = PaperPage(16, 16);
    gear.SetImage(page.get());
    // With -1 for both colours the background reads back as white and the foreground as black. The
    // first argument comes back as the mode.
    EXPECT_EQ(gear.SetColors(3, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1)), 0);
    EXPECT_EQ(gear.GetBackground(), 0xFFFFFFu);
    EXPECT_EQ(gear.GetForeground(), 0u);
    EXPECT_EQ(gear.GetMode(), 3);
    gear.FreeDIB();
    EXPECT_EQ(gear.GetImage(), nullptr);
    // Freeing the page leaves status 0, whereas a presenter that never had a page reports -1.
    EXPECT_EQ(gear.GetStatus(), 0);
}

TEST(CGear, RotatesWithOrWithoutExpanding)
{
    PagePtr page = PaperPage(200, 100);
    InkRect(page.get(), 0, 0, 20, 20);
    CGear gear;
    gear.SetImage(page.get());
    ASSERT_EQ(gear.Rotate(90, true), 0);
    EXPECT_EQ(gear.GetImageSize().cx, 100);
    EXPECT_EQ(gear.GetImageSize().cy, 200);
    // Turned clockwise: the top-left corner goes to the top right, and the
    // new canvas is paper.
    EXPECT_TRUE(IsInk(gear.GetImage(), 95, 5));
    // The 20 pixel square moves from the left edge to columns 80 to 99 of the 100 wide page, so
    // (95, 5) is ink and (5, 5) is paper.
    EXPECT_FALSE(IsInk(gear.GetImage(), 5, 5));
    EXPECT_EQ(ImageGetPalette(gear.GetImage())[0].rgbRed, 255);
    // Without expanding, the canvas keeps its 100 x 200 size even though a tilted page would need
    // more room.
    ASSERT_EQ(gear.Rotate(3, false), 0);
    EXPECT_EQ(gear.GetImageSize().cx, 100);
    EXPECT_EQ(gear.GetImageSize().cy, 200);
    EXPECT_EQ(gear.GetDisplayCopy(), nullptr) << "a page nobody shows gets no display copy";

    // A shown page's display copy follows the turn.
    gear.BuildDisplayCopy();
    ASSERT_NE(gear.GetDisplayCopy(), nullptr);
    // The second quarter turn brings the page back to 200 pixels wide. The display rectangle and
    // the display copy both have to follow, or they would disagree in size.
    ASSERT_EQ(gear.Rotate(90, true), 0);
    ASSERT_NE(gear.GetDisplayCopy(), nullptr);
    EXPECT_EQ(ImageGetWidth(gear.GetDisplayCopy()), gear.GetDisplayRect().Width());
    EXPECT_EQ(ImageGetHeight(gear.GetDisplayCopy()), gear.GetDisplayRect().Height());
    EXPECT_EQ(gear.GetDisplayRect().Width(), 200);
}

TEST(DibOperations, ImagesFromBitmapsAndConversions)
{
    ImageBuffer* blank = nullptr;
    ASSERT_EQ(CreateImageFromDIB(33, 20, nullptr, &blank), 0);
    PagePtr owned(blank);
    EXPECT_DOUBLE_EQ(ImageBlackRatio(blank), 1.0) << "a blank page is all paper";
    EXPECT_EQ(CreateImageFromDIB(33, 20, nullptr, nullptr), -1);

    // A packed one-bit bitmap whose palette puts black first.
    struct Packed {
        // Header, two palette entries and rows lie directly behind one another, as a packed bitmap
        // needs. Each row is padded to four bytes although its 8 pixels take only one.
        BITMAPINFOHEADER header;
        RGBQUAD palette[2];
        BYTE rows[2][4];
    } packed{};
    packed.header.biSize = sizeof(BITMAPINFOHEADER);
    packed.header.biWidth = 8;
    packed.header.biHeight = 2;
    packed.header.biPlanes = 1;
    packed.header.biBitCount = 1;
    packed.palette[1] = {255, 255, 255, 0};
    packed.rows[0][0] = 0xF0;
    packed.rows[1][0] = 0xF0;
    ImageBuffer* made = nullptr;
    // With a bitmap given, the size comes from its header, so the width and height arguments can
    // be 0.
    ASSERT_EQ(CreateImageFromDIB(0, 0, &packed.header, &made), 0);
    PagePtr madeOwned(made);
    EXPECT_EQ(ImageGetWidth(made), 8);
    EXPECT_EQ(ImageGetHeight(made), 2);
    // A header shorter than its own 40 bytes (an older or damaged bitmap)
    // makes nothing, whatever the fields after it say.
    for (const DWORD size : {0u, 12u, 39u}) {
        Packed cut = packed;
        cut.header.biSize = size;
        // Starts as a non-null value that points to no image, so the check below shows that a
        // refusal resets the output to null.
        ImageBuffer* refused = reinterpret_cast<ImageBuffer*>(1);
        EXPECT_EQ(CreateImageFromDIB(0, 0, &cut.header, &refused), -1) << size;
        EXPECT_EQ(refused, nullptr) << size;
    }

    PagePtr grey(ImageAlloc());
    ASSERT_EQ(ImageCreate(grey.get(), 4, 16, kImageGrey), 0);
    std::memset(ImageGetBits(grey.get()), 30, static_cast<std::size_t>(ImageGetStride(grey.get())) * 4);
    // One bright pixel among 63 dark ones: at threshold 128 they fall on different sides, and
    // normalising then has to give the set bits to the 63.
    ImageGetBits(grey.get())[0] = 250;
    ImageBuffer* slot = grey.get();
    ASSERT_EQ(ConvertDIBToBilevel(&slot, 128), 0);
    EXPECT_EQ(ImageGetBitCount(grey.get()), 1);
    EXPECT_GE(ImageBlackRatio(grey.get()), 0.5) << "made one-bit, then normalised";
    EXPECT_EQ(ConvertImageToGrey(&slot), 0);
    EXPECT_EQ(ImageGetBitCount(grey.get()), 8);
    EXPECT_EQ(InvertImageSlot(&slot), 0);
    ImageBuffer* none = nullptr;
    EXPECT_EQ(ConvertDIBToBilevel(&none, 128), -1);
    EXPECT_EQ(InvertImage(nullptr), -1);
    BYTE* bits = nullptr;
    EXPECT_EQ(GetImageBits(grey.get(), &bits), 0);
    // The pointer leads into the image itself and not to a copy, so it is good only as long as the
    // image is.
    EXPECT_EQ(bits, ImageGetBits(grey.get()));
    EXPECT_EQ(GetImageHeader(nullptr, nullptr), -1);
}

} // namespace
} // namespace jx::test
