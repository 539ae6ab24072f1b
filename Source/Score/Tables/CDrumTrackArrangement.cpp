/*
 * Edits, walks and stores a list of measure ranges, each holding a drum pattern or silence. An
 * edit changes the list roughly, often leaving overlaps, and then calls Normalize, which trims and
 * joins the ranges in repeated passes and lets FillGaps put silence into the holes. The selection
 * and the walk cursor are plain positions in the list, so an edit may leave them on a different
 * range. Pointers handed out by GetSelected, GetNextRange and NextRange point into the list and
 * must not be kept across an edit.
 */
#include "Tables/CDrumTrackArrangement.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

#include <algorithm>

namespace jx {

namespace {

constexpr std::uint16_t kFirstSingleNameVersion = 292;
constexpr std::uint16_t kLastSingleNameVersion = 295;
// The dialog's bound for a range that may run to the end of the score.
constexpr std::int32_t kLastEditableMeasure = 998;

// Takes 64-bit measures because FillGaps computes its bounds in that width. The name stays empty,
// which is what marks the range as silent.
CDrumData SilentRange(std::int64_t first, std::int64_t last)
{
    CDrumData range;
    range.SetFirstMeasure(static_cast<std::int32_t>(first));
    range.SetLastMeasure(static_cast<std::int32_t>(last));
    return range;
}

} // namespace

bool CDrumTrackArrangement::operator==(const CDrumTrackArrangement& other) const
{
    const auto named = [](const CDrumTrackArrangement& track) {
        std::vector<const CDrumData*> ranges;
        for (const CDrumData& range : track.m_ranges)
            if (!range.IsSilent())
                ranges.push_back(&range);
        return ranges;
    };
    const std::vector<const CDrumData*> mine = named(*this);
    const std::vector<const CDrumData*> theirs = named(other);
    // The form with both end iterators also compares the number of ranges, so a track that merely
    // begins like the other is not equal to it.
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                      [](const CDrumData* a, const CDrumData* b) { return *a == *b; });
}

std::size_t CDrumTrackArrangement::GetNamedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_ranges.begin(), m_ranges.end(), [](const CDrumData& range) { return !range.IsSilent(); }));
}

void CDrumTrackArrangement::SortByFirstMeasure()
{
    // Stability decides which range wins when two start at the same measure: a newly appended one
    // stays behind the older, and NormalizePass then trims the older to nothing.
    std::stable_sort(m_ranges.begin(), m_ranges.end(), [](const CDrumData& a, const CDrumData& b) {
        return a.GetFirstMeasure() < b.GetFirstMeasure();
    });
}

// ---- Edits --------------------------------------------------------------------------------

void CDrumTrackArrangement::InsertPattern(const CString& name, std::int32_t measure)
{
    CDrumData range;
    range.SetName(name);
    range.Load(true);
    // Set after Load, so these measures stand whatever loading leaves in the range. The open end
    // is provisional: Normalize cuts it back to the next range's start.
    range.SetFirstMeasure(measure);
    range.SetLastMeasure(CDrumData::kOpenEnd);
    m_ranges.push_back(std::move(range));
    SortByFirstMeasure();
    // An inserted silence has to survive the first pass, or it would be dropped before it could
    // cut the range it was put into. For a named pattern the old silences go first, so it runs on
    // over them to the next named range.
    Normalize(!name.IsEmpty());
}

bool CDrumTrackArrangement::NormalizePass(bool removeSilent)
{
    bool changed = false;
    if (removeSilent)
        std::erase_if(m_ranges, [](const CDrumData& range) { return range.IsSilent(); });
    // Compares neighbours only and so relies on the list being sorted. With A over 0 to the end
    // and B inserted at 4, A is cut to 0-3.
    for (std::size_t i = 0; i + 1 < m_ranges.size(); ++i) {
        CDrumData& r = m_ranges[i];
        CDrumData& s = m_ranges[i + 1];
        // Unsigned, so that the open end and a negative end compare as the
        // largest numbers. Only a real change counts: a pass that sets what
        // is already there must not run the loop again.
        if (static_cast<std::uint32_t>(r.GetLastMeasure()) >= static_cast<std::uint32_t>(s.GetFirstMeasure()) &&
            r.GetLastMeasure() != s.GetFirstMeasure() - 1) {
            r.SetLastMeasure(s.GetFirstMeasure() - 1);
            changed = true;
        }
        // Widened to 64 bits because adding 1 to the open end would overflow 32 bits.
        if (r.GetName() == s.GetName() && std::int64_t{r.GetLastMeasure()} + 1 == s.GetFirstMeasure()) {
            // The later range takes over the start of the earlier, so a run of three or more equal
            // neighbours collapses in one pass. The earlier becomes empty, for example 0 to -1,
            // and is erased after the loop; erasing it here would upset the indices and references
            // in use.
            s.SetFirstMeasure(r.GetFirstMeasure());
            r.SetLastMeasure(r.GetFirstMeasure() - 1);
            changed = true;
        }
    }
    std::erase_if(m_ranges, [](const CDrumData& range) { return range.GetFirstMeasure() > range.GetLastMeasure(); });
    return changed;
}

void CDrumTrackArrangement::Normalize(bool removeSilent)
{
    // The caller's flag governs the first pass alone. Once something has changed, silences are
    // dropped as well, since FillGaps rebuilds them in their final extent. When nothing changed,
    // the existing silences stay as they are.
    if (NormalizePass(removeSilent))
        while (NormalizePass(true)) {
        }
    FillGaps();
}

bool CDrumTrackArrangement::FillGaps()
{
    // Collected apart, because inserting into the list during the loop would shift the neighbours
    // being compared.
    std::vector<CDrumData> added;
    if (m_ranges.empty()) {
        added.push_back(SilentRange(0, CDrumData::kOpenEnd));
    } else {
        if (m_ranges.front().GetFirstMeasure() > 0)
            added.push_back(SilentRange(0, std::int64_t{m_ranges.front().GetFirstMeasure()} - 1));
        for (std::size_t i = 0; i + 1 < m_ranges.size(); ++i) {
            const std::int64_t from = std::int64_t{m_ranges[i].GetLastMeasure()} + 1;
            const std::int64_t to = std::int64_t{m_ranges[i + 1].GetFirstMeasure()} - 1;
            if (from <= to)
                added.push_back(SilentRange(from, to));
        }
        // Guarantees that the last range runs to the open end. Read relies on this when it
        // shortens the last range.
        if (!m_ranges.back().IsOpenEnded())
            added.push_back(SilentRange(std::int64_t{m_ranges.back().GetLastMeasure()} + 1, CDrumData::kOpenEnd));
    }
    if (added.empty())
        return false;
    m_ranges.insert(m_ranges.end(), added.begin(), added.end());
    SortByFirstMeasure();
    return true;
}

void CDrumTrackArrangement::ClearAll()
{
    m_ranges.clear();
    Normalize(true);
}

void CDrumTrackArrangement::SilenceSelected()
{
    CDrumData* selected = GetSelected();
    if (!selected)
        return;
    // Taking away the final silence lets the pattern before it run on.
    if (selected->IsSilent() && selected->IsOpenEnded() && m_nSelected > 0)
        m_ranges[static_cast<std::size_t>(m_nSelected - 1)].SetLastMeasure(CDrumData::kOpenEnd);
    // Clear keeps the measures but empties the name, so Normalize drops the range and FillGaps
    // covers the hole, joined with any silence beside it.
    selected->Clear();
    Normalize(true);
}

bool CDrumTrackArrangement::SwapWithNext()
{
    if (m_nSelected < 0 || IsLastOrNoneSelected())
        return false;
    CDrumData& a = m_ranges[static_cast<std::size_t>(m_nSelected)];
    CDrumData& b = m_ranges[static_cast<std::size_t>(m_nSelected + 1)];
    const std::int32_t first = a.GetFirstMeasure();
    const std::int32_t last = a.GetLastMeasure();
    // The measures are exchanged, not the lengths laid end to end: A over 0-3 and B over 4-5
    // become B over 0-3 and A over 4-5.
    a.SetFirstMeasure(b.GetFirstMeasure());
    a.SetLastMeasure(b.GetLastMeasure());
    b.SetFirstMeasure(first);
    b.SetLastMeasure(last);
    SortByFirstMeasure();
    // Silences are kept in the first pass, so a pattern can trade places with a silent neighbour.
    Normalize(false);
    return true;
}

bool CDrumTrackArrangement::SwapWithPrevious()
{
    if (m_nSelected <= 0 || static_cast<std::size_t>(m_nSelected) >= m_ranges.size())
        return false;
    // Swapping with the previous range is the same exchange seen from that range, so the selection
    // steps back for the call and is then restored to its old position.
    --m_nSelected;
    const bool swapped = SwapWithNext();
    ++m_nSelected;
    return swapped;
}

// ---- Selection ------------------------------------------------------------------------------

void CDrumTrackArrangement::Select(int index)
{
    if (index < 0 || m_ranges.empty()) {
        m_nSelected = -1;
        return;
    }
    m_nSelected = std::min(index, static_cast<int>(m_ranges.size()) - 1);
}

CDrumData* CDrumTrackArrangement::GetSelected()
{
    // The upper bound is checked too, because an edit can shorten the list without adjusting the
    // selection.
    return m_nSelected >= 0 && static_cast<std::size_t>(m_nSelected) < m_ranges.size()
               ? &m_ranges[static_cast<std::size_t>(m_nSelected)]
               : nullptr;
}

bool CDrumTrackArrangement::IsLastOrNoneSelected() const
{
    return m_nSelected < 0 || static_cast<std::size_t>(m_nSelected) + 1 >= m_ranges.size();
}

CDrumData* CDrumTrackArrangement::GetNextRange()
{
    return IsLastOrNoneSelected() ? nullptr : &m_ranges[static_cast<std::size_t>(m_nSelected + 1)];
}

std::int32_t CDrumTrackArrangement::MaxLastMeasure() const
{
    if (m_nSelected < 0 || static_cast<std::size_t>(m_nSelected) >= m_ranges.size())
        return kLastEditableMeasure;
    const CDrumData& selected = m_ranges[static_cast<std::size_t>(m_nSelected)];
    if (selected.IsOpenEnded())
        return kLastEditableMeasure;
    for (std::size_t j = static_cast<std::size_t>(m_nSelected) + 1; j < m_ranges.size(); ++j) {
        if (m_ranges[j].IsOpenEnded())
            return kLastEditableMeasure;
        // Leaves the next named range at least its last measure: if that range covers 4-7, the
        // selected one may extend to 6. Closed silences in between are passed over, as they may be
        // swallowed.
        if (!m_ranges[j].IsSilent())
            return m_ranges[j].GetLastMeasure() - 1;
    }
    return selected.GetLastMeasure();
}

std::int32_t CDrumTrackArrangement::MinFirstMeasure() const
{
    if (m_nSelected <= 1)
        return 0;
    // The mirror of MaxLastMeasure: a named range before the selection keeps its first measure, so
    // one starting at 4 gives the bound 5. The min keeps an outdated selection inside the list.
    for (int j = std::min(m_nSelected, static_cast<int>(m_ranges.size())) - 1; j >= 1; --j)
        if (!m_ranges[static_cast<std::size_t>(j)].IsSilent())
            return m_ranges[static_cast<std::size_t>(j)].GetFirstMeasure() + 1;
    return 0;
}

// ---- Walk -------------------------------------------------------------------------------------

bool CDrumTrackArrangement::SeekMeasure(std::int32_t measure)
{
    // Leaves the cursor on the range found, so the next call of NextRange returns that range
    // first.
    m_nCursor = 0;
    while (m_nCursor < m_ranges.size() &&
           !(m_ranges[m_nCursor].GetFirstMeasure() <= measure && measure <= m_ranges[m_nCursor].GetLastMeasure()))
        ++m_nCursor;
    return m_nCursor < m_ranges.size();
}

CDrumData* CDrumTrackArrangement::NextRange()
{
    return m_nCursor < m_ranges.size() ? &m_ranges[m_nCursor++] : nullptr;
}

bool CDrumTrackArrangement::HasAnyEvents()
{
    for (CDrumData& range : m_ranges) {
        // Events are loaded on demand here. A pattern that yields none is tried again at the next
        // call.
        if (!range.IsSilent() && !range.HasEvents())
            range.Load(true);
        if (range.HasEvents())
            return true;
    }
    return false;
}

// ---- Score stream -------------------------------------------------------------------------

void CDrumTrackArrangement::Read(CLnfReader& reader)
{
    m_ranges.clear();
    m_nCursor = 0;
    m_nSelected = -1;
    // Turns the empty list into one silence over the whole score, so that m_ranges.back() below
    // has a range to refer to, even when the stream holds no pattern.
    Normalize(true);
    const std::uint16_t version = reader.GetVersion();
    if (version > kLastSingleNameVersion) {
        const int count = reader.ReadU16();
        for (int i = 0; i < count; ++i) {
            const std::int32_t first = reader.ReadI32();
            const std::int32_t last = reader.ReadI32();
            CString name;
            reader.ReadString(name, kLnfEncodingUtf8);
            // A range before the score or ending before it starts is damage.
            if (first < 0 || last < first)
                continue;
            CDrumData range;
            range.SetName(name);
            range.Load(true);
            range.SetFirstMeasure(first);
            range.SetLastMeasure(last);
            m_ranges.back().SetLastMeasure(first - 1);
            m_ranges.push_back(std::move(range));
            SortByFirstMeasure();
            Normalize(!name.IsEmpty());
        }
    } else if (version >= kFirstSingleNameVersion) {
        // These files hold one pattern for the whole score.
        CString name;
        reader.ReadString(name, kLnfEncodingUtf8);
        // The list holds just the silence starting at 0, so the pattern begins at measure 1 and a
        // silence over measure 0 remains.
        if (!name.IsEmpty())
            InsertPattern(name, m_ranges.back().GetFirstMeasure() + 1);
    }
}

void CDrumTrackArrangement::Write(CLnfWriter& writer) const
{
    // Must equal the number of entries written below, as Read depends on it; both leave out the
    // silent ranges. An open end is written as its plain 32-bit value and is open again after
    // reading.
    writer.WriteU16(static_cast<std::uint16_t>(GetNamedCount()));
    for (const CDrumData& range : m_ranges) {
        if (range.IsSilent())
            continue;
        writer.WriteI32(range.GetFirstMeasure());
        writer.WriteI32(range.GetLastMeasure());
        writer.WriteString(range.GetName(), kLnfEncodingUtf8);
    }
}

} // namespace jx
