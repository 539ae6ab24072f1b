/*
 * Turns the staves recognized on each page into a part of the score, with spacing, indents and
 * margins in score units. CreatePart() comes first, then for each page BeginPage(),
 * BuildSkeleton() and EndPage(). BuildSkeleton() cuts the page's stave list into systems, and
 * AddRecogSystem() records each one twice, as a column in m_systemStarts and as pixel boxes at the
 * same index of m_systems. DistributeStaffSpace() reads the two lists side by side to share out
 * the gaps, and EndPage() moves what it can of the indents and outer spaces into the page margins.
 */
#include "PageResult/PageResult.h"

#include "Job/RecogItem.h"
#include "Job/RecogOptions.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <climits>

namespace jx {

namespace {

// The box of a stave from its first and last measurement columns; a stave
// of fewer than four lines gets the height of a five-line one.
TRecogStave PageResultStaveOf(const TStaveInfo& info, int pageStave)
{
    const TStaveLines& first = info.columns[0];
    const TStaveLines& last = info.columns[static_cast<std::size_t>(std::max(0, info.columnCount - 1))];
    TRecogStave stave;
    int top = first.y[0];
    int bottom = first.y[static_cast<std::size_t>(std::max(0, first.lineCount - 1))];
    if (first.lineCount < 4) {
        const int grow = (5 - first.lineCount) * info.spacing / 2;
        top -= grow;
        bottom += grow;
    }
    stave.left = static_cast<std::int16_t>(first.x);
    stave.right = static_cast<std::int16_t>(last.x);
    stave.top = static_cast<std::int16_t>(top);
    stave.bottom = static_cast<std::int16_t>(bottom);
    stave.pageStave = pageStave;
    stave.lineCount = first.lineCount;
    stave.lineSpacing = info.spacing;
    return stave;
}

} // namespace

std::int32_t TRecogStave::YToPitch(int y) const
{
    // The centre of the box maps to 0x800400 and higher points get larger values. For five lines
    // between 100 and 180 the centre is 140 and a pixel is worth 2048 / 80 = 25.6, so y = 120
    // gives 0x800400 + 512.
    const int centre = (top + bottom) / 2;
    const int d = centre - y;
    // With one line the formula further down would scale by 0, so the line spacing serves as the
    // unit.
    if (lineCount <= 1)
        return (lineSpacing != 0 ? d * 512 / lineSpacing : 0) + 0x800400;
    const int height = bottom - top;
    if (height == 0)
        return 0x800400;
    const double perPixel = static_cast<double>(lineCount * 512 - 512) / height;
    return static_cast<std::int32_t>(perPixel * d) + 0x800400;
}

TRecogStave& TRecogSystem::AddRecogStave(const TRecogStave& stave)
{
    return InsertRecogStave(staves.size(), stave);
}

TRecogStave& TRecogSystem::InsertRecogStave(std::size_t position, const TRecogStave& stave)
{
    // Must come before the insertion: Widen() takes an empty list as the sign to copy the first
    // stave's box whole instead of merging it with the old bounds.
    Widen(stave);
    auto at = staves.insert(staves.begin() + static_cast<std::ptrdiff_t>(std::min(position, staves.size())), stave);
    at->owner = this;
    return *at;
}

void TRecogSystem::Widen(const TRecogStave& stave)
{
    if (staves.empty()) {
        left = stave.left;
        top = stave.top;
        right = stave.right;
        bottom = stave.bottom;
        return;
    }
    left = std::min(left, stave.left);
    top = std::min(top, stave.top);
    right = std::max(right, stave.right);
    bottom = std::max(bottom, stave.bottom);
}

CPageResult::CPageResult(CScore& score, void* context)
    : m_score(score), m_pTransaction(std::make_unique<CEditTransaction>(nullptr, nullptr, &m_nIdCounter)),
      m_pContext(context)
{
    m_pTransaction->Begin(0);
}

CPageResult::~CPageResult() { m_pTransaction->End(); }

std::int32_t CPageResult::ToScore(int pixels) const
{
    // Without a known resolution 300 is assumed. The product is formed in long long so that it
    // does not overflow 32 bits before the division; 300 pixels at 300 give exactly
    // kScoreUnitsPerInch.
    const int r = m_nResolution > 0 ? m_nResolution : 300;
    return static_cast<std::int32_t>(static_cast<long long>(pixels) * kScoreUnitsPerInch / r);
}

void CPageResult::CreatePart()
{
    auto part = std::make_unique<CPart>(NextId());
    // Declarators are evaluated in order, which fixes the order of the ids; as arguments of the
    // call below they would be drawn in an unspecified order.
    const ScoreId staff = NextId(), system = NextId(), measure = NextId(), start = NextId(), end = NextId();
    part->CreateWithIds(&m_score, staff, system, measure, start, end);
    part->GetSystemManager()->SetIdCounter(&m_nIdCounter);
    part->PageFormats().SetMode(0);
    m_pPart = &m_score.AddPart(std::move(part));
    // BeginPage() adds one before using the index, so the first page gets 0.
    m_nPageIndex = -1;
}

void CPageResult::BeginPage(const TRecogPageInfo* record, int page, const CPageFormat& format, int resolution)
{
    m_systemStarts.clear();
    m_nextPageKeys.clear();
    m_lastLineStaves = 0;
    m_firstLineStaves = 0;
    m_lineEndSpans.clear();
    m_dynamics.clear();
    m_hairpins.clear();
    ++m_nPageIndex;
    m_systems.clear();
    m_cursors = {};
    m_contentStarts.clear();
    m_pLastStem = nullptr;
    // The item's name is the whole path; the record's copy is cut short.
    if (record != nullptr && m_pPart != nullptr)
        m_score.SetPageImage(static_cast<std::size_t>(m_score.IndexOfPart(m_pPart)), m_nPageIndex,
                             record->item != nullptr ? record->item->m_strFileName.ToStdString()
                                                     : std::string(record->fileName),
                             page);
    m_pageFormat = format;
    m_nResolution = resolution;
}

void CPageResult::BuildSkeleton(const TStaveList& staves)
{
    if (m_pPart == nullptr)
        return;
    // AddRecogSystem() returns the index after the system it took, at least a + 1 even when no
    // column could be made, so the loop ends.
    for (int a = 0; a < staves.count;)
        a = AddRecogSystem(staves, a);
    m_pPart->GetSystemManager()->Renumber();
    DistributeStaffSpace();
}

void CPageResult::AddStaffWithMeasures(std::size_t index, int ossiaKind, bool zeroSpaces)
{
    CSystemManager& manager = *m_pPart->GetSystemManager();
    CStaff* staff = manager.InsertStaff(NextId(), ossiaKind, index);
    // The new staff gets a measure in each system the part already has, those of earlier pages
    // included.
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
        CMeasure* measure = manager.GetSystem(k)->AttachMeasure(std::make_unique<CMeasure>(NextId()), *staff);
        if (measure != nullptr && zeroSpaces) {
            measure->SetParamDirect(measureParamSpaceAbove, 0);
            measure->SetParamDirect(measureParamSpaceBelow, 0);
        }
    }
}

int CPageResult::AddRecogSystem(const TStaveList& staves, int a)
{
    const auto info = [&](int i) -> const TStaveInfo& { return staves.staves[static_cast<std::size_t>(i)]; };
    const auto width = [&](const TStaveInfo& stave) {
        return ToScore(stave.columns[static_cast<std::size_t>(std::max(0, stave.columnCount - 1))].x)
               - ToScore(stave.columns[0].x);
    };
    // 1. The staves of the system: joined to the one below by bit 4.
    int b = 1;
    // With join bits 4, 4, 0 from stave a on, b becomes 3.
    while (a + b < staves.count && (info(a + b - 1).joinFlags & 4))
        ++b;
    // The width of the last joined stave, or of the first without one.
    std::int32_t w = width(info(a));
    // In a system with bits 4, 4, 0 the third stave lacks the bit, so w is the width of the
    // second.
    for (int i = a; i < a + b; ++i)
        if (info(i).joinFlags & 4)
            w = width(info(i));

    // 2. Enough regular staves, new ones where new parts go.
    CSystemManager& manager = *m_pPart->GetSystemManager();
    const bool atBottom = NewPartsAtBottom();
    while (manager.GetRegularStaffCount() < b)
        AddStaffWithMeasures(atBottom ? manager.GetStaffCount() : 0, 0, true);

    // 3. The system's first column: the part's first one for the page's
    // first system, else a new one at the end.
    CSystem* column = nullptr;
    if (a == 0 && manager.GetSystemCount() == 1) {
        column = manager.GetSystem(0);
    } else {
        const ScoreId barline = NextId();
        const ScoreId id = NextId();
        column = manager.InsertSystem(id, barline, manager.GetSystemCount(), false);
        // Neither m_systemStarts nor m_systems has been added to yet, so leaving here keeps the
        // two lists in step.
        if (column == nullptr)
            return a + b;
        for (std::size_t s = 0; s < manager.GetStaffCount(); ++s)
            column->AttachMeasure(std::make_unique<CMeasure>(NextId()), *manager.GetStaff(static_cast<int>(s)));
    }

    // 4. and 5. The column and the system's records.
    m_systemStarts.push_back(column);
    if (m_systemStarts.size() == 1)
        m_firstLineStaves = static_cast<std::size_t>(b);
    // Has to come before step 8, which reads IsShown() to pair measures with records.
    MarkUsedMeasures(*column, b);
    column->SetWidth(w);
    auto system = std::make_unique<TRecogSystem>();
    int leftmost = INT_MAX;
    for (int i = a; i < a + b; ++i) {
        const TRecogStave& stave = system->AddRecogStave(PageResultStaveOf(info(i), i));
        leftmost = std::min<int>(leftmost, stave.left);
    }

    // 6. Statistics.
    CountSystemStatistics(b);

    // 7. Indents.
    const std::int32_t indent = ToScore(leftmost);
    column->SetParam(systemParamLeftIndent, indent);
    // Both indents, the width and one unit make up the page width: 10000 with indent 500 and w
    // 9000 leaves 499.
    column->SetParam(systemParamRightIndent, m_pageFormat.m_nWidth - indent - w - 1);

    // 8. Every regular measure of the column from the record that carries
    // it; an unused measure takes the current record without using it up.
    std::size_t record = 0;
    for (std::size_t s = 0; s < column->GetSlotCount(); ++s) {
        CMeasure* measure = column->GetMeasure(s);
        if (measure == nullptr || measure->GetStaff() == nullptr || measure->GetStaff()->GetOssiaKind() != 0)
            continue;
        // Hidden measures before the first shown one read record 0, those after the last shown one
        // the last record; the min keeps the index valid once the records are used up.
        const int index = system->staves[std::min(record, system->staves.size() - 1)].pageStave;
        const TStaveInfo& stave = info(index);
        CStaff& staff = *measure->GetStaff();
        std::uint32_t flags = staff.GetBracketing();
        // Bits that a case does not name keep the staff's earlier value: with 4, bit 4 is cleared
        // and bit 2 stays as it was.
        switch (stave.endJoinFlags & 12) {
        case 4: flags &= ~4u; break;
        case 8: flags &= ~2u; break;
        case 12: flags &= ~6u; break;
        default: flags |= 6u; break;
        }
        // Bits are set here and not cleared, on top of the staff's present flags. For a bracket,
        // join 4 adds 0x30, join 12 adds 0x10 and join 8 adds 0x50: first, inner and last stave of
        // the group.
        const auto group = [&](int join, std::uint32_t in, std::uint32_t first, std::uint32_t last) {
            if (join & 12)
                flags |= in;
            if ((join & 12) == 4)
                flags |= first;
            if ((join & 12) == 8)
                flags |= last;
        };
        group(stave.bracketJoinFlags, 0x10, 0x20, 0x40);
        group(stave.braceJoinFlags, 0x100, 0x200, 0x400);
        staff.SetBracketingDirect(flags);

        const TStaveLines& first = stave.columns[0];
        const TStaveLines& last = stave.columns[static_cast<std::size_t>(std::max(0, stave.columnCount - 1))];
        const int n = first.lineCount;
        const int topY = first.y[0];
        const int bottomY = first.y[static_cast<std::size_t>(std::max(0, n - 1))];
        measure->SetImageArea(CImageArea(CRect(first.x, topY, last.x, bottomY), m_nPageIndex));
        const int h = bottomY - topY;
        // With one line or none h is 0, as both ends read y[0]; a single line therefore takes the
        // stave's own spacing. Five lines over 81 pixels give 81 / 4 = 20 before conversion.
        const std::int32_t spacing = n > 1 ? ToScore(h / (n - 1)) : n == 1 ? ToScore(stave.spacing) : ToScore(h);
        measure->SetParamDirect(measureParamLineSpacing, spacing);
        int lines = n;
        if (lines == 0) {
            const CSystem* previous = column->GetPreviousSystem();
            const CMeasure* before = previous ? previous->GetMeasure(s) : nullptr;
            lines = before ? before->GetParam(measureParamLineCount) : 5;
        }
        measure->SetStaffLineCount(lines);
        if (measure->IsShown())
            ++record;
    }
    // Records are held by pointer, so the owner noted in each stave stays valid when this list
    // grows.
    m_systems.push_back(std::move(system));
    return a + b;
}

void CPageResult::MarkUsedMeasures(CSystem& column, int count)
{
    std::vector<CMeasure*> regular;
    for (std::size_t s = 0; s < column.GetSlotCount(); ++s) {
        CMeasure* measure = column.GetMeasure(s);
        if (measure == nullptr)
            continue;
        const bool ossia = measure->GetStaff() != nullptr && measure->GetStaff()->GetOssiaKind() != 0;
        measure->SetShown(false);
        if (!ossia)
            regular.push_back(measure);
    }
    // New staves come in at the far end, so the recognized ones take the
    // near end.
    const int total = static_cast<int>(regular.size());
    const bool fromTop = NewPartsAtBottom();
    // With four regular measures and count 2, measures 0 and 1 are shown when new parts go to the
    // bottom, otherwise 2 and 3. Ossia measures stay hidden.
    for (int i = 0; i < total; ++i)
        if (fromTop ? i < count : i >= total - count)
            regular[static_cast<std::size_t>(i)]->SetShown(true);
}

CMeasure* CPageResult::UsedMeasure(const CSystem& column, int k)
{
    for (std::size_t s = 0; s < column.GetSlotCount(); ++s) {
        CMeasure* measure = column.GetMeasure(s);
        // k counts down on shown measures only, since && stops before k-- on the others; k = 0
        // asks for the first shown one.
        if (measure != nullptr && measure->IsShown() && k-- == 0)
            return measure;
    }
    return nullptr;
}

void CPageResult::DistributeStaffSpace()
{
    const TRecogStave* previous = nullptr;
    CMeasure* previousMeasure = nullptr;
    CSystem* previousColumn = nullptr;
    for (std::size_t k = 0; k < m_systems.size() && k < m_systemStarts.size(); ++k) {
        CSystem& column = *m_systemStarts[k];
        const TRecogSystem& system = *m_systems[k];
        for (std::size_t i = 0; i < system.staves.size(); ++i) {
            const TRecogStave& stave = system.staves[i];
            CMeasure* measure = UsedMeasure(column, static_cast<int>(i));
            // previous carries over from one system to the next, so the gap between two systems is
            // shared out like a gap within one. The page's first stave is measured from row 0.
            const int gap = stave.top - (previous ? previous->bottom : 0);
            std::int32_t d = ToScore(gap);
            // Overlapping staves leave no space to share: the negative distance goes to the
            // column's top offset and the space becomes 0. The test against previousColumn keeps a
            // later stave of the same column from clearing that offset.
            if (d < 0) {
                column.SetParam(systemParamTopOffset, d);
                d = 0;
            } else if (&column != previousColumn) {
                column.SetParam(systemParamTopOffset, 0);
            }
            if (previous != nullptr) {
                // Half goes below the upper stave and half above this one. The page's first stave
                // has no upper one and keeps the whole distance.
                d /= 2;
                if (previousMeasure != nullptr)
                    previousMeasure->SetParamDirect(measureParamSpaceBelow, d);
            }
            if (measure != nullptr)
                measure->SetParamDirect(measureParamSpaceAbove, d);
            previous = &stave;
            previousMeasure = measure;
            previousColumn = &column;
        }
    }
    if (previous != nullptr && previousMeasure != nullptr)
        previousMeasure->SetParamDirect(measureParamSpaceBelow, m_pageFormat.m_nHeight - ToScore(previous->bottom));
}

void CPageResult::EndPage()
{
    JoinLineTies();
    m_lineEndSpans.clear();
    m_dynamics.clear();
    m_hairpins.clear();
    m_systems.clear();
    m_cursors = {};
    m_contentStarts.clear();
    m_pLastStem = nullptr;
    if (m_pPart == nullptr)
        return;
    if (!m_systemStarts.empty()) {
        // The smallest indents become the margins and are then taken off each column, so no system
        // moves: left indents 500 and 700 become margin 500 with indents 0 and 200. This loop must
        // see all columns before the next one changes them.
        std::int32_t left = INT_MAX, right = INT_MAX;
        for (const CSystem* column : m_systemStarts) {
            left = std::min(left, column->GetParam(systemParamLeftIndent));
            right = std::min(right, column->GetParam(systemParamRightIndent));
        }
        m_pageFormat.m_nLeftMargin = left;
        m_pageFormat.m_nRightMargin = right;
        for (CSystem* column : m_systemStarts) {
            column->SetParam(systemParamLeftIndent, column->GetParam(systemParamLeftIndent) - left);
            column->SetParam(systemParamLabelPosition, 2286 - left);
            column->SetParam(systemParamRightIndent, column->GetParam(systemParamRightIndent) - right);
        }
        if (CMeasure* first = UsedMeasure(*m_systemStarts.front(), 0)) {
            const std::int32_t above = first->GetParam(measureParamSpaceAbove);
            // At most 6858 goes to the margin and the rest stays with the stave: 8000 splits into
            // 6858 and 1142.
            m_pageFormat.m_nTopMargin = std::min(above, 6858);
            first->SetParamDirect(measureParamSpaceAbove, above - m_pageFormat.m_nTopMargin);
        }
        const CSystem& lastColumn = *m_systemStarts.back();
        CMeasure* last = nullptr;
        for (int k = 0; CMeasure* used = UsedMeasure(lastColumn, k); ++k)
            last = used;
        if (last != nullptr) {
            const std::int32_t s4 = 4 * last->GetParam(measureParamLineSpacing);
            const std::int32_t below = last->GetParam(measureParamSpaceBelow);
            // Four line spacings stay below the last stave before the margin gets anything. With
            // s4 = 2000, a space of 10000 gives margin 6858 and leaves 3142, 5000 gives 3000 and
            // leaves 2000, and 1500 gives 0.
            m_pageFormat.m_nBottomMargin = std::max(0, std::min(below, s4 + 6858) - s4);
            last->SetParamDirect(measureParamSpaceBelow, below - m_pageFormat.m_nBottomMargin);
        }
    }
    m_pPart->PageFormats().AddRecognizedPage(m_pageFormat);
    // Raised last, as CountSystemStatistics() takes pages + 1 for the page in progress.
    ++m_statistics.pages;
}

void CPageResult::CountSystemStatistics(int staves)
{
    ++m_statistics.systems;
    const int page = m_statistics.pages + 1;
    // A new extreme restarts its count at 1 and notes the page; an equal system just raises the
    // count, so the page stays the one where that size first came up.
    if (staves < m_statistics.smallest) {
        m_statistics.smallest = staves;
        m_statistics.smallestCount = 1;
        m_statistics.smallestPage = page;
    } else if (staves == m_statistics.smallest) {
        ++m_statistics.smallestCount;
    }
    if (staves > m_statistics.largest) {
        m_statistics.largest = staves;
        m_statistics.largestCount = 1;
        m_statistics.largestPage = page;
    } else if (staves == m_statistics.largest) {
        ++m_statistics.largestCount;
    }
}

} // namespace jx
