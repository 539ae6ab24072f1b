// Converting a staff between a standard, a percussion and a tablature
// staff. The music stays: every chord is made again as a chord of the new
// kind with its duration, dots, voice and sounding keys.
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/COpStaffValue.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/StaffEditStep.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <map>
#include <vector>

namespace jx {

namespace {

constexpr std::int32_t kStaffConversionFiveLineTopStep = 32768;
constexpr std::int32_t kStaffConversionTabTopStepBase = 32773;
constexpr int kStaffConversionSixStringTemplate = 9;
constexpr int kStaffConversionOtherTabTemplate = 13;

// The sounding keys of a chord of either kind.
std::vector<std::int32_t> StaffConversionKeys(const CDurationChunk& chord)
{
    std::vector<std::int32_t> keys;
    if (const auto* stem = dynamic_cast<const CStemChunk*>(&chord))
        for (const auto& note : stem->GetNotes())
            keys.push_back(note->GetMidiKey());
    else if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(&chord))
        for (const auto& note : tab->GetNotes())
            keys.push_back(note->GetMidiKey());
    return keys;
}

// The keys every chord sounds, read before clefs and lines change, as
// both kinds read their keys through the clef in force.
using StaffConversionKeyMap = std::map<const CDurationChunk*, std::vector<std::int32_t>>;

StaffConversionKeyMap StaffConversionCollectKeys(const CStaff& staff)
{
    StaffConversionKeyMap keys;
    for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
        const CMeasure* measure = staff.GetMeasure(k);
        for (std::size_t i = 0; measure && i < measure->GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<const CVerticalEventChunk*>(measure->GetChunk(i)))
                for (int slot = 0; slot < kEventVoiceSlots; ++slot)
                    if (const CDurationChunk* chord = event->GetDurationVoice(slot))
                        keys[chord] = StaffConversionKeys(*chord);
    }
    return keys;
}

// The chord in the slot made again as a chord of the other kind.
void StaffConversionRemakeChord(CEditTransaction& transaction, CVerticalEventChunk& event, int slot, bool toTablature,
                                const StaffConversionKeyMap& keyMap)
{
    CDurationChunk* old = event.GetDurationVoice(slot);
    const bool isTablature = dynamic_cast<CTabulatureStemChunk*>(old) != nullptr;
    const bool isStandard = dynamic_cast<CStemChunk*>(old) != nullptr;
    if (!(toTablature ? isStandard : isTablature))
        return;   // a rest, or a chord of the kind already
    const int code = old->GetCode();
    const int dots = old->GetDots();
    const auto found = keyMap.find(old);
    const std::vector<std::int32_t> keys = found != keyMap.end() ? found->second : StaffConversionKeys(*old);
    old->Delete(transaction, nullptr);
    if (toTablature) {
        auto* chord = dynamic_cast<CTabulatureStemChunk*>(CTabulatureStemChunk::Insert(transaction, event, slot, code));
        if (!chord)
            return;
        chord->SetDots(transaction, dots, false);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (CTabulatureNoteChunk* note = CTabulatureNoteChunk::Insert(transaction, *chord, static_cast<int>(i)))
                note->SetMidiKey(keys[i], transaction);
        return;
    }
    auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, slot, code));
    if (!chord)
        return;
    chord->SetDots(transaction, dots, false);
    for (std::int32_t key : keys)
        if (CNoteChunk* note = CNoteChunk::Insert(transaction, *chord, 0))
            note->SpellMidiKey(key, transaction);
}

// Every chord of the measure made again; events left without any voice go
// when dropEmpty is set.
void StaffConversionRemakeMeasure(CEditTransaction& transaction, CMeasure& measure, bool toTablature, bool dropEmpty,
                                  const StaffConversionKeyMap& keyMap)
{
    std::vector<CVerticalEventChunk*> events;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(i)))
            events.push_back(event);
    for (CVerticalEventChunk* event : events) {
        for (int slot = 0; slot < kEventVoiceSlots; ++slot)
            StaffConversionRemakeChord(transaction, *event, slot, toTablature, keyMap);
        if (dropEmpty && event->CountVoices() == 0) {
            event->Delete(transaction, nullptr);
            continue;
        }
        // Each key took the first string that plays it; the event's keys
        // together, under the new tuning, find their strings now.
        if (toTablature)
            event->RefreshTablature(transaction);
    }
}

// A new clef of the kind at the start of the measure.
CClefChunk* StaffConversionInsertClef(CEditTransaction& transaction, CMeasure& measure, int kind)
{
    CClefChunk* clef = CClefChunk::Insert(transaction, measure, 0, transaction.NextId());
    if (clef && clef->GetKind() != kind)
        clef->SetKind(transaction, kind);
    return clef;
}

// The conversions report two steps: the staff's settings, then its
// measures one by one.
class StaffConversionProgress {
public:
    explicit StaffConversionProgress(CProgressInterface* progress) : m_pProgress(progress)
    {
        if (m_pProgress)
            m_pProgress->BeginRange(2);
    }
    ~StaffConversionProgress()
    {
        if (m_pProgress)
            m_pProgress->EndRange();
    }
    StaffConversionProgress(const StaffConversionProgress&) = delete;
    StaffConversionProgress& operator=(const StaffConversionProgress&) = delete;

    void Step()
    {
        if (m_pProgress)
            m_pProgress->Step(1);
    }
    // The settings are done; the measures follow, one step each.
    void BeginMeasures(std::size_t count)
    {
        if (!m_pProgress)
            return;
        m_pProgress->Step(1);
        m_pProgress->BeginRange(static_cast<int>(std::max<std::size_t>(count, 1)));
    }
    void MeasureDone()
    {
        if (m_pProgress)
            m_pProgress->Step(1);
    }
    void EndMeasures()
    {
        if (!m_pProgress)
            return;
        m_pProgress->EndRange();
        m_pProgress->Step(1);
    }

private:
    CProgressInterface* m_pProgress;
};

} // namespace

void CStaff::ConvertToStandard(CEditTransaction& transaction)
{
    ConvertToStandard(transaction, nullptr);
}

void CStaff::ConvertToPercussion(CEditTransaction& transaction)
{
    ConvertToPercussion(transaction, nullptr);
}

void CStaff::ConvertToTablature(CEditTransaction& transaction, int strings, const std::int32_t* pitches,
                                bool reconvert)
{
    ConvertToTablature(transaction, strings, pitches, reconvert, nullptr);
}

void CStaff::ConvertToStandard(CEditTransaction& transaction, CProgressInterface* progress)
{
    CMeasure* first = GetMeasure(0);
    if (!first)
        return;
    StaffEditStep step(transaction, kIdsInsertClef);
    StaffConversionProgress report(progress);
    const StaffConversionKeyMap keys = StaffConversionCollectKeys(*this);
    const std::int32_t lines = first->GetParam(measureParamLineCount);
    const bool wasTablature = first->GetStartClef() && first->GetStartClef()->GetKind() == clefTablature;
    for (CMeasure* measure : m_measures) {
        if (!measure)
            continue;
        const std::int32_t n = measure->GetParam(measureParamLineCount);
        // The staff keeps its height.
        if (n > 2)
            measure->SetParam(&transaction, measureParamLineSpacing,
                              (n - 1) * measure->GetParam(measureParamLineSpacing) / 4);
        measure->SetParam(&transaction, measureParamLineCount, 5);
        measure->SetParam(&transaction, measureParamFirstLineStep, kStaffConversionFiveLineTopStep);
    }
    DeleteAllClefs(transaction, false);
    StaffConversionInsertClef(transaction, *first, wasTablature && lines < 6 ? clefBass : clefTreble);
    report.BeginMeasures(m_measures.size());
    for (CMeasure* measure : m_measures) {
        if (measure) {
            StaffConversionRemakeMeasure(transaction, *measure, false, false, keys);
            measure->BeamUnbeamedChords(transaction);
        }
        report.MeasureDone();
    }
    report.EndMeasures();
}

void CStaff::ConvertToPercussion(CEditTransaction& transaction, CProgressInterface* progress)
{
    CMeasure* first = GetMeasure(0);
    if (!first || IsPercussion())
        return;
    StaffEditStep step(transaction, kIdsInsertClef);
    StaffConversionProgress report(progress);
    if (IsTablature())
        ConvertToStandard(transaction, nullptr);
    DeleteAllClefs(transaction, false);
    DeleteAllKeySignatures(transaction);
    report.Step();
    StaffConversionInsertClef(transaction, *first, clefPercussion);
    report.Step();
}

void CStaff::ConvertToTablature(CEditTransaction& transaction, int strings, const std::int32_t* pitches,
                                bool reconvert, CProgressInterface* progress)
{
    CMeasure* first = GetMeasure(0);
    // The line spacing is divided by strings - 1.
    if (!first || strings < 2)
        return;
    StaffEditStep step(transaction, kIdsInsertClef);
    StaffConversionProgress report(progress);
    if (IsPercussion() || (reconvert && IsTablature()))
        ConvertToStandard(transaction, nullptr);
    const StaffConversionKeyMap keys = StaffConversionCollectKeys(*this);
    for (CMeasure* measure : m_measures) {
        if (!measure)
            continue;
        const std::int32_t lines = measure->GetParam(measureParamLineCount);
        measure->SetParam(&transaction, measureParamLineSpacing,
                          (lines - 1) * measure->GetParam(measureParamLineSpacing) / (strings - 1));
        measure->SetParam(&transaction, measureParamLineCount, strings);
        measure->SetParam(&transaction, measureParamFirstLineStep, kStaffConversionTabTopStepBase - strings);
    }
    DeleteAllClefs(transaction, false);
    DeleteAllKeySignatures(transaction);
    CClefChunk* clef = StaffConversionInsertClef(transaction, *first, clefTablature);
    if (clef && pitches)
        for (int i = 0; i < strings; ++i)
            clef->SetStringPitch(transaction, strings - 1 - i, pitches[i]);
    report.BeginMeasures(m_measures.size());
    for (CMeasure* measure : m_measures) {
        if (measure)
            StaffConversionRemakeMeasure(transaction, *measure, true, true, keys);
        report.MeasureDone();
    }
    report.EndMeasures();
    SetNames(transaction, CString(), CString());
    if (CPart* part = GetPart(); part && part->GetScore())
        for (int voice = 0; voice < kVoiceCount; ++voice)
            transaction.ExecuteOrApply(std::make_unique<COpStaffVoiceInstr>(*part->GetScore(), *this, voice,
                                                                            CMidiInstrument::kProgramAsStaff));
    SetTemplate(transaction, strings == 6 ? kStaffConversionSixStringTemplate : kStaffConversionOtherTabTemplate);
    UpdateTrackName(&transaction);
    UpdateLongChunks();
    UpdateSpans();
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->RecalcTimes(false);
}

} // namespace jx
