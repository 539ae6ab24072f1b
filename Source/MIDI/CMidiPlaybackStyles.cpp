#include "CMidiPlaybackStyles.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace jx {

namespace {

constexpr int kStyleVoiceSlots = 4;
constexpr int kStyleEighthCode = 5;

// The MIDI notes of the chord's heads, in the chord's order; a head without
// MIDI note is left out.
std::vector<CMidiNote*> StyleChordNotes(const CStemChunk& chord)
{
    std::vector<CMidiNote*> notes;
    for (const auto& head : chord.GetNotes())
        if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiPartner()))
            notes.push_back(note);
    return notes;
}

bool StyleIsTied(const CMidiNote& note) { return note.GetTiedFrom() != nullptr || note.GetTiedTo() != nullptr; }

// The score measure's vertical events, or none without a score partner.
std::vector<CVerticalEventChunk*> StyleScoreEvents(const CMidiMeasure& measure)
{
    std::vector<CVerticalEventChunk*> events;
    if (const auto* score = dynamic_cast<const CMeasure*>(measure.GetScorePartner()))
        score->CollectEvents(events);
    return events;
}

bool StyleIsStraightEighth(const CStemChunk& chord)
{
    return chord.GetCode() == kStyleEighthCode && chord.GetTupletCount() == 0;
}

} // namespace

// ---- Swing --------------------------------------------------------------------------------

void CStyleSwing::RenderBefore(CMidiMeasure& measure)
{
    CMidiTrack* track = measure.GetTrack();
    const CMidiSystem* column = measure.GetSystem();
    const std::vector<CVerticalEventChunk*> events = StyleScoreEvents(measure);
    if (track == nullptr || column == nullptr || events.empty())
        return;
    const std::int64_t start = column->GetStart();
    for (int slot = 0; slot < kStyleVoiceSlots; ++slot) {
        const CStemChunk* previous = nullptr;
        for (const CVerticalEventChunk* event : events) {
            const auto* chord = dynamic_cast<const CStemChunk*>(event->GetVoice(slot));
            if (chord == nullptr || chord->GetNoteCount() == 0)
                continue;
            const CStemChunk* eighth = StyleIsStraightEighth(*chord) ? chord : nullptr;
            const CDurationChunk* before = nullptr;
            const CDurationChunk* after = nullptr;
            const bool paired = previous != nullptr && eighth != nullptr &&
                                eighth->GetBeamNeighbours(before, after) && before == previous;
            if (!paired) {
                previous = eighth;
                continue;
            }
            const std::vector<CMidiNote*> first = StyleChordNotes(*previous);
            const std::vector<CMidiNote*> second = StyleChordNotes(*eighth);
            previous = nullptr;
            const auto elsewhere = [&measure](const CMidiNote* note) {
                return StyleIsTied(*note) || note->GetMeasure() != &measure;
            };
            if (std::any_of(first.begin(), first.end(), elsewhere) ||
                std::any_of(second.begin(), second.end(), elsewhere))
                continue;
            // The first of the pair lasts 4/3 of its length, the second
            // starts that much later and lasts 2/3; written values stay.
            int shift = 0;
            for (CMidiNote* note : first) {
                const int length = note->GetDuration();
                const int written = note->GetWrittenDuration();
                shift = 4 * length / 3 - length;
                track->SetNoteLength(note, 4 * length / 3);
                note->SetWrittenDuration(written);
            }
            for (CMidiNote* note : second) {
                const int length = note->GetDuration();
                const int written = note->GetWrittenDuration();
                const int writtenOffset = note->GetWrittenOffset();
                track->MoveNote(note, start + note->GetOffset() + shift, 2 * length / 3);
                note->SetWrittenTime(writtenOffset);
                note->SetWrittenDuration(written);
            }
        }
    }
}

// ---- Random variation -----------------------------------------------------------------------

CMidiRandomStyle::CMidiRandomStyle(std::int32_t timeRange, std::int32_t velocityRange)
    : CMidiStyle(midiGroupRandom), m_nTimeRange(timeRange), m_nVelocityRange(velocityRange)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void CMidiRandomStyle::RenderBefore(CMidiMeasure& measure)
{
    CMidiTrack* track = measure.GetTrack();
    const CMidiSystem* column = measure.GetSystem();
    const std::vector<CVerticalEventChunk*> events = StyleScoreEvents(measure);
    if (track == nullptr || column == nullptr || events.empty())
        return;
    const std::int64_t start = column->GetStart();
    const std::int64_t length = column->GetLength();
    for (int slot = 0; slot < kStyleVoiceSlots; ++slot) {
        for (const CVerticalEventChunk* event : events) {
            const auto* chord = dynamic_cast<const CStemChunk*>(event->GetVoice(slot));
            if (chord == nullptr)
                continue;
            for (CMidiNote* note : StyleChordNotes(*chord)) {
                // Tie chains keep their shape: only free notes move.
                if (StyleIsTied(*note) || note->GetMeasure() != &measure)
                    continue;
                // Squares of uniform values lean towards no change.
                const double o = 2.0 * (std::rand() % 32768) / 32768.0 - 1.0;
                const double w = 2.0 * (std::rand() % 32768) / 32768.0 - 1.0;
                int dt = static_cast<int>(o * o * m_nTimeRange);
                if (o < 0)
                    dt = -dt;
                int dv = static_cast<int>(w * w * 1.27 * m_nVelocityRange);
                if (w <= 0)
                    dv = -dv;
                // A note never moves before its measure: the offset reflects.
                const std::int64_t offset = std::abs(std::int64_t{note->GetOffset()} + dt);
                if (offset >= length)
                    continue;
                const int writtenOffset = note->GetWrittenOffset();
                const int writtenVelocity = note->GetWrittenVelocity();
                track->MoveEvent(note, start + offset);
                note->SetPlayedVelocity(std::clamp(note->GetVelocity() + dv, 0, 127), false);
                note->SetWrittenTime(writtenOffset);
                note->SetWrittenVelocity(writtenVelocity, false);
            }
        }
    }
}

} // namespace jx
