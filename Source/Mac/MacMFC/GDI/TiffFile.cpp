/*
 * Reads TIFF pages into image buffers and writes bilevel or grey images as TIFF pages, all through
 * libtiff. A handle from one of the open calls stands on one page at a time: LoadTiff and
 * TiffGetPageFacts work on that page, and NextTIFFImage and TiffSetPage move to another. Writing
 * goes through CompressTIFF, which fills the current page of an open file; TiffSaveImage wraps it
 * between opening and closing. The libtiff message handlers are shared by the whole process, so
 * the entry points that call libtiff install them again before doing anything else.
 */
#include "GDI/TiffFile.h"

#include "GDI/ImageBuffer.h"
#include "GDI/ImageMessages.h"
#include "GDI/ImageOperations.h"
#include "TextConversion.h"

#include <QDateTime>

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace jx {

namespace {

constexpr std::size_t kSoftwareNameMax = 256;
// Written into the software tag of pages until ImageSetSoftwareName replaces it. The extra byte
// holds the terminator of a name of full length.
char g_softwareName[kSoftwareNameMax + 1] = " TIFFCOMMENT ";

// Resolutions beyond this many dots per inch are damaged tags, read as absent.
constexpr double kMaxDpi = 1000000.0;
// Stands in for a resolution that is absent or unusable, separately for each axis.
constexpr double kDefaultDpi = 200.0;

void TiffErrorToMessages(const char* module, const char* format, va_list args)
{
    ImageMessageV(module ? module : "TIFF", kImageMessageError, format, args);
}

void TiffWarningToMessages(const char* module, const char* format, va_list args)
{
    ImageMessageV(module ? module : "TIFF", kImageMessageWarning, format, args);
}

// Returns a handle the caller must give to TiffClose, or null when memory or the file cannot be
// had; in the second case the handle is freed here.
TiffHandle* Open(const char* path, const char* mode, int writing)
{
    TiffInstallHandlers();
    auto* handle = static_cast<TiffHandle*>(std::calloc(1, sizeof(TiffHandle)));
    if (!handle)
        return nullptr;
#ifdef _WIN32
    handle->file = TIFFOpenW(Utf8ToWide(path).c_str(), mode);
#else
    handle->file = TIFFOpen(path, mode);
#endif
    if (!handle->file) {
        std::free(handle);
        return nullptr;
    }
    handle->writing = writing;
    return handle;
}

// A resolution tag as a usable number: damaged values count as absent (0).
double SaneResolution(float value)
{
    return std::isfinite(value) && value > 0 && value <= kMaxDpi ? value : 0.0;
}

int WholeDpi(double dpi)
{
    // Written as a negation so that NaN fails it too. The upper limit is tested again because the
    // conversion from centimetres can push an accepted value past it.
    if (!(dpi > 0 && dpi <= kMaxDpi))
        dpi = kDefaultDpi;
    return static_cast<int>(dpi);
}

// Dots per inch of the page from its resolution tags. Without a unit the page
// is taken as four inches wide with the stored aspect.
void PageResolution(TIFF* file, std::uint32_t width, int* xDpi, int* yDpi)
{
    // Zero is kept when a tag is missing, and zero means absent from here on.
    float xTag = 0;
    float yTag = 0;
    TIFFGetField(file, TIFFTAG_XRESOLUTION, &xTag);
    TIFFGetField(file, TIFFTAG_YRESOLUTION, &yTag);
    double x = SaneResolution(xTag);
    double y = SaneResolution(yTag);
    std::uint16_t unit = 0;
    // When the unit tag is missing, the numbers are taken as dots per inch as they stand; only an
    // explicit RESUNIT_NONE leads to the four inch rule.
    if (TIFFGetField(file, TIFFTAG_RESOLUTIONUNIT, &unit)) {
        if (unit == RESUNIT_NONE) {
            // For a page 1700 pixels wide with tags 2 and 1, quarter is 425, so the result is 850
            // by 425. The tags only give a ratio here.
            const double quarter = width / 4;
            // A missing vertical resolution keeps the aspect square.
            x = y > 0 ? quarter * x / y : quarter;
            y = quarter;
        } else if (unit == RESUNIT_CENTIMETER) {
            // 100 dots per centimetre become 254 per inch.
            x *= 2.54;
            y *= 2.54;
        }
    }
    *xDpi = WholeDpi(x);
    *yDpi = WholeDpi(y);
}

// The fax codings hold bilevel pages only.
bool IsFaxCompression(int compression)
{
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3
        || compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
}

// Maps the sample layout to an image kind. One bit is accepted with a single sample only, eight
// bits with one to four; anything else is kImageBadKind, which LoadTiff recognises as a negative
// value.
int KindOfPage(std::uint16_t bits, std::uint16_t samples)
{
    if (bits == 1)
        return samples == 1 ? kImageBilevel : kImageBadKind;
    if (bits != 8)
        return kImageBadKind;
    switch (samples) {
    case 1: return kImageGrey;
    case 2: return kImage16;
    case 3: return kImageColour;
    case 4: return kImageColour32;
    default: return kImageBadKind;
    }
}

// Clears the bytes of a row after the ones libtiff filled, so that padding is
// never left uninitialised.
void ClearTail(BYTE* row, std::size_t filled, int stride)
{
    if (filled < static_cast<std::size_t>(stride))
        std::memset(row + filled, 0, stride - filled);
}

// Rows are read in file order, since compressed data is decoded sequentially, and only the target
// row is mirrored. In a bottom-left page of 100 rows, file row 0 lands in image row 99.
bool ReadContiguousRows(TIFF* file, ImageBuffer* image, int rows, std::uint16_t orientation)
{
    const tmsize_t scanline = TIFFScanlineSize(file);
    // libtiff writes a whole scanline into the row it is given, so a longer one would run past the
    // row's end. Zero or less means that libtiff could not work out a size.
    if (scanline <= 0 || scanline > image->stride) {
        ImageMessage("LoadTiff", kImageMessageError, "Row of %lld bytes does not fit a row of %d bytes",
                     static_cast<long long>(scanline), image->stride);
        return false;
    }
    for (int i = 0; i < rows; ++i) {
        BYTE* row = ImageGetRow(image, orientation == ORIENTATION_BOTLEFT ? rows - 1 - i : i);
        if (TIFFReadScanline(file, row, static_cast<std::uint32_t>(i), 0) < 0) {
            ImageMessage("LoadTiff", kImageMessageError, "Row %d cannot be read", i);
            return false;
        }
        ClearTail(row, static_cast<std::size_t>(scanline), image->stride);
    }
    return true;
}

// Separate planes: sample s of pixel k comes from byte k of plane s.
bool ReadPlanes(TIFF* file, ImageBuffer* image, int rows, int width, int samples, std::uint16_t orientation)
{
    const tmsize_t scanline = TIFFScanlineSize(file);
    // One byte per pixel is required of each plane: the scratch row holds exactly width bytes.
    if (scanline != width) {
        ImageMessage("LoadTiff", kImageMessageError, "Plane row of %lld bytes for %d pixels",
                     static_cast<long long>(scanline), width);
        return false;
    }
    std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[width]);
    if (!scratch)
        return false;
    // Padding is cleared once beforehand, because the interleaving below touches only the first
    // width * samples bytes of a row.
    for (int j = 0; j < rows; ++j)
        ClearTail(ImageGetRow(image, j), static_cast<std::size_t>(width) * samples, image->stride);
    // The planes are stored one after another, so the plane is the outer loop; switching planes at
    // every row would force the decoder to start over again and again.
    for (int s = 0; s < samples; ++s) {
        for (int j = 0; j < rows; ++j) {
            if (TIFFReadScanline(file, scratch.get(), static_cast<std::uint32_t>(j), static_cast<std::uint16_t>(s)) < 0) {
                ImageMessage("LoadTiff", kImageMessageError, "Row %d cannot be read", j);
                return false;
            }
            BYTE* row = ImageGetRow(image, orientation == ORIENTATION_BOTLEFT ? rows - 1 - j : j);
            // With three samples, pixel 5 of plane 1 goes to byte 1 + 3 * 5 = 16.
            for (int k = 0; k < width; ++k)
                row[s + samples * k] = scratch[k];
        }
    }
    return true;
}

} // namespace

void TiffInstallHandlers()
{
    TIFFSetErrorHandler(TiffErrorToMessages);
    TIFFSetWarningHandler(TiffWarningToMessages);
}

TiffHandle* TiffOpenRead(const char* path)
{
    return Open(path, "r", 0);
}

TiffHandle* TiffOpenWrite(const char* path)
{
    return Open(path, "w", 1);
}

// Accepts null. For a file being written, TIFFClose also flushes the pending page, so the page is
// complete on disk only after this call. The handle must not be used afterwards.
void TiffClose(TiffHandle* handle)
{
    TiffInstallHandlers();
    if (!handle)
        return;
    TIFFClose(handle->file);
    std::free(handle);
}

// Leaves the caller's value alone when the tag cannot be read, so the variable must be set before
// the call.
void TiffGetCompression(TiffHandle* handle, std::uint16_t* compression)
{
    TiffInstallHandlers();
    std::uint16_t value = 0;
    if (TIFFGetField(handle->file, TIFFTAG_COMPRESSION, &value))
        *compression = value;
}

// Decodes the current page into a newly created image. If the rows cannot be read, the image is
// released again, so the caller never receives a half-filled page.
int LoadTiff(TiffHandle* handle, ImageBuffer* image)
{
    TiffInstallHandlers();
    TIFF* file = handle->file;
    std::uint32_t rows = 0;
    std::uint32_t width = 0;
    std::uint16_t photometric = 0;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    // TIFFGetField leaves its target unchanged when a tag is missing, so these starting values
    // describe such a page: one bit, one sample, contiguous, top row first.
    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(file, TIFFTAG_IMAGELENGTH, &rows);
    TIFFGetField(file, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(file, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(file, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(file, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(file, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(file, TIFFTAG_ORIENTATION, &orientation);

    // One bit with several samples would need wider rows than a bilevel image has.
    const int kind = KindOfPage(bits, samples);
    if (kind < 0) {
        ImageMessage("LoadTiff", kImageMessageError, "%d bits with %d samples not supported", bits, samples);
        return kImageBadKind;
    }
    int xDpi = 0;
    int yDpi = 0;
    PageResolution(file, width, &xDpi, &yDpi);

    // Sizes above INT_MAX would turn negative in an int. They are capped, and ImageCreate decides
    // whether the size is accepted.
    const int imageRows = static_cast<int>(std::min<std::uint32_t>(rows, INT_MAX));
    const int imageWidth = static_cast<int>(std::min<std::uint32_t>(width, INT_MAX));
    const int created = ImageCreate(image, imageRows, imageWidth, kind);
    if (created != kImageOk) {
        if (created == kImageBadKind)
            ImageMessage("LoadTiff", kImageMessageError, "Image of %u x %u pixels not supported", width, rows);
        return created;
    }
    ImageSetXDpi(image, xDpi);
    ImageSetYDpi(image, yDpi);
    // Other orientations only raise the warning: the rows are stored in file order and the picture
    // is not turned.
    if (orientation != ORIENTATION_TOPLEFT && orientation != ORIENTATION_BOTLEFT)
        ImageMessage("LoadTiff", kImageMessageWarning, "Orientation non geree: %d", orientation);

    // With one sample both layouts store the same rows.
    bool read = false;
    if (planar == PLANARCONFIG_CONTIG || samples == 1)
        read = ReadContiguousRows(file, image, imageRows, orientation);
    else if (planar == PLANARCONFIG_SEPARATE)
        read = ReadPlanes(file, image, imageRows, imageWidth, samples, orientation);
    // Also reached with a planar layout that is neither contiguous nor separate, as read then
    // keeps its initial false.
    if (!read) {
        ImageRelease(image);
        return kImageBadKind;
    }
    // Bilevel images hold black as 1, while a MINISBLACK page stores it as 0. A page without the
    // photometric tag keeps the initial 0, which is MINISWHITE, and is not inverted.
    if (kind == kImageBilevel && photometric == PHOTOMETRIC_MINISBLACK)
        ImageInvert(image);
    return kImageOk;
}

// Describes the current page from its tags and its strip or tile sizes, without decoding any
// pixels. Handles opened for writing are refused before the outputs are touched.
int TiffGetPageFacts(TiffHandle* handle, BITMAPINFOHEADER* header, std::int64_t* codedBytes)
{
    TiffInstallHandlers();
    if (handle->writing)
        return kImageBadKind;
    TIFF* file = handle->file;
    std::uint32_t rows = 0;
    std::uint32_t width = 0;
    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    TIFFGetField(file, TIFFTAG_IMAGELENGTH, &rows);
    TIFFGetField(file, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(file, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(file, TIFFTAG_SAMPLESPERPIXEL, &samples);
    int xDpi = 0;
    int yDpi = 0;
    PageResolution(file, width, &xDpi, &yDpi);
    *header = BITMAPINFOHEADER{};
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = static_cast<LONG>(std::min<std::uint32_t>(width, INT_MAX));
    header->biHeight = static_cast<LONG>(std::min<std::uint32_t>(rows, INT_MAX));
    header->biPlanes = 1;
    // Three samples of 8 bits give 24.
    header->biBitCount = static_cast<WORD>(bits == 1 && samples == 1 ? 1 : bits * samples);
    header->biXPelsPerMeter = xDpi * kImagePelsPerMeterPerDpi;
    header->biYPelsPerMeter = yDpi * kImagePelsPerMeterPerDpi;
    // Strips or tiles, whichever the page is coded in; a page larger than
    // images are made is not counted (it is refused when read).
    const bool counted = width <= kImageMaxSide && rows <= kImageMaxSide;
    // With zero pieces the loop is skipped and codedBytes comes out as 0.
    const std::uint32_t pieces = !counted ? 0 : TIFFIsTiled(file) != 0 ? TIFFNumberOfTiles(file) : TIFFNumberOfStrips(file);
    std::int64_t coded = 0;
    for (std::uint32_t k = 0; k < pieces; ++k) {
        int failed = 0;
        const std::uint64_t bytes = TIFFGetStrileByteCountWithErr(file, k, &failed);
        // A piece whose size cannot be read adds nothing. Capping each size keeps a damaged count
        // from turning negative in the cast or swamping the sum.
        if (failed == 0)
            coded += static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, INT32_MAX));
    }
    *codedBytes = coded;
    return kImageOk;
}

// Returns 1 after moving to the following page and 0 when there is none or it cannot be read.
int NextTIFFImage(TiffHandle* handle)
{
    TiffInstallHandlers();
    if (handle->writing) {
        ImageMessage("NextTIFFImage", kImageMessageError, "fichier TIFF pas en lecture");
        return kImageBadKind;
    }
    return TIFFReadDirectory(handle->file) ? 1 : 0;
}

int TiffSetPage(TiffHandle* handle, int index)
{
    TiffInstallHandlers();
    if (handle->writing) {
        ImageMessage("TiffSetPage", kImageMessageError, "fichier TIFF pas en lecture");
        return kImageBadKind;
    }
    // Pages count from 0. The range is tested before the cast, because where tdir_t is 16 bits
    // wide, 65536 would wrap round to page 0. The result is 1 when the page was found and 0
    // otherwise.
    return index >= 0 && index <= 0xFFFF && TIFFSetDirectory(handle->file, static_cast<tdir_t>(index)) ? 1 : 0;
}

void ImageSetSoftwareName(const char* name)
{
    // strncpy adds no terminator when the name fills the whole length, hence the explicit one
    // below. Longer names are cut to 256 bytes.
    std::strncpy(g_softwareName, name, kSoftwareNameMax);
    g_softwareName[kSoftwareNameMax] = '\0';
}

// Sets the tags and writes the rows of one page, but does not end the page. libtiff does that on
// closing, or when the caller writes the directory before going on to another page.
int CompressTIFF(TIFF* file, const ImageBuffer* image, int compression)
{
    TiffInstallHandlers();
    const int kind = ImageTypeOf(image);
    // Refused before any tag is set, so that a multi-page file can go on
    // with its next page.
    if ((kind != kImageBilevel && kind != kImageGrey) || (kind == kImageGrey && IsFaxCompression(compression))) {
        ImageMessage("CompressTIFF", kImageMessageError, "Ne gere pas ce type d'image");
        return kImageBadKind;
    }
    const int width = ImageGetWidth(image);
    const int rows = ImageGetHeight(image);
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows));
    TIFFSetField(file, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(compression));
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, 1);
    // The tags match the way the buffers hold pixels, so rows go out unchanged: a set bit is black
    // in a bilevel image, and 0 is black in a grey one.
    if (kind == kImageBilevel) {
        TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    } else {
        TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    }
    // The whole page forms a single strip.
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rows));

    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    char stamp[64];
    // The TIFF date format has a fixed length of 19 characters, with colons in the date as well.
    // The time is local.
    std::snprintf(stamp, sizeof stamp, "%04d:%02d:%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                  time.hour(), time.minute(), time.second());
    TIFFSetField(file, TIFFTAG_DATETIME, stamp);
    TIFFSetField(file, TIFFTAG_SOFTWARE, g_softwareName);

    const int xDpi = ImageGetXDpi(image);
    const int yDpi = ImageGetYDpi(image);
    // Written only when both are known. No unit tag is set, and PageResolution reads such values
    // back as dots per inch.
    if (xDpi != 0 && yDpi != 0) {
        TIFFSetField(file, TIFFTAG_XRESOLUTION, static_cast<float>(xDpi));
        TIFFSetField(file, TIFFTAG_YRESOLUTION, static_cast<float>(yDpi));
    }
    for (int i = 0; i < rows; ++i) {
        // Stops at the first failing row; the rows before it have already been handed to libtiff.
        if (TIFFWriteScanline(file, ImageGetRow(image, i), static_cast<std::uint32_t>(i), 0) < 0)
            return kImageBadKind;
    }
    return kImageOk;
}

int TiffSaveImage(const char* path, const ImageBuffer* image, int compression)
{
    TiffHandle* handle = TiffOpenWrite(path);
    if (!handle)
        return kImageNotOpened;
    const int result = CompressTIFF(handle->file, image, compression);
    // Closed whether or not the page was written, so the handle does not leak when the image is
    // refused.
    TiffClose(handle);
    return result;
}

} // namespace jx
