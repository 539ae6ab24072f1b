// A tuplet number printed alone over or under notes that no beam joins:
// the group is the chords it stands between, as far from it on either side.
#include "Symbols/LocArches.h"

#include "Locator/LocBeamPage.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/StaveParams.h"
#include "Managers/LocMgrRest.h"
#include "TextOcr/OcrRecords.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// Whether a beam of two stems or more joins the stem.
bool InBeamedGroup(const CLocPage& page, int stave, int slot)
{
    for (int p = 0; p < page.beams.GetBeamCount(); ++p) {
        const CLocBeamPage& beam = page.beams.PageAt(p);
        if (beam.stemCount >= 2 && beam.HasStem(stave, slot) != 0)
            return true;
    }
    return false;
}

// Whether one beam joins both stems: the group is the beam's.
bool OneBeamJoins(const CLocPage& page, int stave, int a, int b)
{
    for (int p = 0; p < page.beams.GetBeamCount(); ++p) {
        const CLocBeamPage& beam = page.beams.PageAt(p);
        if (beam.HasStem(stave, a) != 0 && beam.HasStem(stave, b) != 0)
            return true;
    }
    return false;
}

// A chord (its stem's slot) or a rest (slot -1) of the stave, by its
// columns, with the flags or beam lines of its value (0 a quarter, -1 a
// longer value or a chord of hollow heads).
struct TGroupMember {
    CRect columns;
    int slot = -1;
    int lines = -1;
    // A chord's stem column when the stem points towards the number, else
    // the centre: a group's number centres its stems on that side.
    int towardsNumber = 0;
    int Centre() const { return (columns.left + columns.right) / 2; }
};

// The column a chord's number side is measured from: its stem's when the
// stem runs from the heads towards the number (side -1 above, 1 below).
int TowardsNumber(const CLocStem& stem, const CRect& columns, int side)
{
    int headsTop = INT_MAX, headsBottom = INT_MIN;
    for (int k = 0; k < stem.noteCount; ++k) {
        headsTop = std::min(headsTop, static_cast<int>(stem.notes[static_cast<std::size_t>(k)].rect.top));
        headsBottom = std::max(headsBottom, static_cast<int>(stem.notes[static_cast<std::size_t>(k)].rect.bottom));
    }
    const bool towards = side < 0 ? stem.rect.top < headsTop : stem.rect.bottom > headsBottom;
    return towards ? (stem.rect.left + stem.rect.right) / 2 : (columns.left + columns.right) / 2;
}

// A chord's lines of value: its flags or its most beam lines at either end.
int ValueLines(const CLocStem& stem)
{
    if (stem.hasSolidHead == 0)
        return -1;
    int lines = stem.flagCount;
    for (const TStemEndLines& end : stem.endLines)
        lines = std::max({lines, end.leftCount, end.rightCount});
    return lines;
}

// The units the members from first to last make of their shortest value,
// dots aside, a bare chord counted as restValue lines when that is 0 or
// more (its beam left unprinted over the group's rests); -1 when a member
// has no value of lines.
int GroupUnits(const std::vector<TGroupMember>& members, int first, int last, int number, int restValue)
{
    const auto linesOf = [&](const TGroupMember& m) {
        return m.slot >= 0 && m.lines == 0 && restValue >= 0 ? restValue : m.lines;
    };
    int shortest = 0;
    for (int k = first; k <= last; ++k) {
        const int lines = linesOf(members[static_cast<std::size_t>(k)]);
        if (lines < 0)
            return -1;
        shortest = std::max(shortest, lines);
    }
    int units = 0;
    for (int k = first; k <= last && units <= number; ++k)
        units += 1 << (shortest - linesOf(members[static_cast<std::size_t>(k)]));
    return units;
}

// The value of the group's rests when they are all of one value of an
// eighth or shorter, else -1.
int GroupRestValue(const std::vector<TGroupMember>& members, int first, int last)
{
    int value = -1;
    for (int k = first; k <= last; ++k) {
        const TGroupMember& m = members[static_cast<std::size_t>(k)];
        if (m.slot >= 0)
            continue;
        if (m.lines < 1 || (value >= 0 && m.lines != value))
            return -1;
        value = m.lines;
    }
    return value;
}

// Whether the members from first to last fill the number's count of their
// shortest value, dots aside: five sixteenths under a five, a quarter and an
// eighth under a three. A chord of a beamed group that has only rests
// besides stands with a bare stem, its beam unprinted: an eighth and two
// eighth rests under a three read as a quarter and two rests, which fill
// four. Such a chord counts at its rests' value when its own does not fill
// the number; rests then says so.
bool FillsNumber(const std::vector<TGroupMember>& members, int first, int last, int number, bool* rests = nullptr)
{
    if (GroupUnits(members, first, last, number, -1) == number)
        return true;
    const int restValue = GroupRestValue(members, first, last);
    if (restValue < 0 || GroupUnits(members, first, last, number, restValue) != number)
        return false;
    if (rests != nullptr)
        *rests = true;
    return true;
}

// The stave's chords with its rests, from left to right.
void AddRestsInOrder(const CLocPage& page, int s, std::vector<TGroupMember>& members)
{
    for (int i = 0; i < page.rests.GetCount(); ++i) {
        const auto& rest = static_cast<const CLocMgrRest::TRestData&>(*page.rests.GetAt(i));
        if (rest.stave == s)
            members.push_back({rest.rect, -1, rest.kind >= 4 ? rest.kind - 4 : -1});
    }
    std::sort(members.begin(), members.end(),
              [](const TGroupMember& a, const TGroupMember& b) { return a.Centre() < b.Centre(); });
}

// The rows between the number and the nearest chord of its group, beyond
// the chords on the number's side (-1 above, 1 below); below 0 when a
// chord reaches past the number's near edge.
int GapToGroup(const std::vector<TGroupMember>& members, const CRect& digit, int side, int x0, int x1)
{
    int gap = INT_MAX;
    for (const TGroupMember& member : members)
        if (member.slot >= 0 && member.columns.left >= x0 && member.columns.right <= x1)
            gap = std::min(gap, side < 0 ? member.columns.top - digit.bottom : digit.top - member.columns.bottom);
    return gap;
}

// A solid chord with neither a flag nor beam lines: it reads as a quarter.
bool IsBareQuarter(const CLocStem& stem)
{
    const auto bare = [](const TStemEndLines& lines) { return lines.leftCount == 0 && lines.rightCount == 0; };
    return stem.hasSolidHead != 0 && stem.notesChanged == 0 && stem.flagCount == 0 && bare(stem.endLines[0])
        && bare(stem.endLines[1]);
}

// Three of a triplet round a rest of an eighth or shorter: two quarters
// beside it would fill five of the rest's values, not the group's three, so
// the bare chords are of the rest's value, their beam left unprinted over
// the rest.
void TakeRestValue(const CLocPage& page, int stave, CLocStem& before, CLocStem& after, const CRect& left,
                   const CRect& right)
{
    if (!IsBareQuarter(before) || !IsBareQuarter(after))
        return;
    int kind = 0, count = 0;
    for (int i = 0; i < page.rests.GetCount(); ++i) {
        const auto& rest = static_cast<const CLocMgrRest::TRestData&>(*page.rests.GetAt(i));
        if (rest.stave == stave && rest.rect.left >= left.right && rest.rect.right <= right.left) {
            kind = rest.kind;
            ++count;
        }
    }
    if (count != 1 || kind < 5)
        return;
    before.unprintedLines = after.unprintedLines = kind - 4;
}

// The bare chords of a group that fills its number only at its rests'
// value take that value, their beam unprinted.
void TakeGroupRestValue(CLocStave& stave, const std::vector<TGroupMember>& members, int first, int last)
{
    const int value = GroupRestValue(members, first, last);
    for (int k = first; k <= last; ++k) {
        const TGroupMember& m = members[static_cast<std::size_t>(k)];
        if (m.slot >= 0 && m.lines == 0)
            stave.GetStem(m.slot)->unprintedLines = value;
    }
}

} // namespace

void CLocArches::FindLoneNumberTuplets()
{
    for (const TDigitItem& item : m_pPage->digits.items)
        AddLoneNumberTuplet(CRect(item.x, item.y, item.x + item.width, item.y + item.height), item.digit);
    for (const TXYWHRect& box : m_pPage->digits.tallBoxes)
        AddLoneNumberTuplet(CRect(box.x, box.y, box.x + box.width, box.y + box.height), -1);
    // The page's text reading holds the digits the net does not know, a
    // six in an italic font above all; a digit read alone is such a number.
    if (m_text.pageText == nullptr)
        return;
    for (const TOcrCharList& line : *m_text.pageText)
        for (const TOcrChar& item : line) {
            const CString& text = item.Recognized;
            if (text.GetLength() == 1 && std::isdigit(static_cast<unsigned char>(text.GetAt(0))) != 0
                && !item.Rect.IsRectEmpty() && m_pPage->IsRectInPage(item.Rect.left, item.Rect.top,
                                                                     item.Rect.Width(), item.Rect.Height()))
                AddLoneNumberTuplet(item.Rect, text.GetAt(0) - '0');
        }
}

void CLocArches::AddLoneNumberTuplet(CRect digit, int value)
{
    if (value >= 0 && value != 3 && value != 5 && value != 6)
        return;
    const bool taken = std::any_of(tuplets.begin(), tuplets.end(), [&](const auto& q) {
        return q->IsComplete() && q->OverlapsBounds(digit);
    });
    int s = 0;
    if (taken || m_pPage->NearestStaveAt(digit, &s) == nullptr)
        return;
    const CStaveParams* params = StaveParamsOf(s);
    if (params == nullptr)
        return;
    // The number stands beyond the stave, on the side of the group it
    // numbers; one among the lines is a fingering's or a signature's. A
    // number set close above the stave may stand on its first line, its box
    // ending within that line's rows, as one under the stave may begin in
    // the last line's. One set lower still crosses the first line: begun
    // above the stave, it ends within the first space; so too across the
    // last line, from below.
    const int cx = (digit.left + digit.right) / 2;
    const int thickness = params->staveInfo != nullptr ? params->staveInfo->LineThickness() : 0;
    const int S = params->staveInfo != nullptr ? params->staveInfo->spacing : 0;
    const int top = StaveTopAt(s, cx), bottom = StaveBottomAt(s, cx);
    int side = 0;
    if (digit.bottom <= top + (thickness + 1) / 2 || (digit.top < top && digit.bottom < top + S))
        side = -1;
    else if (digit.top >= bottom || (digit.bottom > bottom && digit.top > bottom - S))
        side = 1;
    if (side == 0)
        return;
    // The number centres its group: its first and last members stand as
    // far from it, within half a head. Most often they are the chords
    // nearest the number, neither of a beamed group.
    CLocStave& stave = *m_pPage->StaveAt(s);
    std::vector<TGroupMember> members;
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& stem = *stave.GetStem(k);
        if (stem.noteCount > 0) {
            const CRect columns = ChordColumns(stem);
            members.push_back({columns, k, ValueLines(stem), TowardsNumber(stem, columns, side)});
        }
    }
    const int N = params->headWidthB;
    const auto centred = [&](const TGroupMember& left, const TGroupMember& right) {
        return std::abs((cx - left.Centre()) - (right.Centre() - cx)) <= N / 2;
    };
    // A group of a chord and rests centres the chord's stem on the
    // number's side and the rests' middles.
    const auto stemsCentred = [&](const TGroupMember& left, const TGroupMember& right) {
        const int l = left.slot >= 0 ? left.towardsNumber : left.Centre();
        const int r = right.slot >= 0 ? right.towardsNumber : right.Centre();
        return (left.slot < 0) != (right.slot < 0) && std::abs((cx - l) - (r - cx)) <= N / 2;
    };
    int nearLeft = -1, nearRight = -1;
    for (int k = 0; k < static_cast<int>(members.size()); ++k) {
        const CRect& chord = members[static_cast<std::size_t>(k)].columns;
        if (chord.right <= digit.left
            && (nearLeft < 0 || chord.right > members[static_cast<std::size_t>(nearLeft)].columns.right))
            nearLeft = k;
        if (chord.left >= digit.right
            && (nearRight < 0 || chord.left < members[static_cast<std::size_t>(nearRight)].columns.left))
            nearRight = k;
    }
    TGroupMember first, last;
    int span = 0, firstIndex = 0;
    if (nearLeft >= 0 && nearRight >= 0 && centred(members[static_cast<std::size_t>(nearLeft)],
                                                   members[static_cast<std::size_t>(nearRight)])
        && !InBeamedGroup(*m_pPage, s, members[static_cast<std::size_t>(nearLeft)].slot)
        && !InBeamedGroup(*m_pPage, s, members[static_cast<std::size_t>(nearRight)].slot)) {
        first = members[static_cast<std::size_t>(nearLeft)];
        last = members[static_cast<std::size_t>(nearRight)];
    } else {
        // Rests and beam pieces break a group of short notes: its ends,
        // chords or rests, are then further out, with no more members from
        // one to the other than the number counts (a number still to be
        // read counts up to six, the most it may read), and the members fill
        // the number's count of their shortest value; of such pairs the
        // widest is the group. One beam joining both ends makes it the
        // beam's group, numbered from the beam; a pair of rests numbers
        // nothing.
        AddRestsInOrder(*m_pPage, s, members);
        const int count = static_cast<int>(members.size());
        const int most = value > 0 ? value : 6;
        for (int a = 0; a < count && members[static_cast<std::size_t>(a)].columns.right <= digit.left; ++a)
            for (int b = a + 1; b < count && b - a < most; ++b) {
                const TGroupMember& left = members[static_cast<std::size_t>(a)];
                const TGroupMember& right = members[static_cast<std::size_t>(b)];
                if (right.columns.left < digit.right || (left.slot < 0 && right.slot < 0)
                    || !(centred(left, right) || stemsCentred(left, right))
                    || b - a + 1 <= span || (value > 0 && !FillsNumber(members, a, b, value))
                    || (left.slot >= 0 && right.slot >= 0 && OneBeamJoins(*m_pPage, s, left.slot, right.slot)))
                    continue;
                first = left;
                last = right;
                span = b - a + 1;
                firstIndex = a;
            }
        if (span == 0)
            return;
    }
    const CRect left = first.columns, right = last.columns;
    const int before = first.slot, after = last.slot;
    if (CrossesMeasureSign(s, left.left, right.right))
        return;
    // The number stands just beyond its group: two heads clear of every
    // chord and of the stave is a page number or a text's. A group found
    // further out may not reach past the number by half a head: letters at
    // the notes' level, a pedal mark's, are no number.
    const int gap = GapToGroup(members, digit, side, left.left, right.right);
    const int fromStave = side < 0 ? StaveTopAt(s, cx) - digit.bottom : digit.top - StaveBottomAt(s, cx);
    if (std::min(gap, fromStave) > 2 * N || (span > 0 && gap < -N / 2))
        return;
    // Another sign's ink (a grace note's flag and slash among them) is
    // looked for only now: the search walks the page's text and signs, and
    // the geometry above refuses most boxes first.
    if (IsOtherSignOnStave(digit, params))
        return;
    // A box the net has not read is read as a tuplet's number is, last:
    // the tests above are cheaper than the text engine.
    if (value < 0) {
        CRect read;
        value = ReadNumberAt(read, digit, params);
        const bool fills = span == 0 || FillsNumber(members, firstIndex, firstIndex + span - 1, value);
        if ((value != 3 && value != 5 && value != 6) || !fills)
            return;
        digit = read;
    }
    CTuplet tuplet(m_pPage);
    tuplet.SetLeftPart(CRect(left.left, digit.top, digit.left, digit.bottom));
    tuplet.SetRightPart(CRect(digit.right, digit.top, right.right, digit.bottom));
    tuplet.SetSide(side);
    tuplet.SetStave(s);
    tuplet.kind = 1;
    tuplet.numberRect = digit;
    tuplet.number = value;
    tuplets.push_back(std::make_unique<CTuplet>(tuplet));
    if (value == 3 && before >= 0 && after >= 0)
        TakeRestValue(*m_pPage, s, *stave.GetStem(before), *stave.GetStem(after), left, right);
    bool rests = false;
    if (span > 0 && FillsNumber(members, firstIndex, firstIndex + span - 1, value, &rests) && rests)
        TakeGroupRestValue(stave, members, firstIndex, firstIndex + span - 1);
}

} // namespace jx
