// The filled heads beside every located stem, searched at the staff
// positions the stem reaches.
#include "Job/RecogOptions.h"
#include "Locator/HeadNetCodes.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/PageRecognizer.h"
#include "Locator/StemNoteFinder.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The stem-note net's answer for a head box at a line (or space) position,
// over the square the nets look at.
vantor::SymbolData SeeStemHead(vantor::Vantor& front, const TXYWHRect& head, int spacing, bool onLine)
{
    const TXYWHRect square = MakeSquareAround(head, spacing);
    const vantor::Rect at{square.x, square.y, square.width, square.height};
    return onLine ? front.ClassifyStemNoteOnLine(at) : front.ClassifyStemNoteInSpace(at);
}

} // namespace

bool CLocStave::FindOpenHead(CLocStem& stem, const TStaveLines& lines)
{
    vantor::Vantor* front = m_pPage != nullptr ? m_pPage->GetFront() : nullptr;
    const int S = m_params.staveInfo->spacing;
    if (front == nullptr)
        return false;
    const int w = std::max(m_params.headWidthA, S);
    const CRect& r = stem.rect;
    const int topCode = lines.lineCount + 131;
    CLocNote best(m_pPage);
    float bestMargin = -1;
    for (int end : {r.top, r.bottom - 1}) {
        for (int i = -2 * kMaxLedgerLines; i <= 2 * (lines.lineCount - 1) + 2 * kMaxLedgerLines; ++i) {
            const int y = lines.GetPositionY(i);
            if (std::abs(y - end) > S * 3 / 4)
                continue;
            for (int left : {1, 0}) {
                const TXYWHRect head{left != 0 ? r.left - w : r.right, y - S / 2, w, S};
                const TXYWHRect square = MakeSquareAround(head, S);
                if (!m_pPage->IsRectInPage(square.x, square.y, square.width, square.height))
                    continue;
                const vantor::SymbolData seen = SeeStemHead(*front, head, S, i % 2 == 0);
                if (seen.code != kHeadCode)
                    continue;
                const vantor::SymbolData fill
                    = front->ClassifyNotehead({square.x, square.y, square.width, square.height});
                if (fill.code == kNoSymbolCode || seen.margin <= bestMargin)
                    continue;
                bestMargin = seen.margin;
                best.Init(topCode - i, CRect(head.x, head.y, head.x + head.width, head.y + head.height), 1);
                best.side = left;
                best.solid = fill.code == kFilledHeadCode ? 1 : 0;
                best.score = seen.margin;
            }
        }
    }
    if (bestMargin < 0)
        return false;
    stem.notes[0] = best;
    stem.noteCount = 1;
    return true;
}

void CLocStave::FindStemHeads()
{
    if (m_params.valid == 0 || m_params.staveInfo == nullptr || m_params.staveInfo->spacing <= 0)
        return;
    const int S = m_params.staveInfo->spacing;
    for (int j = 0; j < m_nStemCount; ++j) {
        CLocStem& stem = m_stems[static_cast<std::size_t>(j)];
        const CRect& r = stem.rect;
        TStaveLines lines;
        lines.x = (r.left + r.right) / 2;
        GetStaveLinesAt(lines, *m_params.staveInfo);
        if (lines.lineCount < 1)
            continue;
        // A head hangs at the stem's end with its middle about half a
        // spacing beyond it at most; the positions run as far as ledger
        // lines go.
        CStemNoteFinder finder({r.left, r.top, r.Width(), r.Height()}, m_pPage, &m_params);
        const int topCode = lines.lineCount + 131;
        for (int i = -2 * kMaxLedgerLines; i <= 2 * (lines.lineCount - 1) + 2 * kMaxLedgerLines; ++i) {
            const int y = lines.GetPositionY(i);
            if (y >= r.top - S / 2 && y <= r.bottom + S / 2)
                finder.AddCandidate(topCode - i, y);
        }
        finder.Run();
        // The slots hold the heads left of the stem first, each side top to
        // bottom, as the order list is built from them.
        // The stem-note nets confirm each head: a dense crossing of an
        // accidental or a beam at the stem's end is none.
        vantor::Vantor* front = m_pPage != nullptr ? m_pPage->GetFront() : nullptr;
        std::vector<const CLocNote*> found;
        for (int k = 0; k < finder.GetNoteCount(); ++k) {
            const CLocNote& note = finder.GetNote(k);
            const TXYWHRect head{note.rect.left, note.rect.top, note.rect.Width(), note.rect.Height()};
            if (front == nullptr || SeeStemHead(*front, head, S, (topCode - note.position) % 2 == 0).code == kHeadCode)
                found.push_back(&note);
        }
        if (found.empty()) {
            // No filled head: an open one at an end, as the head nets see it.
            stem.noteCount = 0;
            if (FindOpenHead(stem, lines))
                stem.SettleHeads();
            continue;
        }
        std::stable_sort(found.begin(), found.end(), [](const CLocNote* a, const CLocNote* b) {
            return a->side != b->side ? a->side > b->side : a->position > b->position;
        });
        stem.noteCount = 0;
        for (const CLocNote* note : found) {
            if (stem.noteCount >= CLocStem::kMaxNotes)
                break;
            stem.notes[static_cast<std::size_t>(stem.noteCount++)] = *note;
        }
        stem.SettleHeads();
    }
}

void CLocStave::CountStemFlags()
{
    const CPageRecognizer* recognizer = m_pPage != nullptr ? m_pPage->GetOwner() : nullptr;
    if (recognizer == nullptr || m_params.valid == 0)
        return;
    // Hymnal fonts draw flags the net was not shown: their ink is counted.
    const bool countInk = RecogOptionBool(kOptionHymnalFonts, false);
    for (int j = 0; j < m_nStemCount; ++j) {
        CLocStem& stem = m_stems[static_cast<std::size_t>(j)];
        // Only a filled head carries flags.
        if (std::none_of(stem.notes.begin(), stem.notes.begin() + stem.noteCount,
                         [](const CLocNote& note) { return note.solid != 0; }))
            continue;
        // Heads at the lower end: the flags hang from the top.
        int heads = 0;
        for (int k = 0; k < stem.noteCount; ++k)
            heads += stem.notes[static_cast<std::size_t>(k)].rect.CenterPoint().y;
        const bool flagsAtTop = heads > stem.noteCount * stem.rect.CenterPoint().y;
        CRect region;
        stem.flagCount = countInk ? recognizer->CountStemFlags(stem.rect, flagsAtTop, region, m_params)
                                  : recognizer->ClassifyStemFlags(stem.rect, flagsAtTop, region, m_params);
        if (stem.flagCount > 0) {
            stem.flagRect = region;
            stem.bounds |= region;
        }
    }
}

void CLocPage::FindStemHeads()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        StaveAt(s)->FindStemHeads();
}

void CLocPage::CountStemFlags()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        StaveAt(s)->CountStemFlags();
}

} // namespace jx
