// What the text engines report: one recognized character (or, in the word
// list, one word), the facts of one text line, and the four result lists
// every engine fills. Rectangles are page pixels.
#pragma once

#include "CString.h"
#include "Geometry.h"

#include <string>
#include <vector>

namespace jx {

struct TOcrChar {
    CRect Rect;
    // One character (a Mac OS Roman byte for umlauts and the sharp s from
    // the in-house engine, UTF-8 from Tesseract) or the reject marker "*".
    CString Recognized = "*";
    // For a rejected character its best label code.
    CString Alternative;
    // 1 accepted, 2 a later piece of a glyph, 3 recovered from the page
    // image, -1 rejected by the tree or unrecognized, -2 by the range test.
    int Group = -1;
    int Line = 0;
    int sLine = 0;
    // Italic characters; merged records add their counts.
    int iItalic = 0;
    int countBlack = -1;
    // Above 0: umlaut dots belong to the glyph; 0: the glyph is the dots.
    int Umlaut = -1;
    // Glyphs of a word that no reader could name: the word lacks them.
    int unread = 0;
    // Set once the interpreter has used the word.
    bool bInserted = false;

    bool IsRejected() const { return Group < 0; }
    bool IsAccepted() const { return Group >= 1; }
    bool IsSplitPart() const { return Group == 2; }
    bool IsRecovered() const { return Group == 3; }
    bool IsItalic() const { return iItalic > 0.5 * Recognized.GetLength(); }

    // Widens the rectangle to other's right edge and both heights and
    // appends the text.
    void AppendText(const CString& text, const TOcrChar& other);
    void Merge(const TOcrChar& other);
    // A small mark (an apostrophe, a dot) just after other.
    bool IsSmallMarkAfter(const TOcrChar& other) const;
    // Whether this character continues the line whose last character is
    // previous.
    bool FitsLine(const TOcrChar& previous, int lineHeight, const TOcrChar& reference) const;
    void Dump(std::string& out, int indent, bool newline) const;
};

struct TOcrLine {
    int nLine = 0;
    int nChar = 0;
    CRect rcLine;
    int group = -1;
    // (-1, -1) while unset.
    CPoint AnchorPoint{-1, -1};
    int lineHeight = 0;

    // The anchor, or the line's top-left while it is unset.
    CPoint GetAnchorPoint() const { return AnchorPoint.x >= 0 ? AnchorPoint : rcLine.TopLeft(); }
    void CopyWithHeight(const TOcrLine& other, int height);
    void Dump(std::string& out, int indent, bool newline) const;
};

using TOcrCharList = std::vector<TOcrChar>;

// The four lists of an engine's results, in this order.
class COcrResults {
public:
    TOcrCharList chars;
    TOcrCharList words;
    std::vector<TOcrCharList> lines;
    std::vector<TOcrLine> lineInfos;
};

bool IsItalicList(const TOcrCharList& list);
CRect UnionCharRects(const TOcrCharList& list);
void DumpCharList(const TOcrCharList& list, std::string& out, int indent, bool newline);

// The rounding of recognition arithmetic: hundredths, then tenths, a digit
// above 5 rounding up, then truncation toward zero (2.55 gives 2, 2.56
// gives 3).
int RoundTwoStage(double x);

} // namespace jx
