/*
 * Checks how a paginated score is searched and how scanned page images are drawn and listed. Both
 * tests start from the same three-page layout, held in the fixture's page list. One walks pages
 * and looks up lines by system, index and measure number; the other attaches a TIFF to the part,
 * draws it through a caller-owned bitmap cache and fills a table from it. The pages must be placed
 * in the draw context before their images are drawn.
 */
#include "PageLayoutFixture.h"

#include "CScoreDrawContext.h"
#include "ControlID.h"
#include "Controls/CListCtrl.h"
#include "GDI/CBitmap.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/TiffImageSave.h"
#include "PaggingTestCanvas.h"
#include "Tables/CPageImageList.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdlib>

namespace jx::test {
namespace {

// After LayOutThreePages, page 0 holds systems 0 to 2, page 1 holds 3 to 5 and page 2 holds system
// 6 alone. The lookups below depend on this split.
class PageListLookup : public PageLayoutFixture {
protected:
    // Seven systems, three to a line, one line to a page: three pages.
    void LayOutThreePages()
    {
        MakeSystems({10000, 10000, 10000, 10000, 10000, 10000, 10000});
        auto probe = Line(0, 0);
        probe->BuildStrips();
        // The height of a built line becomes the page height, so exactly one line fits; three
        // widths of 10000 fill the page width of 30000.
        const std::int32_t h = probe->GetHeight();
        probe.reset();
        Paginate(Format(30000, h));
        ASSERT_EQ(pages.GetPageCount(), 3u);
    }
};

TEST_F(PageListLookup, PagesAndLinesAreFoundInOrder)
{
    LayOutThreePages();
    ::jx::CScorePage* first = pages.GetFirstPage();
    ::jx::CScorePage* last = pages.GetLastPage();
    EXPECT_EQ(first, pages.GetPage(0));
    EXPECT_EQ(last, pages.GetPage(2));
    EXPECT_EQ(pages.GetNextPage(first), pages.GetPage(1));
    EXPECT_EQ(pages.GetNextPage(last), nullptr);
    EXPECT_EQ(pages.GetPreviousPage(first), nullptr);
    EXPECT_EQ(pages.GetPreviousPage(last), pages.GetPage(1));

    // Declared before the foreign page, which is given this list's pools, so the list is destroyed
    // after it.
    CScorePageList other;
    ::jx::CScorePage foreign(Format(1000, 1000), 0, &Part(), nullptr, other.Pools());
    EXPECT_EQ(pages.GetNextPage(&foreign), first) << "a page from elsewhere starts again";
    EXPECT_EQ(pages.GetPreviousPage(&foreign), nullptr);
    EXPECT_EQ(other.GetNextPage(nullptr), nullptr);
    EXPECT_EQ(other.GetFirstPage(), nullptr);
    EXPECT_EQ(other.GetLastPage(), nullptr);

    const CPageLine* middle = pages.GetPage(1)->GetLines().front().get();
    EXPECT_EQ(pages.FindLineOfSystem(&System(4)), middle);
    EXPECT_EQ(pages.FindLineBySystemIndex(5), middle);
    // The last system has index 6, so 9 matches no line and gives null.
    EXPECT_EQ(pages.FindLineBySystemIndex(9), nullptr);
    Manager().Renumber();
    // System 3 opens the middle page, so its start barline's number finds that line and one less
    // falls back to the line on page 0.
    const int bar = System(3).GetStartBarline()->GetMeasureNumber();
    EXPECT_EQ(pages.FindLineByNumber(bar), middle);
    EXPECT_EQ(pages.FindLineByNumber(bar - 1), pages.GetPage(0)->GetLines().front().get());
}

// A one-page TIFF at 300 dpi.
void WriteLookupTestTiff(const QString& path)
{
    ImageList* list = ImageListNew();
    // Height comes first: 40 rows of 50 pixels. The fill therefore covers 40 strides, and the
    // bitmap checks below use 50 for cx and 40 for cy.
    ImageBuffer* image = ImageNew(40, 50);
    ASSERT_NE(image, nullptr);
    std::fill(ImageGetBits(image), ImageGetBits(image) + ImageGetStride(image) * 40, BYTE{0xFF});
    ImageGetInfo(image)->biXPelsPerMeter = 300 * kImagePelsPerMeterPerDpi;
    ImageGetInfo(image)->biYPelsPerMeter = 300 * kImagePelsPerMeterPerDpi;
    ImageListAdd(list, image);
    std::free(image);
    EXPECT_EQ(TiffSaveList(QFile::encodeName(path).constData(), list, kTiffUncompressed), 0);
    ImageListFree(list);
}

TEST_F(PageListLookup, PageImagesAreRenderedIntoTheCacheOnceAndListedPerPage)
{
    LayOutThreePages();
    QTemporaryDir dir;
    WriteLookupTestTiff(dir.filePath("scan.tif"));
    CPageImageList& images = Part().PageImages();
    ASSERT_TRUE(images.Set(0, dir.filePath("scan.tif").toStdString(), 0, CString(), CString()));

    CScoreDrawContext dc(nullptr);
    dc.zoom = 10;
    dc.Reset(3);
    pages.PlaceInContext(dc);
    std::vector<CBitmap*> cache;
    // Gives the cache one slot per image. A slot stays null until a draw needs its bitmap.
    images.ResetBitmapCache(cache);
    ASSERT_EQ(cache.size(), 1u);
    PaggingCanvas canvas(3000, 3000);
    const CRect clip(0, 0, 100000, 100000);
    dc.BeginDraw(&canvas.dc, false, true);
    pages.DrawPageImages(dc, clip, cache, images);
    ASSERT_NE(cache[0], nullptr);
    const double unitsPerPixel = 9144 / images.GetAt(0)->GetResolution();
    // Zoom is a percentage, so the 50 pixels become 50 * unitsPerPixel page units and a tenth of
    // that on the device, cut to whole pixels.
    EXPECT_EQ(cache[0]->GetSize().cx, static_cast<int>(50 * 10 * unitsPerPixel / 100));
    EXPECT_EQ(cache[0]->GetSize().cy, static_cast<int>(40 * 10 * unitsPerPixel / 100));
    CBitmap* drawn = cache[0];
    // The same pointer afterwards shows that the second draw reused the bitmap.
    pages.DrawPageImages(dc, clip, cache, images);
    EXPECT_EQ(cache[0], drawn) << "drawn again from the cache";
    // Outside the clip nothing is rendered (the reset deleted the bitmap).
    images.ResetBitmapCache(cache);
    EXPECT_EQ(cache[0], nullptr);
    pages.DrawPageImages(dc, CRect(-10, -10, -5, -5), cache, images);
    EXPECT_EQ(cache[0], nullptr);
    dc.EndDraw();

    QWidget form;
    // The form owns the table and deletes it, so the test does not.
    auto* table = new QTableWidget(0, 5, &form);
    SetControlID(table, 7, kKindListCtrl);
    CListCtrl list;
    ASSERT_TRUE(list.Attach(table));
    pages.ListPageImages(list, images, 2);
    // There is a row for each page, not for each image: pages 1 and 2 have no image but still get
    // rows with an empty name.
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), CString(dir.filePath("scan.tif")));
    EXPECT_EQ(list.GetItemText(0, 2), CString("1"));
    for (int row : {1, 2}) {
        EXPECT_TRUE(list.GetItemText(row, 0).IsEmpty());
        EXPECT_EQ(list.GetItemText(row, 1), CString("0"));
        EXPECT_EQ(list.GetItemText(row, 3), CString("2"));
        EXPECT_EQ(list.GetItemText(row, 4), CString(std::to_string(row)));
    }
    list.Detach();
}

} // namespace
} // namespace jx::test
