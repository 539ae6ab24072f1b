// Properties mode and the double click: the dialog of the object under the
// pointer, filled from the object, and its answer applied as one undo step.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CStaffLineRecord.h"
#include "ScoreChunkWalk.h"
#include "TextTable.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CDynamicCommonChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"
#include "Operations/CEditTransaction.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "base/Logging.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// Used for the undo steps of most dialogs here; the tempo word and the slur begin theirs under
// texts of their own.
constexpr UINT kIdsObjectProperties = 44164;
constexpr UINT kIdsTempoProperties = 44111;
// The slur dialog's texts, and the option holding the default extension
// (low seven bits) and its switch (0x80).
constexpr UINT kIdsSlurLabel = 61479, kIdsSlurTitle = 61480, kIdsSlurApplyAll = 61481;
constexpr UINT kOptionSlurExtension = 1027;
// The mode bits AcceptsTool gets to see when an object is asked whether it answers a Properties
// click.
constexpr std::uint32_t kPropertiesModeMask = 0x30BF58;
// Place of the key without accidentals on the key dialog's scale. Flats lie below it and sharps
// above: three flats are 4, two sharps are 9.
constexpr int kKeyPositionC = 7;

// Texts of the tempo word dialog.
constexpr UINT kIdsTempoLabel = 61455, kIdsTempoTitle = 61456, kIdsTempoApplyAll = 61458, kIdsBackToDefault = 63508;
// Hairpins and crescendo lines: the apply-to-all texts and titles.
constexpr UINT kIdsHairpinApplyAll = 61447, kIdsHairpinTitle = 61450;
constexpr UINT kIdsCrescendoApplyAll = 61451, kIdsDecrescendoApplyAll = 61452;
constexpr UINT kIdsCrescendoTitle = 61453, kIdsDecrescendoTitle = 61454;

constexpr std::uint32_t kTempoLinePieceTag = MakeScoreTag("acc~");

// Gives 0 for a chunk that is no dynamic span or has no data attached. The caller compares the
// result with the two known subtypes and opens no dialog for anything else.
std::int32_t SpanSubtype(CMeasureChunk& chunk)
{
    const auto* line = dynamic_cast<CDynamicCommonChunk*>(&chunk);
    const CDynamicCommonChunkData* data = line ? line->GetDynamicData() : nullptr;
    return data ? data->GetSubtype() : 0;
}

// The tempo word's stored default: its option, or the score's tempo when
// the option is 0 or missing.
UINT TempoWordOption(int kind)
{
    // These kinds have consecutive options: kind 1 would land on kOptionTempoWordFirst and kind 2
    // on the one after it. The last kind has a separate option, and any other kind gets 0, which
    // the caller treats as having no stored default.
    if (kind >= CTempoSymbolChunk::kFirstKind && kind < CTempoSymbolChunk::kLastKind)
        return kOptionTempoWordFirst - 1 + static_cast<UINT>(kind);
    return kind == CTempoSymbolChunk::kLastKind ? kOptionTempoWordATempo : 0;
}

} // namespace

// True tells PressInMode that the click is used up, so that with hidden symbols on it does not go
// on to toggle the object's visibility. False lets the press continue. A true result does not mean
// that something was changed, since a cancelled dialog returns it as well.
bool CScoreContext::OpenObjectProperties(const TBandPoint& record)
{
    // In print preview the click is swallowed without opening anything.
    if (IsPrintPreview())
        return true;
    ResyncIfStale();
    CPaletteManager& palette = CPaletteManager::Instance();
    CChunk* owner = m_pHitBox ? m_pHitBox->GetOwner() : nullptr;
    if (!m_pTransaction)
        return false;
    // The staff markers drawn beside the names in Properties mode open the
    // staff's own dialog.
    if (!m_pHitBox && m_pLine)
        if (CStaffLineRecord* entry = m_pLine->FindRecordAt(CPoint(record.deviceX, record.deviceY));
            entry && entry->strip) {
            OpenStaffProperties(entry->strip, false);
            return true;
        }
    if (!owner ||
        !owner->AcceptsTool(m_pHitBox, palette.GetMode() & kPropertiesModeMask, palette.GetCurrentTool(), 0)) {
        // A multiple-measure rest has no box of its own: it is found by the
        // measure and the staff under the pointer.
        EditMultiRestAt(record);
        // Runs whether or not a multiple-measure rest was found or edited, so any Properties click
        // that reaches no accepting object also carries the tempo on.
        CarryTempoAcrossSystems();
        // The tempo display shows what was carried.
        if (m_bTempoEdit && m_pLine)
            m_pLine->ResetStrips();
        return false;
    }
    // The dialog is chosen by the exact tag. The casts in this chain and in the key and time
    // signature editors rely on that match and do not check the type again.
    const std::uint32_t tag = owner->GetTag();
    if (tag == kTempoLinePieceTag) {
        EditTempoLineProperties();
    } else if (tag == CBarlineChunk::kTag) {
        EditMeasureProperties();
    } else if (tag == CCrescendoTypes::Get().GetPieceTag() || tag == CHairpinTypes::Get().GetPieceTag()) {
        auto& chunk = static_cast<CMeasureChunk&>(*owner);
        const std::int32_t subtype = SpanSubtype(chunk);
        const bool crescendo = tag == CCrescendoTypes::Get().GetPieceTag();
        if (subtype != CDynamicCommonChunkData::subtypeGrowing &&
            subtype != CDynamicCommonChunkData::subtypeDiminishing) {
            LOG(WARNING) << (crescendo ? "Wrong crescendo subtype" : "Wrong hairpin subtype")
                         << " (Source/Score/Pagging/ScoreContext)";
            // A span that neither grows nor diminishes is logged and gets no dialog, but the click
            // still counts as used.
            return true;
        }
        const bool growing = subtype == CDynamicCommonChunkData::subtypeGrowing;
        TDynamicSpanSettings settings;
        // The two directions mirror each other: growing runs from 70 to 130 by default,
        // diminishing from 130 to 70. The diminishing pair also has its option numbers the other
        // way round, start 1024 and end 1023, so the end cannot be derived by adding one to the
        // start.
        settings.startOption = growing ? 1028 : 1024;
        settings.endOption = growing ? 1029 : 1023;
        settings.factoryStart = growing ? 70 : 130;
        settings.factoryEnd = growing ? 130 : 70;
        // Crescendo lines have separate texts for each direction, while hairpins share one title
        // and one apply-to-all text for both.
        if (crescendo) {
            settings.applyToAllText = growing ? kIdsCrescendoApplyAll : kIdsDecrescendoApplyAll;
            settings.titleText = growing ? kIdsCrescendoTitle : kIdsDecrescendoTitle;
        } else {
            settings.applyToAllText = kIdsHairpinApplyAll;
            settings.titleText = kIdsHairpinTitle;
        }
        EditDynamicSpanProperties(&chunk, settings);
    } else if (tag == CDynaSymbolChunk::kTag) {
        EditDynamicMarkProperties();
    } else if (tag == CKeySignatureChunk::kTag) {
        EditKeySignatureProperties(owner);
    } else if (tag == CTimeSignatureChunk::kTag) {
        EditTimeSignatureProperties(owner);
    } else if (tag == CTempoSymbolChunk::kTag) {
        OpenTempoProperties();
    } else if (tag == CTupletChunk::kTag) {
        OpenTupletProperties();
    } else if (tag == CArpeggioChunk::kTag) {
        OpenArpeggioProperties();
    } else if (tag == CTrillChunk::kTag) {
        OpenTrillProperties();
    } else if (tag == CSlurChunk::kTag) {
        OpenSlurProperties();
    } else if (tag == CNoteChunk::kTag || tag == CRestChunk::kTag) {
        OpenStemProperties();
    } else if (tag == CTempoMarkChunk::kTag) {
        OpenTempoMarkProperties();
    } else if (tag == CProgramChangeChunk::kTag) {
        OpenProgramChangeProperties(*owner);
    } else {
        // An object without a dialog of its own leaves the click to the rest of PressInMode.
        return false;
    }
    return true;
}

void CScoreContext::OpenProgramChangeProperties(CChunk& chunk)
{
    CEditTransaction& transaction = *m_pTransaction;
    // The step is opened before the dialog, unlike in the other methods here, because the dialog
    // is given the transaction and works on the object through it.
    transaction.Begin(kIdsObjectProperties);
    m_pDialogs->RunMidiEventDialog(chunk, transaction);
    // The dialog closes or cancels the step itself; without a MIDI event (or
    // without a dialog) nothing was changed.
    if (transaction.IsStepOpen())
        transaction.Cancel();
    RelayoutAndSync();
}

void CScoreContext::EditKeySignatureProperties(CChunk* owner)
{
    auto* key = static_cast<CKeySignatureChunk*>(owner);
    TKeySignatureDialog values;
    // Count and kind become one position: three flats give 7 - 3 = 4, two sharps give 7 + 2 = 9.
    values.position = key->IsFlats() ? kKeyPositionC - key->GetCount() : kKeyPositionC + key->GetCount();
    values.noCourtesy = !key->GetShowCourtesy();
    // Cancelling returns before Begin, so it leaves no empty step to undo.
    if (m_pDialogs->RunKeySignatureDialog(values) == dialogResultCancel)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsObjectProperties);
    // The position is split again into count and kind: 4 gives 3 flats and 9 gives 2 sharps. At 7
    // the count is 0 and the kind is sharps. The dialog's "no courtesy" is the opposite of the
    // flag the chunk takes.
    key->ChangeKey(transaction, std::abs(values.position - kKeyPositionC),
                   values.position < kKeyPositionC ? keyFlats : keySharps, !values.noCourtesy);
    transaction.End();
    if (CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr)
        manager->RecalcTimes();
    RelayoutAndSync();
}

// Follows the order of the key signature: ask first, change within one step, then recalculate the
// times and only after that lay out, so that the layout works from the new times.
void CScoreContext::EditTimeSignatureProperties(CChunk* owner)
{
    auto* time = static_cast<CTimeSignatureChunk*>(owner);
    TTimeSignatureDialog values;
    values.numerator = time->GetNumerator();
    values.denominator = time->GetDenominator();
    values.noCourtesy = !time->GetShowCourtesy();
    if (m_pDialogs->RunTimeSignatureDialog(values) == dialogResultCancel)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsObjectProperties);
    time->ChangeValues(transaction, values.numerator, values.denominator, !values.noCourtesy);
    transaction.End();
    if (CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr)
        manager->RecalcTimes();
    RelayoutAndSync();
}

// Reaches the system manager through the first system of the current line, and does nothing when
// there is no line or the line is empty. The call lies outside any edit step opened here.
void CScoreContext::CarryTempoAcrossSystems()
{
    CSystem* first = m_pLine && !m_pLine->GetSystems().empty() ? m_pLine->GetSystems().front().system : nullptr;
    if (CSystemManager* manager = first ? first->GetSystemManager() : nullptr)
        manager->PropagateTempo();
}

// Finds the rest by the measure at the pointer's x and the staff steps at its y. It returns
// quietly when there is no strip, no measure or no rest there.
void CScoreContext::EditMultiRestAt(const TBandPoint& record)
{
    if (!m_pStrip)
        return;
    std::int32_t position = 0;
    CMeasure* measure = MeasureAt(record.pageX, position, false);
    CSystem* system = measure ? measure->GetSystem() : nullptr;
    if (!system || system->GetMultiRestCount() == 0)
        return;
    // Only the low 16 bits of the word are the step used here; HoverAt compares the whole word
    // instead.
    const int step = StepWordAt(record.deviceY) & 0xFFFF;
    const int bottom = m_pStrip->GetBottomStep();
    // The hit area reaches one step below the bottom step. With a bottom step of 10 and five
    // visible lines, steps 9 to 19 are accepted.
    if (step < bottom - 1 || step >= bottom + 2 * measure->GetVisibleLineCount())
        return;
    // A working copy for the dialog; the system itself is changed only inside the step, after the
    // dialog was confirmed.
    int count = system->GetMultiRestCount();
    if (!m_pDialogs->RunMultiRest(count))
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsObjectProperties);
    system->SetMultiRest(transaction, count);
    transaction.End();
    RelayoutAndSync();
}

void CScoreContext::OpenTempoProperties()
{
    auto* word = m_pHitBox ? dynamic_cast<CTempoSymbolChunk*>(m_pHitBox->GetOwner()) : nullptr;
    if (!word || !m_pScore || !m_pTransaction)
        return;
    const int kind = word->GetKind();
    const int scoreTempo = m_pScore->GetDefaultQuarterTempo();
    const UINT option = TempoWordOption(kind);
    TDynaChunkDialog values;
    values.title = GetTextTableEntry(kIdsTempoTitle);
    values.startLabel = GetTextTableEntry(kIdsTempoLabel);
    values.applyToAllText = GetTextTableEntry(kIdsTempoApplyAll);
    values.backToDefaultText = GetTextTableEntry(kIdsBackToDefault);
    values.minimum = 20;
    values.maximum = 400;
    values.hasText = true;
    values.text = word->GetUncommonName();
    // A tempo of 0 on the word means that it follows the score. The dialog then shows the score's
    // tempo as the number, with the flag set.
    values.flag = word->GetTempo() == 0;
    values.start = values.flag ? scoreTempo : word->GetTempo();
    // An option of 0 (in its low 16 bits) stands for the score's tempo.
    const int stored = option != 0 ? GetProgramOption(option, 0) & 0xFFFF : 120;
    values.hasFlag = true;
    // A stored 96 is offered as 96 with the flag off. A stored 0 offers the score's tempo with the
    // flag on. A kind without an option offers 120 with the flag off.
    values.defaultStart = option == 0 || stored != 0 ? stored : scoreTempo;
    values.defaultFlag = option != 0 && stored == 0;
    // Within the range the factory tempo grows by 30 per kind, so kind 3 gives 90. The last kind
    // falls back to the score's tempo, and a kind outside the range to 120.
    values.factoryStart = kind >= CTempoSymbolChunk::kFirstKind && kind < CTempoSymbolChunk::kLastKind ? kind * 30
                          : kind == CTempoSymbolChunk::kLastKind                                         ? scoreTempo
                                                                                                         : 120;
    values.factoryFlag = kind == CTempoSymbolChunk::kLastKind;
    values.applyToAll = true;
    if (m_pDialogs->RunDynaChunkDialog(values) == dialogResultCancel)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsTempoProperties);
    // The changed text goes to the clicked word alone, even when the tempo is applied to all words
    // of its kind.
    if (values.text != word->GetUncommonName())
        word->SetUncommonName(transaction, values.text);
    const int tempo = values.flag ? 0 : values.start;
    // The option keeps 0 for a default that follows the score's tempo.
    if (option != 0 && values.setAsDefault)
        SetProgramOption(option, tempo & 0xFFFF);
    else if (option != 0 && values.resetDefaults)
        SetProgramOption(option, values.factoryFlag ? 0 : values.factoryStart & 0xFFFF);
    // The words are collected before any is changed, and only those of the same kind as the
    // clicked one.
    std::vector<CTempoSymbolChunk*> words;
    if (values.applyToAll) {
        for (CTempoSymbolChunk* other : CollectScoreChunks<CTempoSymbolChunk>(*m_pScore, CTempoSymbolChunk::kTag))
            if (other->GetKind() == kind)
                words.push_back(other);
    } else {
        words.push_back(word);
    }
    // Words that already have this tempo are passed over. The defaults written above are program
    // options and take no part in this transaction, so they are not among the changes made through
    // it.
    for (CTempoSymbolChunk* target : words)
        if (target->GetTempo() != tempo)
            target->ChangeTempo(transaction, tempo);
    transaction.End();
    RelayoutAndSync();
}

void CScoreContext::OpenSlurProperties()
{
    auto* piece = m_pHitBox ? dynamic_cast<CSlurChunk*>(m_pHitBox->GetOwner()) : nullptr;
    CSlurChunkData* slur = piece ? piece->GetSlur() : nullptr;
    if (!slur || !m_pTransaction || !m_pScore)
        return;
    TDynaChunkDialog values;
    values.title = GetTextTableEntry(kIdsSlurTitle);
    values.startLabel = GetTextTableEntry(kIdsSlurLabel);
    values.applyToAllText = GetTextTableEntry(kIdsSlurApplyAll);
    values.minimum = 10;
    values.maximum = 50;
    values.factoryStart = kDefaultSlurExtendDuration;
    const int stored = GetProgramOption(kOptionSlurExtension, kDefaultSlurExtendDuration);
    // The option packs two values in one number: 153, which is 0x80 + 25, is read as an extension
    // of 25 with the switch on.
    values.defaultStart = stored & 0x7F;
    values.start = slur->GetExtendDuration();
    values.flag = slur->IsExtendDurationMarked();
    values.hasFlag = true;
    values.percent = true;
    values.defaultFlag = (stored & 0x80) != 0;
    values.applyToAll = true;
    if (m_pDialogs->RunDynaChunkDialog(values) == dialogResultCancel)
        return;
    const int extension = std::abs(values.start);
    if (values.resetDefaults)
        SetProgramOption(kOptionSlurExtension, kDefaultSlurExtendDuration);
    // Written after the reset, so when both are asked for the new default wins. An extension of 25
    // with the flag set is stored as 153; the dialog's range of 10 to 50 stays clear of the switch
    // bit.
    if (values.setAsDefault)
        SetProgramOption(kOptionSlurExtension, extension | (values.flag ? 0x80 : 0));
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsSlurProperties);
    // Applying to all goes through every part of the score and leaves the slurs to the part. Both
    // branches pass the flag inverted, the opposite sense of what IsExtendDurationMarked filled
    // into the dialog.
    if (values.applyToAll) {
        for (std::size_t p = 0; p < m_pScore->GetPartCount(); ++p)
            if (CPart* part = m_pScore->GetPart(p))
                part->SetSlurValues(transaction, extension, !values.flag);
    } else {
        slur->SetExtendDurationEx(transaction, extension, !values.flag);
    }
    transaction.End();
    RelayoutAndSync();
}

void CScoreContext::OpenTupletProperties()
{
    auto* piece = m_pHitBox ? dynamic_cast<CTupletChunk*>(m_pHitBox->GetOwner()) : nullptr;
    CTupletChunkData* tuplet = piece ? piece->GetTuplet() : nullptr;
    if (!tuplet || !m_pTransaction || !m_pScore)
        return;
    TTupletDialog values;
    values.number = tuplet->GetActual();
    values.inTimeOf = tuplet->GetNormal();
    // The colon in the number text tells the two forms apart: "3:2" shows the ratio, while "3" has
    // none and ticks the box.
    values.hideNumber = tuplet->GetNumberText().Find(':') < 0;
    values.hideSymbol = tuplet->IsHidden();
    // Only OK goes on here, whereas the key, time, tempo and slur dialogs stop on Cancel alone.
    if (m_pDialogs->RunTupletDialog(values) != dialogResultOk)
        return;
    // Anything below 2, zero and negative input included, becomes 1, so neither the ratio nor its
    // text can hold less than that.
    const int number = values.number < 2 ? 1 : values.number;
    const int inTimeOf = values.inTimeOf < 2 ? 1 : values.inTimeOf;
    CString text;
    // Five in the time of four is written "5" with the box ticked and "5:4" without it.
    if (values.hideNumber)
        text.Format("%i", number);
    else
        text.Format("%i:%i", number, inTimeOf);
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsObjectProperties);
    tuplet->SetRatioEx(transaction, number, inTimeOf, text);
    CStaff* staff = piece->GetMeasure() ? piece->GetMeasure()->GetStaff() : nullptr;
    // Needs the staff of the piece's measure; without one only the clicked tuplet changes its
    // visibility.
    if (values.symbolForFollowing && staff)
        staff->HideTupletRun(transaction, number, inTimeOf, *tuplet, values.hideSymbol);
    // The tuplet the dialog was opened on takes the state in both scopes:
    // "All subsequent symbols" would otherwise leave the one in view as it was.
    if (tuplet->IsHidden() != values.hideSymbol)
        tuplet->Hide(transaction, values.hideSymbol);
    // Gives the new text out over the whole score, with the number and ratio just chosen; it
    // belongs to the same step as the change of the clicked tuplet.
    if (values.numberForAll)
        m_pScore->SetTupletText(transaction, number, inTimeOf, text);
    transaction.End();
    RelayoutAndSync();
    if (CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr)
        manager->RecalcTimes();
    // The layout runs again after the times were recalculated, so that the view is in step with
    // them.
    RelayoutAndSync();
}

} // namespace jx
