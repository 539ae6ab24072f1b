/*
 * These tests write small TIFF files into temporary folders, register them in the slots of a
 * CPageImageList and check what the list draws, lists and finds again. Set reports whether the
 * image was found but fills the slot either way, so the tests can go on to ask for missing pages.
 * Render returns a bitmap or null, and puts a text in the message for a missing image. The search
 * test swaps the HOME variable of the whole process and must put it back at its end.
 */
#include "Tables/CPageImageList.h"

#include "ControlID.h"
#include "Controls/CListCtrl.h"
#include "GDI/CBitmap.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/TiffImageSave.h"
#include "Threads/CMacProgressThread.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace jx {
namespace {

// A one-page TIFF of 30 x 20 pixels at the resolution.
void WriteRenderTestTiff(const QString& path, int dpi)
{
    ImageList* list = ImageListNew();
    // Rows come first, then columns: the image is 20 high and 30 wide.
    ImageBuffer* image = ImageNew(20, 30);
    // An ASSERT macro returns from the function it stands in, so this helper has to return void,
    // and a failure here does not end the calling test.
    ASSERT_NE(image, nullptr);
    // The background is zero bytes over the whole stride, padding included. The one byte set in
    // row 5 is the ink that the drawing test looks for.
    std::fill(ImageGetBits(image), ImageGetBits(image) + ImageGetStride(image) * 20, BYTE{0});
    ImageGetRow(image, 5)[0] = 0xFF;
    ImageGetInfo(image)->biXPelsPerMeter = dpi * kImagePelsPerMeterPerDpi;
    ImageGetInfo(image)->biYPelsPerMeter = dpi * kImagePelsPerMeterPerDpi;
    ImageListAdd(list, image);
    // The list has taken over the image and copied its record by now, so just the caller's record
    // is released.
    std::free(image);
    EXPECT_EQ(TiffSaveList(QFile::encodeName(path).constData(), list, kTiffUncompressed), 0);
    ImageListFree(list);
}

TEST(PageImageRender, FoundImagesAreDrawnAtTheirScaleMissingOnesGiveTheMessage)
{
    QTemporaryDir dir;
    WriteRenderTestTiff(dir.filePath("page.tif"), 300);
    CPageImageList list;
    ASSERT_TRUE(list.Set(0, dir.filePath("page.tif").toStdString(), 0, CString(), CString()));
    // Slot 1 is skipped on purpose: it comes into being as an empty slot, which is used below. Set
    // returns false for the lost file but keeps its name and page for the message.
    EXPECT_FALSE(list.Set(2, "/nowhere/lost.tif", 4, CString(), CString()));

    CString message;
    // About 300 dpi: the true size whatever the page; zoom 10 percent.
    std::unique_ptr<CBitmap> bitmap = list.Render(0, 10, 1000, 1000, message);
    ASSERT_NE(bitmap, nullptr);
    // There are 9144 drawing units to the inch, so dividing by dots per inch gives units per
    // pixel. At exactly 300 dpi that is 30.48, and at zoom 10 the bitmap is 30 * 10 * 30.48 / 100
    // = 91 pixels wide and 60 high, both truncated.
    const double unitsPerPixel = 9144 / list.GetAt(0)->GetResolution();
    EXPECT_EQ(bitmap->GetSize().cx, static_cast<int>(30 * 10 * unitsPerPixel / 100));
    EXPECT_EQ(bitmap->GetSize().cy, static_cast<int>(20 * 10 * unitsPerPixel / 100));
    EXPECT_TRUE(message.IsEmpty());

    EXPECT_EQ(list.Render(2, 10, 1000, 1000, message), nullptr);
    // Page indices count from 0 and the message counts from 1, so index 4 is shown as page 5.
    EXPECT_EQ(message, CString("\n Image not found.\n\n File: /nowhere/lost.tif\n page: 5"));
    // The old text is cleared so that the last check proves something: neither an empty slot nor
    // an index past the end may write a message.
    message.Empty();
    EXPECT_EQ(list.Render(1, 10, 1000, 1000, message), nullptr) << "an empty slot";
    EXPECT_EQ(list.Render(7, 10, 1000, 1000, message), nullptr) << "out of range";
    EXPECT_TRUE(message.IsEmpty());

    // A 150-dpi image is fitted into the page.
    WriteRenderTestTiff(dir.filePath("low.tif"), 150);
    ASSERT_TRUE(list.Set(1, dir.filePath("low.tif").toStdString(), 0, CString(), CString()));
    // The width has to be the limit here: 30 x 20 pixels fitted to 3000 units give a height of
    // 2000, far below 100000. The tolerance of 1 absorbs rounding.
    bitmap = list.Render(1, 100, 3000, 100000, message);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NEAR(bitmap->GetSize().cx, 3000, 1) << "as wide as the page";
}

// The test page is white paper with one short line of ink: drawn, the
// paper is white and the line dark, as on the printed page.
TEST(PageImageRender, PaperIsDrawnWhiteAndInkDark)
{
    QTemporaryDir dir;
    WriteRenderTestTiff(dir.filePath("page.tif"), 300);
    CPageImageList list;
    ASSERT_TRUE(list.Set(0, dir.filePath("page.tif").toStdString(), 0, CString(), CString()));
    CString message;
    std::unique_ptr<CBitmap> bitmap = list.Render(0, 10, 1000, 1000, message);
    ASSERT_NE(bitmap, nullptr);
    const CSize size = bitmap->GetSize();
    int white = 0;
    int dark = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            std::uint32_t argb;
            // Pixels take four bytes and rows follow one another without padding, so the offset is
            // (y * width + x) * 4. Copying the bytes avoids reading them through a pointer of
            // another type.
            std::memcpy(&argb, bitmap->m_pBits + (static_cast<std::size_t>(y) * size.cx + x) * 4, 4);
            // One channel is enough to tell paper from ink. Values between 0x80 and 0xFE, as
            // scaling may produce at the edges, count as neither.
            const std::uint32_t green = (argb >> 8) & 0xFF;
            white += green == 0xFF ? 1 : 0;
            dark += green < 0x80 ? 1 : 0;
        }
    // Even if the ink byte covers eight pixels, that is 8 of 600, little over one percent, so nine
    // tenths of white leaves ample room for blurred edges.
    EXPECT_GT(white, size.cx * size.cy * 9 / 10) << "paper";
    EXPECT_GT(dark, 0) << "ink";
}

TEST(PageImageRender, ListShowsEverySlot)
{
    QWidget form;
    // The form owns the table as its child and is declared before the control, so the table
    // outlives the control attached to it.
    auto* table = new QTableWidget(0, 5, &form);
    SetControlID(table, 7, kKindListCtrl);
    CListCtrl control;
    ASSERT_TRUE(control.Attach(table));
    CPageImageList list;
    list.Set(0, "/nowhere/a.tif", 1, CString(), CString());
    list.Set(2, "/nowhere/b.tif", 0, CString(), CString());
    list.ListInto(control, 3);
    ASSERT_EQ(control.GetItemCount(), 3);
    // The second column is the page counted from 1, but 0 for an empty slot, and the last column
    // is the slot index. Slot 1 was never set and still gets a row, so row numbers and slot
    // indices agree.
    const char* rows[3][5] = {
        {"/nowhere/a.tif", "2", "0", "3", "0"}, {"", "0", "0", "3", "1"}, {"/nowhere/b.tif", "1", "0", "3", "2"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(control.GetItemText(r, c), CString(rows[r][c])) << r << "," << c;
    control.Detach();
}

// A runner whose user has already cancelled.
class PageImageCancelledProgress : public CProgressInterface {
public:
    void BeginRange(int) override {}
    void EndRange() override {}
    double SetStep(int) override { return 0; }
    double Step(int) override { return 0; }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override {}
    // This is the one answer that matters here; the other overrides do nothing because the
    // interface needs them to be defined.
    BOOL IsCancelled() override { return TRUE; }
    void Reset() override {}
};

TEST(PageImageRender, MissingImagesAreFoundUnderTheHomeFolder)
{
    QTemporaryDir home;
    const QByteArray previous = qgetenv("HOME");
    // The search starts from HOME, so pointing it at the temporary folder keeps the test away from
    // the real files of whoever runs it.
    qputenv("HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir(home.path()).mkpath("scans/deep"));
    // The wanted name is song.tif while the file is song.tiff, two folders down: the search must
    // descend and must accept the other extension. other.tif matches neither name and must not be
    // taken for gone.tif.
    WriteRenderTestTiff(home.filePath("scans/deep/song.tiff"), 300);
    WriteRenderTestTiff(home.filePath("scans/other.tif"), 300);

    CPageImageList list;
    EXPECT_FALSE(list.Set(0, "/moved/away/song.tif", 0, CString(), CString()));
    EXPECT_FALSE(list.Set(1, "/moved/away/gone.tif", 0, CString(), CString()));
    PageImageCancelledProgress cancelled;
    // A cancelled search returns false and leaves the slot as it was, although the file could be
    // found.
    EXPECT_FALSE(list.FindMissing(&cancelled));
    EXPECT_FALSE(list.GetAt(0)->IsFound());
    // The result tells whether nothing is missing any more, not whether something was found: slot
    // 0 is repaired although the call returns false.
    EXPECT_FALSE(list.FindMissing(nullptr)) << "one image is still missing";
    EXPECT_TRUE(list.GetAt(0)->IsFound());
    EXPECT_EQ(list.GetAt(0)->GetFileName(), home.filePath("scans/deep/song.tiff").toStdString());
    EXPECT_EQ(list.GetAt(1)->GetFileName(), "/moved/away/gone.tif") << "a missing image keeps its name";

    // An empty name empties the slot, and an empty slot does not count as missing, so the next
    // search succeeds.
    list.Set(1, std::string(), 0, CString(), CString());
    EXPECT_TRUE(list.FindMissing(nullptr));
    qputenv("HOME", previous);
}

} // namespace
} // namespace jx
