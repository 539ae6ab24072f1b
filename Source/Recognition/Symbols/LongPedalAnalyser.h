// A sustain-pedal line under a stave: a long thin horizontal line with
// short hooks at its ends, broken by notches where the pedal is let up and
// pressed again. The analyser fits the line through a flat stroke offered
// by the arc pass, grades how line-like it is, traces both ends and
// follows the line across notches into the segments beside it.
#pragma once

#include "Geometry.h"

#include <vector>

namespace jx {

class CRleImage;
class CStaveParams;

class CLongPedalAnalyser {
public:
    enum EEndKind { kHook = 0, kPlain = 1, kContinues = 2 };

    CLongPedalAnalyser(const CRleImage* rle, const CStaveParams* params) : rle(rle), params(params) {}

    // Whether the offered stroke is (part of) a pedal line; line and
    // notches hold it afterwards.
    bool Analyse(const CRect& offered);
    // The same for a segment beside the line, extended only as asked.
    bool AnalyseSegment(const CRect& rect, bool extendLeft, bool extendRight);
    // The centre column of cup within the stave's x limits and its top
    // under the stave's last line there.
    bool IsBelowStave() const;
    // Fits line to the ink through cup; 0 (no line) to 1.
    double Fit();
    // The fit, with both ends traced unless skipEnds.
    double Measure(bool skipEnds);
    // Traces the line's end outwards (dir -1 left, +1 right) from column
    // end, moving it; 1 for a hook or a continuation, 0 for no end.
    int TraceEnd(int& end, int& kind, int dir);
    // Joins the segment beyond the end on side dir, recording the notch.
    void ExtendEnd(int dir);

    const CRleImage* rle;
    const CStaveParams* params;
    CRect cup;
    CRect fitted;
    CRect line;
    std::vector<int> notches;
    int leftKind = kPlain;
    int rightKind = kPlain;
    int tolerance = 0;

private:
    struct TRun {
        int from = 0;
        int to = 0;
        bool black = false;
    };
    TRun RowRun(int x, int y) const;
    TRun ColumnRun(int x, int y) const;
    bool Prepare(const CRect& rect);
    // Whether a stroke of at least two spacings starts on the line's rows
    // within four spacings beyond its end on side dir: the line stops only
    // to make room for something set into it.
    bool ResumesBeyond(int dir) const;
};

} // namespace jx
