/*
 * Turns a parsed MIDI document into an engraved score, part by part and track by track. Run starts
 * ConvertParts under a progress runner; each MIDI part first gets one score system per MIDI
 * column, then one staff per track that is written, and last its tempo marks. Within a staff the
 * clefs come first, then voice assignment, then the notes measure by measure, and ties only after
 * the whole track is written, because a tie needs the score notes at both its ends. Score and MIDI
 * measures are matched by index alone throughout. A failed or cancelled step returns null or
 * false, which each caller passes up to Run.
 */
#include "CMidiScoreConverter.h"

#include "CMidiProgramChange.h"
#include "Items/CMidiChunk.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTempoInForce.h"
#include "CMidiTrack.h"
#include "CVoiceAllocator.h"
#include "MidiThread.h"
#include "MidiVoiceNotation.h"
#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CPercussionMap.h"
#include "Tables/TListedInstrument.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// Set by the constructor and cleared by the destructor, so it is non-null just while a converter
// object exists. The pointer is not owned.
CMidiScoreConverter* g_pCurrentConverter = nullptr;

constexpr UINT kIdsMidiToScoreProgress = 259;
// Channels count from 0 here, as the clamp to 0..15 in BuildStaff shows, so this is the channel
// General MIDI calls 10.
constexpr int kDrumChannel = 9;
constexpr int kTempoMetaType = 0x51;
// Half a second per quarter, which is 120 quarters a minute; used when the document has no master
// track to ask.
constexpr std::int32_t kDefaultMicrosecondsPerQuarter = 500000;
// A tempo mark's position is a fraction of its measure with this value as the whole: the middle of
// a measure is 0x4000.
constexpr std::int32_t kTempoMarkPositionScale = 0x8000;
constexpr int kTempoMarkQuarter = 4;
// System layout values of a converted score: the first system's top
// margin and the others', the left indent, and the spacing value.
constexpr std::int32_t kFirstSystemTop = 6705;
constexpr std::int32_t kSystemTop = 2133;
constexpr std::int32_t kSystemIndent = -1524;
constexpr std::int32_t kSystemSpacing = 304;
constexpr std::int32_t kFinalBarline = 3;
// Mean keys at which the clef of the measures after the first changes.
constexpr int kTrebleToBass = 50;
// The gap between the two thresholds keeps the clef from flipping back and forth: a mean from 50
// to 69 leaves whichever clef is in force.
constexpr int kBassToTreble = 70;
// The first measure has no earlier clef to keep, so a single threshold decides it.
constexpr int kTrebleFrom = 60;

// Without a progress object nothing can cancel, so null reads as not cancelled.
bool Cancelled(CProgressInterface* progress)
{
    return progress && progress->IsCancelled();
}

void Step(CProgressInterface* progress)
{
    if (progress)
        progress->Step(1);
}

// The note-value code of a meter's denominator (4 a quarter, 8 an eighth).
int DenominatorCode(int denominator)
{
    // One step per doubling from 1: denominator 4 passes 1 and 2 and gives code 4, 8 gives 5, and
    // 1 or less stays at 2. A value between powers of two takes the code of the next power, so 6
    // also gives 5. The code stops at 9, reached at 128.
    int code = 2;
    for (int value = 1; value < denominator && code < 9; value *= 2)
        ++code;
    return code;
}

// The average is cut to a whole key. A measure without notes gives 0, which BuildStaff reads as
// "no notes"; each piece of a tied note counts as a note of its own.
int MeanKey(const CMidiMeasure& measure)
{
    int sum = 0;
    int count = 0;
    for (const CMidiTrackEvent* event : measure.GetEvents())
        if (const auto* note = dynamic_cast<const CMidiNote*>(event)) {
            sum += note->GetPitch();
            ++count;
        }
    return count > 0 ? sum / count : 0;
}

// The keys the track's notes strike, for fitting them to a percussion map.
std::array<bool, 256> DrumKeysUsed(const CMidiTrack& track)
{
    // Indexed by the low eight bits of the pitch, so an odd value cannot reach outside the array.
    std::array<bool, 256> used{};
    for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext())
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(event))
                used[static_cast<std::size_t>(note->GetPitch() & 0xFF)] = true;
    return used;
}

// Whether the track plays notes: a file's first track is the part's master
// track, and a file may put its first voice there with the tempo map.
bool HoldsNotes(const CMidiTrack& track)
{
    for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext())
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (dynamic_cast<const CMidiNote*>(event))
                return true;
    return false;
}

// A drum hit sounds for a moment, whatever length the file gives it: each is
// written to the next hit of its track, within its beat, so that a run of
// hits reads as notes of the value their grid gives, not as short notes
// parted by rests.
void HoldDrumHits(CMidiTrack& track)
{
    // Both lists are filled before any length changes, so the walk over a measure's events has
    // ended by the time the track is edited. They are declared outside the loop to reuse their
    // storage.
    std::vector<CMidiNote*> hits;
    std::vector<int> onsets;
    for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
        const std::int64_t length = measure->GetLength();
        const std::int64_t beat = measure->GetBeatLength();
        if (length <= 0 || beat <= 0)
            continue;
        hits.clear();
        onsets.clear();
        // Continuations of a tie are left out: they are not struck again, so they must neither be
        // lengthened on their own nor end the hit before them.
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event); note && !note->GetTiedFrom()) {
                hits.push_back(note);
                onsets.push_back(note->GetOffset());
            }
        std::sort(onsets.begin(), onsets.end());
        for (CMidiNote* hit : hits) {
            const std::int64_t at = hit->GetOffset();
            // The search is for a strictly later onset, so hits struck together do not cut each
            // other to nothing and all reach to the same next hit.
            const auto next = std::upper_bound(onsets.begin(), onsets.end(), hit->GetOffset());
            // The nearest of the next onset, the end of the hit's own beat and the measure's end.
            // With a beat of 480 in a measure of 1920, a hit at 240 followed by one at 360 ends at
            // 360 and lasts 120; a hit at 480 followed by one at 1440 ends at 960.
            const std::int64_t until =
                std::min({next == onsets.end() ? length : std::int64_t{*next}, (at / beat + 1) * beat, length});
            // Hits that already last exactly this long are not touched.
            if (until > at && hit->GetTiedLength(0) != until - at)
                track.SetNoteLength(hit, static_cast<int>(until - at));
        }
    }
}

// The key signature in force for the track in its column: the track's own,
// else the part's first track's.
const CMidiMetaKeySignature* KeySignatureFor(const CMidiMeasure& measure)
{
    // Null means that no signature was found or that the measure has no column or track;
    // ApplyKeySignature then writes a key without accidentals.
    const CMidiSystem* system = measure.GetSystem();
    const CMidiTrack* track = measure.GetTrack();
    if (!system || !track)
        return nullptr;
    if (const CMidiMetaKeySignature* own = system->GetKeySignature(track->GetIndex()))
        return own;
    return system->GetKeySignature(0);
}

// The key signatures in force along a track, met measure by measure from
// its first: the track's own, else the part's first track's, as
// KeySignatureFor finds them, in one step per measure instead of a walk
// back over every measure before.
class KeySignatureWalk {
public:
    // Must be called for each measure of one track, in order from the first. A skipped measure
    // would lose any signature it holds, and every later measure would carry the wrong key until
    // the next one.
    const CMidiMetaKeySignature* Next(const CMidiMeasure& measure)
    {
        const CMidiSystem* column = measure.GetSystem();
        const CMidiTrack* track = measure.GetTrack();
        if (!column || !track)
            return nullptr;
        // Both signatures are brought up to date in each step, even while the track's own wins.
        m_pOwn = LastIn(&measure, *column, m_pOwn);
        m_pFirst = LastIn(column->GetTrackSlotCount() > 0 ? column->GetMeasure(0) : nullptr, *column, m_pFirst);
        return m_pOwn ? m_pOwn : m_pFirst;
    }

private:
    // Looks through one measure only and falls back on what was in force before it. A signature in
    // the middle of the measure therefore counts for the whole of it, and the last of several
    // wins.
    static const CMidiMetaKeySignature* LastIn(const CMidiMeasure* measure, const CMidiSystem& column,
                                               const CMidiMetaKeySignature* before)
    {
        // The search takes an int, so a longer column is capped before the cast.
        const std::int64_t length = std::min<std::int64_t>(column.GetLength(), INT32_MAX);
        const CMidiTrackEvent* last =
            measure ? measure->FindLastEventBefore(static_cast<int>(length), midiMeta, midiMetaKeySignature) : nullptr;
        const auto* signature = dynamic_cast<const CMidiMetaKeySignature*>(last);
        return signature ? signature : before;
    }

    // Signatures carried from measure to measure; null until the first one is met. They point into
    // the MIDI document, which has to outlive the walk.
    const CMidiMetaKeySignature* m_pOwn = nullptr;
    const CMidiMetaKeySignature* m_pFirst = nullptr;
};

void ApplyKeySignature(const CMidiMetaKeySignature* signature, CMeasure& scoreMeasure, CEditTransaction& transaction)
{
    // The sign tells the kind, positive for sharps and negative for flats; the score takes the
    // count and the kind apart.
    int key = signature ? signature->GetSharps() : 0;
    // Notation knows at most seven accidentals. Larger counts are wrapped by 8 with the sign kept:
    // 9 becomes 1, -10 becomes -2, and 8 becomes 0, an open key.
    if (std::abs(key) > 7)
        key = (key > 0 ? 1 : -1) * (std::abs(key) % 8);
    const int kind = key > 0 ? keySharps : key < 0 ? keyFlats : 0;
    scoreMeasure.SetKeySignature(transaction, std::abs(key), kind, false);
}

} // namespace

// ---- Measures -------------------------------------------------------------------------------

void BuildMeasure(CMidiMeasure& midiMeasure, CMeasure& scoreMeasure, CEditTransaction& transaction, unsigned flags,
                  int transposition)
{
    // Looks the key up for this one measure. A caller that goes through a whole track, as
    // BuildStaff does, passes the key from a KeySignatureWalk instead.
    BuildMeasure(midiMeasure, scoreMeasure, transaction, flags, transposition, KeySignatureFor(midiMeasure));
}

void BuildMeasure(CMidiMeasure& midiMeasure, CMeasure& scoreMeasure, CEditTransaction& transaction, unsigned flags,
                  int transposition, const CMidiMetaKeySignature* key)
{
    ApplyKeySignature(key, scoreMeasure, transaction);
    // One list per voice, in the order of the measure's events, holding the notes together with
    // their end events; the voice numbers must have been assigned before.
    std::array<std::vector<CMidiTrackEvent*>, 4> voices;
    bool anyNote = false;
    const auto listOf = [&](const CMidiNote* note) -> std::vector<CMidiTrackEvent*>* {
        // Notes with a generator and notes whose voice lies outside 0..3 are in no list, so they
        // are not written and do not count as notes of the measure.
        const int voice = note->GetVoice();
        return !note->GetGenerator() && voice >= 0 && voice < 4 ? &voices[static_cast<std::size_t>(voice)] : nullptr;
    };
    for (CMidiTrackEvent* event : midiMeasure.GetEvents()) {
        if (auto* note = dynamic_cast<CMidiNote*>(event)) {
            if (auto* list = listOf(note)) {
                list->push_back(note);
                anyNote = true;
            }
        } else if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event)) {
            // An end event has no voice of its own and follows the note it ends, so a voice's list
            // never holds the end of another voice's note.
            if (auto* note = dynamic_cast<CMidiNote*>(end->GetStart()))
                if (auto* list = listOf(note))
                    list->push_back(end);
        }
    }
    midiMeasure.CollectVoices();
    bool anyVoice = false;
    // Spelled once the measure holds all its notes: spelling each as it
    // came would walk every note of the measure again.
    scoreMeasure.BeginAddingNotes();
    for (int voice = 0; voice < 4; ++voice)
        if (midiMeasure.IsVoiceInUse(voice)) {
            // Kept apart from anyNote: this flag decides about the whole-measure rest, while
            // anyNote decides whether the measure is shown.
            anyVoice = true;
            CMidiVoiceNotation(midiMeasure, scoreMeasure, transaction, voice, transposition)
                .BuildVoice(voices[static_cast<std::size_t>(voice)]);
        }
    scoreMeasure.EndAddingNotes(transaction);
    // A measure without notes holds one whole-measure rest.
    if (!anyVoice)
        scoreMeasure.AddWholeRest(transaction);
    // The optional passes run after EndAddingNotes, when all voices are in place: first the voices
    // are arranged, then secondary stems flipped, then beams set. BuildStaff asks for all of them.
    if (flags & buildArrangeEvents)
        scoreMeasure.NormalizeVoicesHere(transaction);
    if (flags & buildSecondaryStems)
        scoreMeasure.FlipSecondaryStems(transaction);
    if (flags & buildAutoBeam)
        scoreMeasure.AutoBeam(transaction);
    // A measure with no written note is hidden even though it holds a rest, and one with notes is
    // shown. The comparison avoids a change that would alter nothing.
    if (scoreMeasure.IsShown() != anyNote)
        scoreMeasure.SetVisible(transaction, anyNote);
    midiMeasure.SortEvents();
}

// A tie is entered from its first note if that note is already written, and from its second only
// if the first is not. The two conditions exclude each other, so going through all measures does
// not enter a tie twice.
void CollectTiePairs(const CMidiMeasure& measure, MidiTiePairs& pairs)
{
    for (CMidiTrackEvent* event : measure.GetEvents()) {
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (!note)
            continue;
        CMidiNote* next = note->GetTiedTo();
        // Both links must agree; a tie that only one of the two notes knows about is passed over.
        if (next && next->GetTiedFrom() == note && note->GetLastScoreNote())
            pairs.emplace_back(note, next);
        CMidiNote* previous = note->GetTiedFrom();
        if (previous && previous->GetTiedTo() == note && note->GetFirstScoreNote() && !previous->GetLastScoreNote())
            pairs.emplace_back(previous, note);
    }
}

void CreateTies(CEditTransaction& transaction, const MidiTiePairs& pairs)
{
    // Each tie would rebuild every spanner of its staff: the staves tied on
    // are rebuilt once, after the last tie.
    std::vector<CStaff*> staves;
    // The score notes are read here and not when the pair was collected, so a pair with either
    // side still unwritten is skipped now.
    for (const auto& [first, second] : pairs) {
        // One MIDI note may be written as several score notes, so the tie runs from the last of
        // the first note to the first of the second.
        auto* from = dynamic_cast<CNoteChunk*>(first->GetLastScoreNote());
        auto* to = dynamic_cast<CNoteChunk*>(second->GetFirstScoreNote());
        // A target that is already tied from before keeps that tie, so running the same pairs
        // again adds nothing.
        if (!from || !to || from == to || to->GetPrevTiedNote())
            continue;
        // If the starting note is already tied onward, the new tie starts from the end of that
        // chain instead of branching off in its middle.
        for (CNoteChunk* next = from->GetNextTiedNote(); next && next != to; next = from->GetNextTiedNote())
            from = next;
        if (from->GetNextTiedNote() != to && from->TieToAuto(transaction, *to, false, false)) {
            const CStemChunk* chord = from->GetChord();
            CStaff* staff = chord && chord->GetMeasure() ? chord->GetMeasure()->GetStaff() : nullptr;
            // Keeps each staff once. Consecutive ties mostly belong to one staff, so the last
            // entry is compared before the whole list is searched.
            if (staff && (staves.empty() || staves.back() != staff) &&
                std::find(staves.begin(), staves.end(), staff) == staves.end())
                staves.push_back(staff);
        }
    }
    for (CStaff* staff : staves) {
        staff->UpdateLongChunks();
        if (CPart* part = staff->GetPart())
            part->UpdateSpanGeometry();
    }
}

// ---- The converter --------------------------------------------------------------------------------

CMidiScoreConverter::CMidiScoreConverter(CMidi& midi) : m_midi(midi)
{
    // Checked in debug builds only; elsewhere a second converter simply takes the place of the
    // first.
    assert(!g_pCurrentConverter && "one MIDI-to-score conversion at a time");
    g_pCurrentConverter = this;
}

CMidiScoreConverter::~CMidiScoreConverter()
{
    // If another converter has registered itself since, its registration must survive the end of
    // this one.
    if (g_pCurrentConverter == this)
        g_pCurrentConverter = nullptr;
}

// Null when no converter exists; the caller must not keep the pointer beyond the conversion.
CMidiScoreConverter* CMidiScoreConverter::GetCurrent()
{
    return g_pCurrentConverter;
}

bool CMidiScoreConverter::Run(CScore& score)
{
    score.SetTitle(CString());
    score.SetComposer(CString());
    CMacProgressThread runner(
        [&](CProgressInterface* progress) {
            // Held on the thread that runs the conversion, and released only after ConvertParts
            // has returned.
            const CMidiThreadAdmission admitted;
            return ConvertParts(score, progress);
        },
        1);
    runner.SetTextId(kIdsMidiToScoreProgress);
    return runner.Execute() != 0;
}

bool CMidiScoreConverter::ConvertParts(CScore& score, CProgressInterface* progress)
{
    // Progress ranges nest: parts here, tracks in BuildScorePart, measures in BuildStaff. Each
    // inner range is closed before its caller steps. The minimum of 1 keeps an empty document from
    // opening a range of length 0.
    if (progress)
        progress->BeginRange(std::max(1, m_midi.GetPartCount()));
    // The measures the notes may fill, counted in one pass over the data.
    std::int64_t notes = 0;
    for (int p = 0; p < m_midi.GetPartCount(); ++p)
        for (int t = 0; t < m_midi.GetPart(p)->GetTrackCount(false); ++t)
            for (const CMidiMeasure* measure = m_midi.GetPart(p)->GetTrack(t)->GetFirstMeasure(); measure;
                 measure = measure->GetNext())
                for (const CMidiTrackEvent* event : measure->GetEvents())
                    if (const auto* note = dynamic_cast<const CMidiNote*>(event); note && !note->GetTiedFrom())
                        ++notes;
    // The number of measures allowed grows with the number of struck notes, up to a fixed maximum,
    // so a few notes far apart in time cannot produce an enormous score. Tied continuations were
    // not counted. The sum is formed in 64 bits and brought under the maximum before the cast.
    m_nMeasureLimit = static_cast<int>(std::min<std::int64_t>(kMaxMeasures, kBaseMeasures + kMeasuresPerNote * notes));
    // Without history and without a step: the new document starts with an
    // empty undo list and nothing is kept for undo on the way.
    CEditTransaction transaction(score.GetDocument(), nullptr, score.GetIdCounter());
    bool done = true;
    // The first part that fails ends the loop; what was built until then stays in the score.
    for (int p = 0; p < m_midi.GetPartCount() && done; ++p) {
        CPart* part = score.InsertPart(transaction, 0);
        done = part && BuildScorePart(*m_midi.GetPart(p), *part, transaction, progress);
        Step(progress);
    }
    if (progress)
        progress->EndRange();
    return done;
}

CPart* CMidiScoreConverter::BuildScorePart(CMidiPart& midiPart, CPart& part, CEditTransaction& transaction,
                                           CProgressInterface* progress)
{
    // Every note written and tied would lay out all spans of the part again.
    const CPart::SpanGeometryHold hold(part);
    CSystemManager& manager = *part.GetSystemManager();
    if (progress)
        progress->BeginRange(std::max(1, midiPart.GetTrackCount(false)));
    // Returns after the range is opened go through here, so that it is closed on failure as well.
    const auto finish = [&](CPart* result) {
        if (progress)
            progress->EndRange();
        return result;
    };
    int index = 0;
    // The largest column count of the parts so far, taken before the limit below cuts anything
    // off.
    m_nMidiMeasures = std::max(m_nMidiMeasures, midiPart.GetSystemCount());
    // Columns beyond the limit get no system. The later passes still walk all MIDI measures and
    // skip those for which they find no score measure.
    for (CMidiSystem* column = midiPart.GetFirstSystem(); column && index < m_nMeasureLimit;
         column = column->GetNext(), ++index) {
        // The first system is already there and is reused; only the others are created.
        CSystem* system = index == 0 ? manager.GetSystem(0)
                                     : manager.CreateSystem(transaction, static_cast<std::size_t>(index), true);
        if (!system)
            return finish(nullptr);
        system->SetFavSysParam(transaction, 1, index == 0 ? kFirstSystemTop : kSystemTop);
        system->SetFavSysParam(transaction, 3, kSystemIndent);
        system->SetFavSysParam(transaction, 0, kSystemSpacing);
        system->SetTimeSignatureValues(transaction, column->GetNumerator(), column->GetDenominator());
        if (index == 0 && m_midi.GetPartCount() > 0) {
            // The tempo in force just after the start, counted in the meter's
            // beat so that it plays at the same speed.
            const CMidiTrack* master = m_midi.GetPart(0)->GetFirstTrack();
            // One tick past the start, so that a tempo event lying exactly on the start is
            // included.
            const std::int32_t tempo =
                master ? TempoInForce(*master, column->GetStart() + 1, [](const CMidiTempo&) { return false; }) : kDefaultMicrosecondsPerQuarter;
            const int denominator = column->GetDenominator() > 0 ? column->GetDenominator() : 4;
            const int quarterRate = CMidiTempo::TempoToBpm(tempo);
            // Turns quarters a minute into beats a minute, with the 2 rounding to the nearest. At
            // 120 quarters in 6/8 this is (120 * 8 + 2) / 4 = 240 eighths; in 2/2 it is 60 halves.
            // The result is at least 1.
            const int rate = std::max(1, (quarterRate * denominator + 2) / 4);
            part.GetScore()->SetDefaultTempo(transaction, DenominatorCode(denominator), 0, rate);
        }
    }
    if (CSystem* last = manager.GetSystem(manager.GetSystemCount() - 1))
        if (CBarlineChunk* barline = last->GetEndBarline())
            barline->SetParam(transaction, 0, kFinalBarline);

    // As with the systems, staff 0 exists already and goes to the first track that is written,
    // which need not be track 0; later tracks are appended below.
    bool firstStaff = true;
    for (int t = 0; t < midiPart.GetTrackCount(false); ++t) {
        CMidiTrack& track = *midiPart.GetTrack(t);
        if (!track.IsMaster() || HoldsNotes(track)) {
            CStaff* staff = firstStaff ? manager.GetStaff(0)
                                       : manager.CreateStaff(transaction, ossiaNone, manager.GetStaffCount());
            firstStaff = false;
            if (!staff || !BuildStaff(track, *staff, transaction, progress))
                return finish(nullptr);
        }
        // Tracks without a staff are stepped too, since the range was opened with the full track
        // count.
        Step(progress);
    }
    AddTempoMarks(midiPart, part, transaction);
    return finish(&part);
}

void CMidiScoreConverter::AddTempoMarks(const CMidiPart& midiPart, CPart& part, CEditTransaction& transaction) const
{
    CSystemManager& manager = *part.GetSystemManager();
    // Tempo marks come from the document's first track alone and go only into the part that owns
    // it, so a score of several parts gets them once.
    const CMidiTrack* master = m_midi.GetFirstTrack();
    if (!master || &midiPart != master->GetPart())
        return;
    int index = 0;
    for (const CMidiMeasure* measure = master->GetFirstMeasure(); measure; measure = measure->GetNext(), ++index) {
        CSystem* system = manager.GetSystem(static_cast<std::size_t>(index));
        CMeasure* target = system ? system->GetMeasure(0) : nullptr;
        const std::int64_t length = measure->GetLength();
        const std::int64_t beat = measure->GetBeatLength();
        // The loop's index advances on skipped measures as well, which keeps MIDI measures and
        // systems in step.
        if (!target || length <= 0 || beat <= 0)
            continue;
        const int denominator = std::max(1, measure->GetTimeSignature().denominator);
        // A whole note has 512 slots, so a quarter beat has 128 and an eighth beat 64; at least
        // one slot remains for very large denominators.
        const std::int64_t slotsPerBeat = std::max(1, 512 / denominator);
        for (const CMidiTrackEvent* event : measure->GetEvents()) {
            const auto* tempo = dynamic_cast<const CMidiTempo*>(event);
            if (!tempo || tempo->GetType() != kTempoMetaType)
                continue;
            // The offset cut down to a slot of the beat, as a share of the measure.
            const std::int64_t slot = event->GetOffset() * slotsPerBeat / beat;
            // With a beat of 480 in a 4/4 measure of 1920, offset 250 falls in slot 66 (66.7 cut
            // down) and gives 66 * 480 * 32768 / (128 * 1920) = 4224. The product is formed in 64
            // bits before the division, as late slots would overflow 32.
            const auto position = static_cast<std::int32_t>(slot * beat * kTempoMarkPositionScale / (slotsPerBeat * length));
            // Marks count quarters whatever the meter is, unlike the default tempo set in
            // BuildScorePart, which counts the meter's beats.
            if (CTempoMarkChunk* mark = CTempoMarkChunk::Insert(transaction, *target, position, transaction.NextId()))
                mark->SetTempo(kTempoMarkQuarter, 0, tempo->GetBPM(), true);
        }
    }
}

void CMidiScoreConverter::AddProgramChanges(const CMidiMeasure& measure, CMeasure& scoreMeasure,
                                            CEditTransaction& transaction, int staffProgram)
{
    // The column is needed to turn ticks into score units, so a measure without one gets no items.
    const CMidiSystem* column = measure.GetSystem();
    if (!column)
        return;
    for (const CMidiTrackEvent* event : measure.GetEvents()) {
        const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
        // The staff's own sound at the start needs no item.
        if (!change || (event->GetOffset() == 0 && change->GetProgram() == staffProgram))
            continue;
        const std::int64_t time = column->TicksToScoreUnits(event->GetOffset());
        CProgramChangeChunk::Insert(transaction, scoreMeasure, transaction.NextId(), static_cast<std::int32_t>(time), 0,
                                    change->GetProgram());
    }
}

CStaff* CMidiScoreConverter::BuildStaff(CMidiTrack& track, CStaff& staff, CEditTransaction& transaction,
                                        CProgressInterface* progress)
{
    if (progress)
        progress->BeginRange(std::max(1, track.GetMeasureCount()));
    const auto finish = [&](CStaff* result) {
        if (progress)
            progress->EndRange();
        return result;
    };
    int transposition = 0;
    bool drums = false;
    // Stays -1 for a track without an instrument; no program then equals it, and a change at the
    // very start is written as an item.
    int initialProgram = -1;
    if (const MidiInstrument* instrument = track.GetInstrument()) {
        const int program = instrument->GetProgram();
        initialProgram = program;
        CScore* score = staff.GetPart() ? staff.GetPart()->GetScore() : nullptr;
        // A negative entry means that the voice table has no match or that there is no score to
        // ask. A valid entry therefore implies a score, which the use of it below relies on.
        const int entry = score ? score->GetVoiceTable().Find(track.GetName(), program) : -1;
        // The staff asks for the channel the track came on: parts that came
        // on channels of their own keep them, the drums theirs.
        const int channel = std::clamp(instrument->GetChannel(), 0, 15);
        for (int voice = 0; voice < CStaff::kVoiceCount; ++voice) {
            staff.VoiceInstrument(voice).m_nChannel = static_cast<std::uint8_t>(channel);
            staff.VoiceInstrument(voice).m_nAskedChannel = static_cast<std::int8_t>(channel);
        }
        // The channel alone makes a staff a drum staff; the track's name and program have no say.
        drums = channel == kDrumChannel;
        if (entry < 0) {
            staff.SetNames(transaction, track.GetName(), CString());
            for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
                staff.SetVoiceInstrument(transaction, voice, program);
        } else {
            staff.SetTemplate(transaction, entry);
            // The written pitch differs from the sounding one by this amount; both the choice of
            // clef and the notes take it into account.
            transposition = score->GetVoiceTable().GetEntry(entry).transposition;
        }
    }

    // A drum staff has as many lines as the keys the track plays need.
    int drumLines = 0;
    if (drums) {
        // A copy is fitted to the keys in use and then handed back to the staff through
        // ChangeDrumSet.
        CPercussionMap map = staff.PercussionMap();
        drumLines = map.AssignKeys(DrumKeysUsed(track));
        staff.ChangeDrumSet(transaction, map);
    }

    int clef = clefTreble;
    int index = 0;
    for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext(), ++index) {
        CMeasure* scoreMeasure = staff.GetMeasure(static_cast<std::size_t>(index));
        // Beyond the measure limit there is no score measure; the loop goes on so that index and
        // measure stay paired.
        if (!scoreMeasure)
            continue;
        const int mean = MeanKey(*measure);
        // The clef is chosen by written pitch. 0 stands for a measure without notes: it gives
        // treble at the start and later leaves the clef alone.
        const int key = mean > 0 ? mean - transposition : 0;
        if (index == 0) {
            clef = drums ? clefPercussion : (key >= kTrebleFrom || key == 0 ? clefTreble : clefBass);
            scoreMeasure->SetStartClefKind(transaction, clef);
        } else if (!drums && key > 0) {
            // Traced over the written means 55, 48, 60, 72, 55: the first is under 60 and starts
            // in bass, 48 and 60 stay there, 72 changes to treble, and the last 55 stays in treble
            // because it is not under 50.
            const int next = clef == clefTreble && key < kTrebleToBass  ? clefBass
                             : clef == clefBass && key >= kBassToTreble ? clefTreble
                                                                          : clef;
            if (next != clef) {
                clef = next;
                // A clef of its own at the measure's start; the clef before
                // it keeps its kind.
                if (CClefChunk* change = CClefChunk::Insert(transaction, *scoreMeasure, 0, transaction.NextId()))
                    change->SetKind(transaction, clef);
            }
        }
    }

    // Has to come before AssignVoices and BuildMeasure, so that both work with the lengths the
    // hits will be written with.
    if (drums)
        HoldDrumHits(track);
    AssignVoices(track);
    MidiTiePairs pairs;
    index = 0;
    KeySignatureWalk keys;
    for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext(), ++index) {
        // Called before the check for a missing score measure, because the walk must see each
        // measure in turn.
        const CMidiMetaKeySignature* key = keys.Next(*measure);
        CMeasure* scoreMeasure = staff.GetMeasure(static_cast<std::size_t>(index));
        if (!scoreMeasure)
            continue;
        if (drums)
            scoreMeasure->SetStaffLineCount(drumLines);
        BuildMeasure(*measure, *scoreMeasure, transaction, buildAllPasses, transposition, key);
        // Only the first measure compares with the staff's own program. Later ones pass -1, so a
        // return to that program at the start of a measure is written.
        AddProgramChanges(*measure, *scoreMeasure, transaction, index == 0 ? initialProgram : -1);
        Step(progress);
        // Null here makes BuildScorePart return null and ConvertParts and Run return false; the
        // measures already written are not taken back.
        if (Cancelled(progress))
            return finish(nullptr);
    }
    // A separate pass after all measures are built: a tie often leads into the next measure, whose
    // score notes did not exist when this one was written.
    for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext())
        CollectTiePairs(*measure, pairs);
    CreateTies(transaction, pairs);
    return finish(&staff);
}

void CMidiScoreConverter::AssignVoices(CMidiTrack& track) const
{
    // One allocator serves the whole track and takes its measures in order. The voice numbers it
    // leaves on the notes are what BuildMeasure sorts by.
    CVoiceAllocator allocator(m_nVoiceLimit);
    for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext())
        allocator.AssignMeasure(*measure);
}

} // namespace jx
