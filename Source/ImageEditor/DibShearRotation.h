// Rotation of a bitmap in place by three shears (rows, columns, rows), for
// 1, 2, 4, 8, 16 and 24 bits per pixel. Pixels shifted in are paper: set
// bits below eight bits per pixel, zero bytes from eight on.
#pragma once

#include "WinTypes.h"

#include <cstdint>

namespace jx {

// The bits of a row's last 32-bit word (as stored in memory) that lie past
// its last pixel, for a row of that many columns.
std::uint32_t DibPaddingMask(int columns, int bitsPerPixel);

// Moves one row's pixels by shift (positive toward the row's end).
void ShearDIBRow(BYTE* row, int shift, int columns, int bitsPerPixel, int stride, std::uint32_t paddingMask);
// Moves one column's pixels by shift rows (positive toward the last stored
// row). Pixel sizes other than 1, 2, 4, 8, 16 and 24 bits are left alone.
void ShearDIBColumn(BYTE* bits, int column, int shift, int bitsPerPixel, int rows, int stride);

// The whole-pixel shifts of the three shears that turn a bitmap of columns
// x rows by degrees; rows are counted as stored (from the bottom of a
// bottom-up bitmap).
class CShearTurn {
public:
    CShearTurn(double degrees, int columns, int rows);
    // The shift of the first and last shear along stored row i.
    int RowShift(int i) const;
    // The shift of the middle shear along column i, toward the last stored
    // row.
    int ColumnShift(int i) const;
    // The pixel the turn moved onto (column, row) back where it came from:
    // the shears undone in reverse order.
    void TurnBack(int& column, int& row) const;

private:
    int m_columns, m_rows;
    double m_rowSlope, m_columnSlope;
};

// Turns the bitmap by degrees in place, keeping its size. The pixel rows
// follow the header and its palette unless given. -1 for a null header, a
// compressed bitmap or a pixel size that cannot be sheared (nothing
// changes); 0 otherwise.
int RotateDIBByShears(double degrees, BITMAPINFOHEADER* header, BYTE* bits = nullptr);

} // namespace jx
