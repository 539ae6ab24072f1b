// Erase, cut and copy of the selection. A copy of one part's selection goes
// to the application's score clipboard; its picture, drawn as for output,
// goes to the system clipboard for other programs.
#include "CScoreContext.h"

#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "CScoreSelection.h"
#include "CTextEditor.h"
#include "GDI/CDC.h"
#include "Operations/CEditTransaction.h"
#include "Operations/CScoreClipboard.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "WinApi/WinApiClipboard.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

constexpr UINT kIdsClipboardDeleteSelection = 44043;

} // namespace

void CScoreContext::EraseSelection()
{
    if (!m_pScore || !m_pTransaction)
        return;
    m_pTransaction->Begin(kIdsClipboardDeleteSelection);
    m_pScore->DeleteSelection(*m_pTransaction);
    m_pTransaction->End();
    m_pPendingSelection.reset();
    ResyncIfStale();
    // The selection lists items the deletion took away: only the part's own
    // marks are cleared, the lists are dropped unread.
    if (m_pSelection) {
        ClearPartMarks(true, false);
        m_pSelection.reset();
    }
    m_pRubberBand.reset();
    m_nDragMode = dragNone;
    m_pCaret->eraseSkip = 1;
}

// The selection's items that take the current tool become the objects to
// copy; with exactly one part holding selected objects, that part's
// selection goes to the application's score clipboard.
static void ScoreContextCopyToClipboard(CScore& score, CScoreSelection& selection)
{
    if (!selection.GetBoxes().empty())
        selection.CollectObjects(CPaletteManager::Instance());
    CScoreClipboard* clipboard = CScoreClipboard::GetApplication();
    if (!clipboard || CScoreClipboard::CountCopyParts(score) != 1)
        return;
    for (std::size_t p = 0; p < score.GetPartCount(); ++p)
        if (CPart* part = score.GetPart(p); part && part->IsCopyMarked()) {
            clipboard->Copy(*part, true, true);
            return;
        }
}

void CScoreContext::Copy()
{
    // While a text is typed the command copies its selected characters.
    if (m_pTextEditor) {
        m_pTextEditor->Copy();
        return;
    }
    ResyncIfStale();
    if (m_pSelection && m_pScore) {
        ScoreContextCopyToClipboard(*m_pScore, *m_pSelection);
        const CRect rect = m_pSelection->GetRect().IsRectNull() ? m_pSelection->GetBandCorners() : m_pSelection->GetRect();
        CopySelectionImage(rect);
    }
    ClearSelection(true);
    RefreshViews();
}

void CScoreContext::Cut()
{
    if (m_pTextEditor) {
        m_pTextEditor->Cut();
        return;
    }
    if (!m_pScore || !m_pTransaction)
        return;
    ResyncIfStale();
    if (m_pSelection)
        ScoreContextCopyToClipboard(*m_pScore, *m_pSelection);
    m_pTransaction->Begin(kIdsClipboardDeleteSelection);
    m_pScore->DeleteSelection(*m_pTransaction);
    m_pTransaction->End();
    m_pPendingSelection.reset();
    // The boxes of the deleted items go with a new layout before the band
    // picks the selection again from what is left under it.
    if (m_pLayout)
        m_pLayout->RelayoutAll();
    FinishRubberBand(true, true);
    if (m_pLayout)
        m_pLayout->RelayoutAll();
    SyncCursor();
}

CSize CScoreContext::CopyImageSize(const CRect& band, double& scale)
{
    const long long w = std::llabs(static_cast<long long>(band.right) - band.left);
    const long long h = std::llabs(static_cast<long long>(band.bottom) - band.top);
    scale = 1.0;
    const long long longer = std::max(w, h);
    if (longer > kCopyImageLimit)
        scale = static_cast<double>(kCopyImageLimit) / static_cast<double>(longer);
    const auto side = [scale](long long length) {
        return static_cast<int>(std::min<long long>(kCopyImageLimit, std::llround(length * scale)));
    };
    return CSize(side(w), side(h));
}

void CScoreContext::CopySelectionImage(const CRect& rect)
{
    CRect band(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
               std::max(rect.top, rect.bottom));
    double scale = 1.0;
    const CSize size = CopyImageSize(band, scale);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    m_bRenderingCopy = true;
    // A whole score at a large zoom is drawn scaled down rather than into a
    // buffer of its full size in view units.
    QImage image(size.cx, size.cy, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        m_bRenderingCopy = false;
        return;
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.translate(-band.left, -band.top);
        painter.setClipRect(QRect(band.left, band.top, band.Width(), band.Height()));
        CDC dc;
        dc.Attach(&painter);
        ResyncIfStale();
        Draw(&dc, band);
        dc.Detach();
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        SetClipboardData(CF_DIB, const_cast<QPixmap*>(&pixmap));
        CloseClipboard();
    }
    m_bRenderingCopy = false;
}

void CScoreContext::RefreshViews()
{
    if (m_pView)
        m_pView->RefreshViews();
}

} // namespace jx
