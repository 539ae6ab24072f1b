// A white image with a device context painting on it, for the device
// context tests.
#pragma once

#include <QImage>
#include <QPainter>

#include <utility>

#include "GDI/CDC.h"

namespace jx::test {

struct DCCanvas {
    QImage image;
    CDC* dc = nullptr;

    explicit DCCanvas(int width, int height, CWnd* owner = nullptr)
        : image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::white);
        dc = new CDC(owner, new QPainter(&image), nullptr);
    }
    ~DCCanvas() { delete dc; }
    DCCanvas(const DCCanvas&) = delete;
    DCCanvas& operator=(const DCCanvas&) = delete;

    // Ends painting so that the pixels can be read.
    const QImage& Finish()
    {
        dc->DeleteDC();
        return image;
    }
    QRgb At(int x, int y) const { return image.pixel(x, y); }
};

// A size as a comparable pair.
inline std::pair<LONG, LONG> Extent(const SIZE& size) { return {size.cx, size.cy}; }

// The box of all pixels that are not white; empty when there are none.
inline QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace jx::test
