// Saving images and image lists by numeric format code: multi-page TIFF files
// of one compression, or a BMP file of the first image.
#pragma once

namespace jx {

struct ImageBuffer;
struct ImageList;

// Format codes; the TIFF ones are the compression numbers, and each has an
// alias that callers may pass instead.
inline constexpr int kTiffUncompressed = 1;      // alias 40
inline constexpr int kTiffGroup4 = 4;            // alias 262184
inline constexpr int kTiffLzw = 5;               // alias 524328
inline constexpr int kTiffPackBits = 32773;      // alias 65576
inline constexpr int kBmpFormat = 1024;

// Writes every image of the list as one page of the given TIFF compression;
// pages of kinds that cannot be written are skipped. 0, or when the file
// cannot be opened -1 for Group 4 and -5 for the others; -5 when a page does
// not reach the file whole.
int TiffSaveList(const char* path, const ImageList* list, int compression);

// One page: format 40 uncompressed, every other format CCITT Group 4.
int ImageSave(const char* path, const ImageBuffer* image, int format);
// The list in the file kind of the format code; -4 for another code.
int ImageListSave(const char* path, const ImageList* list, int format);
// Copies of count images saved as ImageListSave does; -4 for a null path or
// array.
int ImageArraySave(const char* path, ImageBuffer* const* images, int count, int format);

} // namespace jx
