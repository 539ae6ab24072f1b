// Hands a grey page to the recognizer, whose filters work on CImg images.
#pragma once

namespace cimg_library {
template <typename T> struct CImg;
}

namespace jx {

struct ImageBuffer;

// A single-channel image of the page's width and height, rows top first,
// one byte per pixel. Anything but an 8-bit image gives an empty image.
cimg_library::CImg<unsigned char> ImageToCImg(const ImageBuffer* image);

} // namespace jx
