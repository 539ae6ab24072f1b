// TIFF pages of the raster image library over libtiff: opening a file, reading
// the current page into an image and writing one image as a page. Rows go
// through the image's row pointers, so the first file row is the top row.
//
// Every function routes libtiff's own errors and warnings to the library's
// message function (levels 1 and 2) instead of standard error.
#pragma once

#include "WinTypes.h"

#include <cstdint>

struct tiff;

namespace jx {

struct ImageBuffer;

struct TiffHandle {
    ::tiff* file;
    int writing;    // 1 for a file opened for writing
    void* scratch;  // unused, null
};

// Points libtiff's error and warning handlers at the message function.
void TiffInstallHandlers();

// Opens a UTF-8 path for reading or writing; null when it cannot be opened.
TiffHandle* TiffOpenRead(const char* path);
TiffHandle* TiffOpenWrite(const char* path);
// Closes the file and frees the handle.
void TiffClose(TiffHandle* handle);

// The Compression tag of the current page; *compression is left unchanged
// when the tag is absent.
void TiffGetCompression(TiffHandle* handle, std::uint16_t* compression);

// Reads the current page into the record: 1-bit pages (one sample) become
// bilevel images, 8-bit pages of 1 to 4 samples grey, 16-, 24- or 32-bit
// images. 0, -4 for a page that is refused or cannot be read (the record then
// holds no image), or -1 when memory is exhausted.
int LoadTiff(TiffHandle* handle, ImageBuffer* image);

// What the current page's directory tells without decoding the page: the
// header its image would carry (size, bit count, resolution; the bit count
// of a depth LoadTiff refuses is its bits times its samples) and the bytes
// its strips or tiles are coded in. -4 on a writing handle.
int TiffGetPageFacts(TiffHandle* handle, BITMAPINFOHEADER* header, std::int64_t* codedBytes);

// On a reading handle moves to the next page: 1, or 0 when there is none.
// -4 on a writing handle.
int NextTIFFImage(TiffHandle* handle);
// On a reading handle moves to the page of that index (0 for the first)
// without decoding the pages before it: 1, or 0 when the file has no such
// page. -4 on a writing handle.
int TiffSetPage(TiffHandle* handle, int index);

// Sets the tags of one page of a bilevel or grey image and writes its rows;
// the caller writes the directory. -4, with no tag set, for another kind or a
// grey image with a fax compression; -4 when libtiff refuses a row.
int CompressTIFF(::tiff* file, const ImageBuffer* image, int compression);

// The Software tag of every page written; at most 256 characters are kept.
void ImageSetSoftwareName(const char* name);

// One page in a new file: 0, -5 when the file cannot be opened, or the result
// of CompressTIFF.
int TiffSaveImage(const char* path, const ImageBuffer* image, int compression);

} // namespace jx
