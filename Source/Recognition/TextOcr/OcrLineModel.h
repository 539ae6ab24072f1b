// The statistics of one text line as its characters arrive: two clusters
// of character heights (small letters and tall ones), capital heights, a
// baseline through two points, and the line's rectangle and anchor. The
// Tesseract engine builds one per recognized line to give each line its
// height.
#pragma once

#include "TextOcr/OcrRecords.h"

namespace jx {

struct COcrLineModel {
    int nLine = 0;
    int nChar = 0;
    CRect rcLine;
    int group = -1;
    CPoint AnchorPoint{-1, -1};
    // Small height S and tall height T with their counts; 0 while empty.
    int S = 0, T = 0;
    int nS = 0, nT = 0;
    int capitalSum = 0, capitalCount = 0;
    int aemnSum = 0, aemnCount = 0;
    int meanWidth = 0, meanHeight = 0;
    TOcrChar reference;
    // Horizontal centre and bottom of two characters without descenders;
    // x = 0 leaves a point unset.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    // A new line from its first character.
    static COcrLineModel NewLine(TOcrChar& c);
    // Adds a character; an apostrophe or comma may be recognized by where
    // it stands.
    void AddCharToLine(TOcrChar& c);
    // Feeds one character height into the two clusters.
    void AddHeight(int h);
    // The line's text height in pixels.
    int LineHeight() const;
    TOcrLine ToLineInfo() const;
};

} // namespace jx
