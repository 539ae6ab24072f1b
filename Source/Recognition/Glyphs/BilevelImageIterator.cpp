/*
 * Keeps a byte pointer and a one-bit mask in step with the pixel position. The Set methods work
 * the address out afresh, while the Next and Prev methods only shift the mask or add the row step.
 * None of them checks the image bounds, so the caller must stay inside.
 */
#include "Glyphs/BilevelImageIterator.h"

#include "GDI/CImage.h"

namespace jx {

CBilevelImageIterator::CBilevelImageIterator(CImage& image)
    : m_image(image)
    , m_rowStep(image.GetRowStep())
{
    SetXY(0, 0);
}

void CBilevelImageIterator::SetX(int x)
{
    m_x = x;
    m_byte = m_row + (x >> 3);
    // The leftmost pixel is the highest bit: x = 10 gives byte 1 and mask 0x20.
    m_mask = static_cast<BYTE>(0x80 >> (x & 7));
}

void CBilevelImageIterator::SetY(int y)
{
    m_y = y;
    m_row = m_image.GetRow(y);
    m_byte = m_row + (m_x >> 3);
}

void CBilevelImageIterator::SetXY(int x, int y)
{
    m_x = x;
    // The row comes first, because SetX builds the byte pointer from it.
    SetY(y);
    SetX(x);
}

void CBilevelImageIterator::NextX()
{
    ++m_x;
    if (m_mask == 0x01) {
        m_mask = 0x80;
        ++m_byte;
    } else {
        m_mask = static_cast<BYTE>(m_mask >> 1);
    }
}

void CBilevelImageIterator::PrevX()
{
    --m_x;
    if (m_mask == 0x80) {
        m_mask = 0x01;
        --m_byte;
    } else {
        m_mask = static_cast<BYTE>(m_mask << 1);
    }
}

void CBilevelImageIterator::NextY()
{
    ++m_y;
    m_row += m_rowStep;
    m_byte += m_rowStep;
}

void CBilevelImageIterator::PrevY()
{
    --m_y;
    m_row -= m_rowStep;
    m_byte -= m_rowStep;
}

int CBilevelImageIterator::GetValue() const
{
    return (*m_byte & m_mask) != 0 ? 0 : 255;
}

void CBilevelImageIterator::SetValue(int value)
{
    if (value < 127)
        *m_byte = static_cast<BYTE>(*m_byte | m_mask);
    else
        *m_byte = static_cast<BYTE>(*m_byte & ~m_mask);
}

float CBilevelImageIterator::GetGray() const
{
    return static_cast<float>(GetValue());
}

void CBilevelImageIterator::GetRGB(float& red, float& green, float& blue) const
{
    red = green = blue = static_cast<float>(GetValue());
}

} // namespace jx
