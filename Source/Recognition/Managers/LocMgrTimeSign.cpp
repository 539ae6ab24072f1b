#include "Managers/LocMgrTimeSign.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/PageRecognizer.h"
#include "Barlines/BarlineLists.h"
#include "Clefs/ClefTypes.h"
#include "Managers/ClefInForce.h"
#include "Managers/TimeSignStaveScan.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"
#include "base/Logging.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace jx {

namespace {

bool PartsOverlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool PartsOverlap(const TXYWHRect& a, const TXYWHRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool TimeColumnsOverlap(const CRect& a, const CRect& b) { return a.left < b.right && b.left < a.right; }

CRect TimeRect(const TXYWHRect& r) { return CRect(r.x, r.y, r.x + r.width, r.y + r.height); }

// Whether a clef entry is a change found on a pair of numbers of stave index:
// its centre stands inside their box and it is no taller than one of them.
// A clef change next to a signature stands beside it, and a clef the pass
// read as two numbers fills their height; a short one inside the box is a
// number's ink taken for a clef.
bool IsClefChangeOnNumbers(const CLocMgr::TLocMgrData& entry, int index, const CRect& numbers)
{
    const auto& clef = static_cast<const CLocMgr::TLocMgrValue&>(entry);
    if (clef.stave != index || (clef.value & kClefInMeasure) == 0
        || 2 * clef.rect.Height() > numbers.Height())
        return false;
    return numbers.PtInRect(clef.rect.CenterPoint()) != FALSE;
}

// The page recognizer's short rectangle of page edges (clamped to its range).
TShortRect ClampedShortRect(int left, int top, int right, int bottom)
{
    const auto edge = [](int v) { return static_cast<std::int16_t>(std::clamp(v, 0, 0x7FFF)); };
    return {edge(left), edge(top), edge(right), edge(bottom)};
}


// The lines of a stave at column x; on staves of 3 or fewer lines the
// outer lines stand one spacing further out.
struct TOuterLines {
    TStaveLines lines;
    int first = 0, last = 0;
};

TOuterLines OuterLinesAt(const TStaveInfo& info, int x)
{
    TOuterLines o;
    o.lines.x = x;
    o.lines.lineCount = 5;
    GetStaveLinesAt(o.lines, info);
    const int extra = o.lines.lineCount <= 3 ? info.spacing : 0;
    o.first = o.lines.GetLineY(0) - extra;
    o.last = o.lines.GetLineY(std::max(o.lines.lineCount - 1, 0)) + extra;
    return o;
}

// Whether some column of the rectangle holds a black stroke, through the
// row probe gives for the column's stave lines, that fits(lines, row, top,
// bottom) accepts; the stroke covers rows [top, bottom).
template <typename Probe, typename Fits>
bool AnyColumnStroke(const CRleImage& image, const TStaveInfo& info, const TXYWHRect& r, Probe probe, Fits fits)
{
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, image.GetWidth()); ++x) {
        const TOuterLines o = OuterLinesAt(info, x);
        const int row = probe(o);
        int top = row, bottom = row;
        if (row >= 0 && row < image.GetHeight() && image.GetColumnRun(x, top, bottom) == 0 && fits(o, row, top, bottom))
            return true;
    }
    return false;
}

// Whether one of the stave's stems whose rows and columns overlap the area
// (right and bottom exclusive) makes rejects true, with the stave's lines
// at the stem's centre column.
template <class Rejects>
bool AnyStemRejects(const CLocStave* stave, const TStaveInfo& info, const CRect& area, Rejects&& rejects)
{
    if (stave == nullptr)
        return false;
    for (int k = 0; k < stave->GetStemCount(); ++k) {
        const CRect& stem = stave->GetStem(k)->rect;
        if (stem.top >= area.bottom || area.top >= stem.bottom || stem.left >= area.right || area.left >= stem.right)
            continue;
        if (rejects(stem, OuterLinesAt(info, (stem.left + stem.right) / 2)))
            return true;
    }
    return false;
}

// Whether a row (column false: row y = line) or a column (column true:
// column x = line) holds ink between from and to (exclusive).
bool LineHasInk(const CRleImage& image, bool column, int line, int from, int to)
{
    const int across = column ? image.GetWidth() : image.GetHeight();
    const int length = column ? image.GetHeight() : image.GetWidth();
    if (line < 0 || line >= across)
        return false;
    for (int p = std::max(from, 0); p < std::min(to, length);) {
        int a = p, b = p;
        if ((column ? image.GetColumnRun(line, a, b) : image.GetRowRun(a, b, line)) == 0)
            return true;
        if (b <= p)
            break;
        p = b;
    }
    return false;
}

} // namespace

bool CLocMgrTimeSign::IsAcceptedPair(int upper, int lower)
{
    const auto in = [&](std::initializer_list<int> list) {
        return std::find(list.begin(), list.end(), upper) != list.end();
    };
    switch (lower) {
    case 1:
        return in({2, 4});
    case 2:
        return in({1, 2, 3, 4});
    case 4:
        return in({2, 3, 4, 5, 6, 7});
    case 8:
        return in({3, 5, 6, 7, 9, 12});
    default:
        return false;
    }
}

std::unique_ptr<CLocMgrTimeSign::TTimeSignData> CLocMgrTimeSign::TTimeSignData::Make(int stave, int upper, int lower,
                                                                                   const CRect& rect,
                                                                                   std::uint8_t ownPass)
{
    auto entry = std::make_unique<TTimeSignData>();
    entry->stave = stave;
    entry->upper = upper;
    entry->lower = lower;
    entry->AddPart(rect, ownPass);
    return entry;
}

void CLocMgrTimeSign::TTimeSignData::AddPart(const CRect& r, std::uint8_t ownPass)
{
    parts.push_back({r, ownPass});
    if (parts.size() >= 2)
        rect = CRect(std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
                     std::max(rect.bottom, r.bottom));
    else
        rect = r;
}

void CLocMgrTimeSign::TTimeSignData::AdoptParts(const TTimeSignData& other)
{
    const std::vector<TTimeSignPart> adopted = other.parts;
    for (const TTimeSignPart& part : adopted)
        if (std::none_of(parts.begin(), parts.end(), [&](const TTimeSignPart& p) { return PartsOverlap(p.rect, part.rect); }))
            AddPart(part.rect, part.ownPass);
}

void CLocMgrTimeSign::FoldInto(TCandidates& candidates, std::size_t& i,
                               const std::function<bool(const TTimeSignData&)>& absorbed)
{
    TTimeSignData& into = *candidates[i];
    for (std::size_t j = 0; j < candidates.size();) {
        if (j == i || !absorbed(*candidates[j])) {
            ++j;
            continue;
        }
        into.AdoptParts(*candidates[j]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(j));
        if (j < i)
            --i;
    }
}

bool CLocMgrTimeSign::TTimeSignData::HasPartFrom(std::uint8_t ownPass) const
{
    return std::any_of(parts.begin(), parts.end(), [&](const TTimeSignPart& p) { return p.ownPass == ownPass; });
}

int CLocMgrTimeSign::SystemOf(int stave) const
{
    const CPageResult* result = m_pPage != nullptr ? m_pPage->GetPageResult() : nullptr;
    return result != nullptr ? result->FindSystemOfStave(stave) : 0;
}

bool CLocMgrTimeSign::IsSymbolCrossedByStem(int index, const TXYWHRect& r) const
{
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (info == nullptr || info->columns[0].lineCount != 5)
        return false;
    const int S = info->spacing;
    const int reach = (2 * S + 5) / 10;
    // A stem reaching a fifth of a spacing beyond the outer lines belongs
    // to a note, not to the symbol's upright stroke.
    return AnyStemRejects(m_pPage->StaveAt(index), *info, CRect(r.x - S / 2, r.y, r.x + r.width, r.y + r.height),
                          [&](const CRect& stem, const TOuterLines& o) {
                              return o.first - stem.top > reach || (stem.bottom - 1) - o.last > reach;
                          });
}

bool CLocMgrTimeSign::HasStaveLongStroke(int index, const TXYWHRect& r) const
{
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (info == nullptr || info->columns[0].lineCount != 5)
        return false;
    const int S = info->spacing, reach = (2 * S + 5) / 10;
    return AnyColumnStroke(
        m_pPage->GetImage(), *info, r, [](const TOuterLines& o) { return (o.first + o.last) / 2; },
        [&](const TOuterLines& o, int, int top, int bottom) {
            // A stroke that runs on a spacing past the lines is a chord's
            // stem or a barline joining the staves.
            const int above = o.first - top, below = (bottom - 1) - o.last;
            return above > reach && below > reach && above < S && below < S;
        });
}

bool CLocMgrTimeSign::AreNumbersCrossedByStem(int index, const TXYWHRect& r) const
{
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (info == nullptr)
        return false;
    // Digits that reach past the outer lines end where their ink ends; a
    // stroke of theirs (a tall one) found as a stem ends there too, while a
    // chord's stem runs on to its heads and beyond.
    // (The rectangle may be the digits' whole height already.)
    const TXYWHRect tall = TallNumbersRect(index, r);
    const auto withinDigits = [&](const CRect& stem, const TOuterLines& o) {
        const bool pastLines = tall.y < o.first - 2 || tall.y + tall.height > o.last + 2;
        return pastLines && stem.top >= tall.y - 2 && stem.bottom <= tall.y + tall.height + 2;
    };
    // A stem within the lines that passes a line spacing beyond the outer
    // lines: the numbers are the heads of a chord.
    return AnyStemRejects(m_pPage->StaveAt(index), *info, CRect(r.x, r.y, r.x + r.width, r.y + r.height),
                          [&](const CRect& stem, const TOuterLines& o) {
                              if (!(o.first < stem.bottom && o.last >= stem.top) || withinDigits(stem, o))
                                  return false;
                              const auto holds = [&](int y) { return stem.top <= y && y < stem.bottom; };
                              return holds(o.lines.GetPositionY(-2)) || holds(o.lines.GetPositionY(10));
                          });
}

bool CLocMgrTimeSign::IsNoteOrAccidental(int index, const TXYWHRect& r, bool notesWithinAreOwn) const
{
    const CLocStave* stave = m_pPage != nullptr ? m_pPage->StaveAt(index) : nullptr;
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (stave == nullptr || info == nullptr)
        return false;
    // An accidental stands within half a spacing of its head; a signature
    // leaves about a spacing before the first note.
    const int gap = info->spacing / 2;
    const CRect area(r.x, r.y, r.x + r.width + gap, r.y + r.height);
    // Up to 192 dots per inch the finding's own strokes are narrow enough
    // for stems, and its bowls and loops then read as their heads (as
    // thickened ink can at any resolution): a note standing wholly within
    // the finding's columns is the finding.
    const CPageRecognizer* recognizer = m_pPage->GetOwner();
    const bool ownInk = notesWithinAreOwn || (recognizer != nullptr && recognizer->Resolution() <= 192);
    const auto within = [&](const CRect& e) {
        return e.left >= r.x - gap && e.right <= r.x + r.width && e.top >= r.y - gap
               && e.bottom <= r.y + r.height + gap;
    };
    for (int k = 0; k < stave->GetStemCount(); ++k) {
        const CLocStem& stem = *stave->GetStem(k);
        for (int n = 0; n < stem.noteCount; ++n) {
            const CLocNote& note = stem.notes[static_cast<std::size_t>(n)];
            if (ownInk && within(stem.rect) && within(note.rect))
                continue;
            if (PartsOverlap(note.rect, area)
                || (note.accidental > 0 && PartsOverlap(note.accidentalRect, CRect(r.x, r.y, r.x + r.width, r.y + r.height))))
                return true;
        }
    }
    return false;
}

bool CLocMgrTimeSign::OpensMeasure(int index, const CRect& r) const
{
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    const CPageRecognizer* recognizer = m_pPage != nullptr ? m_pPage->GetOwner() : nullptr;
    if (info == nullptr || recognizer == nullptr)
        return true;
    // The end of the nearest barline (or of the stave's start) left of the
    // finding, carried past the clefs and keys that follow it.
    const TBarlineLists& lists = recognizer->BarLines();
    int end = info->leftX;
    if (index < TBarlineLists::kSlots) {
        const TBarlineEntry* slot = lists.Slot(index);
        for (int k = 1; k < std::min<int>(lists.Count(index), TBarlineLists::kSlotEntries); ++k)
            if (slot[k].left <= r.left)
                // A repeat sign's entry runs over its dots.
                end = std::max({end, slot[k].left + 1, static_cast<int>(slot[k].right)});
    }
    // Only a clef or key that follows closely carries the end on: a clef
    // changed later in the measure opens nothing.
    const auto carry = [&](const CLocMgr& manager) {
        for (int k = 0; k < manager.GetCount(); ++k) {
            const CRect& e = manager.GetAt(k)->rect;
            if (manager.GetAt(k)->stave == index && e.left >= end - 2 && e.left - end <= 2 * info->spacing
                && e.left < r.left)
                end = std::max<int>(end, e.right);
        }
    };
    carry(m_pPage->clefs);
    carry(m_pPage->keySigns);
    carry(m_pPage->clefs);
    // A percussion clef gives no staff positions, so a key drawn after it
    // is not located: under that clef the signature may stand a whole key
    // (seven accidentals) further on.
    const TLocMgrValue* clef = ClefInForce(m_pPage->clefs, index, r.left);
    const bool percussion = clef != nullptr && (clef->value & 0x7F) == kClefPercussion;
    return r.left - end <= (percussion ? 10 : 2) * info->spacing;
}

bool CLocMgrTimeSign::StandsWhereSignaturesGo(int index, const CRect& r) const
{
    return OpensMeasure(index, r) || StandsAtStaveEnd(index, r);
}

bool CLocMgrTimeSign::HasCutStroke(int index, const TXYWHRect& g) const
{
    const CPageRecognizer* recognizer = m_pPage != nullptr ? m_pPage->GetOwner() : nullptr;
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (recognizer == nullptr || info == nullptr)
        return false;
    const int tol = recognizer->Tolerance();
    const TStaveLines lines = StaveLinesAt(*info, g.x);
    // The margin stops at a barline just before the symbol: its stroke,
    // taller than the symbol's, would be taken for the cut.
    int left = g.x - 2 * tol;
    const TBarlineLists& lists = recognizer->BarLines();
    if (index < TBarlineLists::kSlots) {
        const TBarlineEntry* slot = lists.Slot(index);
        for (int k = 1; k < std::min<int>(lists.Count(index), TBarlineLists::kSlotEntries); ++k)
            if (slot[k].left < g.x && slot[k].right > left)
                left = std::min<int>(slot[k].right, g.x);
    }
    TShortRect region = ClampedShortRect(left, lines.y[0] - 2 * tol, g.x + g.width + 2 * tol, lines.y[4] + 2 * tol);
    recognizer->ClipShortRectToPage(region, region);
    return recognizer->CheckCutTime(region, lines) != 0;
}

bool CLocMgrTimeSign::HasDotAtRight(int index, const TXYWHRect& g) const
{
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (info == nullptr || g.width <= 0)
        return false;
    const CRleImage& image = m_pPage->GetImage();
    const int S = info->spacing;
    const int clear = m_pPage->GetOwner() != nullptr ? m_pPage->GetOwner()->Tolerance() : 2;
    const int from = g.x + g.width / 2, to = std::min(g.x + g.width + S / 2, image.GetWidth() - 1);
    if (to <= from)
        return false;
    const TStaveLines lines = OuterLinesAt(*info, (from + to) / 2).lines;
    // The rightmost ink on the rows between the lines, lines left out.
    int seedX = -1, seedY = -1;
    for (int p = 1; p < 2 * (lines.lineCount - 1); p += 2) {
        for (int y = lines.GetPositionY(p - 1) + clear + 1; y < lines.GetPositionY(p + 1) - clear; ++y) {
            int x = to, end = to;
            if (y < 0 || y >= image.GetHeight() || image.GetRowRun(x, end, y) != 1)
                continue;
            if (x - 1 >= from && x - 1 > seedX) {
                seedX = x - 1;
                seedY = y;
            }
        }
    }
    if (seedX < 0)
        return false;
    // The box around it grows while ink touches its border (corners
    // included); ink joined to a line, or to the symbol's stroke across
    // them, outgrows half a spacing.
    int left = seedX, right = seedX + 1, top = seedY, bottom = seedY + 1;
    const int limit = (S + 1) / 2;
    while (right - left <= limit && bottom - top <= limit) {
        if (LineHasInk(image, false, top - 1, left - 1, right + 1))
            --top;
        else if (LineHasInk(image, false, bottom, left - 1, right + 1))
            ++bottom;
        else if (LineHasInk(image, true, left - 1, top, bottom))
            --left;
        else if (LineHasInk(image, true, right, top, bottom))
            ++right;
        else
            return std::min(right - left, bottom - top) >= (S + 2) / 5;
    }
    return false;
}

bool CLocMgrTimeSign::HasStrokeAcrossMiddle(int index, const TXYWHRect& r) const
{
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (info == nullptr)
        return false;
    const int S = info->spacing;
    return AnyColumnStroke(
        m_pPage->GetImage(), *info, r, [](const TOuterLines& o) { return o.lines.GetPositionY(4); },
        [&](const TOuterLines&, int mid, int top, int bottom) { return top <= mid - S && bottom > mid + S; });
}

std::pair<int, int> CLocMgrTimeSign::ReadNumbers(int index, const TXYWHRect& r) const
{
    const CPageRecognizer* recognizer = m_pPage != nullptr ? m_pPage->GetOwner() : nullptr;
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (recognizer == nullptr || info == nullptr)
        return {0, 0};
    const TShortRect region = ClampedShortRect(r.x, r.y, r.x + r.width, r.y + r.height);
    std::vector<std::int16_t> scratch(static_cast<std::size_t>(std::max(r.width, r.height)) + 16);
    int numerator = 0, denominator = 0;
    recognizer->ReadTimeSignatureDigits(region, numerator, denominator, scratch.data(), *info);
    return {numerator, denominator};
}

TXYWHRect CLocMgrTimeSign::TallNumbersRect(int index, const TXYWHRect& r) const
{
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (info == nullptr || r.width <= 0)
        return r;
    const CRleImage& image = m_pPage->GetImage();
    const int reach = 2 * info->spacing;
    int top = r.y, bottom = r.y + r.height;
    while (top > r.y - reach && LineHasInk(image, false, top - 1, r.x, r.x + r.width))
        --top;
    while (bottom < r.y + r.height + reach && LineHasInk(image, false, bottom, r.x, r.x + r.width))
        ++bottom;
    // What stands past the lines may reach beyond the columns found
    // between them (the flag of a tall one).
    // The outer lines themselves (a tolerance unit each way) are no ink of
    // the digits.
    const int clear = m_pPage->GetOwner() != nullptr ? m_pPage->GetOwner()->Tolerance() : 2;
    const auto outside = [&](int x) {
        return LineHasInk(image, true, x, top, r.y - clear)
               || LineHasInk(image, true, x, r.y + r.height + clear, bottom);
    };
    const int side = info->spacing;
    int left = r.x, right = r.x + r.width;
    while (left > r.x - side && outside(left - 1))
        --left;
    while (right < r.x + r.width + side && outside(right))
        ++right;
    return {left, top, right - left, bottom - top};
}

int CLocMgrTimeSign::TwoDigitNumerator(int index, const TXYWHRect& r, int single) const
{
    const int numerator = ReadNumbers(index, r).first;
    return numerator >= 10 ? numerator : single;
}

std::pair<int, int> CLocMgrTimeSign::PairReadAcrossTouchingDigits(int index, const TXYWHRect& r, int upper,
                                                                 int lower) const
{
    // The net must have seen a number in both halves: a barline's repeat
    // dots beside a half box's edge read as digits to the digit reader.
    if (IsAcceptedPair(upper, lower) || upper <= 0 || lower <= 0)
        return {upper, lower};
    // Digits drawn touching across the middle line (a two's foot running
    // into a four's stroke) put part of one into the other's half box. The
    // digit reader cuts at the line's own row; agreeing with the net on one
    // number keeps it from reading signatures into notes.
    const auto [a, b] = ReadNumbers(index, r);
    if (IsAcceptedPair(a, b) && (a == upper || b == lower))
        return {a, b};
    return {upper, lower};
}

int CLocMgrTimeSign::NumeratorReadAsThree(int index, const TXYWHRect& r, int upper, int lower) const
{
    if (upper != 3)
        return upper;
    const auto [a, b] = ReadNumbers(index, r);
    // The digit reader confuses a three with a nine itself: its nine over
    // a four or a two, which no signature has, leaves the net's three.
    const bool misread = a == 5 || a == 6 || a == 7 || a == 9;
    return misread && b == lower && IsAcceptedPair(a, b) ? a : upper;
}

std::pair<int, int> CLocMgrTimeSign::OneDigitReadAsTwelve(int index, const TXYWHRect& r, int upper,
                                                         int lower) const
{
    if (upper < 10 || !IsAcceptedPair(upper, lower))
        return {upper, lower};
    const auto [a, b] = ReadNumbers(index, r);
    if (a > 0 && a < 10 && IsAcceptedPair(a, b))
        return {a, b};
    return {upper, lower};
}

void CLocMgrTimeSign::SkipBarlineAtLeft(int index, const CTimeSignStaveScan& scan, TXYWHRect& r) const
{
    const CPageRecognizer* recognizer = m_pPage != nullptr ? m_pPage->GetOwner() : nullptr;
    if (r.width <= 0 || recognizer == nullptr || index >= TBarlineLists::kSlots)
        return;
    const TBarlineLists& lists = recognizer->BarLines();
    const TBarlineEntry* slot = lists.Slot(index);
    for (int k = 1; k < std::min<int>(lists.Count(index), TBarlineLists::kSlotEntries); ++k) {
        if (slot[k].left < r.x - 2 || slot[k].left >= r.x + r.width / 2)
            continue;
        // Past the barline's dark columns, then past the white after it.
        int x = std::max<int>(r.x, slot[k].left);
        const auto dark = [&](int c) {
            const int spaces = std::clamp(scan.LinesAt(c).lineCount - 1, 0, TStaveLines::kMaxLines - 1);
            for (int j = 0; j < spaces; ++j)
                if (!scan.IsSpaceFilled(c, 2 * j + 1, true))
                    return false;
            return spaces > 0;
        };
        while (x < r.x + r.width && dark(x))
            ++x;
        while (x < r.x + r.width && !scan.IsColumnFilled(x))
            ++x;
        const int right = r.x + r.width;
        r.x = x;
        r.width = right - x;
        // What is left must still be as wide as a number.
        if (r.width < scan.Spacing())
            r.width = 0;
        return;
    }
}

bool CLocMgrTimeSign::IsOnClefOrKey(const TXYWHRect& r, int pairStave) const
{
    const CRect box = TimeRect(r);
    const auto covered = [&](const CLocMgr& manager, bool clefs) {
        for (int k = 0; k < manager.GetCount(); ++k)
            if (PartsOverlap(box, manager.GetAt(k)->rect)
                && !(clefs && pairStave >= 0 && IsClefChangeOnNumbers(*manager.GetAt(k), pairStave, box)))
                return true;
        return false;
    };
    return m_pPage != nullptr && (covered(m_pPage->clefs, true) || covered(m_pPage->keySigns, false));
}

void CLocMgrTimeSign::DropClefChangesOnNumbers(int index, const TXYWHRect& r)
{
    if (m_pPage == nullptr)
        return;
    CLocMgr& clefs = m_pPage->clefs;
    const CRect box = TimeRect(r);
    for (int k = 0; k < clefs.GetCount();)
        if (IsClefChangeOnNumbers(*clefs.GetAt(k), index, box))
            clefs.RemoveAt(k);
        else
            ++k;
}

void CLocMgrTimeSign::RemoveSignsCrossedByStems()
{
    for (int e = 0; e < GetCount();) {
        const TTimeSignData& entry = Entry(e);
        const bool crossed = std::any_of(entry.parts.begin(), entry.parts.end(), [&](const TTimeSignPart& part) {
            const TXYWHRect r{part.rect.left, part.rect.top, part.rect.Width(), part.rect.Height()};
            for (int i = 0; m_pPage != nullptr && i < CLocPage::kMaxStaves && m_pPage->StaveAt(i) != nullptr; ++i)
                if (AreNumbersCrossedByStem(i, r))
                    return true;
            return false;
        });
        if (crossed)
            RemoveAt(e);
        else
            ++e;
    }
}

void CLocMgrTimeSign::RemoveStemsUnderSigns()
{
    if (m_pPage == nullptr)
        return;
    for (int i = 0; i < CLocPage::kMaxStaves && m_pPage->StaveAt(i) != nullptr; ++i) {
        const CLocStave* stave = m_pPage->StaveAt(i);
        for (int e = 0; e < GetCount(); ++e)
            for (const TTimeSignPart& part : Entry(e).parts)
                for (int k = 0; k < stave->GetStemCount();) {
                    if (PartsOverlap(stave->GetStem(k)->rect, part.rect))
                        m_pPage->RemoveStem(i, k);
                    else
                        ++k;
                }
    }
}

void CLocMgrTimeSign::AddOrExtendLast(bool first, int stave, const CRect& rect, int upper, int lower)
{
    if (!first && GetCount() > 0) {
        auto& last = static_cast<TTimeSignData&>(*GetAt(GetCount() - 1));
        if (last.upper == upper && last.lower == lower)
            last.AddPart(rect, 0);
        return;
    }
    Append(TTimeSignData::Make(stave, upper, lower, rect, 0));
}

void CLocMgrTimeSign::AddOrMerge(int upper, int lower, const TXYWHRect& r, int stave, TCandidates& candidates) const
{
    const CRect rect = TimeRect(r);
    const int system = SystemOf(stave);
    for (auto& candidate : candidates) {
        if (SystemOf(candidate->stave) == system && TimeColumnsOverlap(candidate->rect, rect)
            && candidate->upper == upper && candidate->lower == lower) {
            // The scan meets one signature at several columns: it is one part.
            if (std::none_of(candidate->parts.begin(), candidate->parts.end(),
                             [&](const TTimeSignPart& p) { return PartsOverlap(p.rect, rect); }))
                candidate->AddPart(rect, 1);
            return;
        }
    }
    candidates.push_back(TTimeSignData::Make(stave, upper, lower, rect, 1));
}

void CLocMgrTimeSign::SupportWithPartialReads(TCandidates& candidates, const std::vector<TPartialRead>& partial) const
{
    for (const TPartialRead& read : partial)
        for (auto& candidate : candidates) {
            // A box with neither number read (a hand the net and the digit
            // reader both miss) is ink across every space at the columns.
            const bool agrees = read.upper > 0   ? read.upper == candidate->upper
                                : read.lower > 0 ? read.lower == candidate->lower
                                                 : true;
            if (agrees && SystemOf(candidate->stave) == SystemOf(read.stave)
                && TimeColumnsOverlap(candidate->rect, read.rect)
                && std::none_of(candidate->parts.begin(), candidate->parts.end(),
                                [&](const TTimeSignPart& p) { return PartsOverlap(p.rect, read.rect); })) {
                candidate->AddPart(read.rect, 1);
                break;
            }
        }
}

bool CLocMgrTimeSign::AreStemsDigitStrokes(int index, const CRect& r) const
{
    const CLocStave* stave = m_pPage != nullptr ? m_pPage->StaveAt(index) : nullptr;
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (stave == nullptr || info == nullptr)
        return false;
    int strokes = 0;
    for (int k = 0; k < stave->GetStemCount(); ++k) {
        const CLocStem& stem = *stave->GetStem(k);
        if (stem.noteCount == 0 || !PartsOverlap(stem.rect, r))
            continue;
        if (5 * (stem.rect.right - stem.rect.left) <= info->spacing)
            return false;
        ++strokes;
    }
    return strokes > 0;
}

void CLocMgrTimeSign::AddHeldNumbers(TCandidates& candidates, const std::vector<TPartialRead>& held)
{
    const auto rowsOverlap = [](const CRect& a, const CRect& b) { return a.top < b.bottom && b.top < a.bottom; };
    const auto samePairAt = [&](const TPartialRead& h, int stave, int upper, int lower, const CRect& rect) {
        return upper == h.upper && lower == h.lower && SystemOf(stave) == SystemOf(h.stave)
               && TimeColumnsOverlap(rect, h.rect);
    };
    std::vector<const TPartialRead*> agreed;
    for (const TPartialRead& h : held) {
        const bool byCandidate = std::any_of(candidates.begin(), candidates.end(), [&](const auto& c) {
            return samePairAt(h, c->stave, c->upper, c->lower, c->rect)
                   && std::any_of(c->parts.begin(), c->parts.end(),
                                  [&](const TTimeSignPart& p) { return !rowsOverlap(p.rect, h.rect); });
        });
        const bool byHeld = std::any_of(held.begin(), held.end(), [&](const TPartialRead& g) {
            return !rowsOverlap(g.rect, h.rect) && samePairAt(h, g.stave, g.upper, g.lower, g.rect);
        });
        if (byCandidate || byHeld || AreStemsDigitStrokes(h.stave, h.rect))
            agreed.push_back(&h);
    }
    for (const TPartialRead* h : agreed) {
        const TXYWHRect r = ToXYWH(h->rect);
        DropClefChangesOnNumbers(h->stave, r);
        AddOrMerge(h->upper, h->lower, r, h->stave, candidates);
    }
}

void CLocMgrTimeSign::FoldMisreadThrees(TCandidates& candidates) const
{
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        TTimeSignData& digit = *candidates[i];
        if (digit.upper != 5 && digit.upper != 6 && digit.upper != 7 && digit.upper != 9)
            continue;
        FoldInto(candidates, i, [&](const TTimeSignData& three) {
            return three.upper == 3 && three.lower == digit.lower && SystemOf(three.stave) == SystemOf(digit.stave)
                   && TimeColumnsOverlap(three.rect, digit.rect);
        });
    }
}

void CLocMgrTimeSign::FoldTwoDigitMisreads(TCandidates& candidates) const
{
    const auto width = [](const CRect& r) { return r.right - r.left; };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        TTimeSignData& one = *candidates[i];
        if (one.upper <= 0 || one.upper >= 10)
            continue;
        FoldInto(candidates, i, [&](const TTimeSignData& two) {
            return two.upper >= 10 && two.lower == one.lower && SystemOf(two.stave) == SystemOf(one.stave)
                   && TimeColumnsOverlap(two.rect, one.rect) && 2 * width(two.rect) < 3 * width(one.rect);
        });
    }
}

int CLocMgrTimeSign::ComparePair(TTimeSignData& a, TTimeSignData& b) const
{
    if (SystemOf(a.stave) != SystemOf(b.stave) || !TimeColumnsOverlap(a.rect, b.rect))
        return 0;
    if (a.upper == b.upper && a.lower == b.lower) {
        a.AdoptParts(b);
        return 1;
    }
    // The vote read each stave alone; the own pass classified the symbol.
    const bool A = a.HasPartFrom(0), B = b.HasPartFrom(0);
    if (!A && B)
        return 1;
    if (A && !B)
        return -1;
    return a.parts.size() < b.parts.size() ? -1 : 1;
}

void CLocMgrTimeSign::ResolveDuplicates()
{
    for (int i = 0; i < GetCount(); ++i) {
        for (int j = i + 1; j < GetCount();) {
            auto& a = static_cast<TTimeSignData&>(*GetAt(i));
            auto& b = static_cast<TTimeSignData&>(*GetAt(j));
            const int result = ComparePair(a, b);
            if (result == -1) {
                // The entry that takes i's place meets the later ones anew.
                RemoveAt(i);
                j = i + 1;
            } else if (result == 1) {
                RemoveAt(j);
            } else {
                ++j;
            }
        }
    }
}

std::vector<TXYWHRect> CLocMgrTimeSign::GroupRuns(const std::vector<TXYWHRect>& list)
{
    std::vector<TXYWHRect> picked;
    std::vector<TXYWHRect> run;
    TXYWHRect bounds{};
    for (const TXYWHRect& r : list) {
        if (!run.empty() && !PartsOverlap(r, bounds)) {
            picked.push_back(PickRunRect(run));
            run.clear();
        }
        if (run.empty()) {
            bounds = r;
        } else {
            const int left = std::min(bounds.x, r.x), top = std::min(bounds.y, r.y);
            const int right = std::max(bounds.x + bounds.width, r.x + r.width);
            const int bottom = std::max(bounds.y + bounds.height, r.y + r.height);
            bounds = {left, top, right - left, bottom - top};
        }
        run.push_back(r);
    }
    if (!run.empty())
        picked.push_back(PickRunRect(run));
    return picked;
}

TXYWHRect CLocMgrTimeSign::PickRunRect(const std::vector<TXYWHRect>& run)
{
    // The counters form a table of 100: a longer run is judged by its first
    // hundred rectangles.
    const int n = std::min<int>(static_cast<int>(run.size()), kRunTable);
    if (static_cast<int>(run.size()) > kRunTable)
        LOG(INFO) << "Time signature symbols: a run of " << run.size() << " rectangles is judged by its first "
                  << kRunTable;
    std::array<int, kRunTable> counts{};
    int best = 0;
    for (int i = 0; i < n; ++i) {
        const int right = run[static_cast<std::size_t>(i)].x + run[static_cast<std::size_t>(i)].width;
        for (int j = i + 1; j < n; ++j) {
            const int other = run[static_cast<std::size_t>(j)].x + run[static_cast<std::size_t>(j)].width;
            if (std::abs(other - right) <= 2)
                ++counts[static_cast<std::size_t>(i)];
        }
        if (counts[static_cast<std::size_t>(i)] > counts[static_cast<std::size_t>(best)])
            best = i;
    }
    return run[static_cast<std::size_t>(best)];
}

void CLocMgrTimeSign::LocateAll()
{
    TCandidates candidates;
    std::vector<TPartialRead> partial, held;
    int staves = 0;
    for (int i = 0; m_pPage != nullptr && i < CLocPage::kMaxStaves && m_pPage->StaveAt(i) != nullptr; ++i, ++staves)
        LocateInStave(i, candidates, partial, held);
    AddHeldNumbers(candidates, held);
    SupportWithPartialReads(candidates, partial);
    FoldTwoDigitMisreads(candidates);
    FoldMisreadThrees(candidates);
    // A signature changes on every stave of its system at once: a finding
    // on fewer than most of them is a note or rest that looked like one.
    std::vector<int> systemStaves;
    for (int i = 0; i < staves; ++i) {
        const auto system = static_cast<std::size_t>(std::max(SystemOf(i), 0));
        if (systemStaves.size() <= system)
            systemStaves.resize(system + 1, 0);
        ++systemStaves[system];
    }
    std::erase_if(candidates, [&](const std::unique_ptr<TTimeSignData>& c) {
        const auto system = static_cast<std::size_t>(std::max(SystemOf(c->stave), 0));
        return (system < systemStaves.size() && 2 * static_cast<int>(c->parts.size()) <= systemStaves[system]
                && systemStaves[system] > 1)
               || !StandsWhereSignaturesGo(c->stave, c->rect);
    });
    TakeCandidates(candidates);
}

void CLocMgrTimeSign::TakeCandidates(TCandidates& candidates)
{
    for (auto& candidate : candidates)
        Append(std::move(candidate));
    candidates.clear();
    ResolveDuplicates();
}

void CLocMgrTimeSign::LocateInStave(int index, TCandidates& candidates, std::vector<TPartialRead>& partial,
                                    std::vector<TPartialRead>& held)
{
    const TStaveInfo* info = m_pPage->GetStaveInfo(index);
    vantor::Vantor* front = m_pPage->GetFront();
    if (info == nullptr || front == nullptr)
        return;
    const CTimeSignStaveScan scan(m_pPage->GetImage(), *info, m_pPage->GetComponentFinder());
    const int S = info->spacing;
    int lastRight = -1;
    TXYWHRect lastUpper{}, lastLower{};
    bool classified = false;
    std::vector<TXYWHRect> symbols;
    std::vector<TXYWHRect> numbers;
    const auto same = [](const TXYWHRect& a, const TXYWHRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    const auto toRect = [](const TXYWHRect& r) { return vantor::Rect{r.x, r.y, r.width, r.height}; };

    for (int m = scan.Left() + 10; m < scan.Right(); m += 3) {
        const TStaveLines& lines = scan.LinesAt(m);
        const int spaces = std::clamp(lines.lineCount - 1, 0, TStaveLines::kMaxLines - 1);
        // Whether space position p is filled in some column within
        // distance of m.
        const auto filledNear = [&](int distance, int p, bool strict) {
            for (int c = m - distance; c <= m + distance; ++c)
                if (scan.IsSpaceFilled(c, p, strict))
                    return true;
            return false;
        };
        const auto anyNear = [&](int p, bool strict) { return filledNear(2, p, strict); };
        // Hand-drawn digits put their ink in different columns in each
        // space: every space is tested over the columns a digit spans.
        bool allFilled = spaces > 0;
        for (int j = 0; j < spaces && allFilled; ++j)
            allFilled = filledNear(S / 2, 2 * j + 1, false);

        // The middle spaces more than half black and the outer ones not:
        // the bowl of a common-time or cut-time symbol.
        if (lines.lineCount == 5 && !anyNear(1, true) && anyNear(3, true) && anyNear(5, true) && !anyNear(7, true)) {
            const TXYWHRect r = scan.FindSymbolAt(m);
            if (r.width > 0) {
                const int right = r.x + r.width - 1;
                // A stroke that long is found as a stem, and the bow
                // beside it as that stem's head.
                if (right != lastRight && static_cast<int>(symbols.size()) < kMaxSymbols
                    && (HasStaveLongStroke(index, r) || (!IsSymbolCrossedByStem(index, r) && !IsNoteOrAccidental(index, r))))
                    symbols.push_back(r);
                lastRight = right;
            }
        }

        if (allFilled) {
            TXYWHRect r = scan.FindNumbersAt(m);
            SkipBarlineAtLeft(index, scan, r);
            if (r.width > 0 && !AreNumbersCrossedByStem(index, r)) {
                const int u = (S + 1) / 4;
                const int mid = scan.LinesAt((2 * r.x + r.width - 1) / 2).GetPositionY(4);
                // The boxes shown to the net: above and below the middle
                // line, a quarter spacing wider all round.
                const auto halves = [&](const TXYWHRect& box) {
                    return std::pair<TXYWHRect, TXYWHRect>{
                        {box.x - u, box.y - u, box.width + 2 * u, mid - box.y + 2 * u + 1},
                        {box.x - u, mid - u, box.width + 2 * u, box.y + box.height - mid + 2 * u}};
                };
                const auto number = [&](const TXYWHRect& box) {
                    return vantor::NumberFromCode(front->ClassifyTimeSignNumber(toRect(box)).code);
                };
                const auto [upper, lower] = halves(r);
                if (!(classified && same(upper, lastUpper) && same(lower, lastLower))) {
                    classified = true;
                    lastUpper = upper;
                    lastLower = lower;
                    int a = number(upper);
                    int b = number(lower);
                    if (a > 0 && a < 10)
                        a = TwoDigitNumerator(index, r, a);
                    // Some engravers' digits reach past the outer lines,
                    // where these boxes cut them: the net reads them once
                    // more from boxes grown to their ink.
                    const TXYWHRect tall = IsAcceptedPair(a, b) ? r : TallNumbersRect(index, r);
                    bool digitsOnly = false;
                    if (tall.height >= r.height + S / 2) {
                        const auto [tallUpper, tallLower] = halves(tall);
                        const int ta = number(tallUpper);
                        const int tb = number(tallLower);
                        // The net was not trained on every hand: the digit
                        // reader's pair stands in where the net reads none.
                        digitsOnly = !IsAcceptedPair(ta, tb);
                        const auto [da, db] = digitsOnly ? ReadNumbers(index, tall) : std::pair{ta, tb};
                        if (IsAcceptedPair(da, db)) {
                            a = da;
                            b = db;
                            r = tall;
                        }
                    }
                    std::tie(a, b) = PairReadAcrossTouchingDigits(index, r, a, b);
                    a = NumeratorReadAsThree(index, r, a, b);
                    std::tie(a, b) = OneDigitReadAsTwelve(index, r, a, b);
                    // Heads found on the numbers (a one's stroke taken for a
                    // stem) do not stand against a reading the digit reader
                    // gives too, unless that reader gave it alone: a chord's
                    // heads and stem read as a hanging four (and at low
                    // resolutions its heads within the box are not found).
                    const bool pair = IsAcceptedPair(a, b) && !IsOnClefOrKey(r, index)
                                      && !(digitsOnly && HasStrokeAcrossMiddle(index, r));
                    if (pair
                        && (!IsNoteOrAccidental(index, r)
                            || (!digitsOnly && ReadNumbers(index, r) == std::make_pair(a, b)))) {
                        DropClefChangesOnNumbers(index, r);
                        AddOrMerge(a, b, r, index, candidates);
                        numbers.push_back(r);
                    } else if (pair && !digitsOnly && !IsNoteOrAccidental(index, r, true)
                               && !HasStaveLongStroke(index, r)) {
                        held.push_back({index, a, b, TimeRect(r)});
                    } else if (!(a > 0 && b > 0) && !IsOnClefOrKey(r) && !IsNoteOrAccidental(index, r)
                               && !HasStrokeAcrossMiddle(index, r)) {
                        partial.push_back({index, a, b, TimeRect(r)});
                    }
                }
            }
        }
    }

    // One symbol per run, none on a clef or a key signature, nor on numbers
    // read here or by the stave's vote: a one beside a two shows a cut
    // time's stroke and bow, a two's bow alone a common time.
    std::vector<TXYWHRect> picked = GroupRuns(symbols);
    std::erase_if(picked, [&](const TXYWHRect& g) {
        return IsOnClefOrKey(g) || HasDotAtRight(index, g)
               || std::any_of(numbers.begin(), numbers.end(), [&](const TXYWHRect& n) { return PartsOverlap(g, n); });
    });
    for (const TXYWHRect& g : picked) {
        const TStaveLines& lines = scan.LinesAt((2 * g.x + g.width - 1) / 2);
        const int extra = lines.lineCount <= 3 ? S : 0;
        const int top = lines.GetPositionY(0) - extra;
        const int H = lines.GetLineY(std::max(lines.lineCount - 1, 0)) + extra - top + 1;
        TXYWHRect region{g.x, top, g.width, H};
        if (H > g.width) {
            region.x -= (H - g.width) / 2;
            region.width = H;
        } else {
            region.y -= (g.width - H) / 2;
            region.height = g.width;
        }
        m_pPage->ClipRectToPage(region);
        if (region.width <= 0 || region.height <= 0)
            continue;
        int code = front->ClassifySemicircleTimeSign(toRect(region)).code;
        if (code == 125 || code == 126)
            code = HasCutStroke(index, g) || HasStaveLongStroke(index, g) ? 126 : 125;
        if (code == 125)
            AddOrMerge(0, 4, g, index, candidates);
        else if (code == 126)
            AddOrMerge(0, 2, g, index, candidates);
    }
}

bool CLocMgrTimeSign::IsCourtesySign(int index) const
{
    const TTimeSignData& entry = Entry(index);
    const int system = SystemOf(entry.stave);
    for (int k = 0; k < GetCount(); ++k) {
        const TTimeSignData& other = Entry(k);
        if (SystemOf(other.stave) != system)
            continue;
        if (other.rect.right > entry.rect.right || (other.rect.right == entry.rect.right && k < index))
            return false;
    }
    return StandsAtStaveEnd(entry.stave, entry.rect);
}

bool CLocMgrTimeSign::StandsAtStaveEnd(int index, const CRect& r) const
{
    const TStaveInfo* stave = m_pPage != nullptr ? m_pPage->GetStaveInfo(index) : nullptr;
    if (stave == nullptr)
        return false;
    const int R = stave->rightX;
    TStaveLines lines;
    lines.x = R - 10;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, *stave);
    const int extra = lines.lineCount <= 3 ? stave->spacing : 0;
    const int top = lines.GetLineY(0) - extra;
    const int D = lines.GetLineY(std::max(lines.lineCount - 1, 0)) + extra - top;
    return PartsOverlap(r, CRect(R - D, top, R, top + D));
}

void CLocMgrTimeSign::ExportEntry(int index, CPageResult* result, int cursor)
{
    if (IsCourtesySign(index))
        return;
    const TTimeSignData& e = Entry(index);
    result->AddTimeSignature(cursor, e.rect, e.upper, e.lower);
}

void CLocMgrTimeSign::EraseRects(CSymbolEraser* mask)
{
    if (mask == nullptr)
        return;
    for (const auto& entry : m_entries)
        for (const TTimeSignPart& part : static_cast<const TTimeSignData&>(*entry).parts)
            mask->AddRect(part.rect);
}

} // namespace jx
