/*
 * Builds the fonts and printable names for drawn training text and finds the box of the ink in a
 * picture of it.
 */
#include "TextFaces.h"

#include <algorithm>

namespace training {

QFont TextFaceFont(const TextFace& face, int pixelSize)
{
    QFont font(QString::fromLatin1(face.family));
    font.setItalic(face.italic);
    font.setBold(face.bold);
    font.setPixelSize(pixelSize);
    font.setKerning(false);
    return font;
}

std::string TextFaceName(const TextFace& face)
{
    return std::string(face.family)
           + (face.bold && face.italic ? " Bold Italic" : face.bold ? " Bold" : face.italic ? " Italic" : "");
}

QRect TextInkBox(const QImage& picture, int threshold)
{
    // The start values are inverted: the first dark pixel replaces all four, and right stays -1
    // when there is none.
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            if (row[x] < threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // The corners are inclusive: dark columns 3 to 7 give a width of 5.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace training
