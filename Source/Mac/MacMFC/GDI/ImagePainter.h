// A painter drawing straight into a caller's 32-bit pixel buffer.
#pragma once

#include <QPainter>

class QImage;

namespace jx {

// The painter and the image it paints on; the image is owned, its pixels
// are not.
struct ImagePainter {
    QPainter painter;
    QImage* image = nullptr;

    ImagePainter() = default;
    ImagePainter(const ImagePainter&) = delete;
    ImagePainter& operator=(const ImagePainter&) = delete;
    // Ends a painting still going on, so the image never outlives it.
    ~ImagePainter();
};

// Begins painting on `buffer`: width x height premultiplied ARGB pixels, rows
// of width * 4 bytes, top row first. The buffer must outlive the painting. A
// painting still going on is ended first.
void BeginImagePainter(ImagePainter& painter, void* buffer, int width, int height);

// Ends painting and frees the image, never the buffer.
void EndImagePainter(ImagePainter& painter);

} // namespace jx
