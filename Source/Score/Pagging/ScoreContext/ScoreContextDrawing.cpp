// The paint passes of the controller, its rubber band and which strips are
// drawn active.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "CTextEditor.h"
#include "GDI/CBitmap.h"
#include "GDI/CDC.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Skeleton/CScore.h"

#include <QPainter>

namespace jx {

// An option is looked up as a 'b' entry first, then as a '2' entry. The fallback comes back when
// there is no options owner, no set, or no entry of either sort. A flag reads as exactly 1 or 0.
DWORD CScoreContext::ReadOption(UINT id, DWORD fallback)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    const CPropertySet* set = options ? options->GetPrefSet() : nullptr;
    if (!set)
        return fallback;
    if (set->Find(id, 'b') != nullptr)
        return options->GetPrefBool(id) ? 1 : 0;
    if (set->Find(id, '2') != nullptr)
        return options->GetPrefDWord(id);
    return fallback;
}

// ---- Drawing -------------------------------------------------------------------------------------

void CScoreContext::Draw(CDC* dc, const CRect& clip)
{
    ResyncIfStale();
    if (!dc)
        return;
    const bool forOutput = dc->IsPrinting() || IsPrintPreview() || m_bRenderingCopy;
    // An absent print-colours option reads as 0, so output is monochrome until that option holds
    // something else.
    const bool monochrome = forOutput && ReadOption(optionPrintColors, 0) == 0;
    m_drawContext.BeginDraw(dc, monochrome, forOutput);
    // Either of the two low bits switches the colours on. The fallback 1 gives 1 & 3 = 1, on; a
    // stored 4 gives 0, off.
    m_drawContext.voiceColours = (ReadOption(optionVoiceColours, 1) & 3) != 0;
    if (m_pLayout)
        m_pLayout->Draw(m_drawContext, &clip, this);
    // The editors paint after the layout so that their text lies on top of it.
    if (m_pTextEditor)
        m_pTextEditor->Draw(dc, true);
    if (m_pParkedEditor)
        m_pParkedEditor->Draw(dc, false);
    m_drawContext.EndDraw();
}

void CScoreContext::DrawFromPageCache(CDC* dc, const CRect& clip)
{
    ResyncIfStale();
    if (!dc || !m_pLayout)
        return;
    m_drawContext.BeginDraw(dc, false, false);
    m_pLayout->DrawPagesWithImages(m_drawContext, clip, m_pageBitmaps);
    m_drawContext.EndDraw();
}

void CScoreContext::StartRubberBand(const TBandPoint& record)
{
    m_pRubberBand = std::make_unique<CSelectionRect>();
    m_pRubberBand->Init(CPoint(record.deviceX, record.deviceY), CPoint(record.pageX, record.pageY));
}

void CScoreContext::SetRubberBandRepaint(std::uint8_t value)
{
    if (m_pRubberBand)
        m_pRubberBand->SetRepaint(value != 0);
}

void CScoreContext::DrawRubberBand(const CRect& client, CPoint scroll)
{
    if (!m_pRubberBand)
        return;
    const TBandPoint current = m_pRubberBand->GetCurrent();
    TBandRects rects = m_pRubberBand->GetBandRects(CPoint(current.deviceX, current.deviceY),
                                                   CPoint(current.pageX, current.pageY), scroll);
    CRect band = *rects.band;
    // Subtracting the scroll turns the band into client coordinates: a left edge of 500 with a
    // scroll of 300 lands at 200. The rectangle behind rects.band stays unshifted and unclipped
    // for the size test below.
    band.OffsetRect(-scroll.x, -scroll.y);
    // IntersectRect clips the copy in place. A band with an area is skipped when it lies outside
    // the client, while one of zero width or height reaches the draw call whatever the
    // intersection gives.
    if (band.IntersectRect(&band, &client) || rects.band->Width() == 0 || rects.band->Height() == 0)
        m_drawContext.DrawSelectionRect(band);
}

int CScoreContext::UpdateRubberBand(const TBandPoint& record, const CRect& client)
{
    TBandPoint point = record;
    const double zoom = m_drawContext.zoom;
    // Zoom is in per cent: device 300 at zoom 150 gives page 200. It runs after a clamp; an
    // unclamped point keeps the page position it came with.
    const auto recompute = [&point, zoom] {
        point.pageX = static_cast<std::int32_t>(point.deviceX * 100 / zoom);
        point.pageY = static_cast<std::int32_t>(point.deviceY * 100 / zoom);
    };
    if (point.deviceX < client.left + 1) {
        point.deviceX = client.left + 1;
        recompute();
    }
    // The right edge is exclusive, so a client of 0 to 800 allows 1 to 798, one pixel inside at
    // both ends.
    if (point.deviceX > client.right - 2) {
        point.deviceX = client.right - 2;
        recompute();
    }
    if (point.deviceY < client.top + 1) {
        point.deviceY = client.top + 1;
        recompute();
    }
    if (point.deviceY > client.bottom - 2) {
        point.deviceY = client.bottom - 2;
        recompute();
    }
    // The new point has to be stored before painting, because DrawRubberBand takes its position
    // from the band itself.
    if (m_pRubberBand)
        m_pRubberBand->SetCurrent(point);
    if (!m_pView)
        return 0;
    CDC* dc = m_pView->OpenPainter();
    if (dc) {
        m_drawContext.BeginDraw(dc, false, false);
        DrawRubberBand(client, m_pView->GetScrollPosition());
        m_drawContext.EndDraw();
    }
    // ClosePainter is called even when OpenPainter gave no context, and its result is what the
    // caller gets.
    return m_pView->ClosePainter(dc);
}

void CScoreContext::RedrawRubberBand()
{
    if (!m_pRubberBand || !m_pView)
        return;
    const CRect client = m_pView->GetClientRect();
    CDC* dc = m_pView->OpenPainter();
    if (dc) {
        m_drawContext.BeginDraw(dc, false, false);
        DrawRubberBand(client, m_pView->GetScrollPosition());
        m_drawContext.EndDraw();
    }
    m_pView->ClosePainter(dc);
}

bool CScoreContext::IsStripActive(CMeasureStrip* strip)
{
    ResyncIfStale();
    if (IsPrintPreview() || m_bRenderingCopy)
        return true;
    if (IsEditingControllers())
        return false;
    CPaletteManager& palette = CPaletteManager::Instance();
    // The order of these tests matters: a temporary palette mode leaves just the current strip
    // active, whatever the staff option says.
    if (strip != m_pStrip && palette.IsTemporaryModeActive())
        return false;
    if (ReadOption(kOptionShowActiveStaff, 0) == 0)
        return true;
    // While the linking overlay is up, the whole current line counts as active, not one strip.
    if (m_bLinkingOverlay)
        return strip && m_pLine && strip->GetLine() == m_pLine;
    // Other strips go inactive when neither the hand nor the zoom mode is set and nothing is
    // playing.
    if ((palette.GetMode() & (modeHand | modeZoom)) == 0 && !m_pPlayback->IsPlaying() && strip != m_pStrip)
        return false;
    return true;
}

} // namespace jx
