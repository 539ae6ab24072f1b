// The tempo dialog's preview: the metronome mark as the score draws it,
// from the copies of the dialog's values.
#pragma once

#include "Controls/CStatic.h"

namespace jx {

class CTempoCtrl : public CStatic {
    DECLARE_DYNAMIC(CTempoCtrl)

public:
    CTempoCtrl() = default;

    void OnDraw(CDC* dc) override;
    // The paint frame the window is bound to draws through it.
    void PreSubclassWindow() override;

    int m_nBaseNote = 4;
    int m_nDots = 0;
    int m_nTempo = 120;
};

} // namespace jx
