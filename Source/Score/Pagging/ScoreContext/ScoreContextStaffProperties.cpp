// The staff properties from the editing controller: the dialog is filled
// from the staff and the current page line, and what the user confirmed is
// applied behind the progress dialog as one undoable step.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "Items/CClefChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "StaffPropertiesValues.h"

#include <algorithm>
#include <limits>

namespace jx {

namespace {

// Takes a staff from the pointer or a given strip to an edited score. One value struct carries the
// data: it is filled from the staff and its measure, changed by the dialog, then handed to the
// apply methods. ApplyStaffProperties turns the chosen scope into a list of staves and a range of
// system indices, and calls ApplyStaffType per staff when a new type was chosen. The edits share
// the context's transaction, which must already be open when either apply method runs.
constexpr UINT kIdsStaffPropertiesStep = 44151;
// A tablature staff's line spacing, and a melody staff's after one.
constexpr std::int32_t kStaffPropsTabSpacing = 914;
constexpr std::int32_t kStaffPropsMelodySpacing = 457;
// As the end of a range this means no upper limit. Where an int index is needed, it is replaced by
// the index of the last system.
constexpr std::size_t kStaffPropsAllSystems = std::numeric_limits<std::size_t>::max();

// The tuning a tablature clef gives its staff, highest string first; true
// when the clef carries a tuning of its own.
bool StaffPropsReadTuning(const CClefChunk* clef, int strings, TCustomTab& tab)
{
    tab.count = std::clamp(strings, 1, kCustomTabMaxStrings);
    // The clef numbers its strings the other way round: with six strings, entry 0 takes the clef's
    // string 5 and entry 5 its string 0. Without a clef the entries are 0.
    for (int i = 0; i < tab.count; ++i)
        tab.pitches[static_cast<std::size_t>(i)] = clef ? clef->GetStringPitch(tab.count - 1 - i) : 0;
    return clef && !clef->GetStringPitches().empty();
}

} // namespace

TCustomTab::TCustomTab() : pitches{76, 71, 67, 62, 57, 52}
{
    // The initializer covers six strings only; the slots after them get 64.
    std::fill(pitches.begin() + 6, pitches.end(), 64);
}

// The first row that matches in all four values wins. No match gives -1, which OpenStaffProperties
// turns into row 0.
int FindStaffType(int lines, std::int32_t topLine, std::int32_t lineLayout, int kind)
{
    for (int row = 0; row < kStaffTypeCount; ++row) {
        const TStaffType& type = kStaffTypes[static_cast<std::size_t>(row)];
        if (type.lines == lines && type.topLine == topLine && type.lineLayout == lineLayout && type.kind == kind)
            return row;
    }
    return -1;
}

int VisibleLinesOfStaffType(int row)
{
    // A nonzero layout takes one line off, so a type of 6 lines shows 5. Unlike the plain indexing
    // elsewhere, at() throws on a row outside the table.
    const TStaffType& type = kStaffTypes.at(static_cast<std::size_t>(row));
    return type.lineLayout != 0 ? type.lines - 1 : type.lines;
}

int PercussionStaffTypeOfLines(int visibleLines)
{
    for (int row = 0; row < kStaffTypeCount; ++row)
        if (kStaffTypes[static_cast<std::size_t>(row)].kind == staffKindPercussion &&
            VisibleLinesOfStaffType(row) == visibleLines)
            return row;
    return -1;
}

int CScoreContext::OpenStaffPropertiesAt(CPoint viewPoint, bool applyStaffType)
{
    const TBandPoint record = PointRecord(viewPoint);
    ChangePageAt(record);
    HitTest(record, false, 0);
    ResyncIfStale();
    // The strip is read last, so it is the one that stands after the page change, the hit test and
    // the resync.
    return OpenStaffProperties(m_pStrip, applyStaffType);
}

int CScoreContext::OpenStaffProperties(CMeasureStrip* entry, bool applyStaffType)
{
    CStaff* staff = entry ? entry->GetStaff() : nullptr;
    // The staff must belong to the current part, because the apply step takes its system manager
    // from m_pPart.
    if (!staff || !m_pPart || !m_pTransaction || staff->GetPart() != m_pPart)
        return dialogResultCancel;
    TStaffPropDialog values;
    values.partName = staff->GetName();
    values.percussionMap = staff->PercussionMap();
    values.measures = 4;
    // Null when the staff has no strip on the current line. That decides the initial show state,
    // and later whether line spacing can be applied.
    CMeasureStrip* lineStrip = m_pLine ? m_pLine->FindStripOfStaff(staff) : nullptr;
    values.lineAvailable = values.show = lineStrip != nullptr;
    // The line's own first measure is preferred, so the dialog shows the line count and clef in
    // force there and not those at the start of the staff.
    const CMeasure* measure =
        lineStrip && !lineStrip->GetMeasures().empty() ? lineStrip->GetMeasures().front() : staff->GetMeasure(0);
    if (measure) {
        const int lines = measure->GetParam(measureParamLineCount);
        const std::int32_t top = measure->GetParam(measureParamFirstLineStep);
        const std::int32_t layout = measure->GetParam(measureParamHiddenLines);
        if (staff->IsPercussion()) {
            values.staffType = std::max(FindStaffType(lines, top, layout, staffKindPercussion), 0);
        } else if (staff->IsTablature()) {
            const bool ownTuning = StaffPropsReadTuning(measure->GetStartClef(), lines, values.customTab);
            // A tuning held by the clef wins over a table row with the same lines. In the other
            // case an unknown layout falls back to row 0.
            values.staffType =
                ownTuning ? kStaffTypeCustomTab : std::max(FindStaffType(lines, top, layout, staffKindTablature), 0);
        }
    }
    // Comes after the detection above, so the six-string tablature replaces whatever type was
    // found.
    if (applyStaffType) {
        values.applyStaffType = true;
        values.staffType = kStaffTypeSixStringTab;
    }
    const int result = m_pDialogs->RunStaffPropDialog(values);
    if (result != dialogResultOk)
        return result;

    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsStaffPropertiesStep);
    // The lambda holds the locals by reference, so its work has to be finished before the
    // transaction is closed below.
    RunBusyWorker([&](CProgressInterface* progress) {
        ApplyStaffProperties(values, *staff, lineStrip, progress);
        return true;
    });
    transaction.End();
    RelayoutAndSync();
    return result;
}

void CScoreContext::ApplyStaffProperties(const TStaffPropDialog& values, CStaff& staff, CMeasureStrip* lineStrip,
                                         CProgressInterface* progress)
{
    CEditTransaction& transaction = *m_pTransaction;
    CSystemManager* manager = m_pPart->GetSystemManager();
    std::vector<CStaff*> staves;
    if (values.applyTo == staffScopeAllParts)
        for (std::size_t s = 0; s < manager->GetStaffCount(); ++s)
            staves.push_back(manager->GetStaff(static_cast<int>(s)));
    else
        staves.push_back(&staff);
    const CSystem* lineFirst = m_pLine ? m_pLine->GetSystem() : nullptr;
    const CSystem* lineLast = m_pLine ? m_pLine->GetLastSystem() : nullptr;
    const bool fromLine = values.applyTo == staffScopeFromLine || values.applyTo == staffScopeLine;
    // For a line holding systems 4 to 6, the line scope gives 4 to 6, the from-line scope gives 4
    // with no upper limit, and the other scopes start at 0 with no upper limit. Without a current
    // line the start is 0.
    const std::size_t first = fromLine && lineFirst ? static_cast<std::size_t>(lineFirst->GetIndex()) : 0;
    const std::size_t last = values.applyTo == staffScopeLine && lineLast ? static_cast<std::size_t>(lineLast->GetIndex())
                                                                          : kStaffPropsAllSystems;

    // The spacing is the one the strip has now, not a number from the dialog; staves that are not
    // regular are skipped.
    if (values.applyLineSpacing && lineStrip)
        for (CStaff* target : staves)
            if (target->IsRegular())
                target->SetLineSpacingRange(transaction, lineStrip->GetStaffSpace(), first, last);

    if (values.visibility && values.show) {
        for (CStaff* target : staves)
            if (target->IsRegular())
                target->ShowRange(transaction, first, last, false);
    } else if (values.visibility) {
        if (values.applyTo == staffScopeLine) {
            if (lineStrip)
                lineStrip->DeleteStaffInLine(transaction);
        } else if (m_pLayout) {
            // The from-line scope clears from the line's first system on, so earlier lines keep
            // the staff. Otherwise clearing starts at system 0.
            const int from = values.applyTo == staffScopeFromLine && lineFirst ? lineFirst->GetIndex() : 0;
            const int firstPage = m_pLayout->GetFirstPageOfPart(m_nPart);
            for (int p = 0; p < m_pLayout->GetPageCountOfPart(m_nPart); ++p)
                if (CScorePage* page = m_pLayout->GetPage(firstPage + p))
                    page->ClearStaffFrom(transaction, &staff, from);
        }
    }

    if (values.mapEdited)
        for (CStaff* target : staves)
            target->ChangeDrumSet(transaction, values.percussionMap);

    // This range check protects ApplyStaffType, which indexes the type table unchecked.
    if (values.applyStaffType && values.staffType >= 0 && values.staffType < kStaffTypeCount)
        for (CStaff* target : staves)
            ApplyStaffType(*target, values, first, last, progress);

    // Takes the end as a system index: with 20 systems and no upper limit it is 19. At least one
    // measure per line is requested.
    if (values.setMeasures && m_pLayout)
        m_pPart->SetLineSystemWidths(transaction, m_pLayout->PagesOf(*m_pPart), static_cast<int>(first),
                                     last == kStaffPropsAllSystems
                                         ? static_cast<int>(manager->GetSystemCount()) - 1
                                         : static_cast<int>(last),
                                     std::max(values.measures, 1));
}

// Only the percussion branch uses the range of systems; the conversions and the tablature and
// melody spacing cover the whole staff.
void CScoreContext::ApplyStaffType(CStaff& staff, const TStaffPropDialog& values, std::size_t first, std::size_t last,
                                   CProgressInterface* progress)
{
    CEditTransaction& transaction = *m_pTransaction;
    const TStaffType& type = kStaffTypes[static_cast<std::size_t>(values.staffType)];
    if (type.kind == staffKindPercussion) {
        // A staff that is already percussion skips the conversion and only gets its lines changed.
        if (!staff.IsPercussion())
            staff.ConvertToPercussion(transaction, progress);
        staff.SetLinesRange(transaction, first, last, type.lines, type.topLine, type.lineLayout);
    } else if (type.kind == staffKindTablature) {
        // A negative line count in the table marks the custom tuning. Only then are the dialog's
        // strings and pitches used, with a count of 1 raised to 2; other types pass a null tuning.
        const bool custom = type.lines < 0;
        const int strings = custom ? std::clamp(values.customTab.count, 2, kCustomTabMaxStrings) : type.lines;
        staff.ConvertToTablature(transaction, strings, custom ? values.customTab.pitches.data() : nullptr,
                                 values.convertFingerings, progress);
        staff.SetLineSpacingRange(transaction, kStaffPropsTabSpacing, 0, kStaffPropsAllSystems);
    } else if (staff.IsTablature() || staff.IsPercussion()) {
        // A melody staff stays as it is: converting it would reset its clefs.
        const bool wasTablature = staff.IsTablature();
        // Whether it was a tablature is noted before the conversion changes the staff's kind. A
        // former percussion staff keeps its spacing.
        staff.ConvertToStandard(transaction, progress);
        if (wasTablature)
            staff.SetLineSpacingRange(transaction, kStaffPropsMelodySpacing, 0, kStaffPropsAllSystems);
    }
}

} // namespace jx
