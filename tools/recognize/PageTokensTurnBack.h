// Positions found on a page the recognition job turned to undo its skew,
// taken back onto the page as it was read and, for a prepared page, onto
// its original.
#pragma once

#include "DibShearRotation.h"

namespace jx {

class CPreparedPage;

class CPageTurnBack {
public:
    // turned: the degrees by which the job turned the page (width x height
    // pixels), 0 when it did not; prepared may be null.
    CPageTurnBack(double turned, int width, int height, const CPreparedPage* prepared);

    // A point of the page recognition saw.
    void Point(double& x, double& y) const;
    // A box (right and bottom past its last pixel). On a turned page its
    // centre goes back through the turn's own whole-pixel shears and its
    // size follows what is left of the turn once the preparation's own
    // turn is undone too: a deskewed page's stem stays as narrow as its ink.
    void Box(double& left, double& top, double& right, double& bottom) const;

private:
    double m_turned;
    int m_width, m_height;
    CShearTurn m_shears;
    const CPreparedPage* m_prepared;
    // The cosine and sine of the turn left over, and the scale back.
    double m_cos = 1, m_sin = 0, m_scale = 1;
};

} // namespace jx
