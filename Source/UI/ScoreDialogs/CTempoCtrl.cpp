/*
 * Paints a metronome mark into the widget it is bound to. PreSubclassWindow makes the control the
 * paint frame's owner, and OnDraw reads the three public values at each paint, so a new value
 * shows after the next Invalidate.
 */
#include "CTempoCtrl.h"

#include "CMusicFontSet.h"
#include "CScoreDrawContext.h"
#include "Controls/JXQtPaintFrame.h"
#include "GDI/CDC.h"

namespace jx {

namespace {

constexpr int kTempoPreviewStaffSize = 12;
constexpr int kTempoPreviewTextSize = 12;
constexpr double kTempoPreviewZoom = 100.0;
constexpr int kTempoPreviewLeft = 20;
constexpr int kTempoPreviewBaselineDrop = 24;

} // namespace

IMPLEMENT_DYNAMIC(CTempoCtrl, CStatic)


void CTempoCtrl::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    if (auto* frame = dynamic_cast<JXQtPaintFrame*>(HandleWidget()))
        frame->SetOwner(this);
}

void CTempoCtrl::OnDraw(CDC* dc)
{
    if (!dc)
        return;
    CRect rect;
    GetClientRect(&rect);
    rect.DeflateRect(1, 1);
    RegisterMusicFont();
    CMusicFontSet fonts;
    fonts.Setup(dc, kTempoPreviewStaffSize, kTempoPreviewTextSize, kTempoPreviewZoom);
    // The rectangle is already deflated: a client height of 102 gives 100 / 2 + 24 = 74.
    DrawMetronomeMarkGlyphs(fonts, *dc, kTempoPreviewLeft, rect.Height() / 2 + kTempoPreviewBaselineDrop, m_nBaseNote,
                            m_nDots, m_nTempo);
    fonts.ForgetFontDC();
}

} // namespace jx
