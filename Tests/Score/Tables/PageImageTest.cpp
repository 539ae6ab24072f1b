/*
 * These tests cover the data behind page images: the area record, the list record, the places
 * where an image file is looked for, and the scale for drawing. Records are written with a
 * CLnfWriter and read back through a CLnfReader built on it, so reads must follow the order of the
 * writes. A slot keeps its index throughout, whether it is found, missing or empty, because the
 * position in the list is what identifies an image.
 */
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Tables/CImageArea.h"
#include "Tables/CPageImageList.h"

#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/TiffImageSave.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace jx {
namespace {

// A TIFF file of the given number of small pages, a black bar on each.
void WritePageImageTiff(const QString& path, int pages)
{
    ImageList* list = ImageListNew();
    for (int i = 0; i < pages; ++i) {
        ImageBuffer* image = ImageNew(20, 30);
        // On failure this leaves just the helper, which is why it returns void.
        ASSERT_NE(image, nullptr);
        std::fill(ImageGetBits(image), ImageGetBits(image) + ImageGetStride(image) * 20, BYTE{0});
        ImageGetRow(image, 5)[0] = 0xFF;
        // Resolution is stored in pixels per metre, so 300 dpi has to be converted first.
        ImageGetInfo(image)->biXPelsPerMeter = 300 * kImagePelsPerMeterPerDpi;
        ImageGetInfo(image)->biYPelsPerMeter = 300 * kImagePelsPerMeterPerDpi;
        ImageListAdd(list, image);
        std::free(image);   // the list took the image and copied the record
    }
    EXPECT_EQ(TiffSaveList(QFile::encodeName(path).constData(), list, kTiffUncompressed), 0);
    ImageListFree(list);
}

TEST(PageImages, ImageAreaRecordsAndUnion)
{
    CLnfWriter writer;
    CImageArea().Write(writer);
    // An area that is not set takes 2 bytes. A set one takes 18, which leaves 16 for the four
    // coordinates.
    EXPECT_EQ(writer.GetLength(), 2);
    const CImageArea area(CRect(10, 20, 30, 40), 2);
    area.Write(writer);
    EXPECT_EQ(writer.GetLength(), 2 + 18);

    CLnfReader reader(writer, nullptr);
    CImageArea none(CRect(1, 1, 2, 2), 0);
    // The short record was written first and is read first. Taking more than its 2 bytes would
    // shift the second record and spoil the page and rectangle checked below.
    none.Read(reader);
    EXPECT_FALSE(none.HasArea());
    CImageArea back;
    back.Read(reader);
    EXPECT_EQ(back.GetPage(), 2);
    EXPECT_EQ(back.GetRect(), CRect(10, 20, 30, 40));

    CImageArea grown;
    // A union with an empty area changes nothing, and a union into an empty one takes over the
    // other area; otherwise the zero rectangle would drag the result to the origin.
    grown.Union(CImageArea());
    EXPECT_FALSE(grown.HasArea());
    grown.Union(area);
    EXPECT_EQ(grown.GetRect(), area.GetRect());
    grown.Union(CImageArea(CRect(0, 25, 15, 50), 7));
    // The result is the bounding box: left min(10, 0) = 0, top min(20, 25) = 20, right max(30, 15)
    // = 30, bottom max(40, 50) = 50. The page stays that of the first area, 2 and not 7.
    EXPECT_EQ(grown.GetRect(), CRect(0, 20, 30, 50));
    EXPECT_EQ(grown.GetPage(), 2);
}

TEST(PageImages, ListRecordKeepsEmptySlots)
{
    QTemporaryDir dir;
    CPageImageList list;
    // No such file was created, so the result is false; the slot is kept all the same and is
    // written below.
    EXPECT_FALSE(list.Set(0, QDir(dir.path()).filePath("a.tif").toStdString(), 1, CString(), CString()));
    EXPECT_TRUE(list.Set(1, std::string(), 0, CString(), CString()));
    EXPECT_FALSE(list.Set(2, "b.tif", 4, CString(), CString()));
    EXPECT_FALSE(list.AllFound());

    CLnfWriter writer;
    list.Write(writer);
    CLnfReader reader(writer, nullptr);
    // The record is a 16-bit count followed by a name and a 16-bit page index per slot. The empty
    // slot is written as an empty name with page 0; leaving it out would move b.tif from index 2
    // to 1.
    EXPECT_EQ(reader.ReadU16(), 3);
    std::string name;
    reader.ReadStdString(name, 3);
    EXPECT_EQ(name, QDir(dir.path()).filePath("a.tif").toStdString());
    EXPECT_EQ(reader.ReadU16(), 1);
    reader.ReadStdString(name, 3);
    EXPECT_EQ(name, "");
    EXPECT_EQ(reader.ReadU16(), 0);
    reader.ReadStdString(name, 3);
    EXPECT_EQ(name, "b.tif");
    EXPECT_EQ(reader.ReadU16(), 4);

    std::string info;
    int page = 0;
    // GetInfo works for an image whose file is missing. It fails for an empty slot and for an
    // index equal to the size.
    EXPECT_TRUE(list.GetInfo(2, info, page));
    EXPECT_EQ(page, 4);
    EXPECT_FALSE(list.GetInfo(1, info, page));
    EXPECT_FALSE(list.GetInfo(3, info, page));

    CPageImageList other;
    other.TakeFrom(list);
    EXPECT_EQ(other.GetSize(), 3);
    // TakeFrom moves the images instead of copying them, so the source has nothing left at index
    // 0.
    EXPECT_EQ(list.GetAt(0), nullptr);
    other.Clear();
    EXPECT_EQ(other.GetSize(), 0);
    // A list without slots has nothing missing and therefore counts as found.
    EXPECT_TRUE(other.AllFound());
}

TEST(PageImages, ImagesAreFoundBesideTheScoreFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    WritePageImageTiff(folder + "moved.tif", 2);
    WritePageImageTiff(folder + "Song.tiff", 1);
    const CString scorePath(folder + "Song.lnf");

    CPageImageList list;
    // Moved into the score's folder from elsewhere.
    EXPECT_TRUE(list.Set(0, "/elsewhere/moved.tif", 1, CString(folder), scorePath));
    const CPageImage* image = list.GetAt(0);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsFound());
    EXPECT_EQ(image->GetFileName(), (folder + "moved.tif").toStdString());
    EXPECT_EQ(image->GetPageCount(), 2);
    EXPECT_EQ(image->GetWidth(), 30);
    EXPECT_EQ(image->GetHeight(), 20);
    // An inch is 0.0254 metres, so this turns pixels per metre back into dots per inch.
    EXPECT_NEAR(image->GetResolution(), 300 * kImagePelsPerMeterPerDpi * 0.0254, 1e-9);

    // Named after the score, found through the folder listing.
    EXPECT_TRUE(list.Set(1, "/gone/original.tif", 0, CString(folder), scorePath));
    // Neither the given path nor original.tif in the score's folder exists. What remains is the
    // score's own name: Song.lnf leads to Song.tiff.
    EXPECT_EQ(list.GetAt(1)->GetFileName(), (folder + "Song.tiff").toStdString());

    // A page beyond the file's pages is not found; the load goes on.
    EXPECT_FALSE(list.Set(2, (folder + "moved.tif").toStdString(), 2, CString(folder), scorePath));
    // The file has pages 0 and 1, so index 2 fails, yet the slot still knows the page count of the
    // file it opened.
    EXPECT_EQ(list.GetAt(2)->GetPageCount(), 2);
    EXPECT_FALSE(list.AllFound());

    // Reading a part's list looks in the reader's folder.
    CLnfWriter writer;
    list.Write(writer);
    CLnfReader reader(writer, nullptr);
    CPageImageList read;
    read.Read(reader);
    EXPECT_EQ(read.GetSize(), 3);
    EXPECT_TRUE(read.GetAt(0)->IsFound());
    // The file is there but page index 2 is still past its end, so reading the record back gives
    // the same state as Set did.
    EXPECT_FALSE(read.GetAt(2)->IsFound());

    // Empty slots at the end survive a round trip.
    CPageImageList trailing;
    trailing.Set(0, "x.tif", 0, CString(), CString());
    // Setting slot 2 to an empty name stretches the list to three slots, of which just the first
    // has a name. A count that ended at the last named slot would write 1.
    trailing.Set(2, std::string(), 0, CString(), CString());
    CLnfWriter trailingWriter;
    trailing.Write(trailingWriter);
    CLnfReader trailingReader(trailingWriter, nullptr);
    CPageImageList trailingBack;
    trailingBack.Read(trailingReader);
    EXPECT_EQ(trailingBack.GetSize(), 3);
}

// From about 300 dpi the scale is the true size, 9144 / 300 = 30.48 units per pixel, even where
// the page is too small, as with 1000 x 1000. Below that the image is fitted, and the smaller of
// the two ratios wins so that neither side sticks out: in the last case 77724 / 2550 = 30.48 for
// the width beats 100584 / 1650 = 60.96 for the height.
TEST(PageImages, ScaleFitsLowResolutionImagesIntoThePage)
{
    EXPECT_DOUBLE_EQ(PageImageScale(2550, 3300, 77724, 100584, 300.0), 30.48);
    EXPECT_DOUBLE_EQ(PageImageScale(2550, 3300, 1000, 1000, 300.0), 30.48);
    // 150 dpi, 1275 x 1650 pixels on 8.5 x 11 inches: fits exactly.
    const double scale = PageImageScale(1275, 1650, 77724, 100584, 150.0);
    // Both ratios are 60.96 here, 77724 / 1275 and 100584 / 1650, so width and height fill the
    // page together.
    EXPECT_NEAR(scale * 1275, 77724, 1e-6);
    EXPECT_NEAR(scale * 1650, 100584, 1e-6);
    // A wide image is fitted by its width.
    EXPECT_NEAR(PageImageScale(2550, 1650, 77724, 100584, 150.0) * 2550, 77724, 1e-6);
}

} // namespace
} // namespace jx
