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
#include <cctype>
#include <cstdlib>

namespace jx {

namespace {

// Whether a beam of two stems or more joins the stem: its group is the
// beam's, numbered from the beam.
bool InBeamedGroup(const CLocPage& page, int stave, int slot)
{
    for (int p = 0; p < page.beams.GetBeamCount(); ++p) {
        const CLocBeamPage& beam = page.beams.PageAt(p);
        if (beam.stemCount >= 2 && beam.HasStem(stave, slot) != 0)
            return true;
    }
    return false;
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
    // numbers; one among the lines is a fingering's or a signature's.
    const int cx = (digit.left + digit.right) / 2;
    int side = 0;
    if (digit.bottom <= StaveTopAt(s, cx))
        side = -1;
    else if (digit.top >= StaveBottomAt(s, cx))
        side = 1;
    if (side == 0 || IsOtherSignOnStave(digit, params))
        return;
    // The nearest chord wholly on either side of the number; neither may
    // belong to a beamed group.
    CLocStave& stave = *m_pPage->StaveAt(s);
    int before = -1, after = -1;
    CRect left, right;
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& stem = *stave.GetStem(k);
        if (stem.noteCount <= 0)
            continue;
        const CRect chord = ChordColumns(stem);
        if (chord.right <= digit.left && (before < 0 || chord.right > left.right)) {
            before = k;
            left = chord;
        }
        if (chord.left >= digit.right && (after < 0 || chord.left < right.left)) {
            after = k;
            right = chord;
        }
    }
    if (before < 0 || after < 0 || InBeamedGroup(*m_pPage, s, before) || InBeamedGroup(*m_pPage, s, after))
        return;
    // The number centres its group: the two chords stand as far from it,
    // within half a head, and no barline or signature between them.
    const int N = params->headWidthB;
    const int toLeft = cx - (left.left + left.right) / 2, toRight = (right.left + right.right) / 2 - cx;
    if (std::abs(toLeft - toRight) > N / 2 || CrossesMeasureSign(s, left.left, right.right))
        return;
    // A box the net has not read is read as a tuplet's number is, last:
    // the tests above are cheaper than the text engine.
    if (value < 0) {
        CRect read;
        value = ReadNumberAt(read, digit, params);
        if (value != 3 && value != 5 && value != 6)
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
    if (value == 3)
        TakeRestValue(*m_pPage, s, *stave.GetStem(before), *stave.GetStem(after), left, right);
}

} // namespace jx
