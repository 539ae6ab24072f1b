/*
 * Collects the pieces of wavy lines found on a page and hands them to the page result at export.
 * Adding a piece either lengthens an entry that ends where it begins or takes a new slot, then
 * works out which staves the box reaches. Exporting walks the staves in order and gives entries to
 * the chords whose heads stand beside them. The running mean width built up while adding sets the
 * reach of both steps.
 */
#include "Locator/LocArpeggioList.h"

#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Locator/LocPage.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// The box of the recognition rectangles of the event's notes; false
// without notes.
bool NoteExtent(const CVerticalEventChunk& event, CRect& extent)
{
    bool any = false;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        // The cast gives null for an empty slot and for other kinds of chunk alike.
        const auto* stem = dynamic_cast<const CStemChunk*>(event.GetVoice(slot));
        if (stem == nullptr)
            continue;
        for (const auto& note : stem->GetNotes()) {
            const CRect& r = note->GetRecogRect().GetRect();
            // The first note sets the box outright, so what the caller's rectangle held before
            // does not count.
            if (any)
                extent.UnionRect(&extent, &r);
            else
                extent = r;
            any = true;
        }
    }
    return any;
}

} // namespace

int CLocArpeggioList::Add(int left, int top, int right, int bottom, int stave)
{
    const int k = m_count;
    // Widths 10 and then 14, as two entries, give 20 and then 20 / 2 + 28 / 2 = 24. With k = 0 the
    // old mean drops out, so the first piece after Clear starts afresh.
    m_meanWidth = m_meanWidth * k / (k + 1) + 2.0 * (right - left) / (k + 1);
    m_meanTolerance = m_meanTolerance * k / (k + 1) + 2.0 * (right - left) / (k + 1);
    for (int i = 0; i < m_count; ++i) {
        CRect& E = m_entries[static_cast<std::size_t>(i)].rect;
        if (std::abs(E.left - left) >= m_meanWidth)
            continue;
        if (std::abs(E.top - bottom) < m_meanTolerance)
            E.top = top;   // the piece above it
        else if (std::abs(E.bottom - top) < m_meanTolerance)
            E.bottom = bottom;   // the piece below it
        else
            continue;
        SetStaveRange(stave, i);
        return 1;
    }
    // A full list still takes pieces that lengthen an entry; it refuses new entries.
    if (m_count >= kMaxEntries)
        return 0;
    TEntry& entry = m_entries[static_cast<std::size_t>(m_count)];
    // Clear resets just the count, so a reused slot may still hold an old flag and arpeggio
    // pointer.
    entry = TEntry{};
    entry.rect = CRect(left, top, right, bottom);
    SetStaveRange(stave, m_count++);
    return 1;
}

int CLocArpeggioList::Clear()
{
    m_count = 0;
    return 1;
}

int CLocArpeggioList::SetStaveRange(int stave, int entry)
{
    TEntry& E = m_entries[static_cast<std::size_t>(entry)];
    E.firstStave = stave;
    E.lastStave = stave;
    if (m_pOwner == nullptr)
        return 1;
    if (const TStaveInfo* above = stave > 0 ? m_pOwner->GetStaveInfo(stave - 1) : nullptr)
        if (E.rect.top < StaveLinesAt(*above, E.rect.left).y[4])
            E.firstStave = stave - 1;
    if (const TStaveInfo* below = m_pOwner->GetStaveInfo(stave + 1))
        if (StaveLinesAt(*below, E.rect.left).y[0] < E.rect.bottom)
            E.lastStave = stave + 1;
    return 1;
}

int CLocArpeggioList::Export(CPageResult* result, int n)
{
    if (result == nullptr || result->GetRecogSystemCount() == 0)
        return 0;
    // The walk leaves the cursors as the exports before it set them.
    result->PushStaveCursors();
    const int done = AttachAll(result, n);
    result->PopStaveCursors();
    // After a failed walk the entries stay in the list.
    if (done != 0)
        m_count = 0;
    return done;
}

int CLocArpeggioList::AttachAll(CPageResult* result, int n)
{
    result->ClearCursor(n);
    // Numbers the staves across all systems, to match the stave numbers kept in the entries.
    int i = 0;
    while (result->MoveRecogSystem(n, CPageResult::kNext)) {
        if (result->GetSystemStaveCount(n) == 0)
            return 0;
        for (int k = 0; k < result->GetSystemStaveCount(n); ++k, ++i) {
            if (!result->MoveStave(n, CPageResult::kNext))
                return 0;
            for (CVerticalEventChunk* event : result->CollectVerticalEvents(n)) {
                CRect heads;
                if (!NoteExtent(*event, heads))
                    continue;
                for (int e = 0; e < m_count; ++e) {
                    // With a mean of 20 and an entry whose right edge is 100, the heads must start
                    // within columns 71 to 129 and end beyond 100.
                    TEntry& E = m_entries[static_cast<std::size_t>(e)];
                    // Just left of the heads, beside them in height.
                    if (E.used || (E.firstStave != i && E.lastStave != i)
                        || std::abs(heads.left - E.rect.right) >= 1.5 * m_meanWidth || heads.right <= E.rect.right
                        || E.rect.bottom < heads.top || E.rect.top > heads.bottom)
                        continue;
                    E.arpeggio = result->AddArpeggio(n, *event, E.rect, E.arpeggio);
                    E.used = true;
                    break;
                }
            }
            // The flag holds for one stave, so an entry can be attached again on the next; its
            // arpeggio pointer stays, to be passed to AddArpeggio there.
            for (int e = 0; e < m_count; ++e)
                m_entries[static_cast<std::size_t>(e)].used = false;
        }
    }
    return 1;
}

} // namespace jx
