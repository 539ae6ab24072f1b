// The dialogs of tempo lines, hairpins, crescendo lines and dynamic marks
// with their numbered defaults, and Format Score with its worker.
#include "CScoreContext.h"

#include "CPageLine.h"
#include "CMeasureStrip.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "ScoreChunkWalk.h"
#include "TextTable.h"
#include "Items/CAccelerandoChunkData.h"
#include "Items/CChunkBox.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CDynamicCommonChunkData.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <exception>

namespace jx {

namespace {

constexpr UINT kIdsAccelerandoProperties = 44108;
constexpr UINT kIdsDynamicsProperties = 44104;
constexpr UINT kIdsFormatScore = 44166;
constexpr UINT kIdsTempoRangeApplyAll = 61462;
constexpr UINT kIdsDynamicMarkTitle = 61459;
constexpr UINT kIdsVolumeApplyAll = 61460;
// The row labels: tempo lines, hairpins and crescendo lines, dynamic marks.
constexpr UINT kIdsTempoLineStart = 61466, kIdsTempoLineEnd = 61465;
constexpr UINT kIdsVelocityStart = 61448, kIdsVelocityEnd = 61449;
constexpr UINT kIdsVolumeLabel = 61461;
constexpr int kDynamicMarkFallbackVolume = 85;

// One row ties a line's subtype to its dialog title, allowed range, factory values and the two
// options that hold the user's defaults. EditTempoLineProperties picks the row by kind.
struct TTempoLineKind {
    std::int32_t kind;
    UINT title;
    int minimum, maximum;
    int factoryStart, factoryEnd;
    UINT startOption, endOption;
};

// The values are per cent. 100 is the floor for the accelerando and the ceiling for the two
// slowing kinds, so a line cannot be edited to run against its direction.
constexpr TTempoLineKind kTempoLineKinds[] = {
    {CAccelerandoChunkData::kindAccelerando, 61463, 100, 400, 100, 150, 1047, 1048},
    {CAccelerandoChunkData::kindDecelerando, 61464, 15, 100, 100, 35, 1049, 1050},
    {CAccelerandoChunkData::kindRitenuto, 63009, 15, 100, 100, 50, 1051, 1052},
};

// The built-in volume of a dynamic mark's kind.
int FactoryDynamicVolume(int kind)
{
    // Indexed by kind: 3 gives 40, 4 gives 50, 15 gives 75. The table must keep an entry for each
    // kind below kKindCount, since that is the bound tested before the lookup.
    static constexpr int kVolumes[] = {0, 0, 0, 40, 50, 60, 70, 80, 90, 100, 110, 110, 110, 30, 120, 75};
    return kind >= 0 && kind < CDynaSymbolChunk::kKindCount ? kVolumes[kind] : kDynamicMarkFallbackVolume;
}

// A null chunk gives null, because dynamic_cast passes null through. EditDynamicSpanProperties
// relies on this when there is no twin.
CRelativeDynamicChunkData* RelativeLineOf(CMeasureChunk* chunk)
{
    auto* line = dynamic_cast<CDynamicCommonChunk*>(chunk);
    return line ? dynamic_cast<CRelativeDynamicChunkData*>(line->GetDynamicData()) : nullptr;
}

} // namespace

// ---- Tempo lines, hairpins, crescendo lines and dynamic marks ------------------------------------------

void CScoreContext::EditTempoLineProperties()
{
    // Works on whatever the hit box belongs to. With no hit box, or an owner that is not a piece
    // of a tempo line, both casts end in null and nothing opens.
    auto* piece = m_pHitBox ? dynamic_cast<CLongChunk*>(m_pHitBox->GetOwner()) : nullptr;
    auto* data = piece ? dynamic_cast<CAccelerandoChunkData*>(piece->GetData()) : nullptr;
    if (!data || !m_pTransaction || !m_pScore)
        return;
    const std::int32_t kind = data->GetSubtype();
    const TTempoLineKind* row = nullptr;
    for (const TTempoLineKind& candidate : kTempoLineKinds)
        if (candidate.kind == kind)
            row = &candidate;
    // A subtype without a row has no range or options to show, so it gets no dialog.
    if (!row)
        return;
    TDynaChunkDialog values;
    values.title = GetTextTableEntry(row->title);
    values.startLabel = GetTextTableEntry(kIdsTempoLineStart);
    values.endLabel = GetTextTableEntry(kIdsTempoLineEnd);
    values.applyToAllText = GetTextTableEntry(kIdsTempoRangeApplyAll);
    values.minimum = row->minimum;
    values.maximum = row->maximum;
    values.factoryStart = row->factoryStart;
    values.factoryEnd = row->factoryEnd;
    values.defaultStart = GetProgramOption(row->startOption, row->factoryStart);
    values.defaultEnd = GetProgramOption(row->endOption, row->factoryEnd);
    values.hasText = true;
    values.text = data->GetUncommonName();
    values.start = data->GetBeginTempo();
    values.end = data->GetEndTempo();
    values.rising = kind == CAccelerandoChunkData::kindAccelerando;
    values.percent = true;
    if (m_pDialogs->RunDynaChunkDialog(values) == dialogResultCancel)
        return;
    if (values.setAsDefault) {
        values.defaultStart = values.start;
        values.defaultEnd = values.end;
    }
    // Reset comes before set-as-default, so if both are chosen the entered values are what remains
    // stored. The options are written directly, not through the transaction.
    if (values.resetDefaults) {
        SetProgramOption(row->startOption, row->factoryStart);
        SetProgramOption(row->endOption, row->factoryEnd);
    }
    if (values.setAsDefault) {
        SetProgramOption(row->startOption, values.start);
        SetProgramOption(row->endOption, values.end);
    }
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsAccelerandoProperties);
    // The name operation is executed just when the text differs, so an untouched name adds nothing
    // to the undo step.
    if (values.text != data->GetUncommonName())
        transaction.Execute(std::make_unique<COpLongChunkUncommonName>(*transaction.PathScore(m_pScore), *data,
                                                                        values.text));
    if (values.applyToAll) {
        // This Begin is nested in the one above and has its own End inside the branch; the outer
        // End further down closes the step as a whole.
        transaction.Begin(kIdsAccelerandoProperties);
        for (std::size_t p = 0; p < m_pScore->GetPartCount(); ++p)
            if (CPart* part = m_pScore->GetPart(p))
                part->SetAccelerandoValues(transaction, values.start, values.end, kind);
        transaction.End();
    } else {
        data->SetTempoRangeEx(transaction, values.start, values.end);
    }
    transaction.End();
    RelayoutAndSync();
}

// Serves hairpins and crescendo lines alike. The caller's settings bring the texts, factory values
// and option numbers, while the chunk's data tag decides whether a text is offered and which part
// method applies the values to all.
void CScoreContext::EditDynamicSpanProperties(CMeasureChunk* chunk, const TDynamicSpanSettings& settings)
{
    CRelativeDynamicChunkData* data = RelativeLineOf(chunk);
    if (!data || !m_pTransaction || !m_pScore)
        return;
    const bool crescendoLine = data->GetTypes().GetDataTag() == CCrescendoChunkData::kTag;
    TDynaChunkDialog values;
    values.title = GetTextTableEntry(settings.titleText);
    values.startLabel = GetTextTableEntry(kIdsVelocityStart);
    values.endLabel = GetTextTableEntry(kIdsVelocityEnd);
    values.applyToAllText = GetTextTableEntry(settings.applyToAllText);
    values.minimum = 10;
    values.maximum = 200;
    values.factoryStart = settings.factoryStart;
    values.factoryEnd = settings.factoryEnd;
    values.defaultStart = GetProgramOption(settings.startOption, settings.factoryStart);
    values.defaultEnd = GetProgramOption(settings.endOption, settings.factoryEnd);
    // The direction comes from the factory pair and not from the line's present values: factory
    // values of 80 and 120 would make it rising.
    values.rising = settings.factoryStart < settings.factoryEnd;
    values.percent = true;
    // The line keeps per mille, the dialog shows per cent.
    values.start = data->GetBeginPermill() / 10;
    values.end = data->GetEndPermill() / 10;
    values.hasText = crescendoLine;
    if (crescendoLine)
        values.text = data->GetUncommonName();
    if (m_pDialogs->RunDynaChunkDialog(values) == dialogResultCancel)
        return;
    if (values.resetDefaults) {
        SetProgramOption(settings.startOption, settings.factoryStart);
        SetProgramOption(settings.endOption, settings.factoryEnd);
    }
    // The options keep per cent, as the dialog shows them.
    if (values.setAsDefault) {
        SetProgramOption(settings.startOption, values.start);
        SetProgramOption(settings.endOption, values.end);
    }
    // The twin is found by its present values, before they change.
    CMeasureChunk* twin = KeepsDynamicTwins() ? FindDynamicTwin(*chunk) : nullptr;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsDynamicsProperties);
    if (crescendoLine && values.text != data->GetUncommonName())
        transaction.Execute(std::make_unique<COpLongChunkUncommonName>(*transaction.PathScore(m_pScore), *data,
                                                                        values.text));
    const std::int32_t kind = data->GetSubtype();
    if (values.applyToAll) {
        for (std::size_t p = 0; p < m_pScore->GetPartCount(); ++p)
            if (CPart* part = m_pScore->GetPart(p)) {
                // The factor 10 turns the dialog's per cent back into per mille, so 120 is handed
                // on as 1200. The subtype goes along with the values.
                if (crescendoLine)
                    part->SetCrescendoValues(transaction, values.start * 10, values.end * 10, kind);
                else
                    part->SetHairpinValues(transaction, values.start * 10, values.end * 10, kind);
            }
    } else {
        // Just this branch treats the twin separately, so that a line edited alone and its twin
        // end with the same values. The twin is null when twins are not kept or none was found.
        data->SetPermillEx(transaction, values.start * 10, values.end * 10);
        if (CRelativeDynamicChunkData* other = RelativeLineOf(twin))
            other->SetPermillEx(transaction, values.start * 10, values.end * 10);
    }
    transaction.End();
    RelayoutAndSync();
}

void CScoreContext::EditDynamicMarkProperties()
{
    auto* mark = m_pHitBox ? dynamic_cast<CDynaSymbolChunk*>(m_pHitBox->GetOwner()) : nullptr;
    if (!mark || !m_pTransaction || !m_pScore)
        return;
    const int kind = mark->GetKind();
    // The option number is the first one plus the kind, so a kind outside the range would address
    // an unrelated option. Each read or write of the option is therefore guarded by this flag.
    const bool stored = kind >= 0 && kind < CDynaSymbolChunk::kKindCount;
    const UINT option = kOptionDynamicVolumeFirst + static_cast<UINT>(kind);
    TDynaChunkDialog values;
    values.title = GetTextTableEntry(kIdsDynamicMarkTitle);
    values.startLabel = GetTextTableEntry(kIdsVolumeLabel);
    values.applyToAllText = GetTextTableEntry(kIdsVolumeApplyAll);
    // Apply-to-all starts switched on, so unless the user clears it the volume goes to each part
    // of the score and not to this mark alone.
    values.applyToAll = true;
    values.minimum = 10;
    values.maximum = 127;
    values.start = mark->GetVolume();
    values.factoryStart = FactoryDynamicVolume(kind);
    // For a kind outside the range both the factory and the default volume are 85.
    values.defaultStart = stored ? GetProgramOption(option, values.factoryStart) : kDynamicMarkFallbackVolume;
    values.hasText = true;
    values.text = mark->GetUncommonName();
    if (m_pDialogs->RunDynaChunkDialog(values) == dialogResultCancel)
        return;
    // The twin is looked up while the mark still has its old name and volume, ahead of the changes
    // below.
    CMeasureChunk* twin = KeepsDynamicTwins() ? FindDynamicTwin(*mark) : nullptr;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsDynamicSymbolProperties);
    if (values.text != mark->GetUncommonName())
        mark->SetUncommonName(transaction, values.text);
    // Here set-as-default wins over reset through the else. The mask keeps the low byte, which
    // leaves the dialog's range of 10 to 127 unchanged.
    if (stored && values.setAsDefault)
        SetProgramOption(option, values.start & 0xFF);
    else if (stored && values.resetDefaults)
        SetProgramOption(option, values.factoryStart);
    if (values.applyToAll) {
        for (std::size_t p = 0; p < m_pScore->GetPartCount(); ++p)
            if (CPart* part = m_pScore->GetPart(p))
                part->SetDynamicMarkVolume(transaction, values.start, kind);
    } else {
        // A mark changed alone takes its twin along, in the same undo step. The cast gives null
        // both for a missing twin and for one of another type.
        mark->ChangeVolume(transaction, values.start);
        if (auto* other = dynamic_cast<CDynaSymbolChunk*>(twin))
            other->ChangeVolume(transaction, values.start);
    }
    transaction.End();
    RelayoutAndSync();
}

// ---- Format Score -------------------------------------------------------------------------------------------

bool CScoreContext::RunBusyWorker(const std::function<bool(CProgressInterface*)>& body)
{
    // Back on every way out, an exception's too.
    struct BusyScope {
        // The view may be null; the busy state is then left alone at both ends.
        explicit BusyScope(IScoreContextView* view) : view(view)
        {
            if (view)
                view->SetBusy(true);
        }
        ~BusyScope()
        {
            if (view)
                view->SetBusy(false);
        }
        // Copying is ruled out because a copy's destructor would end the busy state while the
        // worker still runs.
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
        IScoreContextView* view;
    } busy(m_pView);
    // An exception of the worker thread is carried over to this one.
    std::exception_ptr failure;
    // With a view, the body runs through RunAdmittedWorker; without one it is called directly. Its
    // bool result is passed on as the worker's own.
    const auto guarded = [&](CProgressInterface* progress) {
        try {
            return m_pView ? m_pView->RunAdmittedWorker([&] { return body(progress); }) : body(progress);
        } catch (...) {
            // The exception is kept here because it must not leave the thread function. The worker
            // then reports false, and the waiting side rethrows it.
            failure = std::current_exception();
            return false;
        }
    };
    CMacProgressThread runner(guarded, 1);
    // The lambdas and the failure pointer live in this stack frame and are used by reference, so
    // Execute must not return before the worker has finished. Reading failure afterwards depends
    // on the same order.
    const bool done = runner.Execute() != 0;
    if (failure)
        std::rethrow_exception(failure);
    return done;
}

// Gives the upper limit for the scale in the Format Score dialog, or 0 when there is no layout or
// no page with a printable area.
int CScoreContext::FormatScaleLimit()
{
    // Pages whose margins leave no room are left out; they would divide by 0.
    std::int32_t width = 0, height = 0;
    for (int i = 0; m_pLayout && i < m_pLayout->GetPageCount(); ++i)
        if (const CScorePage* page = m_pLayout->GetPage(i);
            page && page->GetPrintableWidth() > 0 && page->GetPrintableHeight() > 0) {
            // Width and height are maximised separately, so the two figures may come from
            // different pages.
            width = std::max(width, page->GetPrintableWidth());
            height = std::max(height, page->GetPrintableHeight());
        }
    if (width <= 0 || height <= 0)
        return 0;
    // The smaller quotient satisfies both directions. With a width of 2000 and a height of 3000
    // the quotients are 3420 and 3048, and the limit is 3048.
    return std::min(6840000 / width, 9144000 / height);
}

// Fills the dialog from the cursor's surroundings, runs it, and hands the choices to
// FormatScoreWorker. The silent flag goes to the dialog call, whose result decides the rest either
// way.
void CScoreContext::FormatScore(bool silent)
{
    if (!SyncCursor() || !m_pPart || !m_pTransaction)
        return;
    const bool metric = GetProgramOption(kOptionMetricUnits, 0) == 1;
    TFormatScoreDialog values;
    values.unitLabel = metric ? "cm" : "inches";
    // Page units are divided by this factor for display, and the worker multiplies by the same
    // field, so both sides follow one choice of unit.
    values.unitsPerUnit = metric ? kPageUnitsPerCentimetre : kPageUnitsPerInch;
    const double unit = values.unitsPerUnit;
    values.systemsInLine = m_pLine ? static_cast<int>(m_pLine->GetSystems().size()) : 0;
    CSystemManager* manager = m_pPart->GetSystemManager();
    if (CSystem* first = manager ? manager->GetSystem(0) : nullptr)
        values.indent = first->GetParam(systemParamLeftIndent) / unit;
    // Each of these lookups can fail on its own; a missing line, system or strip leaves the
    // dialog's field at its initial value.
    if (m_pLine && !m_pLine->GetSystems().empty() && m_pLine->GetSystems().front().system)
        values.lineSpaceAbove = m_pLine->GetSystems().front().system->GetParam(systemParamLineSpacing) / unit;
    if (m_pStrip) {
        values.staffSpaceAbove = m_pStrip->GetGapAbove() / unit;
        values.staffSpaceBelow = m_pStrip->GetGapBelow() / unit;
    }
    values.scaleLimit = FormatScaleLimit();
    const int result = m_pDialogs->RunFormatScoreDialog(values, silent);
    if (result == dialogResultCancel)
        return;
    // Choosing page setup drops the formatting values: the view is told, and neither the worker
    // nor the relayout runs.
    if (result == dialogResultPageSetup) {
        if (m_pView)
            m_pView->PageSettingsChanged();
        return;
    }
    // The relayout waits until the worker is done and runs on the calling thread. The worker's
    // result is not looked at, so a false return is followed by a relayout too.
    RunBusyWorker([&](CProgressInterface* progress) { return FormatScoreWorker(progress, values); });
    RelayoutAndSync();
}

// Runs as the body of RunBusyWorker and makes all chosen changes in one undo step. It uses the
// part, score, layout and transaction without checks: FormatScore tests the part and transaction
// first, and the rest must hold by then.
bool CScoreContext::FormatScoreWorker(CProgressInterface* progress, const TFormatScoreDialog& values)
{
    CEditTransaction& transaction = *m_pTransaction;
    // The cast drops the fraction: 1.255 at 100 units per unit becomes 125.
    const auto toPageUnits = [&](double distance) {
        return static_cast<std::int32_t>(distance * values.unitsPerUnit);
    };
    transaction.Begin(kIdsFormatScore);
    // The range matches the five Step calls below. They run whether or not their stage is switched
    // on, so a new stage needs both a step and a larger range.
    progress->BeginRange(5);
    progress->SetText("Format score");
    if (values.indentOn)
        m_pPart->SetFirstSystemIndent(transaction, toPageUnits(values.indent));
    progress->Step(1);
    if (values.measuresOn && values.measuresPerSystem > 0) {
        // The last argument pair is a first and last index: 12 systems give 0 to 11.
        const int systems = static_cast<int>(m_pPart->GetSystemManager()->GetSystemCount());
        m_pPart->SetLineSystemWidths(transaction, m_pLayout->PagesOf(*m_pPart), 0, systems - 1,
                                     values.measuresPerSystem);
    }
    progress->Step(1);
    if (values.spacingOn)
        m_pPart->SetSystemSpacing(transaction, toPageUnits(values.lineSpaceAbove), toPageUnits(values.staffSpaceAbove),
                                  toPageUnits(values.staffSpaceBelow));
    progress->Step(1);
    // Scales below 10 are raised to 10, so an entry of 4 is applied as 10.
    if (values.scaleOn)
        m_pScore->ScaleTextSizes(transaction, std::max(values.scale, 10));
    progress->Step(1);
    // Justifying comes after the widths, spacing and text sizes, so that it works on their final
    // values.
    if (values.autoSpaceOn)
        m_pPart->JustifyAllSystems(transaction);
    // The parameter is cleared through the transaction, and just when it is set, so a score that
    // already has 0 gets no needless change.
    if (m_pScore->GetParam(0) != 0)
        m_pScore->SetParam(transaction, 0, 0);
    progress->Step(1);
    progress->EndRange();
    transaction.End();
    return true;
}

} // namespace jx
