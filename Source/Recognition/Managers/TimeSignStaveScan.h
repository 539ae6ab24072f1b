// One stave as the time-signature pass scans it column by column: the
// lines and the ink of each space are measured once per column and kept,
// so that the many overlapping tests of the scan only add up counts.
#pragma once

#include "Locator/RectHelpers.h"
#include "Staves/StaveRecords.h"

#include <array>
#include <vector>

namespace jx {

class CComponentFinder;
class CRleImage;

class CTimeSignStaveScan {
public:
    // Columns from L + 10 - 4 to R + 4 of the stave are measured.
    CTimeSignStaveScan(const CRleImage& image, const TStaveInfo& stave, CComponentFinder* finder);

    int Left() const { return m_left; }
    int Right() const { return m_right; }
    int Spacing() const { return m_stave.spacing; }
    const TStaveLines& LinesAt(int x) const;

    // Whether space p (an odd position) is dark enough over the columns c
    // .. c + 1 (strict: c .. c + 2, more than half black).
    bool IsSpaceFilled(int c, int p, bool strict) const;
    // Some space between two lines at c passes the non-strict test.
    bool IsColumnFilled(int c) const;
    // The common-time or cut-time symbol opening at m; empty for none.
    TXYWHRect FindSymbolAt(int m) const;
    // Two stacked numbers around m; empty for none.
    TXYWHRect FindNumbersAt(int m) const;
    // The rectangle's top and bottom moved out to the components that
    // stick out of it (a digit higher or lower than the lines).
    void ExtendNumbersRect(TXYWHRect& r) const;

private:
    struct TColumn {
        TStaveLines lines;
        // Black pixels of the column over rows y(p - 1) .. y(p + 1) for
        // the spaces p = 1, 3, ..., and those rows' count; -1 off the page.
        std::array<int, TStaveLines::kMaxLines> black{};
        std::array<int, TStaveLines::kMaxLines> rows{};
    };
    const TColumn* ColumnAt(int x) const;
    // Whether row y holds ink within the rectangle's columns.
    bool HasInkOnRow(const TXYWHRect& r, int y) const;
    int PositionY(int x, int p) const { return LinesAt(x).GetPositionY(p); }

    const CRleImage& m_image;
    const TStaveInfo& m_stave;
    CComponentFinder* m_pFinder;
    int m_left, m_right, m_first;
    int m_threshold;   // permille a space must exceed, by the line weight
    std::vector<TColumn> m_columns;
};

} // namespace jx
