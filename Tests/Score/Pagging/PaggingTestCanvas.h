// A device context over an offscreen image, for drawing tests; the DC type
// may be a recording one.
#pragma once

#include "GDI/CDC.h"

#include <QImage>
#include <QPainter>

namespace jx::test {

template <class DeviceContext>
class PaggingCanvasOf {
public:
    PaggingCanvasOf(int width, int height) : image(width, height, QImage::Format_ARGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        dc.Attach(&painter);
    }
    ~PaggingCanvasOf()
    {
        dc.Detach();
        if (painter.isActive())
            painter.end();
    }
    PaggingCanvasOf(const PaggingCanvasOf&) = delete;
    PaggingCanvasOf& operator=(const PaggingCanvasOf&) = delete;

    // Ends painting so that the image can be read.
    const QImage& Finish()
    {
        dc.Detach();
        painter.end();
        return image;
    }

    QImage image;
    QPainter painter;
    DeviceContext dc;
};

using PaggingCanvas = PaggingCanvasOf<CDC>;

} // namespace jx::test
