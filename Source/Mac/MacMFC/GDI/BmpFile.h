// Uncompressed BMP files: reading one into an image, optionally made bilevel,
// and writing the first image of a list.
#pragma once

#include "WinTypes.h"

#include <cstdint>

namespace jx {

struct ImageBuffer;
struct ImageList;

// File status of the readers: a BMP file read, and a compressed one refused.
inline constexpr int kBmpFileStatus = 1024;
inline constexpr int kBmpCompressedStatus = 1025;

// The file's image, or null for a file that does not open, is not read in
// full, fails the header checks or holds fewer pixel bytes than its size
// needs. *status (may be null) receives 1024, or 1025 for a compressed file,
// whenever the file was read in full. With the bilevel flag a grey image is
// binarised at its computed threshold and any kind but bilevel or grey gives
// null.
ImageBuffer* BmpLoadImage(const char* path, int* status, bool bilevel);
// A new list holding the file's one image, or null.
ImageList* BmpLoadList(const char* path, int* status);
ImageList* BmpLoadListBilevel(const char* path, int* status);

// The header of an uncompressed BMP file's image (its height made
// positive) and the bytes of its pixels, from the file's first bytes alone;
// false for a file that is not one.
bool BmpReadFacts(const char* path, BITMAPINFOHEADER* header, std::int64_t* pixelBytes);

// Writes the list's first image: 0, or -2 when there is no image or writing
// failed.
int BmpSave(const char* path, const ImageList* list);

} // namespace jx
