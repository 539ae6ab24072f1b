// A device context over an offscreen image, for drawing tests.
#pragma once

#include "GDI/CDC.h"

#include <QImage>
#include <QPainter>

namespace jx::test {

class PaggingCanvas {
public:
    PaggingCanvas(int width, int height) : image(width, height, QImage::Format_ARGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        dc.Attach(&painter);
    }
    ~PaggingCanvas()
    {
        dc.Detach();
        if (painter.isActive())
            painter.end();
    }
    PaggingCanvas(const PaggingCanvas&) = delete;
    PaggingCanvas& operator=(const PaggingCanvas&) = delete;

    // Ends painting so that the image can be read.
    const QImage& Finish()
    {
        dc.Detach();
        painter.end();
        return image;
    }

    QImage image;
    QPainter painter;
    CDC dc;
};

} // namespace jx::test
