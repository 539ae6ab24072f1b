// A multi-measure rest inside a measure: the thick bar across the middle of
// a five-line stave, closed by strokes from the second to the fourth line,
// and the number of measures printed above the stave, read by a text engine
// made for the one reading, and where it reads none digit by digit by the
// reader of the music font's numerals. A rest of a few measures may be
// drawn instead as the old rest blocks hanging from the second line, its
// count their sum.
#pragma once

#include "Geometry.h"
#include "Locator/RectHelpers.h"
#include "Staves/StaveRecords.h"

#include <functional>
#include <memory>
#include <vector>

namespace jx {

class CRleImage;
class CTextOcr;
struct TRecogPageInfo;

class TMultiRestCheck {
public:
    using TTextEngineMaker = std::function<std::unique_ptr<CTextOcr>()>;
    // The digit a box of ink shows in the music font, -1 when none.
    using TNumeralReader = std::function<int(const CRect& ink)>;

    TMultiRestCheck(const CRleImage& image, const TStaveInfo& stave, const TRecogPageInfo* page,
                    TTextEngineMaker makeTextEngine, TNumeralReader readNumeral = {});

    // True when the shape is found; the number is then set, 2 when none
    // was read.
    bool Check(const CRect& candidate);
    bool FindShape(const CRect& candidate);
    // The rest blocks alone in the measure, at least one of them two or
    // four measures long, with ink above the stave over them: true with
    // their box and the sum of their measures as the number.
    bool FindRestBlocks(const CRect& candidate);
    // The share of the end stroke found from the shape's left (the scan
    // start) that lies right of its first full column.
    double FindEndStroke(int middleRow, int lastColumn, int y2, int y4);
    bool ReadNumber(const CRect& candidate);
    // The digit a character stands for in a measure count, or -1.
    static int CharToDigit(char c);

    CRect found;
    int number = 0;
    TStaveLines lines;

private:
    struct TColumn {
        bool black = false;
        int from = 0;
        int to = 0;
        int Length() const { return to - from; }
    };
    TColumn ColumnAt(int x, int row) const;
    bool IsEndStrokeColumn(const TColumn& column, int y2, int y4) const;
    // The measures a block column at the probe row stands for: 4 reaching
    // the fourth line, 2 the third, 1 half a space, all from the second
    // line; 0 for any other ink.
    int BlockMeasures(const TColumn& column) const;
    // The box of the area's heaviest stretch of ink, specks apart; empty
    // when the area holds none.
    CRect InkBox(const CRect& area) const;
    // The number's ink cut at its white columns into its digits, each
    // boxed to its own rows; pieces less than half the ink's height (specks
    // between the digits) left out.
    std::vector<CRect> DigitBoxes(const CRect& ink) const;

    const CRleImage& m_image;
    const TStaveInfo& m_stave;
    const TRecogPageInfo* m_page;
    TTextEngineMaker m_makeTextEngine;
    TNumeralReader m_readNumeral;
    int m_t = 0;
};

} // namespace jx
