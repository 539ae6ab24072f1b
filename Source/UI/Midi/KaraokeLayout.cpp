/*
 * Turns a track's lyrics into a row of placed syllables and finds the x that belongs to a play
 * time. BuildKaraokeLine() walks the measure columns, measures each text and sets the syllables
 * end to end; AlignKaraokeLines() then moves the built lines onto one shared map from tick to x;
 * KaraokeXAtTick() interpolates between the resulting starts. A line that is built again loses its
 * alignment, so aligning has to follow building. Between calls, state lives only in the
 * KaraokeLine objects.
 */
#include "KaraokeLayout.h"

#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "MidiMeasureLyrics.h"
#include "Skeleton/CSystemSequence.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace jx {

namespace {

// One measure column as the line walks it.
struct KaraokeColumn {
    // Null for a play order entry that is no CMidiSystem; such a column has length 0 but still
    // gets a placeholder gap on the line.
    const CMidiSystem* system = nullptr;
    std::int64_t time = 0;
    int pass = 0;
    std::int64_t length = 0;
};

// In play order the times are the running sum of the lengths, so a repeated column appears once
// per playing: two columns of 1920 ticks played A, A, B start at 0, 1920 and 3840. Without a play
// order each column keeps its own start and pass 0.
std::vector<KaraokeColumn> ColumnsOf(const CMidiPart& part, const CSystemSequence* playOrder)
{
    std::vector<KaraokeColumn> columns;
    if (playOrder != nullptr) {
        std::int64_t time = 0;
        for (std::size_t k = 0; k < playOrder->GetCount(); ++k) {
            const auto* system = dynamic_cast<const CMidiSystem*>(playOrder->GetMidiSystem(static_cast<int>(k)));
            const std::int64_t length = system != nullptr ? system->GetLength() : 0;
            columns.push_back({system, time, playOrder->GetAt(k).pass, length});
            time += length;
        }
        return columns;
    }
    for (const CMidiSystem* system = part.GetFirstSystem(); system != nullptr; system = system->GetNext())
        columns.push_back({system, system->GetStart(), 0, system->GetLength()});
    return columns;
}

// The track's measure in the column, or the nearest earlier one without a
// measure-repeat mark; null when there is none.
const CMidiMeasure* LyricMeasure(const CMidiSystem* column, const CMidiTrack& track)
{
    const CMidiMeasure* measure = column != nullptr ? column->GetTrackMeasure(track) : nullptr;
    // Several repeat marks in a row lead back to the same written measure.
    while (measure != nullptr && measure->IsRepeatPrevious())
        measure = measure->GetPrev();
    return measure;
}

char ContinuationOf(std::int32_t separator)
{
    return separator == '-' || separator == '_' ? static_cast<char>(separator) : ' ';
}

// The x of the greatest tick at or before t; 0 when there is none.
int XAtOrBefore(const std::map<std::int64_t, int>& axis, std::int64_t t)
{
    // upper_bound() finds the first later tick, so the entry before it is the wanted one: with 0
    // at x 0 and 480 at x 60, tick 479 gives 0 and tick 480 gives 60.
    auto it = axis.upper_bound(t);
    return it == axis.begin() ? 0 : std::prev(it)->second;
}

// Enters tick t at x (raised to the x of any earlier tick), moving every
// later entry right by as much as x passes the first of them.
int PlaceOnAxis(std::map<std::int64_t, int>& axis, std::int64_t t, int x)
{
    // An entry already at t counts here too, so it is never lowered and x never falls as the ticks
    // rise.
    x = std::max(x, XAtOrBefore(axis, t));
    auto after = axis.lower_bound(t);
    // Example: with 480 at x 50 and 960 at x 100, placing 480 at 70 moves both by 20, to 70 and
    // 120. When no entry lies at or after t, the value has no effect, as the loop has nothing to
    // move.
    const int following = after != axis.end() ? after->second : (axis.empty() ? 0 : axis.rbegin()->second);
    if (x > following)
        for (auto it = after; it != axis.end(); ++it)
            it->second += x - following;
    axis[t] = x;
    return x;
}

} // namespace

CString KaraokeDisplayText(const KaraokeSyllable& syllable, bool showDashes)
{
    CString text = syllable.text == "_" ? CString() : syllable.text;
    if (showDashes && syllable.continuation != '_')
        text += syllable.continuation;
    return text;
}

void BuildKaraokeLine(KaraokeLine& line, const CSystemSequence* playOrder, bool showDashes,
                      const KaraokeTextMeasure& measure)
{
    // Reset before the track is checked, so a line without a track or part ends up empty, with
    // height 0, and is not shown. The current syllable is left alone; KaraokeXAtTick() brings it
    // back into range.
    line.syllables.clear();
    line.width = 0;
    line.height = 0;
    if (line.track == nullptr || line.track->GetPart() == nullptr)
        return;
    int x = 0;
    for (const KaraokeColumn& column : ColumnsOf(*line.track->GetPart(), playOrder)) {
        const CMidiMeasure* lyricMeasure = LyricMeasure(column.system, *line.track);
        const std::vector<MidiLyricPosition> positions =
            lyricMeasure != nullptr ? lyricMeasure->CollectLyrics() : std::vector<MidiLyricPosition>();
        // The gap takes up time and width but leaves the height alone, so a line made only of gaps
        // is not shown.
        if (positions.empty()) {
            KaraokeSyllable gap;
            gap.empty = true;
            gap.verse = column.pass;
            gap.tick = static_cast<int>(column.time);
            gap.length = static_cast<int>(column.length);
            gap.xStart = x;
            gap.xEnd = x + kKaraokePlaceholderWidth;
            x = gap.xEnd;
            line.syllables.push_back(std::move(gap));
            continue;
        }
        // A pass sings its own verse; once a position offers fewer verses
        // the rest of the measure stays on the last one offered.
        int verse = column.pass;
        for (const MidiLyricPosition& position : positions) {
            // Example: on pass 2, positions with 3, 1 and 3 verses give the verses 2, 0 and 0,
            // because the lowered number is carried on.
            verse = std::min(verse, static_cast<int>(position.verses.size()) - 1);
            if (verse < 0)
                continue;
            const MidiLyricEntry& entry = position.verses[static_cast<std::size_t>(verse)];
            KaraokeSyllable syllable;
            syllable.text = entry.lyric.m_strText;
            syllable.continuation = ContinuationOf(entry.lyric.m_nSeparator);
            syllable.verse = verse;
            syllable.empty = entry.lyric.m_bEmpty || entry.lyric.m_strText.IsEmpty();
            // The entry's tick counts from the start of its measure. Adding the column's time puts
            // the same lyric at a new place for each playing, and for each column that repeats an
            // earlier measure.
            syllable.tick = static_cast<int>(column.time) + entry.tick;
            syllable.length = entry.length;
            CString shown = KaraokeDisplayText(syllable, showDashes);
            // The space is measured as part of the width and keeps words apart; after '-' there is
            // none, so the next syllable of the word follows directly.
            if (syllable.continuation != '-')
                shown += ' ';
            int width = 0;
            int height = 0;
            measure(shown, width, height);
            syllable.xStart = x;
            syllable.xEnd = x + width;
            x = syllable.xEnd;
            // Tests the displayed text again because shown may hold nothing but the space added
            // above.
            if (!KaraokeDisplayText(syllable, showDashes).IsEmpty())
                line.height = std::max(line.height, height);
            line.syllables.push_back(std::move(syllable));
        }
    }
    line.width = x;
}

// Works in two passes, since placing a syllable of a later line can still move entries that an
// earlier line made. Only when the axis is complete are the positions written back.
void AlignKaraokeLines(std::vector<KaraokeLine>& lines)
{
    std::map<std::int64_t, int> axis;
    for (const KaraokeLine& line : lines) {
        // A syllable pushed right takes the rest of its line along, so that
        // the line's own syllables never overlap.
        int shift = 0;
        // Starts at 1 because the first syllable of each built line stands at x 0 already and
        // stays there.
        for (std::size_t k = 1; k < line.syllables.size(); ++k) {
            const KaraokeSyllable& syllable = line.syllables[k];
            const int start = PlaceOnAxis(axis, syllable.tick, syllable.xStart + shift);
            // PlaceOnAxis() never returns less than it was given, so the shift can only grow along
            // the line.
            shift = start - syllable.xStart;
            // Entering the end as well keeps other lines from starting under this text: if a
            // syllable at tick 480 with length 480 spans x 50 to 110, one at tick 960 that wanted
            // x 80 is put at 110.
            if (syllable.length > 0)
                PlaceOnAxis(axis, static_cast<std::int64_t>(syllable.tick) + syllable.length, syllable.xEnd + shift);
        }
    }
    if (axis.empty())
        return;
    for (KaraokeLine& line : lines) {
        for (std::size_t k = 1; k < line.syllables.size(); ++k) {
            KaraokeSyllable& syllable = line.syllables[k];
            // Taken before xStart moves, as Width() is computed from both ends.
            const int width = syllable.Width();
            const auto found = axis.find(syllable.tick);
            syllable.xStart = std::max(syllable.xStart, found != axis.end() ? found->second : 0);
            syllable.xEnd = syllable.xStart + width;
            // A held syllable is stretched to the x of its end tick, so its span can be wider than
            // its text.
            if (syllable.length > 0)
                syllable.xEnd = std::max(
                    syllable.xEnd, XAtOrBefore(axis, static_cast<std::int64_t>(syllable.tick) + syllable.length));
        }
    }
}

int KaraokeXAtTick(KaraokeLine& line, int tick, bool remember)
{
    std::vector<KaraokeSyllable>& syllables = line.syllables;
    if (syllables.empty())
        return 0;
    const int last = static_cast<int>(syllables.size()) - 1;
    // The stored value may be -1, the syllable count, or left from a longer line; the walk below
    // needs a valid index to start from.
    line.current = std::clamp(line.current, 0, last);
    int c = line.current;
    // Searching from the last position keeps the steps few while playback moves on. It relies on
    // ticks that do not fall along the line; of several syllables at one tick, the last is chosen.
    while (c >= 0 && syllables[static_cast<std::size_t>(c)].tick > tick)
        --c;
    while (c < last && syllables[static_cast<std::size_t>(c) + 1].tick <= tick)
        ++c;
    if (c < 0) {
        // Before the first syllable: one pixel per tick towards it.
        if (remember)
            line.current = -1;
        return tick + syllables.front().xStart - syllables.front().tick;
    }
    const KaraokeSyllable& final = syllables.back();
    if (c == last && final.length > 0 && tick >= final.tick + final.length)
        c = last + 1;
    // Past the end of the last syllable c is the count, so the index is held at last; the formula
    // below then runs on beyond xEnd at the same rate.
    const KaraokeSyllable& s = syllables[static_cast<std::size_t>(std::min(c, last))];
    const bool hasNext = std::min(c, last) < last;
    const int nextX = hasNext ? syllables[static_cast<std::size_t>(std::min(c, last)) + 1].xStart : final.xEnd;
    const std::int64_t nextTick = hasNext ? syllables[static_cast<std::size_t>(std::min(c, last)) + 1].tick
                                          : static_cast<std::int64_t>(final.tick) + final.length;
    int x = s.xStart;
    // Linear between two starts: from tick 480 at x 50 to tick 960 at x 110, tick 720 gives 50 +
    // 60 * 240 / 480 = 80. The product is 64 bits wide so that long scores do not overflow it. The
    // ticks are equal for a last syllable of length 0, which would divide by zero; it stays at
    // xStart.
    if (nextTick != s.tick)
        x = static_cast<int>(s.xStart + static_cast<std::int64_t>(nextX - s.xStart) * (tick - s.tick) /
                                            (nextTick - s.tick));
    if (remember)
        line.current = c;
    return x;
}

} // namespace jx
