// Whole-part tidying: default staff templates for a recognized part and the
// unification of its key signatures, time signatures, clefs and spacing.
#include "Threads/CMacProgressThread.h"
#include "Items/CKeySignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/PartStepNames.h"
#include "Skeleton/UnifyOptions.h"

#include <array>

namespace jx {

namespace {

// The preferences' instrument templates for one to four regular staves,
// row after row from option 1872, with their defaults.
constexpr UINT kPartTemplateOptionFirst = 1872;
// A triangle stored flat: one entry for a single staff, then two, three and four, 10 in all. The
// preference options are numbered in the same order, 1872 to 1881, so table and options have to
// change together.
constexpr std::array<int, 10> kPartTemplateDefaults = {9, 0, 1, 24, 0, 1, 66, 67, 0, 1};
// The templates given to tablature staves: six strings and the others.
constexpr std::int32_t kPartTemplateSixStringTab = 9;
constexpr std::int32_t kPartTemplateOtherTab = 13;

// Lets the stages below report progress without each testing for null.
void PartTemplatesStep(CProgressInterface* progress)
{
    if (progress)
        progress->Step(1);
}

// Every measure of the system other than the model takes the key the model
// owns (or loses its own when the model owns none).
void PartTemplatesAlignSystemKeys(CEditTransaction& transaction, CSystem& system)
{
    // The first visible measure sets the key for the system; slot 0 stands in when none is
    // visible. If that slot is empty too, the system is left as it is.
    CMeasure* model = system.FindFirstVisibleMeasure();
    if (!model)
        model = system.GetMeasure(0);
    if (!model)
        return;
    const CKeySignatureChunk* key = model->OwnsKeySignature() ? model->GetKeySignature() : nullptr;
    for (std::size_t s = 0; s < system.GetSlotCount(); ++s) {
        CMeasure* measure = system.GetMeasure(s);
        if (!measure || measure == model)
            continue;
        // A key that differs is changed in place and an equal one is left alone, so that nothing
        // is recorded where nothing changes.
        if (measure->OwnsKeySignature()) {
            CKeySignatureChunk* own = measure->GetKeySignature();
            if (!key)
                own->Delete(transaction, nullptr);
            else if (own->GetCount() != key->GetCount() || own->GetAccidentalKind() != key->GetAccidentalKind() ||
                     own->GetShowCourtesy() != key->GetShowCourtesy())
                own->ChangeKey(transaction, key->GetCount(), key->GetAccidentalKind(), key->GetShowCourtesy());
        } else if (key) {
            measure->SetKeySignature(transaction, key->GetCount(), key->GetAccidentalKind(), true);
        }
    }
}

} // namespace

// Content is handed downwards pair by pair, so in a run of three such staves what staff 0 gave to
// staff 1 can go on to staff 2. The loop itself takes no staff off the list. Writing i + 1 <
// size() keeps an empty list from wrapping below zero.
void CSystemManager::MergeAdjacentOssiaStaves()
{
    for (std::size_t i = 0; i + 1 < m_staves.size(); ++i)
        if (!m_staves[i]->IsRegular() && !m_staves[i + 1]->IsRegular())
            m_staves[i]->MoveContentTo(*m_staves[i + 1]);
}

// One to four regular staves get the templates from the preferences, more than four get numbered
// names, and with none neither branch runs. FinishRecognition comes first, as the staves are
// counted only after it.
void CPart::ApplyDefaultStaffTemplates(CEditTransaction& transaction, CProgressInterface* progress)
{
    if (!m_pManager)
        return;
    transaction.Begin(0);
    m_pManager->FinishRecognition(transaction, progress);
    const int regular = m_pManager->GetRegularStaffCount();
    if (regular >= 1 && regular <= 4) {
        // Row r starts after the rows for fewer staves: 0, 1, 3, 6.
        const int row = (regular - 1) * regular / 2;
        for (int n = 0; n < regular; ++n) {
            // For three staves the row starts at 3, so cells 3, 4 and 5 are used: options 1875 to
            // 1877 with the defaults 24, 0 and 1.
            const auto cell = static_cast<std::size_t>(row + n);
            const int index = GetProgramPrefInt(kPartTemplateOptionFirst + static_cast<UINT>(cell),
                                                kPartTemplateDefaults[cell]);
            m_pManager->GetRegularStaff(n)->SetTemplate(transaction, index);
        }
        for (int n = 0; regular >= 2 && n + 1 < regular; ++n) {
            CStaff& upper = *m_pManager->GetRegularStaff(n);
            CStaff& lower = *m_pManager->GetRegularStaff(n + 1);
            // Two neighbours count as a pair only with index 0 above and index 1 below. The
            // indices are read after the templates have been set.
            if (upper.GetVoiceTableIndex() != 0 || lower.GetVoiceTableIndex() != 1)
                continue;
            m_pManager->PanGrandStaff(transaction, upper, lower);
            m_pManager->MakeGrandStaff(transaction);
        }
    } else if (regular > 4) {
        for (int n = 0; n < regular; ++n) {
            CString name;
            CString shortName;
            name.Format(kPartTextStaffName, n + 1);
            shortName.Format(kPartTextStaffShortName, n + 1);
            m_pManager->GetRegularStaff(n)->SetNames(transaction, name, shortName);
        }
    }
    m_pManager->MergeAdjacentOssiaStaves();
    // Runs after the branches above, so that the empty names and the tablature template replace
    // anything they gave such a staff.
    for (std::size_t s = 0; s < m_pManager->GetStaffCount(); ++s) {
        CStaff& staff = *m_pManager->GetStaff(static_cast<int>(s));
        if (!staff.IsTablature())
            continue;
        staff.SetNames(transaction, CString(), CString());
        const CMeasure* first = staff.GetMeasure(0);
        // A staff without a first measure counts as not having six strings and gets the other
        // template.
        const bool sixStrings = first && first->GetParam(measureParamLineCount) == 6;
        staff.SetTemplate(transaction, sixStrings ? kPartTemplateSixStringTab : kPartTemplateOtherTab);
    }
    m_pManager->NormalizeFirstSystem(transaction);
    transaction.End();
}

// Works through six stages in a fixed order inside one undo step. Each stage reports its progress
// step even when its option is off, so the range of 6 is filled in any case.
void CPart::VarorIvezu(CEditTransaction& transaction, CProgressInterface* progress, const UnifyOptions& options,
                       const CSystem* reference, IScorePageLayout* layout)
{
    if (!m_pManager)
        return;
    transaction.Begin(kPartStepUnify);
    if (progress)
        progress->BeginRange(6);
    // Repeated keys and redundant clefs are removed whatever the options say, before any of the
    // unifying stages looks at them.
    m_pManager->RemoveRepeatedKeySignatures(transaction);
    PartTemplatesStep(progress);
    m_pManager->RemoveRedundantClefs(transaction);
    PartTemplatesStep(progress);
    if (options.unifyKeys) {
        // Basis 1 hands the keys of the whole part to the manager. Any other value levels them
        // only within each system, so two systems may still differ from each other.
        if (options.keyBasis == 1) {
            m_pManager->ResetKeySignatures(transaction);
        } else {
            for (std::size_t k = 0; k < m_pManager->GetSystemCount(); ++k)
                PartTemplatesAlignSystemKeys(transaction, *m_pManager->GetSystem(k));
        }
    }
    PartTemplatesStep(progress);
    if (options.unifyTimes)
        m_pManager->ResetTimeSignatures(transaction);
    PartTemplatesStep(progress);
    if (options.unifyClefs)
        m_pManager->ResetClefs(transaction, options.parseForChanges != 0);
    PartTemplatesStep(progress);
    if (options.unifySpacing && reference) {
        for (std::size_t k = 0; k < m_pManager->GetSystemCount(); ++k) {
            CSystem& system = *m_pManager->GetSystem(k);
            // Compared by address: the reference is the source of the values and needs no copy of
            // itself.
            if (&system == reference)
                continue;
            system.SetFavSysParam(transaction, systemParamLineSpacing, reference->GetParam(systemParamLineSpacing));
            for (std::size_t s = 0; s < system.GetSlotCount(); ++s) {
                CMeasure* measure = system.GetMeasure(s);
                const CMeasure* model = reference->GetMeasure(s);
                // Measures are paired by slot number. A slot without a measure in the reference
                // keeps its spacing, and so does a hidden measure.
                if (!measure || !model || !measure->IsShown())
                    continue;
                for (int number = measureParamSpaceAbove; number <= measureParamLyricsPosition; ++number)
                    if (measure->GetParam(number) != model->GetParam(number))
                        measure->SetParam(&transaction, number, model->GetParam(number));
            }
        }
    }
    PartTemplatesStep(progress);
    if (progress)
        progress->EndRange();
    transaction.End();
    // Paginates after the step is closed, and only when a layout was passed; otherwise that is
    // left to the caller.
    if (layout)
        Paginate(*layout, false);
}

} // namespace jx
