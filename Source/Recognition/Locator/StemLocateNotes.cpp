// A stem's note heads in full: the head fit at each trial, the heads the
// stem-note nets confirmed (their fill read by the head net), then the
// positions the trials missed; a stem whose heads sit at the wrong end
// loses them.
#include "Locator/HeadNetCodes.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/StaveParams.h"
#include "Locator/RleImage.h"
#include "Locator/StemHeadSearch.h"
#include "vantor/Vantor.h"

#include <algorithm>

namespace jx {

namespace {

// Overlap of a and b per mille of the smaller area.
long long OverlapPerMille(const TXYWHRect& a, const TXYWHRect& b)
{
    const long long smaller = std::min<long long>(1LL * a.width * a.height, 1LL * b.width * b.height);
    return smaller > 0 ? OverlapArea(a, b) * 1000LL / smaller : 0;
}

// Whether the two columns beside the stem hold ink of the head in any row
// of it: ink whose row run is no longer than two head widths, so that a
// stave or ledger line passing the gap does not count. Two columns, as at
// low resolutions a head of the stem's own may stand one white column off.
bool TouchesStem(const CRleImage& image, const CRect& head, int column, int outward)
{
    const int reach = 2 * head.Width();
    for (const int x : {column, column + outward}) {
        if (x < 0 || x >= image.GetWidth())
            return true;
        for (int y = std::max<int>(head.top, 0); y < std::min<int>(head.bottom, image.GetHeight()); ++y) {
            int from = x, to = 0;
            if (image.GetRowRun(from, to, y) == 0 && to - from <= reach)
                return true;
        }
    }
    return false;
}

} // namespace

void CLocStem::DropDetachedHeads()
{
    if (page == nullptr || leftHeadCount == 0 || rightHeadCount == 0)
        return;
    const CRleImage& image = page->GetImage();
    for (int i = noteCount - 1; i >= 0; --i) {
        const CLocNote& note = notes[static_cast<std::size_t>(i)];
        const int column = note.side == 1 ? rect.left - 1 : rect.right;
        if (!TouchesStem(image, note.rect, column, note.side == 1 ? -1 : 1))
            RemoveNote(i, true);
    }
    SortNotes();
}

TXYWHRect CLocStem::GetEndLinesRect(int end, int sides) const
{
    const TStemEndLines& lines = endLines[static_cast<std::size_t>(end)];
    if (lines.leftCount <= 0 && lines.rightCount <= 0)
        return {};
    int lo = lines.baseRow, hi = lines.baseRow;
    if (sides != 1) {
        lo = std::min(lo, lines.leftEndRow);
        hi = std::max(hi, lines.leftEndRow);
    }
    if (sides != 0) {
        lo = std::min(lo, lines.rightEndRow);
        hi = std::max(hi, lines.rightEndRow);
    }
    const int first = std::max(lo, static_cast<int>(rect.top)), last = std::min(hi, static_cast<int>(rect.bottom) - 1);
    if (first > last)
        return {};
    return {rect.left, first, rect.Width(), last - first + 1};
}

CLocNote& CLocStem::TakeNoteSlot()
{
    // The last slot stays free for the stave passes that add a head.
    if (noteCount >= kMaxNotes - 1)
        throw CLocExc_NoEmptyNote();
    CLocNote& note = notes[static_cast<std::size_t>(noteCount)];
    note.Reset();
    note.page = page;
    return note;
}

void CLocStem::HeadsFromCandidates(const CStaveParams& params)
{
    for (int i = 0; i < trialCount; ++i) {
        const THeadTrial& trial = trials[static_cast<std::size_t>(i)];
        CLocNote& note = TakeNoteSlot();
        // In full mode the head net has the last word on an open head.
        note.netCheck = quick == 0 ? 1 : 0;
        // A trial left of the stem holds a head anchored at its right edge.
        if (note.Locate(trial.side == 0 ? 1 : 0, trial.position, trial.rect, params) == 1)
            ++noteCount;
        else
            note.Reset();
    }
}

void CLocStem::HeadsFromNet(const CStaveParams& params)
{
    vantor::Vantor* front = page != nullptr ? page->GetFront() : nullptr;
    if (front == nullptr || params.staveInfo == nullptr)
        return;
    const int S = params.staveInfo->spacing;
    const int heads = noteCount;
    for (int i = 0; i < confirmedHeadCount; ++i) {
        const THeadTrial& entry = confirmedHeads[static_cast<std::size_t>(i)];
        const TXYWHRect box = AsXYWH(entry.rect);
        // A head the fit already took is not classified again.
        if (std::any_of(notes.begin(), notes.begin() + heads,
                        [&](const CLocNote& n) { return OverlapPerMille(AsXYWH(n.rect), box) >= 600; }))
            continue;
        CLocNote& note = TakeNoteSlot();
        const TXYWHRect square = MakeSolidHeadSquare(box, S);
        if (!page->IsRectInPage(square.x, square.y, square.width, square.height))
            continue;
        const int code = front->ClassifySolidNotehead({square.x, square.y, square.width, square.height}).code;
        if (code != kHeadCode && code != kFilledHeadCode)
            continue;
        note.Init(entry.position, entry.rect, 1);
        note.side = entry.side == 0 ? 1 : 0;
        note.solid = code == kFilledHeadCode ? 1 : 0;
        ++noteCount;
    }
}

void CLocStem::TrimHeadsToStem()
{
    // The trials and the fit anchor a head on the stem's edge column; the
    // head itself starts beside the stem, where the search for its
    // accidental begins.
    for (int i = 0; i < noteCount; ++i) {
        CRect& head = notes[static_cast<std::size_t>(i)].rect;
        if (notes[static_cast<std::size_t>(i)].side == 1) {
            if (head.right > rect.left && head.left < rect.left)
                head.right = rect.left;
        } else if (head.left < rect.right && head.right > rect.right) {
            head.left = rect.right;
        }
    }
}

int CLocStem::LocateHeads(CLocStave& stave)
{
    const CStaveParams& params = stave.Params();
    noteCount = 0;
    if (FillTrials(params) == 0)
        return 0;
    try {
        HeadsFromCandidates(params);
        HeadsFromNet(params);
        if (quick == 0) {
            CStemHeadSearch search(*this, stave, trials.data(), trials.data() + trialCount);
            for (const TFoundHead& found : search.Run()) {
                CLocNote& note = TakeNoteSlot();
                note.Init(found.position, found.rect, 1);
                note.side = found.side == 0 ? 1 : 0;
                ++noteCount;
            }
        }
        TrimHeadsToStem();
        if (noteCount > 0) {
            SortNotes();
            SelectHeads(params);
            ComputeNoteBounds();
        }
    } catch (const CLocExc&) {
        // A full note table (or a failed query) ends the collection with
        // the heads found so far.
    } catch (const CLocExc_BadNum&) {
    }
    SortNotes();
    // The heads of a full-length stem teach the stave its head widths
    // (solid and open apart); quick looks leave them alone.
    CStaveParams& widths = stave.Params();
    if (quick != 0 || rect.Height() < (3 * widths.staveHeight + 2) / 4)
        return noteCount;
    for (int i = 0; i < noteCount; ++i) {
        const CLocNote& note = notes[static_cast<std::size_t>(i)];
        if (note.solid != 0)
            widths.AddFirstWidth(note.rect.Width());
        else
            widths.AddSecondWidth(note.rect.Width());
    }
    return noteCount;
}

bool CLocStem::DropHeadsAtStemEnd()
{
    ComputeNoteBounds();
    UpdateDirection();
    // Heads beyond the stem's head end belong to no note of this stem.
    const int up = headBounds.top - rect.top, down = rect.bottom - headBounds.bottom;
    if (!(direction == 0 && up <= 0 && down > 0) && !(direction == 1 && up > 0 && down <= 0))
        return false;
    for (int i = 0; i < noteCount; ++i)
        notes[static_cast<std::size_t>(i)].Reset();
    noteCount = 0;
    SortNotes();
    return true;
}

int CLocStem::LocateNotes(CLocStave& stave)
{
    if (rect.IsRectEmpty())
        throw CLocExc_BadRect(rect);
    status = 0;
    ExtendEndLines(0, stave.Params());
    ExtendEndLines(1, stave.Params());
    if (LocateHeads(stave) == 0 || noteCount == 0)
        return 0;
    DropDetachedHeads();
    if (noteCount == 0)
        return 0;
    hasSolidHead = std::any_of(notes.begin(), notes.begin() + noteCount, [](const CLocNote& n) { return n.solid != 0; })
                       ? 1
                       : 0;
    if (DropHeadsAtStemEnd())
        return 0;
    UpdateBounds(true);
    status = 1;
    return 1;
}

int CLocStem::LocateNotesFull(CLocStave& stave)
{
    quick = 0;
    return LocateNotes(stave);
}

void CLocStave::LocateAllStems()
{
    if (m_params.valid == 0 || m_params.staveInfo == nullptr || m_params.staveInfo->spacing <= 0)
        return;
    try {
        for (int i = 0; i < m_nStemCount; ++i)
            m_stems[static_cast<std::size_t>(i)].FillConfirmedHeads(m_params);
    } catch (const CLocExc&) {
        return;
    }
    for (int i = 0; i < m_nStemCount; ++i) {
        CLocStem& stem = m_stems[static_cast<std::size_t>(i)];
        try {
            stem.LocateNotesFull(*this);
        } catch (const CLocExc&) {
            // The stem keeps no heads and goes with the empty stems.
            stem.noteCount = 0;
        } catch (const CLocExc_BadNum&) {
            stem.noteCount = 0;
        }
    }
}

void CLocPage::LocateAllStems()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        StaveAt(s)->LocateAllStems();
}

} // namespace jx
