// The properties of a note or a rest: duration, dots, half-beam side, the
// note's head, the ornament accidentals and how the articulations and the
// fermata sound, applied as one step "Properties"; and the metronome mark's
// tempo dialog.
#include "CScoreContext.h"

#include "CPaletteManager.h"
#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Operations/CEditTransaction.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

// Edits the object under the pointer through a dialog and writes back what differs. For a note or
// rest, the hit object is resolved into a note, its chord and a duration, and null pointers among
// these decide which values are offered and applied. The changes run head, beam side, duration,
// dots, then beaming and spacing, then articulations, all inside one transaction, followed by a
// new layout. The tempo mark has its own shorter path.
constexpr UINT kIdsStemProperties = 44164;
constexpr UINT kOptionFermataHold = 1066;

// The stored values of the ornament accidentals by combo index: None,
// Sharp, Flat, Natural.
int StemAccidentalFromIndex(int index)
{
    // Must stay the inverse of StemIndexFromAccidental: index 2 stores 32, and 32 reads back as
    // index 2. Any other index stores 0.
    switch (index) {
    case 1: return 128;
    case 2: return 32;
    case 3: return 8;
    default: return 0;
    }
}

int StemIndexFromAccidental(int value)
{
    // Masking to the low byte lets a value read as a signed byte match too: -128 becomes 128.
    switch (value & 0xFF) {
    case 128: return 1;
    case 32: return 2;
    case 8: return 3;
    default: return 0;
    }
}

// The chord's parameter and default option of each articulation kind,
// in the order the step applies them.
struct TStemArticulationKind {
    // Also the index into the dialog's present, result and flags arrays.
    int kind;
    int parameter;
    UINT option;
};
// The fermata is not listed because it applies to rests as well and is handled before the chord's
// own values.
constexpr TStemArticulationKind kStemArticulationOrder[] = {
    {TStemDialog::kAccent, stemParamAccentVelocity, kOptionAccentVelocity},
    {TStemDialog::kStaccato, stemParamStaccatoLength, kOptionStaccatoLength},
    {TStemDialog::kTenuto, stemParamTenutoLength, kOptionTenutoLength},
};

} // namespace

void CScoreContext::OpenStemProperties()
{
    CChunk* owner = m_pHitBox ? m_pHitBox->GetOwner() : nullptr;
    auto* note = dynamic_cast<CNoteChunk*>(owner);
    CStemChunk* chord = note ? note->GetChord() : nullptr;
    // A note is edited through its chord, a rest directly. Anything else leaves this null and no
    // dialog opens.
    CDurationChunk* duration = chord ? static_cast<CDurationChunk*>(chord) : dynamic_cast<CRestChunk*>(owner);
    if (!duration || !m_pTransaction || !m_pScore)
        return;
    // Whole and double whole notes keep their head.
    if (chord && chord->GetCode() < 3)
        note = nullptr;

    TStemDialog values;
    values.hasChord = chord != nullptr;
    // With the note cleared above, the dialog offers no head and the head block below is skipped,
    // while the chord's other values stay editable.
    values.hasNote = note != nullptr;
    values.noteSelected = note && note->IsSelected();
    values.headType = note ? note->GetHeadKind() : 0;
    values.durationCode = duration->GetCode();
    // The index is one below the code, so code 3 is index 2; the write-back adds the one again.
    values.durationIndex = duration->GetCode() - 1;
    values.dots = duration->GetDots();
    values.fermata = duration->GetFermata() != 0;
    values.fermataAmount = duration->GetFermataHold();
    if (chord) {
        values.beamed = chord->IsBeamed();
        values.halfBeamSide = chord->GetPartialBeamSide() != 0 ? 1 : 0;
        for (int i = 0; i < kArticulationBytes; ++i)
            values.articulations[i] = chord->GetArticulations().Get(i);
        values.upIndex = StemIndexFromAccidental(values.articulations[articulationUpperOrnamentAccidental]);
        values.downIndex = StemIndexFromAccidental(values.articulations[articulationLowerOrnamentAccidental]);
    }
    if (m_pDialogs->RunStemDialog(values) == dialogResultCancel)
        return;

    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsStemProperties);
    if (note) {
        // A chord without a measure has no staff; then only the single note's head can change.
        CStaff* staff = chord->GetMeasure() ? chord->GetMeasure()->GetStaff() : nullptr;
        if (values.applyToSimilar && staff)
            staff->ApplyStemStep(transaction, *note, values.headType);
        else if (note->GetHeadKind() != values.headType)
            note->SetHeadKind(transaction, values.headType);
        // Independent of the choice above, so selected stems can be changed as well as the similar
        // ones or this note.
        if (values.applyToSelected && staff && staff->GetSystemManager())
            staff->GetSystemManager()->SetSelectedStemsValue(transaction, values.headType);
    }
    // Both sides are reduced to 0 or 1 before comparing, so a stored side with another nonzero
    // value is not rewritten when the user left it alone.
    if (chord && (chord->GetPartialBeamSide() != 0 ? 1 : 0) != values.halfBeamSide)
        chord->SetStemParam(transaction, stemParamHalfBeamSide, values.halfBeamSide);

    // An index that gives no valid code leaves the duration as it was.
    if (duration->GetCode() != values.durationIndex + 1 && CDurationChunk::IsValidCode(values.durationIndex + 1))
        duration->SetDurationCode(transaction, values.durationIndex + 1);
    if (duration->GetDots() != values.dots)
        duration->SetDots(transaction, values.dots, false);
    const std::uint32_t mode = CPaletteManager::Instance().GetMode();
    // Beaming and spacing depend on the durations, so they run after the code and dots are set,
    // and only in the modes that ask for them.
    if (CMeasure* measure = duration->GetMeasure()) {
        if ((mode & modeAutoBeaming) != 0)
            measure->AutoBeam(transaction);
        if ((mode & modeAutoSpacing) != 0 && measure->GetSystem())
            measure->GetSystem()->RetimeAndLayout(&transaction);
    }
    // Apply to all writes the hold throughout the score; otherwise only this note or rest is
    // written, and only if its value differs. The option for future files is stored in either
    // case.
    if (values.present[TStemDialog::kFermata]) {
        const std::uint8_t amount = values.result[TStemDialog::kFermata];
        if (values.flags[TStemDialog::kFermata][TStemDialog::kApplyToAll])
            m_pScore->SetStemParamAll(transaction, durationParamFermataHold, amount, true, true);
        else if (duration->GetFermataHold() != amount)
            duration->SetStemParam(transaction, durationParamFermataHold, amount);
        if (values.flags[TStemDialog::kFermata][TStemDialog::kFutureFiles])
            SetProgramOption(kOptionFermataHold, amount);
    }
    if (chord) {
        for (const TStemArticulationKind& kind : kStemArticulationOrder) {
            // A kind the dialog did not report as present is left untouched, option included.
            if (!values.present[kind.kind])
                continue;
            const std::uint8_t amount = values.result[kind.kind];
            if (values.flags[kind.kind][TStemDialog::kApplyToAll])
                m_pScore->SetStemParamAll(transaction, kind.parameter, amount, true, false);
            else if (chord->GetParam(kind.parameter) != amount)
                chord->SetStemParam(transaction, kind.parameter, amount);
            if (values.flags[kind.kind][TStemDialog::kFutureFiles])
                SetProgramOption(kind.option, amount);
        }
        // Copied after the loop, so it starts from the chord's present state. Only the two
        // accidental entries are replaced, and the chord is changed only if the copy then differs.
        CStemArticulations articulations = chord->GetArticulations();
        articulations.Set(articulationUpperOrnamentAccidental, StemAccidentalFromIndex(values.upIndex));
        articulations.Set(articulationLowerOrnamentAccidental, StemAccidentalFromIndex(values.downIndex));
        if (!(articulations == chord->GetArticulations()))
            CStemChunk::ChangeArticulations(*chord, transaction, articulations);
    }
    transaction.End();
    // Runs once the step is closed, so the layout sees all the changes together.
    RelayoutAndSync();
}

void CScoreContext::OpenTempoMarkProperties()
{
    auto* mark = m_pHitBox ? dynamic_cast<CTempoMarkChunk*>(m_pHitBox->GetOwner()) : nullptr;
    // A mark that is not shown cannot be edited.
    if (!mark || !mark->IsShown() || !m_pTransaction)
        return;
    int beatNote = 4, dots = 0, tempo = 120;
    // Replaces the starting values with the mark's own; the dialog then edits the same three
    // variables in place, and they go back to the mark if it is confirmed.
    mark->GetTempo(beatNote, dots, tempo);
    if (!m_pDialogs->RunTempoMark(beatNote, dots, tempo))
        return;
    mark->ChangeTempo(*m_pTransaction, beatNote, dots, tempo);
    RelayoutAndSync();
}

} // namespace jx
