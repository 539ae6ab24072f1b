// Reading every page of a page-image file into an image list: TIFF pages as
// they are or made bilevel, and the readers that try a BMP file first.
#pragma once

#include "WinTypes.h"

#include <cstdint>
#include <vector>

namespace jx {

struct ImageBuffer;
struct ImageList;
struct TiffHandle;

// All pages of the file, from the current one on, unchanged; null when a page
// cannot be read (the pages read so far are dropped).
ImageList* ImageListReadTiff(TiffHandle* handle);
// The same with every page made bilevel: grey pages are binarised at their
// computed threshold, 16-, 24- and 32-bit pages turned grey first. With
// confirm, each computed threshold is offered to the confirm hook first.
ImageList* ImageListReadTiffBilevel(TiffHandle* handle, bool confirm = false);

// The process-wide hook that confirms a grey page's computed threshold and
// answers the level to use (the program installs its dialog; the library
// knows none). Without one the computed level is used. Answers the previous
// hook; null restores the default.
using ImageThresholdConfirm = int (*)(int level);
ImageThresholdConfirm SetImageThresholdConfirm(ImageThresholdConfirm confirm);
// The level the hook answers for the computed one.
int ImageConfirmThreshold(int level);
// Opens the TIFF file and reads it with ImageListReadTiffBilevel.
ImageList* ImageListReadTiffFile(const char* path);

// A BMP file, or else every page of a TIFF file. The
// file status receives 1024 for a BMP file, 1025 for a refused compressed BMP
// file, or the compression of the TIFF file's first page; it may be null.
ImageList* ImageListReadFile(const char* path, int* status);
ImageList* ImageListReadFileBilevel(const char* path, int* status);

// One page of a BMP or TIFF file (1 for the first) as it is, into an empty
// record: only that page of a TIFF file is decoded, so reading every page
// of a file one by one costs what reading them all at once does. False,
// the record left empty, when the file has no such page or it cannot be
// read.
bool ImageReadFilePage(const char* path, int page, ImageBuffer* image);
// The same page made bilevel as ImageListReadFileBilevel makes its pages.
bool ImageReadFilePageBilevel(const char* path, int page, ImageBuffer* image);
// What a page's directory tells without decoding the page: the header its
// image would carry as read (size, bit count, resolution) and the bytes it
// is coded in, which grow with its ink.
struct ImagePageFacts {
    BITMAPINFOHEADER header{};
    std::int64_t codedBytes = 0;
};
// The facts of every page of a BMP (one) or TIFF file, in one walk of its
// directories; empty when it is neither or cannot be read.
std::vector<ImagePageFacts> ImageFilePageFacts(const char* path);
// The pages of a BMP (1) or TIFF file, by its directories; 0 when it is
// neither or cannot be read.
int ImageFilePageCount(const char* path);

} // namespace jx
