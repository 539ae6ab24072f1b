// The insertion caret of Insert mode: a grey ghost note head with its
// ledger lines at the staff step under the pointer, drawn straight onto the
// view in XOR so that drawing it again at the same place erases it.
#pragma once

#include "Geometry.h"

#include <cstdint>

namespace jx {

class CDC;
class CMeasureStrip;
class CScoreDrawContext;

class CScoreCaret {
public:
    explicit CScoreCaret(CScoreDrawContext* drawContext = nullptr) : drawContext(drawContext) {}

    void Reset();
    // Draws the ghost at the new position; true when it was drawn (not
    // skipped and on the staff or near it).
    bool DrawAtNew(std::int32_t stripX, CMeasureStrip* strip, bool lineSteps);
    bool DrawAtNewOn(CDC* dc, std::int32_t stripX, CMeasureStrip* strip, bool lineSteps);
    // The same at the drawn position, counted by eraseSkip.
    bool EraseAtDrawn(std::int32_t stripX, CMeasureStrip* strip, bool lineSteps);
    bool EraseAtDrawnOn(CDC* dc, std::int32_t stripX, CMeasureStrip* strip, bool lineSteps);
    // The ghost at its drawn position as part of the view's paint, which
    // cannot be drawn on between its passes: painted plainly, whatever the
    // skip counts (they pair the XOR draws) say.
    bool DrawInPaint(CDC* dc, std::int32_t stripX, CMeasureStrip* strip, bool lineSteps);

    std::int32_t lastStep = 0;
    CPoint drawnDevice, drawnPage;
    CPoint newDevice, newPage;
    CScoreDrawContext* drawContext;
    std::int32_t eraseSkip = 1;
    std::int32_t drawSkip = 0;
    bool visible = false;

private:
    bool DrawGhost(CPoint device, CPoint page, std::int32_t& skip, std::int32_t stripX, CMeasureStrip* strip,
                   bool lineSteps, bool inverting = true);
};

} // namespace jx
