// Insert mode: a click applies the current palette tool at the pointer.
// Each change is one named step of the edit transaction, so one click is
// undone as one step.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPaletteManager.h"
#include "SelectedChunkWalk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <initializer_list>

namespace jx {

namespace {

// Step names (text ids).
constexpr UINT kIdsInsertNote = 44009;
constexpr UINT kIdsInsertNoteInEvent = 44010;
constexpr UINT kIdsAddNotehead = 44007;
constexpr UINT kIdsInsertRest = 44013;
constexpr UINT kIdsInsertRestInEvent = 44014;
constexpr UINT kIdsInsertAccidental = 44046;
constexpr UINT kIdsFlipSelectedStems = 44092;
constexpr UINT kIdsChangeBarline = 44117;
constexpr UINT kIdsChangeNote = 44158;
constexpr UINT kIdsChangeRest = 44159;
constexpr UINT kIdsInsertFermata = 44162;

// The mode bits an owner is asked under.
constexpr unsigned kToolModeMask = 0x30BF58;
// A note is placed up to this many steps beyond a staff's outer lines.
constexpr int kNoteStepMargin = 11;

// Yields 0, 1 or 2. The double dot is tested first, so it wins if both dot tools are active.
int ToolDots(const CPaletteManager& palette)
{
    if (palette.IsToolActive(toolDoubleDot))
        return 2;
    return palette.IsToolActive(toolDot) ? 1 : 0;
}

// Null-safe tag test. ApplyTool relies on it before each static_cast of the owner, so the tag
// passed here has to belong to the class being cast to.
bool ToolOwnerIs(const CChunk* owner, std::uint32_t tag)
{
    return owner && owner->GetTag() == tag;
}

} // namespace

// ---- Shared steps -------------------------------------------------------------------------------------

CMeasure* CScoreContext::MeasureAt(std::int32_t pageX, std::int32_t& position, bool nearest)
{
    // Both a failed lookup and a lookup that leaves measure null end in nullptr, and position is
    // then left as the caller set it. Callers must therefore test the returned pointer before
    // using position.
    CMeasure* measure = nullptr;
    std::int32_t offset = 0;
    if (!m_pStrip || !m_pStrip->XToMeasure(pageX, measure, &offset, nearest) || !measure)
        return nullptr;
    position = CMeasureChunk::PageXToPosition(*measure, offset);
    return measure;
}

// Makes room for a new note or rest and returns its event, or nullptr when no measure lies under
// pageX. The measure edits below are recorded in the transaction, so the caller opens a step first
// and must close it on a null result too.
CVerticalEventChunk* CScoreContext::InsertEventAt(std::int32_t pageX)
{
    std::int32_t position = 0;
    CMeasure* measure = MeasureAt(pageX, position, false);
    if (!measure)
        return nullptr;
    // The measure is first turned into an ordinary visible one: it is shown if hidden, loses its
    // repeat-last state, and its system leaves any multi-measure rest. Otherwise the new event
    // would sit in a measure that is drawn as something else.
    if (!measure->IsShown())
        measure->SetVisible(*m_pTransaction, true);
    if (measure->IsRepeatLast())
        measure->SetRepeatLast(*m_pTransaction, false);
    measure->ClearSystemMultiRest(*m_pTransaction);
    // The position is clamped to at least 1, so a click that maps to 0 or to a negative position
    // still inserts at 1.
    return CVerticalEventChunk::Insert(*m_pTransaction, *measure, std::max(1, position));
}

// Closing work after a change of notes, rests or dots. Beaming runs before spacing so that the
// layout sees the final beams. Each half depends on its own palette mode bit, and a null measure
// is accepted. Call it before the step's End, because both halves write to the transaction.
void CScoreContext::AfterMeasureChange(CMeasure* measure)
{
    if (measure && (CPaletteManager::Instance().GetMode() & modeAutoBeaming) != 0)
        measure->AutoBeam(*m_pTransaction);
    AutoSpace(measure);
}

// A note reaches its measure through its chord. The result is null for a note without a chord,
// which AutoSpace accepts.
CMeasure* CScoreContext::MeasureOfNote(const CNoteChunk& note)
{
    const CStemChunk* chord = note.GetChord();
    return chord ? chord->GetMeasure() : nullptr;
}

// Lays out the whole system that holds the measure, not just the measure itself. Does nothing for
// a null measure, a measure without a system, or when automatic spacing is off.
void CScoreContext::AutoSpace(CMeasure* measure)
{
    if (measure && measure->GetSystem() && (CPaletteManager::Instance().GetMode() & modeAutoSpacing) != 0)
        measure->GetSystem()->RetimeAndLayout(m_pTransaction);
}

// Applies at most one beam tool per call, with left tested before right and right before middle.
// After a left or right beam the opposite tool is toggled in the palette, so this call changes
// palette state as well as the score. It needs a valid stem and an open step.
void CScoreContext::ApplyBeamModifiers(CStemChunk* stem)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    if (palette.IsToolActive(toolLeftBeam)) {
        stem->BeamToPrevious(*m_pTransaction);
        palette.ToggleTool(toolRightBeam);
    } else if (palette.IsToolActive(toolRightBeam)) {
        stem->BeamToNext(*m_pTransaction);
        palette.ToggleTool(toolLeftBeam);
    } else if (palette.IsToolActive(toolMiddleBeam)) {
        stem->BeamBothSides(*m_pTransaction);
    }
}

// ---- Notes -----------------------------------------------------------------------------------------------

void CScoreContext::InsertNote(CVerticalEventChunk* event, int duration, std::int32_t stepWord, int dots,
                               bool secondary, bool hidden)
{
    // The free voice is looked up before Begin, so a null event or one with no free voice returns
    // without leaving a step open.
    const int slot = event ? event->FindFreeVoice() : -1;
    if (slot < 0)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    // Steps nest: ApplyTool may already have opened one around this call, and AddNotehead opens
    // another inside it. Each Begin needs its own End on every path, which is why a failed stem
    // insert still runs on to the End below.
    transaction.Begin(kIdsInsertNoteInEvent);
    auto* stem = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, slot, duration));
    if (stem) {
        if (hidden)
            stem->SetHidden(transaction, true);
        // The stem is inserted without a pitch, and the head is added here from the step word.
        // Setting the 0x80000 bit again inside AddNotehead changes nothing.
        AddNotehead(stem, stepWord | 0x80000);
        if (stem->GetDots() != dots)
            stem->SetDots(transaction, dots, false);
        // Above the middle line the stem goes down; a secondary click turns it.
        const bool down = secondary != ((CPaletteManager::Instance().GetMode() & 0x1) != 0) !=
                          ((stepWord | 0x80000) > 0x88003);
        // The chained != above works as exclusive or, so each true condition reverses the
        // direction. With a primary click and mode bit 0x1 clear, step word 0x88004 gives down and
        // 0x88003 gives up. A secondary click swaps the two results. The stem is flipped only when
        // it differs from the wanted direction.
        if (stem->IsStemDown() != down)
            stem->FlipStem(transaction, true);
        if (CMeasure* measure = event->GetMeasure())
            measure->NormalizeVoicesHere(transaction);
        ApplyBeamModifiers(stem);
    }
    AfterMeasureChange(event->GetMeasure());
    transaction.End();
    // Long chunks are updated after the step has closed, once beams and spacing have settled.
    if (CStaff* staff = event->GetStaff())
        staff->UpdateLongChunks();
}

void CScoreContext::ChangeNote(CStemChunk* stem, int duration, std::int32_t stepWord, int dots, bool secondary,
                               bool hidden)
{
    if (!stem)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    CVerticalEventChunk* event = stem->GetVerticalEvent();
    CStaff* staff = event ? event->GetStaff() : nullptr;
    // On an existing chord a secondary click only turns the stem. Duration, pitch, dots and hidden
    // state are ignored and the method returns here.
    if (secondary) {
        transaction.Begin(kIdsFlipSelectedStems);
        stem->FlipStem(transaction, false);
        transaction.End();
        if (staff)
            staff->UpdateLongChunks();
        return;
    }
    // A note's pitch is its step word.
    if (duration == stem->GetCode() && !stem->FindNoteByPitch(stepWord | 0x80000)) {
        // Same duration and a pitch the chord lacks: the click adds a head and leaves dots, beam
        // and hidden state alone. AddNotehead opens a nested step under the same name.
        transaction.Begin(kIdsAddNotehead);
        AddNotehead(stem, stepWord | 0x80000);
    } else {
        // Reached when the duration differs or the pitch is already in the chord. Clicking an
        // existing head with the same duration thus still applies the current dots and hidden
        // state.
        transaction.Begin(kIdsChangeNote);
        // Must be read before SetDurationCode overwrites it; the stem height and stem direction
        // decisions below both depend on the old code.
        const int oldCode = stem->GetCode();
        stem->SetDurationCode(transaction, duration);
        if (stem->IsHidden() != hidden)
            stem->SetHidden(transaction, hidden);
        stem->SetDots(transaction, dots, false);
        // Codes 0 to 2 go with a stem height of 0. Going from 2 to 4 sets 1792, while going from 2
        // to 1 sets 0. A chord whose old code was 3 or more skips this and keeps its height.
        if (oldCode <= 2)
            CStemChunk::SetStemHeight(*stem, transaction, duration < 3 ? 0 : 1792);
        // A chord of a new value leaves its beam.
        if (IMemberSpanData* beam = stem->GetBeamData())
            if (auto* data = dynamic_cast<CLongChunkData*>(&beam->GetSpanObject()))
                data->RemoveMember(&transaction, *stem);
        // A chord that had code 2 or lower takes its direction from the given pitch: 0x88004 or
        // higher points down, anything lower points up. Chords with a higher old code keep the
        // direction they had.
        if (oldCode <= 2 && stem->IsStemDown() != ((stepWord | 0x80000) >= 0x88004))
            stem->FlipStem(transaction, true);
        if (CMeasure* measure = event ? event->GetMeasure() : nullptr)
            measure->NormalizeVoicesHere(transaction);
        ApplyBeamModifiers(stem);
    }
    AfterMeasureChange(event ? event->GetMeasure() : nullptr);
    transaction.End();
    if (staff)
        staff->UpdateLongChunks();
}

// Adds one head to an existing chord in a step of its own, so it can be called alone, as the
// cluster tool does, or inside another step. It respaces but does not rebeam, since the chord's
// duration stays the same.
void CScoreContext::AddNotehead(CStemChunk* stem, std::int32_t stepWord)
{
    if (!stem)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsAddNotehead);
    CNoteChunk::Insert(transaction, *stem, stepWord | 0x80000);
    AutoSpace(stem->GetMeasure());
    transaction.End();
}

// ---- Rests and dots ---------------------------------------------------------------------------------------

void CScoreContext::InsertRest(CVerticalEventChunk* event, int rest, std::int32_t stepWord, int dots, bool hidden,
                               bool secondary)
{
    int slot = event ? event->FindFreeVoice() : -1;
    if (slot < 0)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsInsertRestInEvent);
    // A secondary click asks for voice 1. If that voice is taken, the rest goes to the free slot
    // found above, so an occupied voice is not overwritten.
    CRestChunk* chunk = CRestChunk::Insert(transaction, *event, secondary && !event->GetVoice(1) ? 1 : slot, rest);
    if (chunk) {
        if (chunk->GetDots() != dots)
            chunk->SetDots(transaction, dots, false);
        if (hidden)
            chunk->SetHidden(transaction, true);
        int voices = 0;
        for (int s = 0; s < 4; ++s)
            voices += event->GetVoice(s) ? 1 : 0;
        // The count includes the new rest, so more than 1 means it shares the event with another
        // voice. Only then is it moved to the clicked height; a rest alone in its event keeps its
        // default position.
        if (voices > 1)
            chunk->ChangeBasePitch(transaction, stepWord | 0x80000);
        if (CMeasure* measure = event->GetMeasure())
            measure->NormalizeVoicesHere(transaction);
        AfterMeasureChange(event->GetMeasure());
    }
    transaction.End();
}

void CScoreContext::ChangeRest(CRestChunk* rest, int index, int dots, bool hidden)
{
    if (!rest)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsChangeRest);
    // The new value and dots are set before the voices are normalized, because normalizing has to
    // work with the final length of the rest.
    rest->SetDurationCode(transaction, index);
    rest->SetDots(transaction, dots, false);
    if (rest->IsHidden() != hidden)
        rest->SetHidden(transaction, hidden);
    CMeasure* measure = rest->GetMeasure();
    if (measure)
        measure->NormalizeVoicesHere(transaction);
    AfterMeasureChange(measure);
    transaction.End();
}

// Changes the dot count and leaves the duration code alone. It still ends in AfterMeasureChange,
// because dots alter the chunk's length and with it beaming and spacing.
void CScoreContext::SetDots(CDurationChunk* chunk, int count)
{
    if (!chunk)
        return;
    m_pTransaction->Begin(kIdsChangeDots);
    chunk->SetDots(*m_pTransaction, count, true);
    AfterMeasureChange(chunk->GetMeasure());
    m_pTransaction->End();
}

// ---- Signatures -------------------------------------------------------------------------------------------

void CScoreContext::SetKeySignature(std::int32_t pageX, int tool, bool hidden)
{
    std::int32_t position = 0;
    // Asks for the nearest measure, so a click beside a measure can still count, unlike
    // InsertEventAt, which passes false.
    CMeasure* measure = MeasureAt(pageX, position, true);
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    // Percussion and tablature staves take no key signature, so the click is dropped before a step
    // is opened.
    if (!staff || staff->IsPercussion() || staff->IsTablature())
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsChangeKeySignature);
    CKeySignatureChunk* key = measure->GetKeySignature();
    // The key in force may have begun in an earlier measure. Changing that object would alter the
    // key from there on, so a new one is inserted unless the key starts at this very measure.
    if (!key || key->GetFirstMeasure() != measure)
        key = CKeySignatureChunk::Insert(transaction, transaction.NextId(), *measure);
    if (key) {
        if (key->IsHidden() != hidden)
            key->SetHidden(transaction, hidden);
        // C major, then one to seven sharps, then one to seven flats.
        const int n = tool - 16482;
        // Worked values: tool 16482 gives n = 0 and no accidentals, 16485 gives n = 3 and three
        // sharps, 16490 gives n = 8 and one flat, 16496 gives n = 14 and seven flats.
        const int count = n == 0 ? 0 : (n <= 7 ? n : n - 7);
        const int kind = n == 0 ? 0 : (n <= 7 ? kAccidentalSharp : kAccidentalFlat);
        key->ChangeKey(transaction, count, kind, true);
    }
    transaction.End();
    // Runs after the step has closed and also when the insert failed.
    staff->PropagateKeySignatures();
}

void CScoreContext::SetTimeSignature(std::int32_t pageX, int tool, int numerator, int denominator, bool hidden)
{
    static constexpr int kValues[][2] = {{4, 0}, {2, 0}, {2, 2}, {2, 4}, {3, 4}, {4, 4}, {3, 8}, {6, 8}};
    // A preset tool overrides the numbers passed in, so ApplyTool can pass 0 and 0 for it. Tool
    // 16478 is index 4 and gives 3 and 4. The table order must match the tool ids.
    if (tool >= 16474 && tool <= 16481) {
        numerator = kValues[tool - 16474][0];
        denominator = kValues[tool - 16474][1];
    }
    std::int32_t position = 0;
    CMeasure* measure = MeasureAt(pageX, position, true);
    CSystem* system = measure ? measure->GetSystem() : nullptr;
    if (!system)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsChangeTimeSignature);
    CTimeSignatureChunk* time = system->GetTimeSignature();
    // A time signature belongs to systems rather than to one staff. It is changed in place only if
    // this system is the first it covers; otherwise a new one starts here and earlier systems keep
    // theirs. The empty test protects the front() call.
    if (!time || time->GetSystems().empty() || time->GetSystems().front() != system)
        time = CTimeSignatureChunk::Insert(transaction, *system, transaction.NextId());
    if (time) {
        time->ChangeValues(transaction, numerator, denominator, true);
        if (time->IsHidden() != hidden)
            time->SetHidden(transaction, hidden);
    }
    transaction.End();
    if (CSystemManager* manager = system->GetSystemManager())
        manager->RecalcTimes();
}

// ---- The click ----------------------------------------------------------------------------------------------

void CScoreContext::ApplyTool(const TBandPoint& record, bool primary)
{
    if (IsPrintPreview() || !m_pTransaction)
        return;
    ResyncIfStale();
    CPaletteManager& palette = CPaletteManager::Instance();
    const unsigned mode = palette.GetMode() & kToolModeMask;
    const int tool = palette.GetCurrentTool();
    const bool hidden = (palette.GetMode() & modeHiddenSymbols) != 0;
    CChunk* owner = m_pHitBox ? m_pHitBox->GetOwner() : nullptr;
    // Decides most branches below: true means the current tool acts on the chunk that was hit,
    // false lets the note and rest tools insert a new event. A null owner gives false.
    const bool accepts = owner && owner->AcceptsTool(m_pHitBox, mode, tool, 0);
    CEditTransaction& transaction = *m_pTransaction;

    // Barlines on a barline box; inside a measure one splits its system.
    int barlineKind = 1;
    for (int t = 16456; t <= 16461; ++t)
        if (palette.IsToolActive(t)) {
            // Maps tools 16456 to 16461 onto kinds 1 to 6. The first active tool wins.
            barlineKind = t - 16455;
            break;
        }
    if (palette.AnySelected(16456, 16461) && !m_pHitBox)
        InsertBarlineBySplit(record.pageX, barlineKind);
    if (palette.AnySelected(16456, 16461) && accepts) {
        if (auto* barline = dynamic_cast<CBarlineChunk*>(owner)) {
            int kind = barlineKind;
            const std::int32_t present = barline->GetKind();
            // On a box part with flag 0x8, where the barline has kind 4, 7 or 8, kinds 1, 2 and 3
            // become 4, 7 and 8. Tool 16457 gives kind 2 and so stores 7. Kinds 4 to 6 pass
            // through unchanged.
            if ((m_pHitBox->partFlags & 0x8) != 0 && (present == 4 || present == 7 || present == 8) && kind <= 3)
                kind = kind == 1 ? 4 : (kind == 2 ? 7 : 8);
            transaction.Begin(kIdsChangeBarline);
            barline->SetParam(transaction, 0, kind);
            transaction.End();
        }
    }

    if (owner)
        ApplyAlternativeEnding(owner);

    const bool noteTool = palette.AnySelected(toolNoteBreve, toolNote128th);
    const bool restTool = palette.AnySelected(toolRestBreve, toolRest128th);
    if (noteTool && m_pStrip) {
        const int duration = tool - 16399;
        const std::int32_t step = StepWordAt(record.deviceY);
        const bool compressed = m_drawContext.IsCompressedStaff(m_pStrip);
        const int margin = compressed ? 0 : kNoteStepMargin;
        // The low 16 bits hold the step that is compared with the strip's outer steps. Beyond the
        // margin the click places no note; a compressed staff gets no margin at all.
        const int s = step & 0xFFFF;
        if (s >= m_pStrip->GetBottomStep() - margin && s <= m_pStrip->GetTopStep() + margin) {
            const int dots = ToolDots(palette);
            if (accepts && ToolOwnerIs(owner, CVerticalEventChunk::kTag) && !compressed) {
                InsertNote(static_cast<CVerticalEventChunk*>(owner), duration, step, dots, !primary, hidden);
            } else if (accepts && ToolOwnerIs(owner, CVerticalEventChunk::kTag)) {
                InsertTabNote(static_cast<CVerticalEventChunk*>(owner), duration, step, dots, primary ? 0 : 1);
            } else if (accepts && ToolOwnerIs(owner, CTabulatureStemChunk::kTag)) {
                ChangeTabStem(static_cast<CTabulatureStemChunk*>(owner), duration, dots);
            } else if (accepts && ToolOwnerIs(owner, CTabulatureNoteChunk::kTag)) {
                BeginFretEntry(static_cast<CTabulatureNoteChunk*>(owner), true);
            } else if (accepts && ToolOwnerIs(owner, CStemChunk::kTag)) {
                auto* stem = static_cast<CStemChunk*>(owner);
                if (stem->IsSelected()) {
                    // The selected chords are collected first and changed afterwards, so the walk
                    // over the selection is finished before any chord is edited.
                    std::vector<CStemChunk*> stems;
                    ForEachSelectedChunk(m_pPart, CStemChunk::kTag,
                                         [&](CChunk* chunk) { stems.push_back(static_cast<CStemChunk*>(chunk)); });
                    for (CStemChunk* selected : stems) {
                        const CNoteChunk* first = selected->GetFirstNote();
                        // Passing the chord's own first pitch makes the pitch lookup in ChangeNote
                        // succeed, so selected chords change value instead of gaining a head at
                        // the clicked height. The clicked step serves only a chord without notes.
                        ChangeNote(selected, duration, first ? first->GetPitch() : step, dots, !primary,
                                   hidden);
                    }
                } else {
                    ChangeNote(stem, duration, step, dots, !primary, hidden);
                }
            } else if (!accepts && compressed) {
                // This step is opened before InsertEventAt because that call already edits the
                // measure. End follows even if no event came back.
                transaction.Begin(kIdsInsertNote);
                if (CVerticalEventChunk* event = InsertEventAt(record.pageX - m_pStrip->GetStaffSpace() * 9 / 8))
                    InsertTabNote(event, duration, step, dots, primary ? 0 : 1);
                transaction.End();
            } else if (!accepts && !compressed) {
                const bool grace = palette.IsToolActive(toolAcciaccatura) || palette.IsToolActive(toolAppoggiatura);
                const std::int32_t space = m_pStrip->GetStaffSpace();
                transaction.Begin(kIdsInsertNote);
                // The event goes left of the pointer by 9/8 of a staff space, or 9/16 for a grace
                // note. With a space of 16 that is 18 or 9. Multiplying before dividing matters,
                // as 9 / 8 alone would truncate to 1.
                if (CVerticalEventChunk* event =
                        InsertEventAt(record.pageX - (grace ? space * 9 / 16 : space * 9 / 8))) {
                    // Grace status is set before the note goes in, so that InsertNote's beaming
                    // and spacing already treat the event as a grace event.
                    if (grace)
                        event->SetGrace(transaction, palette.IsToolActive(toolAcciaccatura) ? 1 : 2);
                    InsertNote(event, duration, step, dots, !primary, hidden);
                }
                transaction.End();
            }
        }
    }

    if (restTool && m_pStrip) {
        const int index = tool - 16421;
        const std::int32_t step = StepWordAt(record.deviceY);
        const int dots = ToolDots(palette);
        if (accepts && ToolOwnerIs(owner, CVerticalEventChunk::kTag)) {
            // InsertRest takes hidden before secondary, while InsertNote takes secondary before
            // hidden. Both are bool, so swapped arguments would compile silently.
            InsertRest(static_cast<CVerticalEventChunk*>(owner), index, step, dots, hidden, !primary);
        } else if (accepts && ToolOwnerIs(owner, CRestChunk::kTag)) {
            auto* rest = static_cast<CRestChunk*>(owner);
            if (rest->IsSelected()) {
                std::vector<CRestChunk*> rests;
                ForEachSelectedChunk(m_pPart, CRestChunk::kTag,
                                     [&](CChunk* chunk) { rests.push_back(static_cast<CRestChunk*>(chunk)); });
                for (CRestChunk* selected : rests)
                    ChangeRest(selected, index, dots, hidden);
            } else {
                ChangeRest(rest, index, dots, hidden);
            }
        } else if (!accepts) {
            transaction.Begin(kIdsInsertRest);
            // A rest is inserted at the pointer itself, without the left shift used for notes.
            if (CVerticalEventChunk* event = InsertEventAt(record.pageX))
                InsertRest(event, index, step, dots, hidden, !primary);
            transaction.End();
        }
    }

    // Cluster: one more head on the chord under the pointer.
    if (IsClusterToolActive() && accepts && ToolOwnerIs(owner, CStemChunk::kTag) && m_pStrip)
        AddNotehead(static_cast<CStemChunk*>(owner), StepWordAt(record.deviceY));

    // Articulations on a chord, above or below by the click.
    if (m_pStrip)
        m_drawContext.SelectStaff(m_pStrip);
    // The click is compared with the vertical middle of the hit box: for edges 40 and 100 the
    // middle is 70, and a value of 71 or more counts as above. Without a hit box the result is
    // false.
    const bool above = m_pHitBox && m_drawContext.YToPitchWord(record.deviceY, false, 0x8000000) >
                                        (m_pHitBox->top + m_pHitBox->bottom) / 2;
    if (accepts && ToolOwnerIs(owner, CStemChunk::kTag)) {
        auto* stem = static_cast<CStemChunk*>(owner);
        const int type = CStemArticulations::ArticulationTypeForTool(tool);
        // Type 0 means that the current tool is not an articulation. On a selected chord the
        // articulation goes to all selected chords, within one step and with the same side; the
        // tremolo and fermata below act on the clicked chord alone.
        if (type != 0) {
            transaction.Begin(kIdsChangeArticulation);
            if (stem->IsSelected())
                ForEachSelectedChunk(m_pPart, CStemChunk::kTag, [&](CChunk* chunk) {
                    static_cast<CStemChunk*>(chunk)->ApplyArticulationTool(transaction, type, above);
                });
            else
                stem->ApplyArticulationTool(transaction, type, above);
            transaction.End();
        }
        if (palette.AnySelected(16564, 16567))
            ApplyTwoNoteTremolo(stem, palette.GetSelectedToolInRange(16564, 16567) - 16563);
        if (palette.IsToolActive(articulationToolFermata)) {
            transaction.Begin(kIdsInsertFermata);
            stem->SetFermata(transaction, above ? 255 : 1);
            transaction.End();
        }
    }

    // Dots alone.
    if (!noteTool && !restTool && accepts)
        if (auto* chunk = dynamic_cast<CDurationChunk*>(owner)) {
            if (palette.IsToolActive(toolDot))
                SetDots(chunk, 1);
            else if (palette.IsToolActive(toolDoubleDot))
                SetDots(chunk, 2);
        }

    // Accidentals on a note.
    if (tool >= toolSharp && tool <= 16420 && accepts && ToolOwnerIs(owner, CNoteChunk::kTag)) {
        // Indexed by the distance from toolSharp, so the order here has to follow the tool ids.
        static constexpr std::uint8_t kCodes[] = {kAccidentalSharp, kAccidentalDoubleSharp, kAccidentalFlat,
                                                  kAccidentalDoubleFlat, kAccidentalNatural};
        std::uint8_t code = kCodes[tool - toolSharp];
        if (palette.IsToolActive(16421))
            code |= kAccidentalBracketed;
        transaction.Begin(kIdsInsertAccidental);
        static_cast<CNoteChunk*>(owner)->SetAccidental(transaction, code);
        // Only spacing is redone: an accidental can need more width but does not change durations,
        // so beams stay as they are.
        AutoSpace(MeasureOfNote(*static_cast<CNoteChunk*>(owner)));
        transaction.End();
    }

    // Texts, rehearsal marks and lyrics are typed in place: the editor
    // opens and the click ends here.
    const bool ossia = m_pStrip && m_pStrip->IsOssiaStrip();
    if (palette.IsToolActive(CTextChunk::kToolId) && primary && m_pStrip && !ossia) {
        if (accepts && ToolOwnerIs(owner, CTextChunk::kTag))
            BeginTextEdit(CPoint(record.deviceX, record.deviceY), m_pHitBox, editText);
        else
            BeginNewText(record, editNewText);
        // Returning here skips the remaining tools and the closing RelayoutAndSync. A secondary
        // click, or a click on an ossia strip, does not enter this branch and carries on below.
        return;
    }
    if (palette.IsToolActive(CRehearsalChunk::kToolId) && m_pStrip) {
        if (accepts && ToolOwnerIs(owner, CRehearsalChunk::kTag))
            BeginTextEdit(CPoint(record.deviceX, record.deviceY), m_pHitBox, editRehearsal);
        else
            BeginNewText(record, editNewRehearsal);
        return;
    }
    if (palette.IsToolActive(toolLyric) && accepts && ToolOwnerIs(owner, CVerticalEventChunk::kTag)) {
        BeginLyricEdit(m_pHitBox, editLyricFirst);
        return;
    }

    ApplySymbolTools(record, owner, accepts);
    ApplySpanningTools(record, primary, hidden);

    if (palette.AnySelected(16474, 16481))
        SetTimeSignature(record.pageX, tool, 0, 0, hidden);
    else if (palette.IsToolActive(toolCustomTimeSignature))
        SetTimeSignature(record.pageX, toolCustomTimeSignature, palette.m_nCustomNumerator,
                         palette.m_nCustomDenominator, hidden);
    if (palette.AnySelected(16482, 16496))
        SetKeySignature(record.pageX, tool, hidden);
    ApplyMeasureTools(record, owner, accepts);

    // Hiding by click: no tool at all in hidden-symbols mode.
    if (!palette.AnySelected(kFirstTool, kLastTool) && hidden && !IsPrintPreview() && owner &&
        owner->AcceptsTool(m_pHitBox, palette.GetMode() & 0x31BF58, tool, 0))
        ToggleHitBoxVisibility();

    // The closing relayout is skipped while a rubber band exists.
    if (!m_pRubberBand)
        RelayoutAndSync();
}

// Works in two stages: measure chunks are matched by tag, then durations, notes, time and key
// signatures by type. A chunk that matched both stages would be flipped twice and end up
// unchanged, so keep a new tag out of the list if its class is handled by the casts below.
void CScoreContext::ToggleHitBoxVisibility()
{
    CChunk* owner = m_pHitBox ? m_pHitBox->GetOwner() : nullptr;
    if (!owner || !m_pTransaction)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsChangeChunkVisibility);
    if (auto* chunk = dynamic_cast<CMeasureChunk*>(owner)) {
        static const std::uint32_t kToggled[] = {
            MakeScoreTag("acc~"), MakeScoreTag("al8~"), MakeScoreTag("clef"), MakeScoreTag("cre~"),
            MakeScoreTag("dyns"), MakeScoreTag("dyn~"), MakeScoreTag("guch"), MakeScoreTag("pedl"),
            MakeScoreTag("slu~"), MakeScoreTag("temp"), MakeScoreTag("tri~"), MakeScoreTag("tup~")};
        for (std::uint32_t tag : kToggled)
            if (chunk->GetTag() == tag)
                chunk->SetHidden(transaction, !chunk->IsHidden());
    }
    // The casts form one chain, so at most one of them toggles. A note has no toggle of its own
    // here: clicking one head hides or shows its whole chord, and a note without a chord is left
    // alone.
    if (auto* duration = dynamic_cast<CDurationChunk*>(owner))
        duration->SetHidden(transaction, !duration->IsHidden());
    else if (auto* note = dynamic_cast<CNoteChunk*>(owner); note && note->GetChord())
        note->GetChord()->SetHidden(transaction, !note->GetChord()->IsHidden());
    else if (auto* time = dynamic_cast<CTimeSignatureChunk*>(owner))
        time->SetHidden(transaction, !time->IsHidden());
    else if (auto* key = dynamic_cast<CKeySignatureChunk*>(owner))
        key->SetHidden(transaction, !key->IsHidden());
    transaction.End();
}

} // namespace jx
