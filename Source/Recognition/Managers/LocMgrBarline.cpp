#include "Managers/LocMgrBarline.h"

#include "Barlines/BarlineLists.h"
#include "Items/CBarlineChunk.h"
#include "Locator/LocArpeggioList.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RleImage.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

TXYWHRect BarlineUnion(const TXYWHRect& a, const TXYWHRect& b)
{
    if (a.width == 0 || a.height == 0)
        return b;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool BarlineNearX(const TXYWHRect& bounds, const TXYWHRect& r)
{
    return bounds.x < r.x + r.width + 2 && r.x - 2 < bounds.x + bounds.width;
}

// The rectangles of the clefs, keys and time signatures found on the stave
// that lie wholly left of x, or with right set wholly from x on.
std::vector<CRect> SignaturesBeside(const CLocPage& page, int stave, int x, bool right)
{
    std::vector<CRect> out;
    for (const CLocMgr* manager : {static_cast<const CLocMgr*>(&page.clefs),
                                   static_cast<const CLocMgr*>(&page.keySigns),
                                   static_cast<const CLocMgr*>(&page.timeSigns)})
        for (int k = 0; k < manager->GetCount(); ++k) {
            const CLocMgr::TLocMgrData& entry = *manager->GetAt(k);
            if (entry.stave == stave && (right ? entry.rect.left >= x : entry.rect.right <= x))
                out.push_back(entry.rect);
        }
    return out;
}

// The signatures wholly left of x that reach past column from.
std::vector<CRect> SignaturesBetween(const CLocPage& page, int stave, int from, int x)
{
    std::vector<CRect> out = SignaturesBeside(page, stave, x, false);
    std::erase_if(out, [from](const CRect& r) { return r.right <= from; });
    return out;
}

bool BarlineIsRepeat(std::int32_t kind)
{
    return BarlineOpensRepeat(kind) || BarlineClosesRepeat(kind);
}

// The kind of one barline that stands for the barline before and the repeat
// sign after it: it closes and opens what either does.
std::int32_t JoinedBarlineKind(std::int32_t before, std::int32_t after)
{
    const bool closes = BarlineClosesRepeat(before) || BarlineClosesRepeat(after);
    const bool opens = BarlineOpensRepeat(before) || BarlineOpensRepeat(after);
    if (opens && closes)
        return barlineEndAndStartRepeat;
    if (opens)
        return BarlineWithStartRepeat(before);
    return closes ? barlineEndRepeat : before;
}

// Whether a rest, a multi-measure rest or a measure-repeat sign of the stave
// reaches into columns [from, to): what a measure shows where it has no stem.
bool StemlessContentBetween(const CLocPage& page, int stave, int from, int to)
{
    return page.rests.AnyBetween(stave, from, to) || page.multiMeasureRests.AnyBetween(stave, from, to)
           || page.measureRepeats.AnyBetween(stave, from, to);
}

// Whether a stem of the stave stands in columns [from, to) outside every
// signature (a flat's stem belongs to its key).
bool StemOutsideSignatures(const CLocPage& page, int stave, int from, int to, const std::vector<CRect>& signatures)
{
    const CLocStave* located = page.StaveAt(stave);
    if (located == nullptr)
        return false;
    for (int j = 0; j < located->GetStemCount(); ++j) {
        const CRect& stem = located->GetStem(j)->rect;
        if (stem.right <= from || stem.left >= to)
            continue;
        if (std::none_of(signatures.begin(), signatures.end(),
                         [&](const CRect& r) { return stem.left < r.right && r.left < stem.right; }))
            return true;
    }
    return false;
}

} // namespace

namespace {

// Spacings left at a line's end for the next line's time signature when it
// was not read: two digits and the gap before them.
constexpr int kUnreadTimeRoom = 5;

} // namespace

bool CLocMgrBarline::SignaturesCloseLine(int stave, int x, bool shortKeys) const
{
    const TStaveInfo* info = m_pPage->GetStaveInfo(stave);
    if (info == nullptr)
        return false;
    std::vector<CRect> signatures = SignaturesBeside(*m_pPage, stave, x, true);
    if (signatures.empty())
        return false;
    std::sort(signatures.begin(), signatures.end(), [](const CRect& a, const CRect& b) { return a.left < b.left; });
    // The next line's key and time, printed after the last barline, follow it
    // and each other closely and run to the line's end; a time signature the
    // searches missed may fill the rest, which holds no note then.
    int reached = x;
    for (const CRect& r : signatures) {
        if (r.left - reached >= 2 * info->spacing
            && (!shortKeys || StemlessContentBetween(*m_pPage, stave, reached, r.left)
                || BarlineStartsIn(stave, reached + info->spacing, r.left)))
            return false;
        reached = std::max(reached, static_cast<int>(r.right));
    }
    bool timeRead = false;
    for (int k = 0; k < m_pPage->timeSigns.GetCount(); ++k) {
        const CLocMgr::TLocMgrData& entry = *m_pPage->timeSigns.GetAt(k);
        timeRead = timeRead || (entry.stave == stave && entry.rect.left >= x);
    }
    return info->rightX - reached < (timeRead ? 2 : kUnreadTimeRoom) * info->spacing
           && !StemOutsideSignatures(*m_pPage, stave, x, info->rightX, signatures);
}

bool CLocMgrBarline::BarlineStartsIn(int stave, int from, int to) const
{
    const int next = NextBarlineStart(stave, from);
    return next >= 0 && next < to;
}

std::vector<int> CLocMgrBarline::SystemStaves(int stave) const
{
    const CPageResult* result = m_pPage->GetPageResult();
    const int system = result != nullptr ? result->FindSystemOfStave(stave) : -1;
    if (system < 0)
        return {stave};
    return StavesOfSystem(system);
}

int CLocMgrBarline::LineEndReach(int stave, int x) const
{
    const int height = m_pPage->GetStaveHeight(stave);
    const TStaveInfo* info = m_pPage->GetStaveInfo(stave);
    if (info == nullptr)
        return height;
    // The barline splits the line or closes it on every stave of its system
    // at once: the next line's signatures found on one stave close it, unless
    // a note follows on another.
    bool closes = false;
    for (const int j : SystemStaves(stave)) {
        const TStaveInfo* other = m_pPage->GetStaveInfo(j);
        if (other == nullptr)
            continue;
        // What stands after x within the room of the next line's changed
        // signatures is them, read or not: a stem there is one of their
        // strokes (a flat's, a digit's), not a note.
        const int room = CourtesyRoom(j, x);
        if (room > 0 && other->rightX - x <= room && !StemlessContentBetween(*m_pPage, j, x, other->rightX)
            && !BarlineStartsIn(j, x + other->spacing, other->rightX)) {
            closes = true;
            continue;
        }
        if (StemOutsideSignatures(*m_pPage, j, x, other->rightX, SignaturesBeside(*m_pPage, j, x, true)))
            return height;
        closes = closes || SignaturesCloseLine(j, x, true);
    }
    if (!closes) {
        // A clef change printed before the line's last barline, the next
        // line's, with no note between: the stretch up to that barline makes
        // no measure, so this barline closes the line as that one does. A
        // time or key change alone opens a measure whose notes may be lost.
        const int next = NextBarlineStart(stave, x + info->spacing);
        if (next < 0 || !OnlyChangesBetween(stave, x, next) || info->rightX - next >= LineEndReach(stave, next))
            return height;
    }
    return std::max(height, info->rightX - x + info->spacing);
}

int CLocMgrBarline::NextBarlineStart(int stave, int from) const
{
    const std::vector<int> system = SystemStaves(stave);
    const auto inSystem = [&](int j) { return std::find(system.begin(), system.end(), j) != system.end(); };
    int next = -1;
    const auto take = [&](int left) {
        if (left >= from && (next < 0 || left < next))
            next = left;
    };
    for (const TBarlineGroup& group : m_groups)
        if (inSystem(group.topStave))
            take(group.bounds.x);
    // The entries stand in their stave's frame, which starts at its first
    // measured column.
    for (int k = 0; k < GetCount(); ++k) {
        const auto& entry = static_cast<const TBarlineData&>(*GetAt(k));
        const TStaveInfo* info = m_pPage->GetStaveInfo(entry.stave);
        if (!entry.noExport && info != nullptr && inSystem(entry.stave))
            take(info->columns[0].x + entry.rect.left);
    }
    return next;
}

bool CLocMgrBarline::OnlyChangesBetween(int stave, int from, int to) const
{
    // A stem found in a system barline's own columns is part of it.
    std::vector<CRect> barlines;
    for (const TBarlineGroup& group : m_groups)
        barlines.emplace_back(group.bounds.x, group.bounds.y, group.bounds.x + group.bounds.width,
                              group.bounds.y + group.bounds.height);
    bool clef = false;
    for (const int j : SystemStaves(stave)) {
        std::vector<CRect> covered = SignaturesBetween(*m_pPage, j, from, to);
        clef = clef || m_pPage->clefs.AnyBetween(j, from, to);
        covered.insert(covered.end(), barlines.begin(), barlines.end());
        if (StemOutsideSignatures(*m_pPage, j, from, to, covered) || StemlessContentBetween(*m_pPage, j, from, to))
            return false;
    }
    return clef;
}

bool CLocMgrBarline::FollowsSignatures(int stave, int from, int x) const
{
    const TStaveInfo* info = m_pPage->GetStaveInfo(stave);
    if (info == nullptr)
        return false;
    std::vector<CRect> signatures = SignaturesBetween(*m_pPage, stave, from, x);
    if (signatures.empty())
        return false;
    std::sort(signatures.begin(), signatures.end(), [](const CRect& a, const CRect& b) { return a.left < b.left; });
    // The first signature follows from closely, each next one the one
    // before, and the barline the last: a wider gap holds music, which a
    // whole note or a rest may show with no stem.
    if (signatures.front().left - from >= 4 * info->spacing)
        return false;
    int reached = signatures.front().left;
    for (const CRect& r : signatures) {
        if (r.left - reached >= 2 * info->spacing)
            return false;
        reached = std::max(reached, static_cast<int>(r.right));
    }
    if (x - reached >= 2 * info->spacing)
        return false;
    // No stem stands between but the strokes of the signatures themselves.
    return !StemOutsideSignatures(*m_pPage, stave, from, x, signatures);
}

int CLocMgrBarline::ExportedNeighbour(int index, bool right) const
{
    const TLocMgrData& entry = *GetAt(index);
    int found = -1;
    for (int k = 0; k < GetCount(); ++k) {
        const auto& other = static_cast<const TBarlineData&>(*GetAt(k));
        if (k == index || other.noExport || other.stave != entry.stave
            || (right ? other.rect.left <= entry.rect.left : other.rect.left >= entry.rect.left))
            continue;
        if (found < 0 || (other.rect.left < GetAt(found)->rect.left) == right)
            found = k;
    }
    return found;
}

namespace {

// Line spacings from one repeat sign's left to the next one's that still
// leave room for no measure: each sign with its dots is about two wide, and
// engravers leave about two between them.
constexpr int kRepeatPairReach = 6;

} // namespace

int CLocMgrBarline::FoldTarget(int index, int staveLeft) const
{
    const auto& entry = static_cast<const TBarlineData&>(*GetAt(index));
    const TStaveInfo* info = m_pPage->GetStaveInfo(entry.stave);
    if (entry.noExport || !BarlineIsRepeat(entry.kind) || info == nullptr)
        return -1;
    const int before = ExportedNeighbour(index, false);
    if (before < 0)
        return -1;
    const auto& previous = static_cast<const TBarlineData&>(*GetAt(before));
    const int from = staveLeft + previous.rect.left, x = staveLeft + entry.rect.left;
    // A key or time change between a barline and a repeat start: the
    // barline already opens the measure the repeat starts.
    if (BarlineOpensRepeat(entry.kind) && FollowsSignatures(entry.stave, from, x))
        return before;
    // Two repeat signs with nothing between them on any stave of the system
    // are one measure boundary, and so are a barline and the repeat start
    // after it: only a change, which a worn page may lose, stands there.
    if ((!BarlineIsRepeat(previous.kind) && !BarlineOpensRepeat(entry.kind))
        || x - from >= kRepeatPairReach * info->spacing)
        return -1;
    // A stem found in a system barline's own columns (a piece of a thick
    // stroke in the gap between staves, split off on a specked page) is
    // part of that barline.
    const std::vector<int> system = SystemStaves(entry.stave);
    std::vector<CRect> barlines;
    for (const TBarlineGroup& group : m_groups)
        if (std::find(system.begin(), system.end(), group.topStave) != system.end())
            barlines.emplace_back(group.bounds.x, group.bounds.y, group.bounds.x + group.bounds.width,
                                  group.bounds.y + group.bounds.height);
    for (const int j : system)
        if (!SignaturesBetween(*m_pPage, j, from, x).empty() || StemOutsideSignatures(*m_pPage, j, from, x, barlines)
            || m_pPage->rests.AnyBetween(j, from, x))
            return -1;
    return before;
}

namespace {

// Line spacings a repeat sign's lines take at the line's end.
constexpr int kRepeatSignWidth = 2;

} // namespace

int CLocMgrBarline::FoldedAfter(int index, int staveLeft) const
{
    const int after = ExportedNeighbour(index, true);
    return after >= 0 && FoldTarget(after, staveLeft) == index ? after : -1;
}

int CLocMgrBarline::ExportReach(int index, int staveLeft, int lineEnd, int folded) const
{
    const TLocMgrData& entry = *GetAt(index);
    const TStaveInfo* info = m_pPage->GetStaveInfo(entry.stave);
    if (info == nullptr || folded < 0
        || info->rightX - (staveLeft + GetAt(folded)->rect.left) >= kRepeatSignWidth * info->spacing)
        return lineEnd;
    return std::max(lineEnd, info->rightX - (staveLeft + entry.rect.left) + info->spacing);
}

std::int32_t CLocMgrBarline::KindWithFolds(int index, int folded) const
{
    const auto& entry = static_cast<const TBarlineData&>(*GetAt(index));
    if (folded >= 0)
        return JoinedBarlineKind(entry.kind, static_cast<const TBarlineData&>(*GetAt(folded)).kind);
    return entry.kind;
}

void CLocMgrBarline::AddEntry(int stave, const CRect& rect, std::uint8_t noExport, int kind)
{
    int at = 0;
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i) {
        const TLocMgrData& entry = *m_entries[static_cast<std::size_t>(i)];
        if (entry.stave < stave || (entry.stave == stave && entry.rect.left < rect.left)) {
            at = i + 1;
            break;
        }
    }
    InsertAt(at, std::make_unique<TBarlineData>(stave, rect, noExport, kind));
}

void CLocMgrBarline::TakeBarLines(const TBarlineLists& barLines, int staveCount)
{
    if (!barLines.IsReady())
        return;
    for (int i = 0; i < std::min(staveCount, TBarlineLists::kSlots); ++i) {
        const TBarlineEntry* slot = barLines.Slot(i);
        const int count = std::clamp(barLines.Count(i), 0, TBarlineLists::kSlotEntries);
        // The entries before the first barline after the stave's start mark
        // the start: the pass driver has written the end of the clef, key and
        // time signature into their right x, so they are no strokes.
        for (int k = std::max<int>(1, slot[0].right); k < count; ++k)
            AddCandidate({slot[k].left, slot[k].top, slot[k].right - slot[k].left, slot[k].bottom - slot[k].top});
    }
}

void CLocMgrBarline::RemoveAll()
{
    CLocMgr::RemoveAll();
    m_foldedSigns.clear();
    m_candidates.clear();
    m_freeStrokes.clear();
    m_groups.clear();
}

void CLocMgrBarline::ExportEntry(int index, CPageResult* result, int cursor)
{
    const auto& entry = static_cast<const TBarlineData&>(*GetAt(index));
    if (entry.noExport)
        return;
    const TRecogStave* stave = result->GetRecogStave(cursor);
    if (stave == nullptr) {
        if (CBarlineChunk* barline = result->AddBarline(cursor, entry.rect.left, m_pPage->GetStaveHeight(entry.stave)))
            barline->SetParamRaw(barlineParamKind, entry.kind);
        return;
    }
    const int pageX = stave->left + entry.rect.left;
    // A barline right after the line's clef, key and time, with no note
    // before it, is the line's own start: it opens the first measure rather
    // than splitting off an empty one, and a repeat start joins what the
    // line's start barline already is.
    if (FollowsSignatures(entry.stave, stave->left, pageX)) {
        m_foldedSigns.push_back({entry.stave, pageX, 0});
        CBarlineChunk* barline = result->AddBarline(cursor, 0, LineEndReach(entry.stave, pageX));
        if (barline != nullptr && BarlineOpensRepeat(entry.kind))
            barline->SetParamRaw(barlineParamKind, BarlineWithStartRepeat(barline->GetKind()));
        return;
    }
    // A repeat sign that joins the barline before it goes there; that
    // barline takes both kinds, whichever of the two is exported first.
    const int target = FoldTarget(index, stave->left);
    const int at = target >= 0 ? target : index;
    const int x = GetAt(at)->rect.left;
    const int folded = FoldedAfter(at, stave->left);
    const int lineEnd = LineEndReach(entry.stave, stave->left + x);
    const int reach = ExportReach(at, stave->left, lineEnd, folded);
    if (target >= 0)
        m_foldedSigns.push_back({entry.stave, pageX, x, reach});
    // The system barline found there closes the line as this one does.
    if (reach > lineEnd)
        m_foldedSigns.push_back({entry.stave, stave->left + x, x, reach});
    if (CBarlineChunk* barline = result->AddBarline(cursor, x, reach))
        barline->SetParamRaw(barlineParamKind, KindWithFolds(at, folded));
}

int CLocMgrBarline::MaxOverlapArea(const TXYWHRect& r) const
{
    int largest = CLocMgr::MaxOverlapArea(r);
    for (const TBarlineGroup& group : m_groups)
        for (int k = 0; k < group.rectCount; ++k)
            largest = std::max(largest, IntersectionArea(group.rects[static_cast<std::size_t>(k)], r));
    return largest;
}

TBarlineGroup* CLocMgrBarline::FindGroupAt(const TXYWHRect& r)
{
    for (TBarlineGroup& group : m_groups)
        if (BarlineNearX(group.bounds, r))
            return &group;
    return nullptr;
}

void CLocMgrBarline::AddToGroup(TBarlineGroup& group, const TXYWHRect& r, int stave)
{
    if (group.rectCount >= TBarlineGroup::kMaxRects)
        return;
    group.rects[static_cast<std::size_t>(group.rectCount++)] = r;
    group.topStave = std::min(group.topStave, stave);
    group.bounds = BarlineUnion(group.bounds, r);
}

void CLocMgrBarline::RemoveGroupsOnArpeggios(const TStroke* strokes, int count)
{
    for (int s = 0; s < count; ++s) {
        const TStroke& stroke = strokes[s];
        for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
            const TXYWHRect& b = it->bounds;
            const bool rows = stroke.top < b.y ? b.y <= stroke.bottom : stroke.top < b.y + b.height;
            const bool columns = stroke.left < b.x ? b.x <= stroke.right : stroke.left < b.x + b.width;
            if (rows && columns) {
                m_groups.erase(it);
                break;
            }
        }
    }
}

void CLocMgrBarline::CompareArpeggios(const CLocArpeggioList& arpeggios)
{
    std::vector<TStroke> strokes;
    for (int i = 0; i < arpeggios.GetCount(); ++i) {
        const CRect& r = arpeggios.GetEntry(i).rect;
        strokes.push_back({static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                           static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom)});
    }
    RemoveGroupsOnArpeggios(strokes.data(), static_cast<int>(strokes.size()));
}

void CLocMgrBarline::Sort()
{
    std::vector<TXYWHRect> loose;
    int touched[CLocPage::kMaxStaves];
    for (const TXYWHRect& r : m_candidates) {
        if (m_pPage->FindStavesAt(r, touched) == 0) {
            loose.push_back(r);
            continue;
        }
        if (TBarlineGroup* group = FindGroupAt(r)) {
            AddToGroup(*group, r, touched[0]);
            continue;
        }
        TBarlineGroup group;
        group.rects[0] = r;
        group.rectCount = 1;
        group.topStave = std::min(touched[0], 9999);
        group.bounds = r;
        m_groups.push_back(group);
    }
    for (const TXYWHRect& r : loose) {
        for (TBarlineGroup& group : m_groups) {
            if (!BarlineNearX(group.bounds, r))
                continue;
            if (group.rectCount < TBarlineGroup::kMaxRects) {
                group.rects[static_cast<std::size_t>(group.rectCount++)] = r;
                group.bounds = BarlineUnion(group.bounds, r);
            }
            break;
        }
    }
    Validate();
    std::sort(m_groups.begin(), m_groups.end(),
              [](const TBarlineGroup& a, const TBarlineGroup& b) { return a.topStave < b.topStave; });
}

std::vector<std::pair<int, int>> CLocMgrBarline::FindGaps(const TBarlineGroup& group, int a, int b)
{
    std::vector<std::pair<int, int>> gaps;
    if (group.rectCount <= 0) {
        gaps.emplace_back(a, b);
        return gaps;
    }
    std::vector<TXYWHRect> sorted(group.rects.begin(), group.rects.begin() + group.rectCount);
    std::stable_sort(sorted.begin(), sorted.end(), [](const TXYWHRect& p, const TXYWHRect& q) { return p.y < q.y; });
    std::vector<TXYWHRect> merged{sorted.front()};
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        TXYWHRect& current = merged.back();
        if (sorted[i].y >= current.y + current.height)
            merged.push_back(sorted[i]);
        else
            current = BarlineUnion(current, sorted[i]);
    }
    const auto add = [&](int from, int to) {
        if (gaps.size() < 100)
            gaps.emplace_back(from, to);
    };
    if (a < merged.front().y)
        add(a, std::min(merged.front().y - 1, b));
    for (std::size_t i = 0; i + 1 < merged.size(); ++i) {
        const int e = merged[i].y + merged[i].height, d = merged[i + 1].y - 1;
        if (e <= d && ((e <= a && a <= d) || (e <= b && b <= d)))
            add(std::max(a, e), std::min(d, b));
    }
    const int end = merged.back().y + merged.back().height;
    if (b > end - 1)
        add(std::max(a, end), b);
    return gaps;
}

bool CLocMgrBarline::BridgesStave(const TBarlineGroup& group, int m, int cx) const
{
    const TStaveInfo* info = m_pPage->GetStaveInfo(m);
    if (info == nullptr)
        return false;
    TStaveLines lines;
    lines.x = cx;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, *info);
    const int top = lines.y[0];
    const int bottom = lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
    const int q = (info->spacing + 2) / 4;
    const int a = top + q, b = bottom - q;
    const auto gaps = FindGaps(group, a, b);
    if (gaps.empty())
        return true;
    if (gaps.size() != 1)
        return false;
    const auto [g0, g1] = gaps.front();
    const int length = g1 - g0;
    if (length >= b - a - length)
        return false;
    const CRleImage& image = m_pPage->GetImage();
    const std::int16_t* columns = image.ColumnData();
    if (columns == nullptr)
        return false;
    for (int j = cx - 3; j <= cx + 3; ++j) {
        if (j < 0 || j >= image.GetWidth() || g0 < 0 || g1 >= image.GetHeight())
            continue;
        const int black = CRleImage::CountRecordBlack(g0, g1 + 1, image.GetColumnRecord(j, columns));
        if (black * 1000 / (g1 + 1 - g0) > 900)
            return true;
    }
    return false;
}

void CLocMgrBarline::Validate()
{
    CPageResult* result = m_pPage->GetPageResult();
    // The page's systems as ranges of page-wide stave numbers.
    std::vector<std::pair<int, int>> systems;
    if (result != nullptr) {
        result->ClearCursor(0);
        int j = 0;
        while (result->MoveRecogSystem(0, CPageResult::kNext)) {
            const int count = result->GetSystemStaveCount(0);
            if (count > 0)
                systems.emplace_back(j, j + count - 1);
            j += count;
        }
        result->ClearCursor(0);
    }
    std::vector<TBarlineGroup> validated;
    int touched[CLocPage::kMaxStaves];
    for (const TBarlineGroup& group : m_groups) {
        const int n = m_pPage->FindStavesAt(group.bounds, touched);
        const auto isTouched = [&](int stave) { return std::find(touched, touched + n, stave) != touched + n; };
        const int cx = group.CentreX();
        for (const auto& [l, h] : systems) {
            bool all = true;
            for (int m = l; m <= h && all; ++m)
                all = isTouched(m);
            if (!all)
                continue;
            bool bridged = true;
            for (int m = l; m <= h && bridged; ++m)
                bridged = BridgesStave(group, m, cx);
            if (!bridged)
                continue;
            const TStaveInfo* first = m_pPage->GetStaveInfo(l);
            const TStaveInfo* last = m_pPage->GetStaveInfo(h);
            if (first == nullptr || last == nullptr)
                continue;
            TStaveLines upper, lower;
            upper.x = lower.x = cx;
            upper.lineCount = lower.lineCount = 5;
            GetStaveLinesAt(upper, *first);
            GetStaveLinesAt(lower, *last);
            TBarlineGroup out;
            out.bounds = {group.bounds.x, upper.y[0], group.bounds.width,
                          lower.y[static_cast<std::size_t>(std::clamp(lower.lineCount, 1, TStaveLines::kMaxLines) - 1)]
                              - upper.y[0] + 1};
            out.rects[0] = out.bounds;
            out.rectCount = 1;
            out.kind = 1;
            out.topStave = std::min(l, 9999);
            validated.push_back(out);
        }
    }
    m_groups = std::move(validated);
}

void CLocMgrBarline::ExportAll(CPageResult* result, int cursor)
{
    m_foldedSigns.clear();
    CLocMgr::ExportAll(result, cursor);
    result->ClearCursor(cursor);
    std::size_t next = 0;
    int j = 0;
    while (result->MoveRecogSystem(cursor, CPageResult::kNext)) {
        for (int k = 0; result->MoveStave(cursor, CPageResult::kNext); ++k, ++j) {
            while (next < m_groups.size() && m_groups[next].topStave == j) {
                const TBarlineGroup& group = m_groups[next++];
                if (k != 0)
                    continue;
                const TRecogStave* stave = result->GetRecogStave(cursor);
                int x = group.CentreX() - (stave != nullptr ? stave->left : 0);
                const TStaveInfo* info = m_pPage->GetStaveInfo(j);
                // The line's own start barline: its box reaches over the clef,
                // key and time signature the pass driver wrote into it, so its
                // centre can stand past the start and split off an empty
                // measure; its left edge is where it stands.
                if (stave != nullptr && info != nullptr && group.bounds.x - stave->left < info->spacing)
                    x = std::min(x, group.bounds.x - stave->left);
                // Near the line's end as the plain entries are: a closing
                // barline before a courtesy signature stays the closing one.
                // A group is the folded barline it stands at, or the one it
                // starts at: a repeat start after the line's signatures can
                // run into a wide group whose centre lies past it, and that
                // centre would split off an empty measure.
                int nearEnd = LineEndReach(j, group.CentreX());
                for (const TFoldedSign& folded : m_foldedSigns)
                    if (folded.stave == j && info != nullptr
                        && (std::abs(group.CentreX() - folded.pageX) <= info->spacing
                            || std::abs(group.bounds.x - folded.pageX) <= info->spacing / 2)) {
                        x = folded.x;
                        nearEnd = std::max(nearEnd, folded.reach);
                    }
                CBarlineChunk* barline = result->AddBarline(cursor, x, nearEnd);
                // A group is always plain: it confirms a barline, and must not
                // turn the repeat or final barline the stave checks gave the
                // same place back into a plain one.
                if (barline != nullptr && barline->GetKind() == barlineNone)
                    barline->SetParamRaw(barlineParamKind, group.kind);
            }
        }
    }
}

} // namespace jx
