/*
 * Gathers the measures of a text line one character at a time and derives its height from them.
 * The first character opens the model, further ones may be renamed as marks and then feed the
 * height clusters, baseline points, means and capital sums. The mean height and rectangle reached
 * so far decide how the next mark is judged, so the order of adding matters. The line facts are
 * taken last, since the height is worked out at that moment.
 */
#include "TextOcr/OcrLineModel.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

constexpr const char* kLineCapitals = "ABEFGHKMNRTY";
constexpr const char* kLineAemn = "aemn";
constexpr const char* kLineDescenders = "qypjgJQ";

bool LineHolds(const CString& text, const char* set) { return text.FindOneOf(set) >= 0; }

// A normal character holds none of the marks and blanks.
bool LineIsNormal(const TOcrChar& c) { return !LineHolds(c.Recognized, "* .,-_'"); }

void LineCountLetterKind(COcrLineModel& m, const TOcrChar& c)
{
    if (LineHolds(c.Recognized, kLineCapitals)) {
        ++m.capitalCount;
        m.capitalSum += c.Rect.Height();
    } else if (LineHolds(c.Recognized, kLineAemn)) {
        ++m.aemnCount;
        m.aemnSum += c.Rect.Height();
    }
}

} // namespace

COcrLineModel COcrLineModel::NewLine(TOcrChar& c)
{
    COcrLineModel m;
    m.rcLine = c.Rect;
    m.group = c.Group;
    m.reference = c;
    m.y1 = c.Rect.bottom;
    if (LineIsNormal(c) && c.IsAccepted()) {
        m.meanHeight = c.Rect.Height();
        m.meanWidth = c.Rect.Width();
        m.nChar = 1;
        m.AnchorPoint = c.Rect.TopLeft();
        if (!LineHolds(c.Recognized, kLineDescenders)) {
            m.x1 = (c.Rect.left + c.Rect.right) / 2;
            m.y1 = c.Rect.bottom;
        }
    }
    LineCountLetterKind(m, c);
    return m;
}

void COcrLineModel::AddCharToLine(TOcrChar& c)
{
    if (group < 0)
        group = c.Group;
    // Apostrophes and commas by their place in the line.
    const int centre = (c.Rect.top + c.Rect.bottom) / 2;
    // A slim mark is renamed when its centre lies nearer to an edge than to the middle. In a line
    // from 100 to 130 with mean height 30, a mark 4 wide from 102 to 112 has its centre at 107, 7
    // from the top and 8 from the middle, so it becomes an apostrophe. Group 1 then carries even a
    // rejected mark past the reject test below.
    const int dc = std::abs(centre - (rcLine.top + rcLine.bottom) / 2);
    const int dt = std::abs(centre - rcLine.top);
    const int db = std::abs(centre - rcLine.bottom);
    const bool slim = c.Rect.Width() > 0 && c.Rect.Height() >= 1.5 * c.Rect.Width()
                      && c.Rect.Height() <= 0.8 * meanHeight;
    if (dt < dc && slim) {
        c.Recognized = "'";
        c.Group = 1;
    } else if (db < dc && slim) {
        c.Recognized = ",";
        c.Group = 1;
    }
    c.Line = nLine;
    if (c.IsRejected()) {
        if (rcLine.top < c.Rect.bottom && c.Rect.top < rcLine.top)
            rcLine.right = c.Rect.right;
        return;
    }
    reference = c;
    if (!LineHolds(c.Recognized, "* .,-_'") && !LineHolds(c.Recognized, "()?!/=:;#$&")) {
        AddHeight(c.Rect.Height());
        if (!LineHolds(c.Recognized, kLineDescenders)) {
            const int x = (c.Rect.left + c.Rect.right) / 2;
            // Both x start at 0, so the first fitting character sets the first point; later ones
            // move the second, and the baseline runs to the latest.
            if (x1 == x2) {
                x1 = x;
                y1 = c.Rect.bottom;
            } else {
                x2 = x;
                y2 = c.Rect.bottom;
            }
        }
    }
    rcLine.right = std::max(rcLine.right, c.Rect.right);
    LineCountLetterKind(*this, c);
    if (!LineHolds(c.Recognized, "iIl* .,-_'") && c.Rect.Height() > 4) {
        meanHeight = (c.Rect.Height() + meanHeight * nChar) / (nChar + 1);
        meanWidth = (c.Rect.Width() + meanWidth * nChar) / (nChar + 1);
        // Top and bottom follow the latest letter instead of growing to a union, so the next mark
        // is measured against its neighbourhood.
        rcLine.top = c.Rect.top;
        rcLine.bottom = c.Rect.bottom;
        ++nChar;
    }
    if (AnchorPoint.x < 0 && !LineHolds(c.Recognized, " .,-_"))
        AnchorPoint = c.Rect.TopLeft();
}

void COcrLineModel::AddHeight(int h)
{
    if (h <= 7)
        return;
    if (T == 0) {
        T = h;
        ++nT;
        return;
    }
    if (S == 0) {
        if (h > T) {
            S = T;
            T = h;
        } else {
            S = h;
        }
        ++nS;
    }
    const auto mergeBelow = [this] {
        return nS == 0 ? T : (nS * S + nT * T) / (nS + nT);
    };
    if (h > T) {
        // With S 20 (3 heights) and T 24 (1 height), 30 is farther from T than S is: S becomes 84
        // / 4 = 21 with count 4, and T becomes 30 with count 1. S must be merged before T and nT
        // are overwritten.
        if (T - S <= h - T) {
            // h opens a new cluster above the two old ones.
            S = mergeBelow();
            nS += nT;
            T = h;
            nT = 1;
        } else {
            T = (nT * T + h) / (nT + 1);
            ++nT;
        }
    } else if (h < S) {
        if (S - h < T - S) {
            S = nS == 0 ? h : (nS * S + h) / (nS + 1);
            nS = nS == 0 ? 1 : nS + 1;
        } else {
            // A new cluster below.
            T = (nS * S + nT * T) / (nS + nT);
            nT += nS;
            S = h;
            nS = 1;
        }
    } else if (h - S < T - h) {
        S = nS == 0 ? h : (nS * S + h) / (nS + 1);
        nS = nS == 0 ? 1 : nS + 1;
    } else {
        T = (nT * T + h) / (nT + 1);
        ++nT;
    }
}

int COcrLineModel::LineHeight() const
{
    // The capitals' mean counts only while it is below twice T, which keeps out oversized capitals
    // and lines without clusters.
    if (capitalCount >= 1) {
        const int c = capitalSum / capitalCount;
        if (T * 2 > c)
            return RoundTwoStage(c);
    }
    if (nT >= 1 && T > 1.2 * S)
        return RoundTwoStage(T);
    return RoundTwoStage(1.029 * meanHeight + 0.2);
}

TOcrLine COcrLineModel::ToLineInfo() const
{
    TOcrLine line;
    line.nLine = nLine;
    line.nChar = nChar;
    line.rcLine = rcLine;
    line.group = group;
    line.AnchorPoint = AnchorPoint;
    line.lineHeight = LineHeight();
    return line;
}

} // namespace jx
