/*
 * Writes TIFF files and reads them back, checking pixels, headers, resolutions, result codes and
 * reported messages. Good files come mostly from the project's own save functions, while unusual
 * or malformed ones are written straight through libtiff by WriteRaw, whose callback sets the tags
 * before the rows go out. LoadFirstPage decodes such a page, and Pixels turns an image into
 * numbers that can be compared whatever its padding holds. MessageLog records messages while it is
 * in scope. Images and lists are plain pointers that the tests free by hand; the files live in a
 * temporary directory of the fixture.
 */
#include "GDI/BmpFile.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageMessages.h"
#include "GDI/TiffFile.h"
#include "GDI/TiffImageLists.h"
#include "GDI/TiffImageSave.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace jx {
namespace {

// Every pixel of an image as one number, rows from the top; padding is left out.
std::vector<long> Pixels(const ImageBuffer* image)
{
    std::vector<long> values;
    // One bit per pixel divides to 0 here, which is how the loop below knows a bilevel image; 8
    // bits give 1 byte and 24 bits give 3.
    const int bytes = ImageGetBitCount(image) / 8;
    for (int y = 0; y < ImageGetHeight(image); ++y) {
        const BYTE* row = ImageGetRow(image, y);
        for (int x = 0; x < ImageGetWidth(image); ++x) {
            if (bytes == 0) {
                // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 shifted right
                // by 5.
                values.push_back(row[x / 8] >> (7 - x % 8) & 1);
                continue;
            }
            long value = 0;
            // The first byte in memory ends up highest, so the bytes 1, 2, 3 become 0x010203 and a
            // swapped channel order changes the value.
            for (int b = 0; b < bytes; ++b)
                value = value << 8 | row[x * bytes + b];
            values.push_back(value);
        }
    }
    return values;
}

// An image of the kind whose pixels follow a pattern that tells rows apart.
ImageBuffer* PatternImage(int kind, int width, int rows)
{
    ImageBuffer* image = ImageAlloc();
    // ImageCreate takes rows before width, the reverse of this function's own parameters. The
    // caller owns the returned image and must free it.
    EXPECT_EQ(ImageCreate(image, rows, width, kind), 0);
    for (int y = 0; y < rows; ++y) {
        BYTE* row = ImageGetRow(image, y);
        // The whole stride is filled, padding included, so images made here must be compared
        // through Pixels and not by raw memory. Row 1, byte 3 gets 37 + 33 + (9 >> 2) = 72.
        for (int i = 0; i < image->stride; ++i)
            row[i] = static_cast<BYTE>(y * 37 + i * 11 + (i * i >> 2));
    }
    return image;
}

// Diverts the message function into a list for as long as the object lives. The destructor puts
// the former handler and threshold back, so a test that leaves early through a failed ASSERT still
// restores them.
struct MessageLog {
    struct Entry {
        std::string routine;
        int level;
        std::string text;
    };
    // Static because the handler is a plain function with no argument that could carry an object.
    // Two logs alive at once would therefore share this list, and building the second would empty
    // it.
    static inline std::vector<Entry> entries;

    MessageLog()
    {
        entries.clear();
        previousHandler = ImageSetMessageHandler(Record);
        previousThreshold = ImageSetMessageThreshold(kImageMessageTrace);
    }
    ~MessageLog()
    {
        ImageSetMessageHandler(previousHandler);
        ImageSetMessageThreshold(previousThreshold);
    }
    static void Record(const char* routine, int level, const char* format, va_list args)
    {
        // A longer message is cut to 511 characters and the terminator.
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        entries.push_back({routine, level, text});
    }
    // Matches the level exactly; a message of another level does not count, however severe.
    bool Has(int level) const
    {
        for (const Entry& entry : entries) {
            if (entry.level == level)
                return true;
        }
        return false;
    }

    // What the two set calls returned in the constructor, kept for the destructor.
    ImageMessageHandler previousHandler;
    int previousThreshold;
};

// Gives a test its own directory and a way to write TIFF files that the project's save functions
// would not produce. GoogleTest builds a new fixture for each test, so no files carry over between
// tests.
class TiffTest : public ::testing::Test {
protected:
    // Only builds the name. The file need not exist, and tests rely on that for their missing-file
    // cases.
    std::string Path(const char* name) const { return (m_dir.path() + "/" + name).toStdString(); }

    // A file written directly through libtiff: fields first, then rows of
    // the given bytes (or no rows).
    std::string WriteRaw(const char* name, const std::function<void(TIFF*)>& fields, int rowBytes, int rows,
                         int planes = 1)
    {
        const std::string path = Path(name);
        TIFF* file = TIFFOpen(path.c_str(), "w");
        // The tags must be set before the first row is written, because libtiff fixes the page
        // layout at that point.
        fields(file);
        // libtiff takes a full scanline from this buffer, so rowBytes must not be less than the
        // row size the tags imply.
        std::vector<BYTE> row(rowBytes);
        for (int s = 0; s < planes; ++s) {
            for (int y = 0; y < rows; ++y) {
                // The byte tells plane, row and column apart: plane 1, row 1, byte 2 holds 100 + 7
                // + 2 = 109. Tests recompute this formula to check what was loaded.
                for (int i = 0; i < rowBytes; ++i)
                    row[i] = static_cast<BYTE>(s * 100 + y * 7 + i);
                TIFFWriteScanline(file, row.data(), y, s);
            }
        }
        // Closing writes the directory, so the file can be read only after this.
        TIFFClose(file);
        return path;
    }

    // Removes the directory and its files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Sets the tags of a plain page whose rows share one strip. Later calls to TIFFSetField replace
// these values, so callers run this first and then override single tags.
void CommonFields(TIFF* file, uint32_t width, uint32_t rows, int bits, int samples)
{
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, rows);
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // With one sample, 0 means white, the sense in which bilevel bytes are loaded unchanged.
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE);
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, rows);
}

// Reads the first page of a file; null when LoadTiff refuses it.
ImageBuffer* LoadFirstPage(const std::string& path, int* result)
{
    // If the file does not open, *result is left as the caller set it, so callers initialise it.
    TiffHandle* handle = TiffOpenRead(path.c_str());
    EXPECT_NE(handle, nullptr);
    if (!handle)
        return nullptr;
    ImageBuffer* image = ImageAlloc();
    *result = LoadTiff(handle, image);
    // Closed before the result is looked at, so the refused and the accepted path both release the
    // handle. On success the image passes to the caller.
    TiffClose(handle);
    if (*result != 0) {
        EXPECT_EQ(image->info, nullptr) << "a refused page leaves no image";
        ImageFree(image);
        return nullptr;
    }
    return image;
}

// Saves three pages in several formats and checks that pixels, sizes and resolutions survive. The
// same file name is reused, so each save must replace the earlier file completely.
TEST_F(TiffTest, MultiPageFilesRoundTripPixelExact)
{
    // Widths 33 and 70 end inside a byte, and a grey row of 5 bytes needs padding, so mistakes at
    // the row ends show up.
    ImageBuffer* pages[] = {PatternImage(kImageBilevel, 33, 7), PatternImage(kImageGrey, 5, 3),
                            PatternImage(kImageBilevel, 70, 12)};
    // The two resolutions differ so that swapped axes would be noticed.
    ImageSetXDpi(pages[0], 300);
    ImageSetYDpi(pages[0], 600);
    for (const int format : {kTiffUncompressed, kTiffGroup4, kTiffLzw, kTiffPackBits, 40, 65576}) {
        SCOPED_TRACE(format);
        const std::string path = Path("pages.tif");
        ASSERT_EQ(ImageArraySave(path.c_str(), pages, 3, format), 0);

        int status = 0;
        ImageList* list = ImageListReadFile(path.c_str(), &status);
        ASSERT_NE(list, nullptr);
        // Group 4 cannot hold grey pages: that page is skipped.
        const bool group4 = format == kTiffGroup4;
        // The status is the compression code found in the file, not the format asked for: 40 is
        // stored uncompressed (code 1) and 65576 as PackBits (code 32773).
        EXPECT_EQ(status, group4 ? 4 : format == 40 ? 1 : format == 65576 ? 32773 : format);
        std::vector<const ImageBuffer*> expected = {pages[0], pages[1], pages[2]};
        if (group4)
            expected.erase(expected.begin() + 1);
        // Must stop the test on a mismatch, since the loop below indexes the expected pages by
        // list position.
        ASSERT_EQ(ImageListGetCount(list), int(expected.size()));
        for (int i = 0; i < ImageListGetCount(list); ++i) {
            const ImageBuffer* page = list->GetAt(i);
            EXPECT_EQ(ImageTypeOf(page), ImageTypeOf(expected[i]));
            EXPECT_EQ(ImageGetWidth(page), ImageGetWidth(expected[i]));
            EXPECT_EQ(Pixels(page), Pixels(expected[i])) << "page " << i;
        }
        EXPECT_EQ(ImageGetXDpi(list->GetAt(0)), 300);
        EXPECT_EQ(ImageGetYDpi(list->GetAt(0)), 600);
        // No resolution was set on this page, so 200 is the default. That holds for Group 4 too,
        // where position 1 is the third page.
        EXPECT_EQ(ImageGetXDpi(list->GetAt(1)), 200);
        ImageListFree(list);
    }
    for (ImageBuffer* page : pages)
        ImageFree(page);
}

// Reads single pages by number and checks that the headers told in advance agree with the decoded
// images. Page numbers start at 1, hence the page - 1 in the lookups.
TEST_F(TiffTest, OnePageOfAManyPageFileIsReadAlone)
{
    ImageBuffer* pages[] = {PatternImage(kImageBilevel, 33, 7), PatternImage(kImageGrey, 5, 3),
                            PatternImage(kImageBilevel, 70, 12)};
    const std::string path = Path("pages.tif");
    ASSERT_EQ(ImageArraySave(path.c_str(), pages, 3, kTiffLzw), 0);
    // The directories tell each page's header as its image carries it once
    // read, and the bytes it is coded in, without decoding a page.
    const std::vector<ImagePageFacts> facts = ImageFilePageFacts(path.c_str());
    ASSERT_EQ(facts.size(), 3u);
    // Read out of order, as the workers of a job take them.
    for (const int page : {3, 1, 2}) {
        SCOPED_TRACE(page);
        // Starts empty, so the record holds nothing but what the read puts there; ImageRelease
        // gives that up before the next page.
        ImageBuffer image{};
        ASSERT_TRUE(ImageReadFilePage(path.c_str(), page, &image));
        EXPECT_EQ(ImageTypeOf(&image), ImageTypeOf(pages[page - 1]));
        EXPECT_EQ(Pixels(&image), Pixels(pages[page - 1]));
        const BITMAPINFOHEADER& told = facts[page - 1].header;
        EXPECT_EQ(told.biWidth, image.info->biWidth);
        EXPECT_EQ(told.biHeight, image.info->biHeight);
        EXPECT_EQ(told.biBitCount, image.info->biBitCount);
        EXPECT_EQ(told.biXPelsPerMeter, image.info->biXPelsPerMeter);
        EXPECT_EQ(told.biYPelsPerMeter, image.info->biYPelsPerMeter);
        EXPECT_GT(facts[page - 1].codedBytes, 0);
        ImageRelease(&image);
    }
    // The numbers just outside 1 to 3 and a negative one. A failed read must leave the record
    // empty.
    for (const int missing : {0, 4, -1}) {
        ImageBuffer image{};
        EXPECT_FALSE(ImageReadFilePage(path.c_str(), missing, &image)) << missing;
        EXPECT_EQ(image.info, nullptr);
    }
    EXPECT_TRUE(ImageFilePageFacts(Path("missing.tif").c_str()).empty());
    ImageBuffer image{};
    EXPECT_FALSE(ImageReadFilePage(Path("missing.tif").c_str(), 1, &image));
    // A BMP file is one page.
    const std::string bmp = Path("page.bmp");
    ImageList* list = ImageListNew();
    ImageBuffer grey{};
    ASSERT_EQ(ImageCreate(&grey, 3, 5, kImageGrey), 0);
    // Copying a full stride is valid because both images are grey and 5 by 3, so their rows have
    // the same length.
    for (int y = 0; y < 3; ++y)
        std::copy_n(ImageGetRow(pages[1], y), grey.stride, ImageGetRow(&grey, y));
    ASSERT_EQ(ImageListAdd(list, &grey), kImageOk);
    ASSERT_EQ(BmpSave(bmp.c_str(), list), 0);
    ImageListFree(list);
    // This record is still empty after the failed read above, so it can be used again.
    ASSERT_TRUE(ImageReadFilePage(bmp.c_str(), 1, &image));
    EXPECT_EQ(Pixels(&image), Pixels(pages[1]));
    const std::vector<ImagePageFacts> bmpFacts = ImageFilePageFacts(bmp.c_str());
    ASSERT_EQ(bmpFacts.size(), 1u);
    EXPECT_EQ(bmpFacts[0].header.biWidth, 5);
    EXPECT_EQ(bmpFacts[0].header.biHeight, 3);
    EXPECT_EQ(bmpFacts[0].header.biBitCount, 8);
    // BMP rows are padded to a multiple of 4 bytes, so 5 grey pixels take 8 bytes in each of the 3
    // rows.
    EXPECT_EQ(bmpFacts[0].codedBytes, 3 * 8);
    ImageRelease(&image);
    EXPECT_FALSE(ImageReadFilePage(bmp.c_str(), 2, &image));
    for (ImageBuffer* page : pages)
        ImageFree(page);
}

// Opens a saved page with libtiff itself, so the tags are judged without the project's own reader.
TEST_F(TiffTest, WrittenPageTags)
{
    ImageBuffer* grey = PatternImage(kImageGrey, 9, 4);
    const std::string path = Path("grey.tif");
    // This name must not reach the file: the software tag is expected to hold a fixed text below.
    ImageSetSoftwareName("other");
    ASSERT_EQ(ImageArraySave(path.c_str(), &grey, 1, kTiffLzw), 0);
    ImageFree(grey);

    TIFF* file = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    // Photometric starts at 9, a value the check would reject, so a tag that was never read cannot
    // pass by accident.
    uint16_t bits = 0, photometric = 9, unit = 0;
    uint32_t rowsPerStrip = 0;
    char* software = nullptr;
    char* stamp = nullptr;
    EXPECT_TRUE(TIFFGetField(file, TIFFTAG_BITSPERSAMPLE, &bits));
    EXPECT_TRUE(TIFFGetField(file, TIFFTAG_PHOTOMETRIC, &photometric));
    EXPECT_TRUE(TIFFGetField(file, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip));
    // libtiff owns both strings, so they must be used before TIFFClose.
    ASSERT_TRUE(TIFFGetField(file, TIFFTAG_SOFTWARE, &software));
    ASSERT_TRUE(TIFFGetField(file, TIFFTAG_DATETIME, &stamp));
    // No resolution was set on the image, so none may be claimed in the file.
    EXPECT_FALSE(TIFFGetField(file, TIFFTAG_RESOLUTIONUNIT, &unit));
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(photometric, PHOTOMETRIC_MINISBLACK);
    EXPECT_EQ(rowsPerStrip, 4u);
    EXPECT_STREQ(software, "TELUN");
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ASSERT_EQ(std::sscanf(stamp, "%4d:%2d:%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second), 6);
    // Four year digits, five pairs and five separators make 19, so nothing may follow the seconds.
    EXPECT_EQ(std::string(stamp).size(), 19u);
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    TIFFClose(file);
}

// Covers what the save functions refuse, which code each refusal returns and which pages are
// skipped without failing the save.
TEST_F(TiffTest, SaveRefusals)
{
    MessageLog log;
    ImageBuffer* colour = PatternImage(kImageColour, 4, 4);
    ImageBuffer* bilevel = PatternImage(kImageBilevel, 16, 3);
    EXPECT_EQ(TiffSaveImage(Path("colour.tif").c_str(), colour, kTiffLzw), kImageBadKind);
    // Guards the call to back(), which is undefined on an empty list.
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.back().routine, "CompressTIFF");

    ImageBuffer* pages[] = {colour, bilevel};
    EXPECT_EQ(ImageArraySave(Path("x.tif").c_str(), pages, 2, 2), kImageBadKind);
    EXPECT_EQ(ImageArraySave(nullptr, pages, 2, kTiffLzw), kImageBadKind);
    // The folder does not exist. The same failure has a different code by format: not opened for
    // LZW, no memory for Group 4.
    EXPECT_EQ(ImageArraySave(Path("none/x.tif").c_str(), pages, 2, kTiffLzw), kImageNotOpened);
    EXPECT_EQ(ImageArraySave(Path("none/x.tif").c_str(), pages, 2, kTiffGroup4), kImageNoMemory);

    // The colour page is skipped, the bilevel page kept.
    ASSERT_EQ(ImageArraySave(Path("mixed.tif").c_str(), pages, 2, kTiffPackBits), 0);
    ImageList* list = ImageListReadFile(Path("mixed.tif").c_str(), nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ImageListGetCount(list), 1);
    EXPECT_EQ(Pixels(list->GetAt(0)), Pixels(bilevel));
    ImageListFree(list);

    // Format 1024 writes a BMP file of the first image.
    ASSERT_EQ(ImageArraySave(Path("first.bmp").c_str(), pages + 1, 1, kBmpFormat), 0);
    int status = 0;
    ImageBuffer* back = BmpLoadImage(Path("first.bmp").c_str(), &status, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(status, 1024);
    EXPECT_EQ(Pixels(back), Pixels(bilevel));
    ImageFree(back);

    TiffHandle* writing = TiffOpenWrite(Path("w.tif").c_str());
    ASSERT_NE(writing, nullptr);
    // Moving to the next page needs a handle opened for reading. The message is compared word for
    // word, so rewording it breaks this test.
    EXPECT_EQ(NextTIFFImage(writing), kImageBadKind);
    EXPECT_EQ(log.entries.back().routine, "NextTIFFImage");
    EXPECT_EQ(log.entries.back().text, "fichier TIFF pas en lecture");
    TiffClose(writing);
    ImageFree(colour);
    ImageFree(bilevel);
}

// Checks how the photometric and orientation tags change the loaded bytes, and how separate colour
// planes are joined.
TEST_F(TiffTest, PagePolarityOrientationAndLayout)
{
    struct Case {
        const char* name;
        int photometric;
        int orientation;
        // The loaded bytes are the complement of the stored ones.
        bool inverted;
        // The top row of the image is the last row of the file.
        bool flipped;
    };
    const Case cases[] = {
        {"white is zero", PHOTOMETRIC_MINISWHITE, ORIENTATION_TOPLEFT, false, false},
        {"black is zero", PHOTOMETRIC_MINISBLACK, ORIENTATION_TOPLEFT, true, false},
        {"bottom-left", PHOTOMETRIC_MINISWHITE, ORIENTATION_BOTLEFT, false, true},
        {"bottom-right is read unflipped", PHOTOMETRIC_MINISWHITE, ORIENTATION_BOTRIGHT, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteRaw("page.tif", [&](TIFF* file) {
            CommonFields(file, 16, 3, 1, 1);
            TIFFSetField(file, TIFFTAG_PHOTOMETRIC, c.photometric);
            TIFFSetField(file, TIFFTAG_ORIENTATION, c.orientation);
        }, 2, 3);
        int result = 0;
        ImageBuffer* image = LoadFirstPage(path, &result);
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < 3; ++y) {
            // With three rows, a flipped image's row 0 is file row 2, whose bytes are 14 and 15.
            const int fileRow = c.flipped ? 2 - y : y;
            for (int i = 0; i < 2; ++i) {
                const BYTE stored = static_cast<BYTE>(fileRow * 7 + i);
                // The complement is computed as an int, so it must be cut back to a byte: ~7 is
                // -8, which becomes 248.
                EXPECT_EQ(ImageGetRow(image, y)[i], c.inverted ? BYTE(~stored) : stored);
            }
        }
        ImageFree(image);
    }

    // Separate planes are interleaved into one 24-bit row, in file order.
    const std::string planes = WriteRaw("planes.tif", [](TIFF* file) {
        CommonFields(file, 4, 2, 8, 3);
        TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    }, 4, 2, 3);
    int result = 0;
    ImageBuffer* colour = LoadFirstPage(planes, &result);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(ImageTypeOf(colour), kImageColour);
    // Pixel 1 of row 1 must read 8, 108, 208, one byte from each plane. The largest value is 210,
    // so the formula never wraps.
    for (int y = 0; y < 2; ++y) {
        for (int k = 0; k < 4; ++k) {
            for (int s = 0; s < 3; ++s)
                EXPECT_EQ(ImageGetRow(colour, y)[3 * k + s], s * 100 + y * 7 + k);
        }
    }
    ImageFree(colour);
}

TEST_F(TiffTest, ResolutionFromTags)
{
    struct Case {
        const char* name;
        int unit;  // 0: no tag
        float x;   // 0: no tag
        float y;
        int xDpi;
        int yDpi;
    };
    // Without a unit the 2400 pixels are spread over four inches, giving 600; a 2 to 1 ratio then
    // doubles the horizontal value to 1200. In centimetres 118.11 * 2.54 is 299.9994, which is cut
    // to 299 and not rounded. Values that are huge or negative fall back to 200.
    const Case cases[] = {
        {"no unit: four inches wide", RESUNIT_NONE, 1, 1, 600, 600},
        {"no unit keeps the aspect", RESUNIT_NONE, 2, 1, 1200, 600},
        {"no unit and no vertical resolution", RESUNIT_NONE, 3, 0, 600, 600},
        {"no unit and no resolution", RESUNIT_NONE, 0, 0, 600, 600},
        {"centimetres", RESUNIT_CENTIMETER, 118.11f, 118.11f, 299, 299},
        {"inches", RESUNIT_INCH, 300, 400, 300, 400},
        {"no tags", 0, 0, 0, 200, 200},
        {"damaged values", RESUNIT_INCH, 1e30f, -5, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteRaw("res.tif", [&](TIFF* file) {
            CommonFields(file, 2400, 1, 1, 1);
            // A zero leaves the tag out of the file altogether, which is not the same as storing a
            // zero.
            if (c.unit)
                TIFFSetField(file, TIFFTAG_RESOLUTIONUNIT, c.unit);
            if (c.x)
                TIFFSetField(file, TIFFTAG_XRESOLUTION, c.x);
            if (c.y)
                TIFFSetField(file, TIFFTAG_YRESOLUTION, c.y);
        }, 300, 1);
        int result = 0;
        ImageBuffer* image = LoadFirstPage(path, &result);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(ImageGetXDpi(image), c.xDpi);
        EXPECT_EQ(ImageGetYDpi(image), c.yDpi);
        ImageFree(image);
    }
}

// Pages with unsupported layouts, excessive sizes or absent rows must be refused with an error
// message by both the page reader and the list reader.
TEST_F(TiffTest, HostilePagesAreRefused)
{
    struct Case {
        const char* name;
        uint32_t width;
        uint32_t rows;
        int bits;
        int samples;
        int rowBytes;  // bytes of each row written
        int rowsWritten;
    };
    // The row sizes follow from the tags: 64 pixels of 3 one-bit samples take 24 bytes. The huge
    // page claims 60000 * 60000 = 3.6 billion bytes but has one row written; the last case writes
    // 3 of 50 rows.
    const Case cases[] = {
        {"2 bits per sample", 8, 2, 2, 1, 2, 2},
        {"5 samples per pixel", 2, 2, 8, 5, 10, 2},
        {"1 bit with 3 samples", 64, 2, 1, 3, 24, 2},
        {"1 bit with 4 samples", 64, 2, 1, 4, 32, 2},
        {"width beyond the largest side", 200000, 1, 1, 1, 25000, 1},
        {"more than 2 GB of pixels", 60000, 60000, 8, 1, 60000, 1},
        {"rows missing from the strip", 64, 50, 8, 1, 64, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case, so an error from an earlier case cannot satisfy the check at
        // the end.
        MessageLog log;
        const std::string path = WriteRaw("bad.tif", [&](TIFF* file) {
            CommonFields(file, c.width, c.rows, c.bits, c.samples);
            // Short strips keep libtiff's write buffer small on the huge page.
            TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, 1);
            // Replaces the RGB that CommonFields sets for three or more samples.
            if (c.samples > 1)
                TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        }, c.rowBytes, c.rowsWritten);
        int result = 0;
        EXPECT_EQ(LoadFirstPage(path, &result), nullptr);
        EXPECT_EQ(result, kImageBadKind);
        // The file's one page is refused, so there is no list at all and not an empty one.
        ImageList* list = ImageListReadFile(path.c_str(), nullptr);
        EXPECT_EQ(list, nullptr);
        ImageListFree(list);
        EXPECT_TRUE(log.Has(kImageMessageError));
    }
}

TEST_F(TiffTest, DamagedFilesAndLibraryMessages)
{
    ImageBuffer* page = PatternImage(kImageGrey, 200, 100);
    const std::string path = Path("good.tif");
    ASSERT_EQ(TiffSaveImage(path.c_str(), page, kTiffLzw), 0);
    ImageFree(page);
    QFile good(QString::fromStdString(path));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();

    // libtiff writes the strip first and the directory after it.
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray scrambled = bytes;
    // Starts at 8 to keep the TIFF header intact, so the file still opens and the fault is met
    // later. Writing detaches this copy, and the original bytes stay as they were.
    for (int i = 8; i < 300; ++i)
        scrambled[i] = static_cast<char>(0xFF - i);
    const Case cases[] = {
        {"header only", bytes.left(8)},
        {"cut in the strip", bytes.left(600)},
        {"scrambled compressed data", scrambled},
        {"not a TIFF file", QByteArray("II*\0garbage")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        QFile cut(QString::fromStdString(Path("cut.tif")));
        // Opening for writing empties the file, so a short case leaves no tail of a longer one
        // before it.
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(c.bytes);
        // Must come before the read, since buffered bytes may not have reached the disk until
        // then.
        cut.close();
        ImageList* list = ImageListReadFile(Path("cut.tif").c_str(), nullptr);
        EXPECT_EQ(list, nullptr);
        ImageListFree(list);
        EXPECT_TRUE(log.Has(kImageMessageError)) << "libtiff's complaint reaches the message function";
    }
    EXPECT_EQ(ImageListReadFile(Path("missing.tif").c_str(), nullptr), nullptr);
}

TEST_F(TiffTest, BilevelReadersBinarise)
{
    // Left half black, right half white, in grey and in colour.
    ImageBuffer* grey = ImageAlloc();
    ASSERT_EQ(ImageCreate(grey, 2, 16, kImageGrey), 0);
    for (int y = 0; y < 2; ++y) {
        // Grey 10 must turn black and 240 white. Black is a set bit, so the two bytes of a row
        // come out as 0xFF and 0x00.
        for (int x = 0; x < 16; ++x)
            ImageGetRow(grey, y)[x] = x < 8 ? 10 : 240;
    }
    const std::string greyPath = Path("grey.tif");
    ASSERT_EQ(TiffSaveImage(greyPath.c_str(), grey, kTiffUncompressed), 0);
    ImageFree(grey);
    // 16 pixels of 3 bytes make rows of 48 bytes. The pattern has no planned black and white
    // parts, so only the kind of the result is checked.
    const std::string colourPath = WriteRaw("colour.tif", [](TIFF* file) { CommonFields(file, 16, 2, 8, 3); },
                                            48, 2);

    int status = 0;
    ImageList* list = ImageListReadFileBilevel(greyPath.c_str(), &status);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(ImageTypeOf(list->GetAt(0)), kImageBilevel);
    EXPECT_EQ(ImageGetRow(list->GetAt(0), 1)[0], 0xFF);
    EXPECT_EQ(ImageGetRow(list->GetAt(0), 1)[1], 0x00);
    ImageListFree(list);

    list = ImageListReadTiffFile(colourPath.c_str());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageTypeOf(list->GetAt(0)), kImageBilevel);
    ImageListFree(list);
}

} // namespace
} // namespace jx
