/*
 * Collects stemless chords in one list per stave and later turns them into stems of the page.
 * AddChord comes first: it extends a listed chord or starts a new one and counts ledger lines as
 * the heads arrive. RunStemPass follows: under a COriginalImageScope it lets SettleChord reject or
 * complete each chord and passes the accepted ones to InsertIntoStave. The lists are not emptied,
 * so Chords still returns them afterwards.
 */
#include "Locator/LocStemLists.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/OriginalImageScope.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"
#include "Symbols/WholeNoteHeads.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

CLocStemLists::CLocStemLists(CLocPage& page) : m_page(page)
{
    // The stave count is taken once, here; a stave the page gains later has no list, and AddChord
    // refuses it.
    m_lists.resize(static_cast<std::size_t>(page.GetStaveCount()));
}

// Defined where CLocStem is complete, because the unique_ptr elements cannot be destroyed with the
// header's forward declaration alone.
CLocStemLists::~CLocStemLists() = default;

bool CLocStemLists::AddChord(int stave, const CWholeNoteHeads& group)
{
    const int count = group.GetHeadCount();
    if (count <= 0 || stave < 0 || stave >= GetStaveCount())
        return false;
    auto& list = m_lists[static_cast<std::size_t>(stave)];
    const int a = group.GetHead(0).Width();
    const int c0 = group.GetHead(0).CenterPoint().x;
    for (auto& chord : list) {
        // With a first head 20 wide, a chord whose middle is 39 columns away is joined and one 40
        // away is not. The first chord in list order that fits takes the whole group, even if a
        // later one is nearer.
        if (std::abs(chord->bounds.CenterPoint().x - c0) >= 2 * a)
            continue;
        for (int k = 0; k < count; ++k) {
            if (chord->HasNoteAt(group.GetPosition(k)))
                continue;
            chord->AddStemlessNote(group.GetPosition(k), group.GetHead(k));
            chord->ledgerCount
                = std::max(chord->ledgerCount, FindLedgerLines(group.GetPosition(k), group.GetHead(k), stave));
            if (chord->ledgerRect.IsRectEmpty())
                chord->ledgerRect = group.GetHead(k);
        }
        return true;
    }
    auto chord = std::make_unique<CLocStem>(&m_page);
    int highest = 0;
    for (int k = 0; k < count; ++k) {
        chord->AddStemlessNote(group.GetPosition(k), group.GetHead(k));
        highest = std::max(highest, group.GetPosition(k));
        // Each head overwrites both, so that the last head's values stay.
        chord->ledgerCount = FindLedgerLines(highest, group.GetHead(k), stave);
        chord->ledgerRect = group.GetHead(k);
    }
    list.push_back(std::move(chord));
    return true;
}

int CLocStemLists::FindLedgerLines(int position, const CRect& head, int stave) const
{
    const CLocStave* object = m_page.StaveAt(stave);
    if (object == nullptr)
        return 0;
    return CountLedgerLines(position, head, object->Params(), m_page.GetImage());
}

int CLocStemLists::CountLedgerLines(int position, CRect head, const CStaveParams& params, const CRleImage& image)
{
    if (position >= kBottomLinePosition && position <= kTopLinePosition)
        return 0;
    if (params.staveInfo == nullptr)
        return 0;
    const int b = position > kTopLinePosition ? position - kTopLinePosition : kBottomLinePosition - position;
    const TStaveLines lines = StaveLinesAt(*params.staveInfo, (head.left + head.right) / 2);
    const double S = params.staveInfo->spacing;
    head.left -= static_cast<int>(head.Width() * 0.1);
    head.right += static_cast<int>(head.Width() * 0.1);
    // The band searched ends half a space short of the stave, so the outer stave line lies outside
    // it, and it leaves out 0.3 of a space at the head's far edge. With spacing 20, the top line
    // at row 200 and a head whose top is 120, it runs from 126 to 190.
    if (position > kTopLinePosition) {
        head.bottom = static_cast<int>(lines.y[0] - S * 0.5);
        head.top += static_cast<int>(S * 0.3);
    } else {
        head.top = static_cast<int>(lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, 5) - 1)] + S * 0.5);
        head.bottom += static_cast<int>(S * -0.3);
    }
    int rows[32];
    int count = 0, top = 0;
    CRect extent;
    const CRect noExclusion(0, 1, 0, 0);
    // Ledger lines come at every second position, so b / 2 are expected and two more are allowed
    // for: position 140 gives b = 4 and a limit of 4. The limit stops at 20, within the size of
    // rows.
    const int most = b / 2 < 19 ? b / 2 + 2 : 20;
    return CLocStem::FindLines(head, lines, rows, count, top, extent, std::min(most, 32), noExclusion, params, image);
}

void CLocStemLists::RemoveSeconds(CLocStem& chord)
{
    // A removal shifts the notes and leaves a and b stale, so the scan starts again from the first
    // pair until a pass removes nothing. Positions 130, 131 and 132 in one column lose 130, then
    // 132, and 131 stays.
    for (bool removed = true; removed;) {
        removed = false;
        for (int d = 0; d + 1 < chord.noteCount && !removed; ++d) {
            const CLocNote& a = chord.notes[static_cast<std::size_t>(d)];
            for (int i = d + 1; i < chord.noteCount; ++i) {
                const CLocNote& b = chord.notes[static_cast<std::size_t>(i)];
                if (std::abs(a.position - b.position) != 1
                    || !(std::abs(a.rect.left - b.rect.left) < a.rect.Width() * 0.25))
                    continue;
                // Stave lines have the even positions from 128 to 136, and of two neighbouring
                // positions exactly one is even.
                chord.RemoveNote(a.position % 2 == 0 ? d : i, true);
                removed = true;
                break;
            }
        }
    }
}

bool CLocStemLists::InLineEndSignatures(int stave, int x) const
{
    // The staves of a system share their barlines and the signatures the
    // next line announces, though the searches may find them on one only.
    const CPageResult* result = m_page.GetPageResult();
    const int system = result != nullptr ? result->FindSystemOfStave(stave) : -1;
    for (int t = 0; t < m_page.GetStaveCount(); ++t) {
        // Without a page result or a known system only the stave itself is examined; system < 0 is
        // tested first because result may then be null.
        if (t != stave && (system < 0 || result->FindSystemOfStave(t) != system))
            continue;
        int lastBarline = -1;
        for (int k = 0; k < m_page.barlines.GetCount(); ++k) {
            const CLocMgr::TLocMgrData& entry = *m_page.barlines.GetAt(k);
            if (entry.stave == t && entry.rect.right <= x)
                lastBarline = std::max(lastBarline, static_cast<int>(entry.rect.right));
        }
        if (lastBarline >= 0 && m_page.barlines.OnlySignaturesFollow(t, lastBarline))
            return true;
    }
    return false;
}

// The stave must exist, which RunStemPass checks beforehand. The rejections come before the
// searches for accidentals, marks and dots, so a refused chord has only been sorted and thinned.
bool CLocStemLists::SettleChord(CLocStem& chord, int stave)
{
    CLocStave& object = *m_page.StaveAt(stave);
    const CStaveParams& params = object.Params();
    chord.SortNotes();
    RemoveSeconds(chord);
    // Heads inside a time signature are its digits' counters; so are heads
    // among the signatures before the first measure, or among those the
    // next line announces after a line's last barline, which the searches
    // may have missed.
    if (chord.bounds.left < m_page.GetFirstMeasureLeft(stave))
        return false;
    if (InLineEndSignatures(stave, chord.bounds.left))
        return false;
    for (int k = 0; k < m_page.timeSigns.GetCount(); ++k) {
        const CRect& sign = m_page.timeSigns.GetAt(k)->rect;
        // The sign must enclose the chord on all four sides; a mere overlap does not reject it.
        if (sign.left <= chord.bounds.left && sign.top <= chord.bounds.top && chord.bounds.right <= sign.right
            && chord.bounds.bottom <= sign.bottom)
            return false;
    }
    chord.SortNotes();
    chord.FindAccidentals(object, 0);
    chord.FindMarks(params);
    chord.AssignDots(params, object);
    chord.SetDominantDots();
    if ((chord.marks & CLocStem::kTenutoMarks) != 0)
        chord.ClearLedgerMarks(chord.ledgerRect, params);
    chord.UpdateBounds(true);
    return true;
}

bool CLocStemLists::RunStemPass()
{
    if (m_lists.empty())
        return false;
    {
        // The heads, their accidentals and dots were erased with the
        // located symbols; the chords are finished on the page as it was.
        COriginalImageScope original(m_page);
        for (int a = 0; a < GetStaveCount(); ++a) {
            if (m_page.StaveAt(a) == nullptr || m_page.StaveAt(a)->Params().staveInfo == nullptr)
                continue;
            for (auto& chord : m_lists[static_cast<std::size_t>(a)]) {
                // CLocExc_BadNum does not derive from CLocExc, so one thrown by SettleChord passes
                // this handler and ends the pass.
                try {
                    if (SettleChord(*chord, a))
                        InsertIntoStave(a, *chord);
                } catch (const CLocExc&) {
                    // The next chord goes on.
                }
            }
        }
        // A stemless chord over a stem's heads is the same notes found
        // twice.
        m_page.MergeDuplicateStems();
    }
    return true;
}

void CLocStemLists::InsertIntoStave(int stave, const CLocStem& stem)
{
    try {
        CLocStave& object = *m_page.GetStave(stave);
        int slot = 0;
        // Stems stand from right to left. With lefts 900, 500 and 100, a new stem at 500 goes into
        // slot 2, behind its equal.
        while (slot < object.GetStemCount() && object.GetStem(slot)->rect.left >= stem.rect.left)
            ++slot;
        object.InsertStem(slot, stem);
    } catch (const CLocExc&) {
        // The chord is lost; the others go on.
    } catch (const CLocExc_BadNum&) {
        // The stave is full.
    }
}

} // namespace jx
