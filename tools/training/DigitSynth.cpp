/*
 * Replaces one printed digit on a page piece with another. The piece covers window and cut
 * together; the old box is whitened, the new digit is sized and centred by its measured ink, and
 * the result goes back to black and white before the cut is taken. Page coordinates become piece
 * coordinates by subtracting the piece's left and top. The face is the one random choice, a single
 * draw per call.
 */
#include "DigitSynth.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace training {

namespace {

struct DigitSynthFace {
    const char* family;
    bool italic;
    bool bold;
};

const DigitSynthFace kDigitSynthFaces[] = {
    {"Liberation Serif", false, false}, {"Liberation Serif", true, false},
    {"Liberation Serif", false, true},  {"Liberation Serif", true, true},
    {"Liberation Sans", false, false},  {"Liberation Sans", true, false},
    {"Liberation Sans", false, true},   {"Liberation Sans", true, true},
    {"DejaVu Sans", false, false},      {"DejaVu Sans", true, false},
    {"DejaVu Sans", false, true},       {"DejaVu Sans", true, true},
};

} // namespace

int DigitSynthFaceCount()
{
    return static_cast<int>(std::size(kDigitSynthFaces));
}

vantor::Image DigitSynthCut(const vantor::Image& page, const vantor::Rect& window, double grown,
                            const vantor::Rect& cut, int digit, std::mt19937& rng)
{
    // Work on the page piece that holds both the window and the cut.
    const int left = std::min(window.x, cut.x), top = std::min(window.y, cut.y);
    const int right = std::max(window.x + window.width, cut.x + cut.width);
    const int bottom = std::max(window.y + window.height, cut.y + cut.height);
    const vantor::Image piece = page.Crop(left, top, right - left, bottom - top);
    // Copied row by row because QImage pads scan lines to four bytes while the source rows are
    // packed.
    QImage canvas(piece.Width(), piece.Height(), QImage::Format_Grayscale8);
    for (int y = 0; y < piece.Height(); ++y)
        std::memcpy(canvas.scanLine(y), piece.Data() + static_cast<std::size_t>(y) * piece.Width(), piece.Width());

    // Undoes the growth about the window's centre: a window 30 wide grown by 1.5 holds a box 20
    // wide that starts 5 pixels in.
    const double boxW = window.width / grown, boxH = window.height / grown;
    const QRectF box(window.x + (window.width - boxW) / 2 - left, window.y + (window.height - boxH) / 2 - top, boxW,
                     boxH);
    const DigitSynthFace& face =
        kDigitSynthFaces[std::uniform_int_distribution<int>(0, DigitSynthFaceCount() - 1)(rng)];
    QFont font(QString::fromLatin1(face.family));
    font.setItalic(face.italic);
    font.setBold(face.bold);
    const QString text = QString::number(digit);
    // Measured at a trial size first: ink 70 high for a box 35 high gives scale 0.5 and a 50 pixel
    // font. The ink is measured again afterwards because centring needs the box at the rounded
    // size.
    font.setPixelSize(100);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    const double scale = ink.height() > 0 ? boxH / ink.height() : 1.0;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(100 * scale))));
    const QRectF fitted = QFontMetricsF(font).tightBoundingRect(text);
    {
        QPainter painter(&canvas);
        painter.fillRect(box, Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.drawText(QPointF(box.center().x() - fitted.center().x(), box.center().y() - fitted.center().y()), text);
    }
    // Back to the page's two levels, then cut as the nets cut.
    vantor::Image drawn(piece.Width(), piece.Height(), 1, 1, 255);
    for (int y = 0; y < piece.Height(); ++y) {
        const uchar* row = canvas.constScanLine(y);
        for (int x = 0; x < piece.Width(); ++x)
            drawn.At(x, y) = row[x] < 128 ? 0 : 255;
    }
    return drawn.Crop(cut.x - left, cut.y - top, cut.width, cut.height);
}

} // namespace training
