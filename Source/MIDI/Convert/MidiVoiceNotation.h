// One voice of a MIDI measure written as notation in a score measure: gaps
// become rests, notes become chord notes of the value their written length
// names, lengths no single value names are split at beat boundaries into
// tied notes, notes are split where other notes of the voice start or end,
// and runs of notes in a tuplet ratio become a tuplet. Positions and lengths
// count in one unit: 512 / denominator slots to a beat, 512 to a whole note.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace jx {

class CEditTransaction;
class CMeasure;
class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;
class CNoteBaseChunk;

// A length is simple when it is one run of set bits followed only by clear
// bits, and a note value names it (1024 a double whole note down to 4).
bool IsSimpleNoteLength(std::int64_t length);
// The value when it is a multiple of the power of two, else the next
// multiple above it.
std::int64_t NextMultiple(std::int64_t value, std::int64_t power);

struct TupletRatio {
    int normal = 2;
    int actual = 3;
};

// Whether a written length in ticks needs a tuplet to be written, and which
// ratio (tried in the order 2:3, 3:4, 4:5, 4:6, 4:7) turns it into a plain
// value; length is then the scaled length in slots. slotsPerBeat / beatTicks
// converts ticks to slots.
bool FindTupletRatio(TupletRatio& ratio, std::int64_t& length, std::int64_t slotsPerBeat, std::int64_t beatTicks,
                     std::int64_t written);

class CMidiVoiceNotation {
public:
    CMidiVoiceNotation(CMidiMeasure& midiMeasure, CMeasure& scoreMeasure, CEditTransaction& transaction, int voice,
                       int transposition);

    // The voice's note-ons and end events in measure order.
    void BuildVoice(const std::vector<CMidiTrackEvent*>& events);

private:
    using TimePoints = std::vector<std::int64_t>;
    struct Written {
        CNoteBaseChunk* first = nullptr;
        CNoteBaseChunk* last = nullptr;
    };
    struct PendingTuplet {
        TupletRatio ratio;
        std::int64_t length = 0;
        std::vector<CMidiNote*> notes;
    };

    std::int64_t Slot(std::int64_t ticks) const;
    std::int64_t Units(std::int64_t ticks) const;
    double Position(std::int64_t slot) const;

    void NotateNote(CMidiNote& note, const TimePoints* points);
    void NotatePending(PendingTuplet& pending);
    void NotateTuplet(PendingTuplet& pending);
    Written SplitNote(int key, std::int64_t start, std::int64_t length, std::int64_t unit, const TimePoints* points);
    Written NotatePiece(int key, std::int64_t start, std::int64_t length, std::int64_t unit,
                        const TimePoints* points);
    Written CreateNotes(int key, std::int64_t start, std::int64_t length, std::int64_t unit,
                        const TimePoints* points);
    void SplitRest(std::int64_t start, std::int64_t length, std::int64_t unit, const TimePoints* points);
    void NotateRestPiece(std::int64_t start, std::int64_t length, std::int64_t unit, const TimePoints* points);
    void CreateRests(std::int64_t start, std::int64_t length, std::int64_t unit, const TimePoints* points);
    // The pieces of [start, start + length) cut at the points strictly inside.
    static std::vector<std::pair<std::int64_t, std::int64_t>> CutAtPoints(std::int64_t start, std::int64_t length,
                                                                         const TimePoints* points);
    void Tie(CNoteBaseChunk* from, CNoteBaseChunk* to);

    CMidiMeasure& m_midiMeasure;
    CMeasure& m_scoreMeasure;
    CEditTransaction& m_transaction;
    int m_nVoice;
    int m_nTransposition;
    bool m_bTablature;
    std::int64_t m_nBeatTicks;     // B
    std::int64_t m_nMeasureTicks;  // M
    std::int64_t m_nSlotsPerBeat;  // 512 / denominator
    std::int64_t m_nUnit;          // the beat in slots
};

} // namespace jx
