/*
 * Lets a QPainter draw into a caller's pixels by wrapping them in a QImage that does not copy
 * them. A non-null image marks a painting in progress, which both a new begin and the destructor
 * end first.
 */
#include "GDI/ImagePainter.h"

#include <QImage>

namespace jx {

ImagePainter::~ImagePainter()
{
    if (image != nullptr)
        EndImagePainter(*this);
}

void BeginImagePainter(ImagePainter& painter, void* buffer, int width, int height)
{
    if (painter.image != nullptr)
        EndImagePainter(painter);
    painter.image = new QImage(static_cast<uchar*>(buffer), width, height, width * 4,
                               QImage::Format_ARGB32_Premultiplied);
    painter.painter.begin(painter.image);
}

void EndImagePainter(ImagePainter& painter)
{
    // Qt requires the painter to end before the image it paints on is destroyed.
    if (painter.painter.isActive())
        painter.painter.end();
    delete painter.image;
    painter.image = nullptr;
}

} // namespace jx
