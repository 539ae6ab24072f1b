/*
 * Writes one voice of a MIDI measure into a score measure as notes, rests and tuplets. Ticks
 * become slots, 512 to a whole note, so that a length whose set bits form one run fits a single,
 * possibly dotted, note. BuildVoice walks the events with a running time, fills gaps with rests
 * and holds back notes that fit a tuplet ratio until their group is full. Other lengths pass
 * between the splitting and creating methods, which halve the grid until the pieces fit and tie
 * the note pieces together.
 */
#include "MidiVoiceNotation.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "Items/CDurationChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <bit>

namespace jx {

namespace {

// With 512 slots to a whole note, bit 9 is a whole, bit 7 a quarter and bit 2 a 1/128 note.
constexpr std::int64_t kWholeUnits = 512;
constexpr int kHighestValueBit = 10;   // a double whole note
constexpr int kLowestValueBit = 2;     // a 1/128 note

constexpr TupletRatio kTupletRatios[] = {{2, 3}, {3, 4}, {4, 5}, {4, 6}, {4, 7}};

int HighestBit(std::int64_t value)
{
    return value > 0 ? 63 - std::countl_zero(static_cast<std::uint64_t>(value)) : -1;
}

// The highest set bit lies among the value bits and the bit below it is clear.
bool IsPlainValue(std::int64_t length)
{
    const int bit = HighestBit(length);
    return bit >= kLowestValueBit && bit <= kHighestValueBit && !(length & (std::int64_t{1} << (bit - 1)));
}

} // namespace

// True for a length one note can show, dotted or not: 128 is a quarter, 192 a dotted and 224 a
// double-dotted one, while 160 = 128 + 32 has a gap. Lengths below 4 or from 2048 up fail.
bool IsSimpleNoteLength(std::int64_t length)
{
    if (length <= 0)
        return false;
    const int highest = HighestBit(length);
    if (highest > kHighestValueBit || highest < kLowestValueBit)
        return false;
    // One run of set bits: adding the lowest set bit clears them all at once.
    const auto value = static_cast<std::uint64_t>(length);
    // 192 + 64 = 256 shares no bit with 192, but 160 + 32 = 192 still shares the 128 with 160.
    const std::uint64_t carried = value + (value & (~value + 1));
    return (carried & value) == 0;
}

// The power must be a power of two for the mask to give the remainder: 70 with 32 leaves 6 and
// becomes 96, while 64 stays 64.
std::int64_t NextMultiple(std::int64_t value, std::int64_t power)
{
    if (power <= 0)
        return value;
    const std::int64_t rest = value & (power - 1);
    return rest == 0 ? value : value - rest + power;
}

// A triplet eighth of 160 ticks, at 480 ticks and 128 slots per beat, has a plain count of 42,
// which no single note shows. At 2:3 it is 160 * 3 * 128 / (2 * 480) = 64, so it is written as an
// eighth in that ratio. When the result is false, ratio and length are untouched.
bool FindTupletRatio(TupletRatio& ratio, std::int64_t& length, std::int64_t slotsPerBeat, std::int64_t beatTicks,
                     std::int64_t written)
{
    if (beatTicks <= 0 || written <= 0)
        return false;
    // Exact integer products: the truncated slot counts of the lengths.
    const std::int64_t plain = written * slotsPerBeat / beatTicks;
    if (IsSimpleNoteLength(plain) && IsPlainValue(plain))
        return false;
    const auto scaled = [&](const TupletRatio& r) { return written * r.actual * slotsPerBeat / (r.normal * beatTicks); };
    for (const TupletRatio& r : kTupletRatios)
        if (IsPlainValue(scaled(r))) {
            ratio = r;
            length = scaled(r);
            return true;
        }
    for (const TupletRatio& r : kTupletRatios)
        if (IsSimpleNoteLength(scaled(r))) {
            ratio = r;
            length = scaled(r);
            return true;
        }
    return false;
}

CMidiVoiceNotation::CMidiVoiceNotation(CMidiMeasure& midiMeasure, CMeasure& scoreMeasure,
                                       CEditTransaction& transaction, int voice, int transposition)
    : m_midiMeasure(midiMeasure), m_scoreMeasure(scoreMeasure), m_transaction(transaction), m_nVoice(voice),
      m_nTransposition(transposition)
{
    const CStaff* staff = scoreMeasure.GetStaff();
    m_bTablature = staff && staff->IsTablature();
    int denominator = midiMeasure.GetTimeSignature().denominator;
    // The splitting masks with unit - 1, so the slots per beat must be a power of two. A
    // denominator of 0 or 3 is therefore treated as 4, while 8 gives 64 slots.
    if (denominator <= 0 || denominator > kWholeUnits || !std::has_single_bit(static_cast<unsigned>(denominator)))
        denominator = 4;
    m_nBeatTicks = midiMeasure.GetBeatLength();
    m_nMeasureTicks = midiMeasure.GetLength();
    m_nSlotsPerBeat = kWholeUnits / denominator;
    m_nUnit = m_nSlotsPerBeat;
}

std::int64_t CMidiVoiceNotation::Slot(std::int64_t ticks) const
{
    return m_nBeatTicks > 0 ? ticks * m_nSlotsPerBeat / m_nBeatTicks : 0;
}

std::int64_t CMidiVoiceNotation::Units(std::int64_t ticks) const
{
    return Slot(ticks);
}

double CMidiVoiceNotation::Position(std::int64_t slot) const
{
    if (m_nMeasureTicks <= 0 || m_nSlotsPerBeat <= 0)
        return 0.0;
    // A fraction of the measure: with 128 slots and 480 ticks per beat and 1920 ticks in the
    // measure, slot 128 stands at 0.25.
    return static_cast<double>(slot) / static_cast<double>(m_nSlotsPerBeat) * static_cast<double>(m_nBeatTicks)
           / static_cast<double>(m_nMeasureTicks);
}

void CMidiVoiceNotation::BuildVoice(const std::vector<CMidiTrackEvent*>& events)
{
    TimePoints points;
    for (const CMidiTrackEvent* event : events) {
        const std::int64_t slot = Slot(event->GetWrittenOffset());
        // Later these slots cut long notes into tied ones. Comparing with the last slot alone
        // drops duplicates only because the events come in time order.
        if (points.empty() || points.back() != slot)
            points.push_back(slot);
    }
    std::int64_t t = 0;
    PendingTuplet pending;
    for (CMidiTrackEvent* event : events) {
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (!note) {
            t = std::max<std::int64_t>(t, event->GetWrittenOffset());
            continue;
        }
        const std::int64_t start = note->GetWrittenOffset();
        const std::int64_t written = note->GetWrittenDuration();
        if (t < start) {
            SplitRest(Slot(t), Units(start - t), kWholeUnits, nullptr);
            t = start;
        }
        TupletRatio ratio;
        std::int64_t scaled = 0;
        if (FindTupletRatio(ratio, scaled, m_nSlotsPerBeat, m_nBeatTicks, written)) {
            // A note of another ratio or length cannot join the group, so the held notes are
            // written first. NotateTuplet empties the list but keeps ratio and length, so the next
            // equal note simply starts a new group.
            if (pending.ratio.normal != ratio.normal || pending.ratio.actual != ratio.actual
                || pending.length != scaled) {
                NotatePending(pending);
                pending.ratio = ratio;
                pending.length = scaled;
            }
            if (static_cast<int>(pending.notes.size()) < pending.ratio.actual)
                pending.notes.push_back(note);
            if (static_cast<int>(pending.notes.size()) == pending.ratio.actual)
                NotateTuplet(pending);
        } else {
            NotatePending(pending);
            NotateNote(*note, &points);
        }
        // Up to the note's written end; a note that goes on into the next
        // measure has no end event here and keeps the voice to the barline.
        t = start + written;
    }
    // A group still short at the end of the events gets no tuplet; its notes are written by
    // NotateNote like ordinary ones.
    NotatePending(pending);
    if (t > 0 || !points.empty()) {
        if (t < m_nMeasureTicks)
            SplitRest(Slot(t), Units(m_nMeasureTicks - t), kWholeUnits, nullptr);
    } else {
        // Reached only when there are no events, since the first one already adds a point.
        m_scoreMeasure.AddWholeRest(m_transaction);
    }
}

void CMidiVoiceNotation::NotatePending(PendingTuplet& pending)
{
    for (CMidiNote* note : pending.notes)
        NotateNote(*note, nullptr);
    pending.notes.clear();
}

void CMidiVoiceNotation::NotateNote(CMidiNote& note, const TimePoints* points)
{
    // Cleared before the early return, so that a note shorter than a slot keeps no link to score
    // notes written earlier.
    note.SetScoreNotes(nullptr, nullptr);
    const std::int64_t length = Units(note.GetWrittenDuration());
    const std::int64_t start = Slot(note.GetWrittenOffset());
    // With a transposition of -2 a pitch of 60 is written as key 62.
    const int key = note.GetPitch() - m_nTransposition;
    if (length == 0)
        return;
    const Written written = IsSimpleNoteLength(length) ? CreateNotes(key, start, length, m_nUnit, points)
                                                       : SplitNote(key, start, length, m_nUnit, points);
    note.SetScoreNotes(written.first, written.last);
}

void CMidiVoiceNotation::NotateTuplet(PendingTuplet& pending)
{
    bool complete = true;
    CVerticalEventChunk* firstEvent = nullptr;
    CVerticalEventChunk* lastEvent = nullptr;
    for (CMidiNote* note : pending.notes) {
        note->SetScoreNotes(nullptr, nullptr);
        // Taken from the ticks, not the truncated slot: the second triplet eighth stands at 160 /
        // 1920 = 0.0833, where slot 42 would give 0.0820.
        const double position = m_nMeasureTicks > 0 ? static_cast<double>(note->GetWrittenOffset())
                                                          / static_cast<double>(m_nMeasureTicks)
                                                    : 0.0;
        const int key = note->GetPitch() - m_nTransposition;
        CNoteBaseChunk* written =
            m_bTablature
                ? static_cast<CNoteBaseChunk*>(m_scoreMeasure.AddTabNoteAt(
                      m_transaction, key, position, static_cast<std::uint32_t>(pending.length), m_nVoice))
                : m_scoreMeasure.AddNoteAt(m_transaction, key, position, static_cast<std::uint32_t>(pending.length),
                                           m_nVoice);
        note->SetScoreNotes(written, nullptr);
        CDurationChunk* chord = written ? written->GetStem() : nullptr;
        CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
        if (!event) {
            complete = false;
            continue;
        }
        if (!firstEvent)
            firstEvent = event;
        lastEvent = event;
    }
    if (complete && firstEvent && lastEvent) {
        // The ends go one place outside the first and last event, so that both lie within the
        // tuplet.
        CTupletChunkData* tuplet = CTupletChunkData::Create(&m_transaction, m_scoreMeasure, firstEvent->GetPosition() - 1,
                                                            m_scoreMeasure, lastEvent->GetPosition() + 1);
        if (tuplet) {
            tuplet->SetVoiceEx(m_transaction, m_nVoice);
            tuplet->SetRatioFromPair(m_transaction, {pending.ratio.normal, pending.ratio.actual});
        }
        if (CStaff* staff = m_scoreMeasure.GetStaff())
            staff->UpdateLongChunks();
        // Under 2:3, three eighths of 64 slots fill 128, not 192, so the times are worked out
        // again once the ratio is set.
        m_scoreMeasure.RecalcTimes(false);
    }
    pending.notes.clear();
}

// Cuts at the lines of a grid of unit slots, a power of two: 64 to 416 with unit 128 gives 64-128,
// 128-384 and 384-416, an eighth, a half and a sixteenth. Pieces no single note can show are split
// again with half the unit, which ends the recursion at 0. A remainder under 4 slots never fits a
// note and stays unwritten.
CMidiVoiceNotation::Written CMidiVoiceNotation::SplitNote(int key, std::int64_t start, std::int64_t length,
                                                          std::int64_t unit, const TimePoints* points)
{
    if (unit <= 0 || length <= 0)
        return {};
    const std::int64_t end = start + length;
    const std::int64_t low = start & ~(unit - 1);
    const std::int64_t high = end & ~(unit - 1);
    if (low == high)
        return NotatePiece(key, start, length, unit, points);
    std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
    if (low + unit == high) {
        pieces.emplace_back(start, high);
    } else {
        const std::int64_t next = NextMultiple(start, unit);
        if (start != next)
            pieces.emplace_back(start, next);
        if (next != high)
            pieces.emplace_back(next, high);
    }
    if (end != high)
        pieces.emplace_back(high, end);
    Written result;
    for (const auto& [from, to] : pieces) {
        const std::int64_t pieceLength = to - from;
        const Written piece = IsSimpleNoteLength(pieceLength) ? CreateNotes(key, from, pieceLength, unit, points)
                                                              : SplitNote(key, from, pieceLength, unit / 2, nullptr);
        // A piece that wrote nothing is passed over, and the tie joins the written notes on either
        // side.
        if (!piece.first)
            continue;
        if (!result.first)
            result.first = piece.first;
        else
            Tie(result.last, piece.first);
        result.last = piece.last;
    }
    return result;
}

CMidiVoiceNotation::Written CMidiVoiceNotation::NotatePiece(int key, std::int64_t start, std::int64_t length,
                                                            std::int64_t unit, const TimePoints* points)
{
    if (unit <= 0 || length <= 0)
        return {};
    return IsSimpleNoteLength(length) ? CreateNotes(key, start, length, unit, points)
                                      : SplitNote(key, start, length, unit / 2, nullptr);
}

// Returns pairs of start and length, unlike the start and end pairs in SplitNote. The points must
// ascend, and those on either edge do not cut: 0 to 256 with points 0, 128 and 256 gives (0, 128)
// and (128, 128).
std::vector<std::pair<std::int64_t, std::int64_t>> CMidiVoiceNotation::CutAtPoints(std::int64_t start,
                                                                                  std::int64_t length,
                                                                                  const TimePoints* points)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
    std::int64_t from = start;
    const std::int64_t end = start + length;
    if (points)
        for (const std::int64_t point : *points)
            if (point > from && point < end) {
                pieces.emplace_back(from, point - from);
                from = point;
            }
    pieces.emplace_back(from, end - from);
    return pieces;
}

CMidiVoiceNotation::Written CMidiVoiceNotation::CreateNotes(int key, std::int64_t start, std::int64_t length,
                                                            std::int64_t unit, const TimePoints* points)
{
    Written result;
    for (const auto& [from, pieceLength] : CutAtPoints(start, length, points)) {
        Written piece;
        if (IsSimpleNoteLength(pieceLength)) {
            const auto mask = static_cast<std::uint32_t>(pieceLength);
            CNoteBaseChunk* note =
                m_bTablature
                    ? static_cast<CNoteBaseChunk*>(
                          m_scoreMeasure.AddTabNoteAt(m_transaction, key, Position(from), mask, m_nVoice))
                    : m_scoreMeasure.AddNoteAt(m_transaction, key, Position(from), mask, m_nVoice);
            piece = {note, note};
        } else {
            // A cut can leave a length no single note shows: 256 cut at 160 starts with a piece of
            // 160, which becomes 128 and 32. The points have done their work, so none are passed
            // on.
            piece = SplitNote(key, from, pieceLength, unit, nullptr);
        }
        if (!piece.first)
            continue;
        if (!result.first)
            result.first = piece.first;
        else
            Tie(result.last, piece.first);
        result.last = piece.last;
    }
    return result;
}

// Works like SplitNote without ties. From 64 to 416 a grid of 512 has no line to cut at, and one
// of 256 cuts at 256, leaving a dotted quarter rest of 192. The other 160 slots are cut at 384 by
// the grid of 128, into rests of 128 and 32.
void CMidiVoiceNotation::SplitRest(std::int64_t start, std::int64_t length, std::int64_t unit,
                                   const TimePoints* points)
{
    if (unit <= 0 || length <= 0)
        return;
    const std::int64_t end = start + length;
    const std::int64_t low = start & ~(unit - 1);
    const std::int64_t high = end & ~(unit - 1);
    if (low == high) {
        NotateRestPiece(start, length, unit, points);
        return;
    }
    const std::int64_t split = low + unit == high ? start : NextMultiple(start, unit);
    if (split != start)
        NotateRestPiece(start, split - start, unit, points);
    NotateRestPiece(split, high - split, unit, points);
    NotateRestPiece(high, end - high, unit, points);
}

void CMidiVoiceNotation::NotateRestPiece(std::int64_t start, std::int64_t length, std::int64_t unit,
                                         const TimePoints* points)
{
    if (unit <= 0 || length <= 0)
        return;
    if (IsSimpleNoteLength(length))
        CreateRests(start, length, unit, points);
    else
        SplitRest(start, length, unit / 2, points);
}

void CMidiVoiceNotation::CreateRests(std::int64_t start, std::int64_t length, std::int64_t unit,
                                     const TimePoints* points)
{
    for (const auto& [from, pieceLength] : CutAtPoints(start, length, points)) {
        if (IsSimpleNoteLength(pieceLength))
            m_scoreMeasure.AddRestAt(m_transaction, Position(from), static_cast<std::uint32_t>(pieceLength), m_nVoice);
        else
            SplitRest(from, pieceLength, unit, points);
    }
}

void CMidiVoiceNotation::Tie(CNoteBaseChunk* from, CNoteBaseChunk* to)
{
    // Tablature notes stand apart.
    auto* first = dynamic_cast<CNoteChunk*>(from);
    auto* second = dynamic_cast<CNoteChunk*>(to);
    // A failed cast leaves null, so only two different CNoteChunk notes are tied.
    if (first && second && first != second)
        first->TieToAuto(m_transaction, *second, false);
}

} // namespace jx
