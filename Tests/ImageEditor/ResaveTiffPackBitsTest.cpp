/*
 * Writes small TIFF files, has them rewritten with PackBits and reads the result back to compare
 * compression, page order, sizes, resolution and pixels. The grey pages come from a formula, so
 * the expected page can be drawn again instead of being kept. One route calls the resave directly;
 * the other reaches it through a whole conversion with a shell script as converter. Sources must
 * be written and closed before the call, and each test works in its own temporary folder.
 */
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/TiffImageLists.h"
#include "GDI/TiffImageSave.h"
#include "ImageEditorTestPages.h"
#include "PdfConverterTestSupport.h"
#include "PdfToTiff.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// A grey page of the size whose pixel at (x, y) is (x + 3 y + seed) mod 256.
PagePtr GreyTestPage(int width, int height, int seed)
{
    PagePtr page(ImageAlloc());
    // The height comes before the width here. The check is an EXPECT because a fatal ASSERT needs
    // a function that returns void.
    EXPECT_EQ(ImageCreate(page.get(), height, width, kImageGrey), kImageOk);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ImageGetRow(page.get(), y)[x] = static_cast<BYTE>((x + 3 * y + seed) % 256);
    ImageSetXDpi(page.get(), 350);
    ImageSetYDpi(page.get(), 350);
    return page;
}

// Two grey pages of different sizes in one LZW file.
void WriteTwoGreyPages(const QString& path)
{
    // The pages differ in both sizes and in seed, so swapped pages or swapped dimensions cannot
    // pass for the right ones.
    PagePtr first = GreyTestPage(40, 30, 0);
    PagePtr second = GreyTestPage(25, 50, 7);
    // The array only borrows the pages; first and second keep them alive until the save has
    // returned.
    ImageBuffer* pages[] = {first.get(), second.get()};
    ASSERT_EQ(ImageArraySave(CString(path), pages, 2, kTiffLzw), kImageOk);
}

QByteArray ResaveTestRead(const QString& path)
{
    // A file that cannot be opened reads as empty, which no caller mistakes for the expected text.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ResaveTiffPackBits, WritesEveryPageInOrderWithPackBits)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("score.tif_temp");
    const QString target = folder.filePath("score.tif");
    WriteTwoGreyPages(source);
    ASSERT_TRUE(ResaveTiffPackBits(CString(source), CString(target)));
    int compression = 0;
    ImageList* pages = ImageListReadFile(CString(target), &compression);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(compression, kTiffPackBits);
    ASSERT_EQ(ImageListGetCount(pages), 2);
    const int sizes[2][3] = {{40, 30, 0}, {25, 50, 7}};
    for (int i = 0; i < 2; ++i) {
        const ImageBuffer* page = pages->GetAt(i);
        EXPECT_EQ(ImageTypeOf(page), kImageGrey);
        EXPECT_EQ(ImageGetXDpi(page), 350);
        ASSERT_EQ(ImageGetWidth(page), sizes[i][0]);
        ASSERT_EQ(ImageGetHeight(page), sizes[i][1]);
        PagePtr expected = GreyTestPage(sizes[i][0], sizes[i][1], sizes[i][2]);
        // Only the pixels of a row are compared, so padding after them does not matter.
        for (int y = 0; y < sizes[i][1]; ++y)
            ASSERT_EQ(std::memcmp(ImageGetRow(page, y), ImageGetRow(expected.get(), y), sizes[i][0]), 0)
                << "page " << i << " row " << y;
    }
    ImageListFree(pages);
}

TEST(ResaveTiffPackBits, UnreadableSourceLeavesTheTargetAlone)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("score.tif");
    const QString damaged = folder.filePath("damaged.tif");
    {
        // The inner block closes both files, which flushes them to disk before the resave looks at
        // them.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("converted");
        QFile text(damaged);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // The first four bytes are a valid little-endian TIFF signature, and the text after it
        // gives a directory offset far beyond the end. The length is passed because the zero byte
        // would end a C string early.
        text.write("II*\0not really a TIFF file", 26);
    }
    for (const QString& source : {folder.filePath("missing.tif"), damaged}) {
        EXPECT_FALSE(ResaveTiffPackBits(CString(source), CString(target))) << source.toStdString();
        EXPECT_EQ(ResaveTestRead(target), "converted");
    }
}

// A temporary file beside the output after a conversion is written over the
// output with PackBits and removed.
TEST(ConvertPdfToTiff, ResavesATemporaryFileLeftBesideTheOutput)
{
    QTemporaryDir folder;
    const QString prepared = folder.filePath("prepared.tif");
    WriteTwoGreyPages(prepared);
    FakeConverterFolder converter;
    // The script leaves three bytes of text at the output path and the real two-page file beside
    // it, so two readable pages in the target can only come from the temporary file. The shell
    // takes a single digit after the dollar sign, so $6_temp is the output path plus "_temp".
    converter.Write(QStringLiteral("printf raw > \"$6\"\ncp '%1' \"$6_temp\"\n").arg(prepared).toUtf8().constData());
    const QString target = folder.filePath("score.tif");
    ASSERT_TRUE(ConvertPdfToTiff(CString(folder.filePath("score.pdf")), CString(target)));
    EXPECT_FALSE(QFile::exists(target + "_temp"));
    int compression = 0;
    ImageList* pages = ImageListReadFile(CString(target), &compression);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(compression, kTiffPackBits);
    EXPECT_EQ(ImageListGetCount(pages), 2);
    ImageListFree(pages);
}

} // namespace
} // namespace jx::test
