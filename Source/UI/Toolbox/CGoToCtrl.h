// The small drawn connector of the Go To dialog: a line from the number
// field's side to the height of the chosen kind's radio button. Bound by
// data exchange to a paint frame of the form, whose paint events draw it.
#pragma once

#include "Controls/CStatic.h"

namespace jx {

class CGoToCtrl : public CStatic {
    DECLARE_DYNAMIC(CGoToCtrl)

public:
    CGoToCtrl();
    ~CGoToCtrl() override;

    void PreSubclassWindow() override;
    // From the right edge's middle to the left edge: the top for level 0,
    // the middle for 1, the bottom for 2.
    void OnDraw(CDC* dc) override;

    // The kind shown, 0 to 2.
    int m_nLevel = 0;
};

} // namespace jx
