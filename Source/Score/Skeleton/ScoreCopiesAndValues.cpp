// Whole-score copies and joins, the default tempo and the score parameters
// as undo steps, and the text sizes scaled with the layout.
#include "Skeleton/CScore.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpPartScoreValue.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "base/Logging.h"

namespace jx {

namespace {

constexpr UINT kIdsScoreSetDefaultTempo = 44098;

} // namespace

// Copies the parts one by one into a new score that the caller owns. With part null all of them go
// over, otherwise only that one; a pointer that is not among this score's parts gives a copy
// without parts.
std::unique_ptr<CScore> CScore::Clone(CScoreDocumentCore& document, CPart* part)
{
    auto copy = std::make_unique<CScore>();
    // The document has to be set before the loop, as the duplicated parts take their object
    // numbers from it.
    copy->SetDocument(&document);
    for (const auto& source : m_parts) {
        if (part && source.get() != part)
            continue;
        // Each copy numbers its objects on from the document's counter.
        std::unique_ptr<CPart> duplicate = source->Duplicate(*copy);
        if (!duplicate)
            continue;
        // m_pDrumTrackPart points into this score's own parts, so the copy needs the address of
        // its matching duplicate; the plain pointer would tie the copy to a part it does not own.
        const bool drumPart = source.get() == m_pDrumTrackPart;
        CPart& added = copy->AddPart(std::move(duplicate));
        if (drumPart)
            copy->m_pDrumTrackPart = &added;
    }
    copy->CopyVoicesAndStyles(*this);
    copy->m_drumTracks = m_drumTracks;
    copy->m_nDrumPan = m_nDrumPan;
    copy->m_nDrumVolume = m_nDrumVolume;
    copy->ApplyDefaultTempo(m_nBeatUnit, m_nBeatDots, m_nTempoRate);
    copy->m_strTitle = m_strTitle;
    copy->m_strComposer = m_strComposer;
    copy->m_bSpacingFlag = m_bSpacingFlag;
    copy->AdvanceLayoutCounter();
    return copy;
}

void CScore::CopyVoicesAndStyles(const CScore& other)
{
    m_voiceTable = other.m_voiceTable;
    m_textStyles = other.m_textStyles;
}

// Merges into a working copy and hands the result over as one operation, so that the live table
// changes only through the transaction. The map goes through Merge in either case, also when FALSE
// comes back.
BOOL CScore::ReplaceVoices(CEditTransaction& transaction, const CScoreVoiceTable& other, std::vector<int>& map)
{
    CScoreVoiceTable voices = m_voiceTable;
    voices.Merge(other, map);
    // Only the count decides whether there is a change: 4 voices that are still 4 after the merge
    // make no operation, 4 that became 6 do.
    if (voices.GetCount() == m_voiceTable.GetCount())
        return FALSE;
    transaction.ExecuteOrApply(std::make_unique<COpScoreVoicesChange>(*this, voices));
    return TRUE;
}

BOOL CScore::ReplaceTextStyles(CEditTransaction& transaction, const CETextStyleMgr& other, std::map<int, int>& map)
{
    // Follows ReplaceVoices: merge into a copy, compare the sizes, and apply an operation only
    // when styles were added.
    CETextStyleMgr styles = m_textStyles;
    styles.Merge(other, map);
    if (styles.GetSize() == m_textStyles.GetSize())
        return FALSE;
    transaction.ExecuteOrApply(std::make_unique<COpScoreTextStylesChange>(*this, styles));
    return TRUE;
}

// Moves the page's first part into this score, either as a part of its own or onto the end of the
// last part. False means that the two could not be joined; the checks run before anything is
// moved, so both scores are then unchanged.
bool CScore::AppendPageScore(CScore& page, bool asNewPart, bool join)
{
    // A page without parts counts as done, not as a failure.
    if (page.m_parts.empty())
        return true;
    // Joining carries the page's systems on after this score's last system,
    // so both sides need at least one.
    CPart* last = asNewPart || m_parts.empty() ? nullptr : m_parts.back().get();
    if (last) {
        const CSystemManager* mine = last->GetSystemManager();
        const CSystemManager* theirs = page.m_parts.front()->GetSystemManager();
        if (!mine || !theirs || mine->GetSystemCount() == 0 || theirs->GetSystemCount() == 0)
            return false;
    }
    // The part is moved out before the list is cleared, since clearing destroys whatever the page
    // still owns.
    std::unique_ptr<CPart> part = std::move(page.m_parts.front());
    page.m_parts.clear();

    // The page's recognition styles, found here by size or added.
    std::vector<std::pair<int, int>> styles;
    const CETextStyleMgr& pageStyles = page.GetTextStyles();
    // The default styles below kETextStyleDefaultCount are left out of the pairs, so texts that
    // use them keep their index.
    for (int i = kETextStyleDefaultCount; i < pageStyles.GetSize(); ++i) {
        const tagETextStyle& style = pageStyles.GetAt(i);
        // The height is stored negated: a style of height -24 is looked up, and if missing added,
        // as size 24.
        const int size = -style.height;
        int index = m_textStyles.FindBySize(size, style.italic != 0);
        if (index < 0)
            index = m_textStyles.AddRecognitionStyle(size, style.italic != 0);
        // Each pair runs from the index in the page's table to the index in this score's table.
        styles.emplace_back(i, index);
    }
    // The remap has to come before the append: the pairs hold for the page's measures only, and an
    // index that already belongs to this score would be misread.
    CSystemManager* manager = part->GetSystemManager();
    if (manager && !styles.empty())
        for (std::size_t k = 0; k < manager->GetSystemCount(); ++k) {
            CSystem& system = *manager->GetSystem(k);
            for (std::size_t s = 0; s < system.GetSlotCount(); ++s)
                if (CMeasure* measure = system.GetMeasure(s))
                    measure->RemapTextStyles(nullptr, styles);
        }

    // Page scores are recognized side by side, each over its own counter:
    // their objects take ids of this document only now.
    if (ScoreId* counter = GetIdCounter()) {
        std::vector<CScoreObject*> objects;
        part->Collect(objects);
        // Key signatures hang from their measures rather than among their
        // items: each is renumbered once too.
        if (manager)
            for (std::size_t k = 0; k < manager->GetSystemCount(); ++k) {
                const CSystem& system = *manager->GetSystem(k);
                for (std::size_t s = 0; s < system.GetSlotCount(); ++s) {
                    const CMeasure* measure = system.GetMeasure(s);
                    CKeySignatureChunk* key = measure != nullptr ? measure->GetKeySignature() : nullptr;
                    // Several measures can share one key signature, so it is taken only at the
                    // first measure in its own list. Shared by three measures, it is pushed once
                    // and gets one id.
                    if (key != nullptr && !key->GetMeasures().empty() && key->GetMeasures().front() == measure)
                        objects.push_back(key);
                }
            }
        for (CScoreObject* object : objects) {
            // The counter holds the last id given out: at 100 the first object gets 101. The check
            // stops before the increment could wrap round to 0.
            CHECK(*counter != UINT32_MAX) << "object ids exhausted";
            object->SetObjectId(++*counter);
        }
        // Objects made later through this manager must go on from the document's counter as well,
        // or their ids could collide with those just given.
        if (manager)
            manager->SetIdCounter(counter);
    }
    // The first page of a score without parts comes this way too, whatever asNewPart says.
    if (!last) {
        AddPart(std::move(part));
        return true;
    }
    // The page's part leaves only its emptied staves behind.
    last->Append(*part, join);
    return true;
}

void CScore::SetDefaultTempo(CEditTransaction& transaction, std::int32_t beatUnit, std::int32_t dots,
                             std::int32_t rate)
{
    transaction.Begin(kIdsScoreSetDefaultTempo);
    transaction.ExecuteOrApply(std::make_unique<COpScoreDefaultTempo>(*this, beatUnit, dots, rate));
    transaction.End();
}

// Opens no step of its own, unlike SetDefaultTempo, so the caller decides which step the change
// belongs to.
void CScore::SetParam(CEditTransaction& transaction, int parameter, std::int32_t value)
{
    transaction.ExecuteOrApply(std::make_unique<COpScoreParam>(*this, parameter, value));
}

// Looks only at the first system of the first part. Where a link of that chain is null, or the
// meter is another one such as 2/4, the default tempo stays as it is.
void CScore::SetTempoFromTimeSignature(CEditTransaction& transaction)
{
    const CPart* part = GetPart(0);
    const CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    const CSystem* system = manager ? manager->GetFirstSystem() : nullptr;
    const CTimeSignatureChunk* meter = system ? system->GetTimeSignature() : nullptr;
    // A stored denominator of 0 is the alla breve sign: 2/2 as well.
    if (meter && meter->GetNumerator() == 2 && (meter->GetDenominator() == 0 || meter->GetDenominator() == 2))
        SetDefaultTempo(transaction, 3, 0, 60);
}

void CScore::ScaleTextSizes(CEditTransaction& transaction, int percent)
{
    // The scaling is done on a copy and applied as an operation, so that the old sizes are not
    // overwritten behind the transaction's back.
    CETextStyleMgr styles = m_textStyles;
    // Default styles keep their size. Multiplying before dividing keeps small percentages from
    // vanishing: -24 at 50 gives -1200 / 100 = -12, and the sign is preserved.
    for (int i = kETextStyleDefaultCount; i < styles.GetSize(); ++i)
        styles.ElementAt(i).height = percent * styles.GetAt(i).height / 100;
    transaction.ExecuteOrApply(std::make_unique<COpScoreTextStylesChange>(*this, styles));
    for (auto& part : m_parts) {
        if (CSystemManager* manager = part->GetSystemManager())
            for (std::size_t k = 0; k < manager->GetSystemCount(); ++k)
                manager->GetSystem(k)->ScaleLayout(transaction, percent);
        // The page formats are scaled with the systems, again on a copy that the operation then
        // puts in place.
        CPageFormatList formats = part->PageFormats();
        formats.Scale(percent);
        transaction.ExecuteOrApply(std::make_unique<COpPartPageTemplates>(*this, *part, formats));
    }
}

} // namespace jx
