// Insert mode: the tools that place a symbol in a measure or change one
// under the pointer (dynamics, tempo words, pedal marks, rehearsal numbers,
// breath marks, metronome marks, expressions, program changes, clefs, trill
// accidentals) and those that mark a whole measure or system (jump signs,
// repeat-last measures, multi-measure rests). Each click is one named step.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPaletteManager.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CBarlineChunk.h"
#include "Items/CBreathExpressionChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CClefChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CJumpChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CSimpleMeasureChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTextData.h"
#include "Items/CTrillChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpBarlineJump.h"
#include "Operations/COpDynamicsTempo.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kSymbolStepInsertTempoMark = 44096;
constexpr UINT kSymbolStepInsertClef = 44070;
constexpr UINT kSymbolStepInsertJump = 44083;
constexpr UINT kSymbolStepInsertExpression = 44189;
constexpr UINT kSymbolStepChangeExpression = 44190;
// A clef box of this part flag or above is not the clef itself.
constexpr std::int32_t kClefOwnBoxLimit = 0x80;
// This tool lies outside the row of clef tools from 16447 to 16455, so ApplySymbolTools has to
// test for it separately and cannot compute its kind from the tool number.
constexpr int kSopranoClefTool = 16578;

// One row of neighbouring tools, both ends included. Either firstStep is set and each tool of the
// row has its own step name, counted up from it, or firstStep is 0 and step names them all.
struct TSymbolTool {
    int firstTool, lastTool;
    std::uint32_t tag;
    int firstKind;
    UINT firstStep;   // 0: one step for the whole row
    UINT step;
};

// The symbol of each tool: tag, kind (the first kind plus the tool's place
// in its row) and the step name.
const TSymbolTool* FindSymbolTool(int tool)
{
    // The ranges do not overlap, so the order of the rows is free. The table is static, which
    // keeps the returned pointer valid after the call.
    static const TSymbolTool kTools[] = {
        {16508, 16508, CDynaSymbolChunk::kTag, 3, 0, 44018},   // ppp
        {16509, 16509, CDynaSymbolChunk::kTag, 4, 0, 44019},   // pp
        {16510, 16510, CDynaSymbolChunk::kTag, 5, 0, 44020},   // p
        {16511, 16511, CDynaSymbolChunk::kTag, 6, 0, 44021},   // mp
        {16512, 16512, CDynaSymbolChunk::kTag, 7, 0, 44023},   // mf
        {16513, 16513, CDynaSymbolChunk::kTag, 8, 0, 44024},   // f
        {16514, 16514, CDynaSymbolChunk::kTag, 9, 0, 44025},   // ff
        {16515, 16515, CDynaSymbolChunk::kTag, 10, 0, 44026},  // fff
        {16554, 16554, CDynaSymbolChunk::kTag, 13, 0, 44017},  // pppp
        {16555, 16555, CDynaSymbolChunk::kTag, 14, 0, 44027},  // ffff
        {16558, 16558, CDynaSymbolChunk::kTag, 15, 0, 44022},  // fp
        {16518, 16525, MakeScoreTag("temp"), 1, 44028, 0},     // Lento to Prestissimo
        {16562, 16562, MakeScoreTag("temp"), 9, 0, 44185},     // a tempo
        {16532, 16532, MakeScoreTag("pedl"), 1, 0, 44036},     // Ped
        {16533, 16533, MakeScoreTag("pedl"), 0, 0, 44037},     // *
        {16536, 16545, CRehearsalChunk::kTag, 0, 0, 44039},
        {16551, 16551, CBreathChunk::kTag, 0, 0, 44038},
    };
    for (const TSymbolTool& entry : kTools)
        if (tool >= entry.firstTool && tool <= entry.lastTool)
            return &entry;
    return nullptr;
}

// The ranges cover the same tools as the table in FindSymbolTool and have to be kept in line with
// it. A tool added only to the table would never get past this test in ApplySymbolTools; one added
// only here would get through and then find no symbol.
bool AnySimpleSymbolTool(const CPaletteManager& palette)
{
    static constexpr int kRanges[][2] = {{16508, 16515}, {16518, 16525}, {16532, 16533}, {16536, 16545},
                                         {16551, 16551}, {16554, 16555}, {16558, 16558}, {16562, 16562}};
    for (const auto& range : kRanges)
        if (palette.AnySelected(range[0], range[1]))
            return true;
    return false;
}

// The jump sign kind of a jump tool; 0 for other tools.
int JumpKindForTool(int tool)
{
    // Callers take 0 as "not a jump tool", which relies on none of the jump kinds being 0. The
    // numbers 16468 and 16469 lie inside the row but are not jump tools and fall to the default.
    switch (tool) {
    case 16462: return jumpDaCapoAlCoda;
    case 16463: return jumpDaCapoAlFine;
    case 16464: return jumpDalSegnoAlCoda;
    case 16465: return jumpDaCapoAlSegno;
    case 16466: return jumpFine;
    case 16467: return jumpSegno;
    case 16470: return jumpDalSegnoAlFine;
    case 16471: return jumpCoda;
    case 16472: return jumpToCoda;
    case 16559: return jumpDaCapo;
    case 16560: return jumpDalSegno;
    default: return 0;
    }
}

// A measure and the position in it for a page x, the measure made visible
// inside the open step.
CMeasure* ShownMeasureAt(CMeasureStrip* strip, CEditTransaction& transaction, std::int32_t pageX,
                         std::int32_t& position)
{
    // Returns null, and leaves the position as the caller set it, when there is no strip or no
    // measure at that x. Because a hidden measure is shown here, a step must be open before the
    // call.
    CMeasure* measure = nullptr;
    std::int32_t offset = 0;
    if (!strip || !strip->XToMeasure(pageX, measure, &offset, true) || !measure)
        return nullptr;
    position = measure->PositionFromX(offset);
    if (!measure->IsShown())
        measure->SetVisible(transaction, true);
    return measure;
}

// Takes a null chunk without complaint and records a change only when the state really differs, so
// a symbol that is already right adds nothing to the step.
void ShowOrHide(CEditTransaction& transaction, CMeasureChunk* chunk, bool hidden)
{
    if (chunk && chunk->IsHidden() != hidden)
        chunk->SetHidden(transaction, hidden);
}

} // namespace

// Works in two ways. With a simple symbol under the pointer, that symbol is deleted and the new
// one takes its measure, position and pitch; otherwise the new one goes where the pointer is. Both
// paths then meet to insert the chunk, set its visibility and pitch, and copy a dynamic to its
// staff group.
void CScoreContext::InsertSimpleSymbol(int tool, std::int32_t pageX, std::int32_t pitchWord, bool hidden,
                                       CChunkBox* hitBox)
{
    const TSymbolTool* symbol = FindSymbolTool(tool);
    if (!symbol)
        return;
    // Tool 16520 is the third of the row from 16518, so its place is 2, its kind 1 + 2 = 3 and its
    // step 44028 + 2 = 44030. For a one-tool row the place is 0.
    const int place = tool - symbol->firstTool;
    const auto kind = static_cast<std::uint16_t>(symbol->firstKind + place);
    const UINT step = symbol->firstStep != 0 ? symbol->firstStep + static_cast<UINT>(place) : symbol->step;
    const bool dynamic = symbol->tag == CDynaSymbolChunk::kTag;
    CEditTransaction& transaction = *m_pTransaction;
    // On a grand staff the mark plays in both staves: the notice says so.
    if (dynamic && m_pView)
        m_pView->PostPianoDynamicsNotice();

    // The symbol replaced, or the measure and position of a new one.
    auto* replaced = hitBox ? dynamic_cast<CMeasureChunk*>(hitBox->GetOwner()) : nullptr;
    // Something else under the pointer, such as a note, is not replaced: it counts as no hit and
    // the symbol is placed anew.
    if (replaced && !replaced->IsSimpleMeasureChunk())
        replaced = nullptr;
    CMeasure* measure = replaced ? replaced->GetMeasure() : nullptr;
    // Leaves before Begin, so a symbol without a measure does not produce an empty step.
    if (replaced && !measure)
        return;

    // Has to be open before the branch below, since deleting the old symbol and showing a hidden
    // measure are both recorded in it.
    transaction.Begin(step);
    std::int32_t position = 0;
    if (replaced) {
        // Position and pitch are read before the deletion. The old pitch overrides the one
        // computed from the pointer, so an exchanged symbol stays exactly where it was.
        position = replaced->GetPosition();
        pitchWord = replaced->GetPitch();
        replaced->Delete(transaction, hitBox);
        // The box belonged to the symbol just deleted, so the member must not go on pointing at
        // it.
        m_pHitBox = nullptr;
    } else {
        measure = ShownMeasureAt(m_pStrip, transaction, pageX, position);
    }
    CMeasureChunk* chunk = nullptr;
    if (measure) {
        if (dynamic) {
            chunk = CDynaSymbolChunk::Insert(transaction, *measure, kind, position);
        } else if (symbol->tag == CRehearsalChunk::kTag) {
            // A numbered rehearsal mark is the number's character, '1' for 0.
            if (CRehearsalChunk* mark = CRehearsalChunk::Insert(transaction, *measure, position)) {
                // Only the text is new; the style index is taken from the data the mark was
                // created with.
                mark->SetData(&transaction, CTextData(std::u32string(1, static_cast<char32_t>(U'1' + kind)),
                                                      mark->GetData().styleIndex));
                chunk = mark;
            }
        } else {
            chunk = CSimpleMeasureChunk::Insert(transaction, *measure, symbol->tag, kind, position);
        }
    }
    // The cast of a null chunk is null too, so a failed insertion skips all of this and goes
    // straight to End.
    if (auto* placed = dynamic_cast<CMeasureSimplePosChunk*>(chunk)) {
        ShowOrHide(transaction, placed, hidden);
        placed->SetPitch(&transaction, pitchWord);
        // A dynamic is copied to the staff group unless the document's option forbids it; with no
        // document at hand it is copied. The static cast further down holds because a dynamic
        // chunk was made by CDynaSymbolChunk::Insert.
        const CScoreDocumentCore* document = transaction.GetDocument();
        if (dynamic && !(document && document->GetNumberedOption(kOptionNoDynamicTwins) != 0))
            if (CStaff* staff = measure->GetStaff())
                staff->CopyDynamicToGroup(transaction, *static_cast<CDynaSymbolChunk*>(placed));
    }
    transaction.End();
}

// With an expression given, its text is changed; with null, a new one is inserted at pageX. The
// parameter is reused for the inserted chunk, so the text is set in one place for both cases.
void CScoreContext::EditExpression(std::int32_t pageX, CExpressionChunk* expression)
{
    CString text = expression ? expression->GetUncommonName() : CString();
    // Cancelling and confirming an empty text end the same way, before any step. Emptying the text
    // of an existing expression therefore leaves it unchanged rather than deleting it.
    if (!m_pDialogs->RunExpression(text) || text.IsEmpty())
        return;
    CEditTransaction& transaction = *m_pTransaction;
    if (expression) {
        transaction.Begin(kSymbolStepChangeExpression);
        if (CMeasure* measure = expression->GetMeasure(); measure && !measure->IsShown())
            measure->SetVisible(transaction, true);
    } else {
        transaction.Begin(kSymbolStepInsertExpression);
        std::int32_t position = 0;
        // If no measure lies under the pointer the expression stays null, no text is set, and the
        // step is closed without a change.
        if (CMeasure* measure = ShownMeasureAt(m_pStrip, transaction, pageX, position))
            expression = CExpressionChunk::Insert(transaction, *measure, position);
    }
    // The mark's width follows its text.
    if (expression)
        expression->SetUncommonName(transaction, text);
    transaction.End();
}

void CScoreContext::InsertProgramChangeAt(std::int32_t pageX)
{
    CStaff* staff = m_pStrip ? m_pStrip->GetStaff() : nullptr;
    // A staff with a negative index is refused along with a missing one.
    if (!staff || staff->GetIndex() < 0)
        return;
    // The place within the measure under x, as a share of its width; the
    // rendition turns it into a tick of the measure's column.
    CMeasure* measure = nullptr;
    std::int32_t offset = 0;
    double fraction = 0;
    if (m_pStrip->XToMeasure(pageX, measure, &offset, true) && measure && measure->GetSystem()) {
        // An offset of 150 in a width of 600 gives 0.25. The clamp holds the offset to 599 at
        // most, so the fraction stays below 1, and a width of 0 is never divided by.
        const std::int32_t width = measure->GetSystem()->GetDisplayWidth();
        if (width > 0)
            fraction = static_cast<double>(std::clamp(offset, 0, width - 1)) / width;
    }
    // The measure can still be null here, with a fraction of 0. The layout is redone only when the
    // dialog reports a change.
    if (m_pDialogs->RunProgramChangeAt(*staff, measure, fraction))
        RelayoutAndSync();
}

// Runs through the tool groups one after another, not as alternatives, and each group asks the
// palette whether it is active. The owner is the item under the pointer; the trill and expression
// tools use it only when accepts is set.
void CScoreContext::ApplySymbolTools(const TBandPoint& record, CChunk* owner, bool accepts)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    const int tool = palette.GetCurrentTool();
    const bool hidden = (palette.GetMode() & modeHiddenSymbols) != 0;
    CEditTransaction& transaction = *m_pTransaction;

    // Trill accidentals: the trill's own step.
    if (accepts && owner && owner->GetTag() == CTrillChunk::kTag)
        for (int accidental : {16416, 16418, 16420})
            if (palette.IsToolActive(accidental)) {
                // The loop stops at the first active accidental, so a trill gets one of them per
                // click even if more are active.
                static_cast<CTrillChunk*>(owner)->SetAccidental(transaction, TrillAccidentalForTool(accidental));
                break;
            }

    // Only an expression that was hit and accepted is passed on for editing. In all other cases
    // null is passed, which makes EditExpression insert a new one.
    if (palette.IsToolActive(CExpressionChunk::kToolId))
        EditExpression(record.pageX, accepts && owner && owner->GetTag() == CExpressionChunk::kTag
                                         ? static_cast<CExpressionChunk*>(owner)
                                         : nullptr);

    if (palette.IsToolActive(CProgramChangeChunk::kToolId))
        InsertProgramChangeAt(record.pageX);

    if (AnySimpleSymbolTool(palette) && m_pStrip) {
        // The staff has to be selected before the y of the pointer is turned into a pitch word,
        // because the conversion works on the selected staff.
        m_drawContext.SelectStaff(m_pStrip);
        InsertSimpleSymbol(tool, record.pageX, m_drawContext.YToPitchWord(record.deviceY, false, 0x8000000), hidden,
                           m_pHitBox);
        // The insertion may have changed what the box stood for, so it is dropped. The clef code
        // further down reads the same member and then finds nothing under the pointer.
        m_pHitBox = nullptr;
    }

    // Metronome mark: the dialog starts at a quarter, 120 a minute.
    if (palette.IsToolActive(CTempoMarkChunk::kToolId)) {
        TempoMarkValues values;
        if (m_pDialogs->RunTempoMark(values.beatUnit, values.dots, values.beatsPerMinute)) {
            // The step opens only after the dialog is confirmed, so cancelling leaves nothing to
            // undo.
            transaction.Begin(kSymbolStepInsertTempoMark);
            std::int32_t position = 0;
            if (CMeasure* measure = ShownMeasureAt(m_pStrip, transaction, record.pageX, position))
                if (CTempoMarkChunk* mark =
                        CTempoMarkChunk::Insert(transaction, *measure, position, transaction.NextId())) {
                    if (IScorePathModel* score = transaction.PathScore(measure->GetScore()))
                        transaction.Execute(std::make_unique<COpTempoMarkData>(*score, *mark, values));
                    ShowOrHide(transaction, mark, hidden);
                }
            transaction.End();
        }
    }

    // Clefs: the clef under the pointer changes, else one is placed.
    if ((palette.AnySelected(16447, 16455) || palette.IsToolActive(kSopranoClefTool)) && m_pStrip) {
        // The row maps directly to kinds 1 to 9: tool 16447 gives 1 and tool 16455 gives 9.
        const int kind = palette.IsToolActive(kSopranoClefTool) ? clefSoprano : tool - 16446;
        ResyncIfStale();
        CStaff* staff = m_pStrip->GetStaff();
        const bool percussion = staff && staff->IsPercussion();
        auto* clef = m_pHitBox ? dynamic_cast<CClefChunk*>(m_pHitBox->GetOwner()) : nullptr;
        // A box flagged 0x7F or lower is the clef; from 0x80 on the hit is ignored and a clef is
        // placed instead. On a percussion staff each box of the clef counts as a hit, because no
        // new clef can be placed there.
        if (clef && !percussion && m_pHitBox->partFlags >= kClefOwnBoxLimit)
            clef = nullptr;
        // A percussion staff lets an existing clef be changed but gets no new one. With nothing to
        // change, no step is opened.
        if (clef || !percussion) {
            transaction.Begin(kSymbolStepInsertClef);
            if (!clef) {
                CMeasure* measure = nullptr;
                std::int32_t offset = 0;
                if (m_pStrip->XToMeasure(record.pageX, measure, &offset, true) && measure) {
                    const std::int32_t position = measure->PositionFromX(offset);
                    // At the start of the measure its own start clef is changed if there is one;
                    // otherwise a click there would put a second clef beside it. A negative
                    // position is inserted at 0.
                    if (position <= 0)
                        clef = measure->FindOwnStartClef();
                    if (!clef)
                        clef = CClefChunk::Insert(transaction, *measure, std::max(0, position), transaction.NextId());
                }
            }
            if (clef) {
                if (clef->IsHidden() != hidden)
                    clef->SetHidden(transaction, hidden);
                clef->SetKind(transaction, kind);
            }
            transaction.End();
        }
    }
}

// Jump signs depend on a barline being hit, while the repeat and multi-measure rest tools depend
// on a measure under the pointer, so the two halves check their conditions separately.
void CScoreContext::ApplyMeasureTools(const TBandPoint& record, CChunk* owner, bool accepts)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    CEditTransaction& transaction = *m_pTransaction;

    // Jump signs stand at a barline.
    const int jump = JumpKindForTool(palette.GetCurrentTool());
    if (jump != 0 && accepts)
        if (auto* barline = dynamic_cast<CBarlineChunk*>(owner)) {
            const CPart* part = barline->GetPart();
            if (IScorePathModel* score = transaction.PathScore(part ? part->GetScore() : nullptr)) {
                transaction.Begin(kSymbolStepInsertJump);
                // The id is drawn before the operation is built and passed to it. The operation
                // hands back no sign, so the id is how the new one is found again for hiding.
                const ScoreId id = transaction.NextId();
                transaction.ExecuteOrApply(std::make_unique<COpJumpSymbolIns>(*score, *barline, id, jump));
                if (CJumpChunk* sign = barline->FindJumpById(id);
                    sign && (palette.GetMode() & modeHiddenSymbols) != 0)
                    sign->SetHidden(transaction, true);
                transaction.End();
            }
        }

    const bool repeatLast = palette.IsToolActive(16473);
    const bool multiRest = palette.IsToolActive(toolMultiRest);
    // Leaves early when neither measure tool is active, which is also the normal end for a click
    // with a jump tool.
    if ((!repeatLast && !multiRest) || !m_pStrip)
        return;
    // Only the low 16 bits of the step word are compared. The click must fall between the strip's
    // bottom and top steps, both included; above or below the staff it does nothing.
    const std::int32_t step = StepWordAt(record.deviceY) & 0xFFFF;
    if (step < m_pStrip->GetBottomStep() || step > m_pStrip->GetTopStep())
        return;
    CMeasure* measure = nullptr;
    std::int32_t offset = 0;
    if (!m_pStrip->XToMeasure(record.pageX, measure, &offset, false) || !measure)
        return;
    CSystem* system = measure->GetSystem();
    // The part's first measure has nothing to repeat.
    if (repeatLast && system && system->GetIndex() != 0)
        measure->MakeRepeatLast(transaction);
    // The rest is set on the system, not on the clicked measure alone, with the count currently
    // held by the palette.
    if (multiRest && system)
        system->SetMultiRest(transaction, palette.m_nMultiRestCount);
}

} // namespace jx
