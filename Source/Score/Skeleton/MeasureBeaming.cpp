// Measure-level beaming and voice operations: automatic beaming by beat
// groups, copying another measure's beaming, and operations over one voice
// slot of every vertical event.
#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CBeamChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>
#include <array>

namespace jx {

namespace {

// Beams are built by ever finer cuts: BeamUnbeamedChords sorts a measure's chords by voice slot,
// BeamVoice splits each voice at beat groups and grace notes, MeasureBeamGroup splits at long
// values, and MeasureBeamRun turns what is left into a beam. AutoBeam clears the measure's own
// beams before entering that path, while CopyBeamingFrom joins it at MeasureBeamGroup with time
// spans taken from another measure. The voice operations walk the same event list slot by slot and
// edit through the transaction, except MarkVoices, which only sets copy marks.
constexpr std::uint32_t kMeasureBeamStemTag = MakeScoreTag("stem");

bool MeasureBeamIsChord(const CChunk* chunk)
{
    // Tablature chords count too, rests do not, and null gives false so that empty voice slots can
    // be passed in directly.
    return chunk && (chunk->GetTag() == kMeasureBeamStemTag || chunk->GetTag() == CBeamChunkData::kTabStemTag);
}

bool MeasureBeamIsBeamed(const CDurationChunk& chord)
{
    // Only the return value matters here; the two pointers just satisfy the signature.
    const CDurationChunk* previous = nullptr;
    const CDurationChunk* next = nullptr;
    return chord.GetBeamNeighbours(previous, next);
}

std::vector<CVerticalEventChunk*> MeasureBeamEvents(const CMeasure& measure)
{
    // The result is a copy of the list, so callers may add beams or delete events while they walk
    // it.
    std::vector<CVerticalEventChunk*> events;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(i)))
            events.push_back(event);
    return events;
}

// A run of two or more chords becomes one beam.
void MeasureBeamRun(CEditTransaction& transaction, CMeasure& measure, const std::vector<CDurationChunk*>& run)
{
    if (run.size() < 2 || !measure.GetStaff())
        return;
    CBeamChunkData* beam = CBeamChunkData::Create(&transaction, *measure.GetStaff());
    if (!beam)
        return;
    for (CDurationChunk* chord : run)
        beam->AddMember(&transaction, *chord);
    // The slope comes last, when every chord of the run is a member.
    beam->AutoSlope(&transaction);
}

// Chords of a quarter or longer end a run; chords already beamed are passed over.
void MeasureBeamGroup(CEditTransaction& transaction, CMeasure& measure, const std::vector<CDurationChunk*>& group)
{
    std::vector<CDurationChunk*> run;
    for (CDurationChunk* chord : group) {
        // Code 4 is a quarter and higher codes are shorter. Codes 5, 5, 4, 5, 5 thus give two
        // beams of two, with the quarter in neither.
        if (chord->GetCode() < 5) {
            MeasureBeamRun(transaction, measure, run);
            run.clear();
        } else if (!MeasureBeamIsBeamed(*chord)) {
            run.push_back(chord);
        }
    }
    // The loop closes a run only at a long chord, so the last one is still open here.
    MeasureBeamRun(transaction, measure, run);
}

} // namespace

std::int32_t CMeasure::GetBeamGroupLength() const
{
    int numerator = 4;
    int denominator = 4;
    if (const CTimeSignatureChunk* meter = GetSystemTimeSignature()) {
        numerator = meter->GetNumerator();
        // A denominator of 0 stands for the numerator: 4 and 0 are taken as 4/4.
        denominator = meter->GetDenominator() == 0 ? numerator : meter->GetDenominator();
    }
    // Values below 1 fall back to 4/4, which also keeps the division by the denominator further
    // down from dividing by zero.
    if (numerator < 1 || denominator < 1) {
        numerator = 4;
        denominator = 4;
    }
    const CScore* score = GetScore();
    CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    // With a document its MIDI link chooses the number of beats, otherwise the default for the
    // meter does.
    int beats = document ? document->GetMidiLink().GetBeamGroupBeats(numerator, denominator)
                         : DefaultBeamGroupBeats(numerator, denominator);
    beats = std::max(1, beats);
    // A beat shorter than one time unit (an odd meter of a damaged file)
    // still makes groups of at least one unit.
    const std::int64_t group = std::int64_t{beats} * (kWholeNoteTime / denominator);
    // The lower bound matters to BeamVoice, which divides by this length. Three beats over a
    // denominator of 8 give three eighths of a whole note.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(group, 1, INT32_MAX));
}

// Expects the chords of one voice in time order, as a group is closed as soon as the next chord
// falls into another one.
void CMeasure::BeamVoice(CEditTransaction& transaction, const std::vector<CDurationChunk*>& chords)
{
    if (chords.size() < 2)
        return;
    const std::int32_t length = GetBeamGroupLength();
    std::vector<CDurationChunk*> group;
    std::int32_t index = 0;
    bool previousGrace = false;
    for (CDurationChunk* chord : chords) {
        // Whole division numbers the groups: with a length of 1024, the times 0, 512, 1024 and
        // 1536 fall into groups 0, 0, 1 and 1.
        const std::int32_t own = chord->GetTime() / length;
        // The first chord may already lie in a later group; the empty group handed on then makes
        // no beam.
        if (own != index) {
            MeasureBeamGroup(transaction, *this, group);
            group.clear();
            index = own;
        }
        const CVerticalEventChunk* event = chord->GetVerticalEvent();
        const bool grace = event && event->GetGrace() != 0;
        // Grace chords can share a beat group with normal ones, so the change between them cuts as
        // well and no new beam mixes the two.
        if (grace != previousGrace) {
            MeasureBeamGroup(transaction, *this, group);
            group.clear();
        }
        previousGrace = grace;
        group.push_back(chord);
    }
    // The last group has no following chord to close it.
    MeasureBeamGroup(transaction, *this, group);
}

void CMeasure::BeamUnbeamedChords(CEditTransaction& transaction)
{
    // One list per voice slot, filled in event order, so that a beam never joins chords of
    // different voices.
    std::array<std::vector<CDurationChunk*>, kEventVoiceSlots> voices;
    for (CVerticalEventChunk* event : MeasureBeamEvents(*this))
        for (int slot = 0; slot < kEventVoiceSlots; ++slot)
            if (CDurationChunk* chunk = event->GetDurationVoice(slot); MeasureBeamIsChord(chunk))
                voices[static_cast<std::size_t>(slot)].push_back(chunk);
    for (const auto& chords : voices)
        BeamVoice(transaction, chords);
}

void CMeasure::AutoBeam(CEditTransaction& transaction)
{
    // Beams running on into another measure and grace beams stay.
    std::vector<CBeamChunkData*> own;
    for (std::size_t i = 0; i < GetChunkCount(); ++i)
        if (auto* piece = dynamic_cast<CBeamChunk*>(GetChunk(i))) {
            CBeamChunkData* beam = piece->GetBeamData();
            // A beam with more than one piece is the kind that runs on. The search keeps a beam
            // from being listed, and so removed, twice.
            if (beam && beam->GetPieces().size() <= 1 && !beam->IsGraceBeam()
                && std::find(own.begin(), own.end(), beam) == own.end())
                own.push_back(beam);
        }
    // Removal waits until the walk over the chunks is done, as it may change that list.
    for (CBeamChunkData* beam : own)
        beam->Remove(transaction);
    // This must follow the removal, since chords that still have a beam are passed over.
    BeamUnbeamedChords(transaction);
}

void CMeasure::CopyBeamingFrom(CEditTransaction& transaction, CMeasure& source)
{
    const std::vector<CVerticalEventChunk*> sourceEvents = MeasureBeamEvents(source);
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        std::vector<CBeamChunkData*> beams;
        for (CVerticalEventChunk* event : sourceEvents) {
            // Only CStemChunk chords pass the cast, so beams of tablature chords are not copied.
            auto* chord = dynamic_cast<CStemChunk*>(event->GetVoice(slot));
            auto* beam = chord ? dynamic_cast<CBeamChunkData*>(chord->GetBeamData()) : nullptr;
            // Taking a beam at its first member lists it once and leaves out beams that begin in
            // an earlier measure.
            if (beam && beam->GetFirstMember() == chord)
                beams.push_back(beam);
        }
        for (const CBeamChunkData* beam : beams) {
            // Only the time span is copied, not the rhythm: a source beam from 0 to 1536 gathers
            // whatever chords of this slot lie between those times, both ends included.
            const std::int32_t from = beam->GetStems().front()->GetTime();
            const std::int32_t to = beam->GetStems().back()->GetTime();
            std::vector<CDurationChunk*> group;
            for (CVerticalEventChunk* event : MeasureBeamEvents(*this)) {
                CDurationChunk* chunk = event->GetDurationVoice(slot);
                if (chunk && chunk->GetTag() == kMeasureBeamStemTag && chunk->GetTime() >= from
                    && chunk->GetTime() <= to)
                    group.push_back(chunk);
            }
            // The usual rules still apply: quarters split the group, and chords already beamed
            // here keep their beam.
            MeasureBeamGroup(transaction, *this, group);
        }
    }
}

void CMeasure::FlipSecondaryStems(CEditTransaction& transaction)
{
    // Only voice slots 1 and 3 are touched; rests and tablature chords there fail the cast and
    // stay as they are.
    for (CVerticalEventChunk* event : MeasureBeamEvents(*this))
        for (int slot : {1, 3})
            if (auto* chord = dynamic_cast<CStemChunk*>(event->GetVoice(slot)))
                chord->FlipStem(transaction, false);
}

void CMeasure::DeleteVoice(CEditTransaction& transaction, int slot)
{
    for (CVerticalEventChunk* event : MeasureBeamEvents(*this)) {
        // The id is taken beforehand because the event may go away with its last voice; afterwards
        // it is looked up again instead of using the old pointer.
        const ScoreId eventId = event->GetObjectId();
        if (CDurationChunk* chunk = event->GetDurationVoice(slot)) {
            // The chord leaves its beam first, so that undo links it again.
            if (auto* chord = dynamic_cast<CStemChunk*>(chunk))
                if (auto* beam = dynamic_cast<CBeamChunkData*>(chord->GetBeamData()))
                    beam->RemoveMember(&transaction, *chord);
            chunk->Delete(transaction, nullptr);
        }
        auto* still = dynamic_cast<CVerticalEventChunk*>(FindChunkById(eventId));
        // An event that still has another voice stays; one without any is deleted, even if this
        // slot was empty from the start.
        if (still && still->CountVoices() == 0)
            still->Delete(transaction, nullptr);
    }
}

void CMeasure::SetStemParamOfAll(CEditTransaction& transaction, int number, std::int32_t value, bool chords,
                                 bool rests)
{
    for (CVerticalEventChunk* event : MeasureBeamEvents(*this))
        for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
            CDurationChunk* chunk = event->GetDurationVoice(slot);
            if (!chunk)
                continue;
            const bool rest = chunk->GetTag() == CRestChunk::kTag;
            // Rests and chords are chosen independently; with both flags false nothing changes.
            if ((rest && rests) || (MeasureBeamIsChord(chunk) && chords))
                chunk->SetStemParam(transaction, number, value);
        }
}

// Bit 0 of kinds takes in the vertical events, bit 1 tuplets and voice spans, bit 2 voice spans
// without tuplets. A value of 5 thus marks events and spans but leaves tuplets alone.
void CMeasure::MarkVoices(const int* voices, int count, bool clearOthers, unsigned kinds)
{
    const auto listed = [voices, count](int voice) { return std::find(voices, voices + count, voice) != voices + count; };
    static constexpr std::uint32_t kVoiceSpanTags[] = {
        MakeScoreTag("al8["), MakeScoreTag("al8]"), MakeScoreTag("cre["), MakeScoreTag("cre]"),
        MakeScoreTag("dyn["), MakeScoreTag("dyn]"), MakeScoreTag("slu["), MakeScoreTag("slu]")};
    for (std::size_t i = 0; i < GetChunkCount(); ++i) {
        CMeasureChunk* chunk = GetChunk(i);
        const std::uint32_t tag = chunk->GetTag();
        const bool voiceSpan = std::find(std::begin(kVoiceSpanTags), std::end(kVoiceSpanTags), tag)
            != std::end(kVoiceSpanTags);
        const bool tuplet = tag == MakeScoreTag("tup[") || tag == MakeScoreTag("tup]");
        if (voiceSpan || tuplet) {
            auto* marker = dynamic_cast<CLongChunkEnd*>(chunk);
            const bool wanted = tuplet ? (kinds & 2u) != 0 : (kinds & 6u) != 0;
            if (wanted && marker && marker->GetData()) {
                // Clearing has to come before the selection by voice, or it would undo a mark just
                // made.
                if (clearOthers)
                    marker->GetData()->SetCopyMark(false);
                marker->GetData()->SelectByVoice(voices, count);
            }
        } else if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk)) {
            if (!(kinds & 1u))
                continue;
            bool any = false;
            for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
                CChunk* voice = event->GetVoice(slot);
                if (!voice)
                    continue;
                if (listed(slot)) {
                    voice->SetCopyMark(true);
                    any = true;
                } else if (clearOthers) {
                    voice->SetCopyMark(false);
                }
            }
            // The event is marked only when one of its listed voices is. The qualified call runs
            // the base version and bypasses any override in the event class, so it concerns the
            // event itself.
            event->CScoreObject::SetCopyMark(any);
        } else if (!chunk->IsLongChunk()) {
            // Items without a voice are marked whatever the kinds and voices say; other long items
            // are left untouched.
            chunk->SetCopyMark(true);
        }
    }
    if (CKeySignatureChunk* key = GetKeySignature())
        key->SetCopyMark(true);
}

} // namespace jx
