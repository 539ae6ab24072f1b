// The insertion caret following the pointer over the current strip.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPaletteManager.h"
#include "Items/CChunkBox.h"

namespace jx {

void CScoreContext::UpdateCaret(CPoint viewPoint)
{
    ResyncIfStale();
    CScoreCaret& caret = *m_pCaret;
    const bool wasVisible = caret.visible;
    caret.visible = false;
    const CPaletteManager& palette = CPaletteManager::Instance();
    const bool noteTool = palette.GetSelectedToolInRange(toolNoteBreve, toolNote128th) != 0;
    const bool cluster = IsClusterToolActive();
    const bool caretWanted = (palette.GetMode() & modeInsert) != 0 && !IsEditingControllers() && (noteTool || cluster);
    bool visible = caretWanted && viewPoint.x >= 0 && viewPoint.y >= 0;
    const double zoom = m_drawContext.zoom;
    CPoint page(static_cast<int>(viewPoint.x * 100 / zoom), static_cast<int>(viewPoint.y * 100 / zoom));
    CPoint view = viewPoint;
    CMeasureStrip* strip = caretWanted ? m_pStrip : nullptr;
    if (strip) {
        m_drawContext.SelectStaff(strip);
        if (m_pHitBox && m_pHitBox->GetOwner()) {
            // Just behind the item under the pointer: the next note goes there.
            page.x = m_pHitBox->right + strip->GetLeft() - 4;
            view = CPoint(static_cast<int>(page.x * zoom / 100), static_cast<int>(page.y * zoom / 100));
        } else if (cluster) {
            // A cluster head only goes onto a chord: no ghost over empty staff.
            visible = false;
        }
        if (page.x < strip->GetLeft() || page.x > strip->GetRight())
            visible = false;
    } else {
        visible = false;
    }
    CDC* dc = (wasVisible || visible) && m_pView ? m_pView->OpenPainter() : nullptr;
    CMeasureStrip* drawnStrip = strip ? strip : m_pStrip;
    const bool lineSteps = drawnStrip && m_drawContext.IsCompressedStaff(drawnStrip);
    if (drawnStrip && (wasVisible || visible)) {
        // The ghost is drawn in XOR: drawing it again at its place takes it
        // away. The skip count passes over erasures where nothing is drawn
        // (first show, after a repaint, after a hide).
        caret.visible = true;
        caret.EraseAtDrawnOn(dc, drawnStrip->GetLeft(), drawnStrip, lineSteps);
        if (!visible)
            caret.eraseSkip = 1;
    }
    caret.visible = visible;
    if (visible) {
        caret.newDevice = view;
        caret.newPage = page;
        caret.DrawAtNewOn(dc, strip->GetLeft(), strip, lineSteps);
        caret.drawnDevice = view;
        caret.drawnPage = page;
    }
    if (dc)
        m_pView->ClosePainter(dc);
    else if (m_pView && (wasVisible || visible))
        m_pView->RepaintScore();
}

void CScoreContext::DrawCaretInPaint(CDC* dc)
{
    if (!m_pCaret->visible || !m_pStrip)
        return;
    m_pCaret->DrawInPaint(dc, m_pStrip->GetLeft(), m_pStrip, m_drawContext.IsCompressedStaff(m_pStrip));
}

} // namespace jx
