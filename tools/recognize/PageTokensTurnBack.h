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
    // A box (right and bottom past its last pixel): the box of its corner
    // pixels taken back, so that it holds every pixel of it however the
    // shears moved its rows and columns apart.
    void Box(double& left, double& top, double& right, double& bottom) const;

private:
    double m_turned;
    int m_width, m_height;
    CShearTurn m_shears;
    const CPreparedPage* m_prepared;
};

} // namespace jx
