/*
 * Keeps a private copy of a part in a temporary score and pastes it into a target part. A copy is
 * made by writing the part to a stream, reading it back and linking the new objects; it is then
 * trimmed and renumbered. Paste works by bars and PasteAt from a position inside a measure. Both
 * merge the copy's text styles into the target before pasting and afterwards cut the table down to
 * what was used; Paste does the same with voices. m_options, m_associations and m_usedStyles carry
 * state between these phases.
 */
#include "Operations/CScoreClipboard.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/ChunkFactory.h"
#include "Items/CClefChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CMeasureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpPartScoreValue.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CScoreLinker.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include "base/Logging.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsPaste = 44093;

// Music of its own: not a clef, a MIDI meta item, a span marker or a spanning item.
bool ClipboardIsContent(const CMeasureChunk& chunk)
{
    static constexpr std::uint32_t kMetaTag = MakeScoreTag("meta");
    return chunk.GetTag() != CClefChunk::kTag && chunk.GetTag() != kMetaTag && !chunk.IsSpanEnd() &&
           !chunk.IsLongChunk();
}

// The position of the measure's first item of its own music, or -1.
std::int32_t ClipboardFirstContent(const CMeasure& measure)
{
    // The first match is taken as the earliest, which relies on the chunks standing in position
    // order.
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (ClipboardIsContent(*measure.GetChunk(i)))
            return measure.GetChunk(i)->GetPosition();
    return -1;
}

bool ClipboardSystemIsEmpty(const CSystem& system)
{
    // Slots without a measure count as empty, and so does a system without slots.
    for (std::size_t slot = 0; slot < system.GetSlotCount(); ++slot)
        if (const CMeasure* measure = system.GetMeasure(slot); measure && !measure->IsEmpty())
            return false;
    return true;
}

void ClipboardForEachMeasure(CPart& part, const std::function<void(CMeasure&)>& action)
{
    CSystemManager& manager = *part.GetSystemManager();
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
        if (CSystem* system = manager.GetSystem(k))
            for (std::size_t slot = 0; slot < system->GetSlotCount(); ++slot)
                if (CMeasure* measure = system->GetMeasure(slot))
                    action(*measure);
}

} // namespace

CScoreClipboard::CScoreClipboard()
{
    // A paste at a barline merges with the bars there until the dialog says otherwise.
    m_options.insertBars = false;
}

CScoreClipboard::~CScoreClipboard()
{
    Clear();
}

void CScoreClipboard::Clear()
{
    // The temporary score owns the clipboard part: deleting the part on its
    // own as well would delete it twice.
    m_pClipPart = nullptr;
    // The score was given a pointer to the temporary document, so it goes before the document
    // does.
    m_pTempScore.reset();
    m_pTempDocument.reset();
}

int CScoreClipboard::CountCopyParts(CScore& score)
{
    return score.MarkPartsFromSelection();
}

bool CScoreClipboard::ReadCopy(CPart& part)
{
    // The temporary document and score are made once and serve later copies too, until Clear
    // deletes them.
    if (!m_pTempDocument) {
        m_pTempDocument = std::make_unique<CScoreDocumentCore>();
        m_pTempScore = std::make_unique<CScore>();
        m_pTempScore->SetDocument(m_pTempDocument.get());
    }
    // Writing and reading back yields new objects that still carry the source's ids, which is why
    // the part can be linked by its source id below. Renumber replaces those ids later.
    CLnfWriter writer;
    part.Write(writer, true);
    CLnfReader reader(writer, m_pTempDocument.get());
    CScoreObjectList objects;
    if (writer.HasFailed() || !CreateChunkFromStream(objects, reader, m_pTempDocument->GetTagTable()))
        return false;
    SortReadObjects(objects, m_pTempDocument->GetTagTable());
    CScoreLinker linker(objects);
    std::vector<std::unique_ptr<CPart>> parts;
    if (!linker.Link({part.GetObjectId()}, *m_pTempScore, parts) || parts.size() != 1) {
        LOG(ERROR) << "clipboard copy unreadable: " << static_cast<const char*>(linker.GetFailure());
        return false;
    }
    // The previous copy is removed only after reading and linking have worked. The pointer is
    // nulled first, because the score owns the part it points to.
    m_pClipPart = nullptr;
    while (m_pTempScore->GetPartCount() > 0)
        m_pTempScore->RemovePartAt(0);
    m_pClipPart = &m_pTempScore->AddPart(std::move(parts.front()));
    if (CScore* source = part.GetScore()) {
        // Music refers to voices and text styles by index, so the tables those indices belong to
        // must come along.
        m_pTempScore->GetVoiceTable() = source->GetVoiceTable();
        m_pTempScore->GetTextStyles() = source->GetTextStyles();
    }
    std::vector<CScoreObject*> linked;
    // AfterLoad runs once the part is in its score and the voice and style tables are in place.
    m_pClipPart->Collect(linked);
    for (CScoreObject* object : linked)
        object->AfterLoad();
    m_pClipPart->GetSystemManager()->Renumber();
    return true;
}

void CScoreClipboard::TidySpanEnds()
{
    CEditTransaction tidy(m_pTempDocument.get(), nullptr, m_pTempDocument->GetIdCounter());
    CSystemManager& manager = *m_pClipPart->GetSystemManager();
    CScoreRemovedList handled;
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s)
        if (CStaff* staff = manager.GetStaff(static_cast<int>(s)))
            staff->FixOuterSpanMarkers(tidy, &handled);
}

void CScoreClipboard::RemoveEmptySystems()
{
    CSystemManager& manager = *m_pClipPart->GetSystemManager();
    // Collected first, because deleting a system while walking by index would shift the ones still
    // to be visited.
    std::vector<CSystem*> empty;
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
        if (CSystem* system = manager.GetSystem(k); system && ClipboardSystemIsEmpty(*system))
            empty.push_back(system);
    // This also holds for a part with no systems at all (0 == 0). The clipboard part is gone
    // afterwards, so callers must test IsEmpty before going on.
    if (empty.size() == manager.GetSystemCount()) {
        Clear();
        return;
    }
    CScoreRemovedList removed;
    for (CSystem* system : empty) {
        // The next column keeps the clef in force there.
        CSystem* next = system->GetNextSystem();
        CSystem* previous = system->GetPreviousSystem();
        for (std::size_t slot = 0; next && slot < next->GetSlotCount(); ++slot) {
            CMeasure* measure = next->GetMeasure(slot);
            CClefChunk* clef = measure ? measure->GetStartClef() : nullptr;
            // A start clef may belong to another measure. One that the measure holds itself
            // survives the deletion and needs no copy.
            if (!clef || clef->GetMeasure() == measure)
                continue;
            CMeasure* before = previous ? previous->GetMeasure(slot) : nullptr;
            // If the column before the empty one already ends with this very clef, it stays in
            // force after the deletion. Otherwise a copy with an id of its own is put into the
            // next column.
            if (!before || before->GetEndClef() != clef)
                measure->InsertStartClefLike(*clef, m_pTempDocument->NextObjectId());
        }
        manager.DeleteSystem(*system, true, &removed);
        // The next round reads start and end clefs again, so the chains are brought up to date
        // inside the loop rather than after it.
        for (std::size_t s = 0; s < manager.GetStaffCount(); ++s)
            if (CStaff* staff = manager.GetStaff(static_cast<int>(s)))
                staff->UpdateClefChain();
    }
    manager.Renumber();
}

void CScoreClipboard::RemoveEmptyStaves()
{
    CSystemManager& manager = *m_pClipPart->GetSystemManager();
    // The staves are gathered up front, so that detaching one cannot disturb the walk by index.
    std::vector<CStaff*> staves;
    bool anyContent = false;
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
        CStaff* staff = manager.GetStaff(static_cast<int>(s));
        staves.push_back(staff);
        for (std::size_t k = 0; staff && k < staff->GetMeasureCount(); ++k)
            if (const CMeasure* measure = staff->GetMeasure(k); measure && !measure->IsEmpty())
                anyContent = true;
    }
    // With no content in any staff the whole copy is dropped, and m_pClipPart is null on return.
    if (!anyContent) {
        Clear();
        return;
    }
    CScoreRemovedList removed;
    for (CStaff* staff : staves)
        if (staff)
            staff->DetachIfEmpty(removed);
}

void CScoreClipboard::DropEmptyObjects()
{
    CEditTransaction tidy(m_pTempDocument.get(), nullptr, m_pTempDocument->GetIdCounter());
    // The list is a snapshot, so the walk does not depend on the tree while objects drop out of
    // it.
    std::vector<CScoreObject*> objects;
    m_pClipPart->Collect(objects);
    for (CScoreObject* object : objects)
        object->DropIfEmpty(&tidy);
}

void CScoreClipboard::Renumber()
{
    std::vector<CScoreObject*> objects;
    m_pClipPart->Collect(objects);
    // Fresh ids come from the temporary document. A paste uses the ids of the copy as keys in
    // m_associations, so two objects must not share one.
    for (CScoreObject* object : objects)
        object->SetObjectId(m_pTempDocument->NextObjectId());
}

void CScoreClipboard::Copy(CPart& part, bool removeEmptySystems, bool removeEmptyStaves)
{
    if (!ReadCopy(part)) {
        Clear();
        return;
    }
    TidySpanEnds();
    if (removeEmptySystems)
        RemoveEmptySystems();
    // RemoveEmptySystems may have cleared the clipboard, and RemoveEmptyStaves would then follow a
    // null part.
    if (!IsEmpty() && removeEmptyStaves)
        RemoveEmptyStaves();
    if (IsEmpty())
        return;
    DropEmptyObjects();
    const CSystemManager& manager = *m_pClipPart->GetSystemManager();
    // A part left without staves or systems counts as no copy.
    if (manager.GetStaffCount() == 0 || manager.GetSystemCount() == 0) {
        Clear();
        return;
    }
    Renumber();
}

void CScoreClipboard::CopyStaff(CPart& part, bool removeEmptySystems, int staffIndex)
{
    if (!ReadCopy(part)) {
        Clear();
        return;
    }
    if (removeEmptySystems)
        RemoveEmptySystems();
    if (IsEmpty())
        return;
    CSystemManager& manager = *m_pClipPart->GetSystemManager();
    // The index is turned into a pointer while all staves are still in place, since detaching
    // others could shift it. An index without a staff leaves the clipboard empty.
    CStaff* kept = manager.GetStaff(staffIndex);
    if (!kept) {
        Clear();
        return;
    }
    std::vector<CStaff*> others;
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s)
        if (CStaff* staff = manager.GetStaff(static_cast<int>(s)); staff && staff != kept)
            others.push_back(staff);
    CScoreRemovedList removed;
    for (CStaff* staff : others)
        staff->DetachForRemoval(removed);
    DropEmptyObjects();
    Renumber();
}

void CScoreClipboard::MergeTextStyles(CScore& target, CEditTransaction& transaction)
{
    // This size is the border between the target's own styles and the added ones;
    // CompactTextStyles relies on it, so the two calls belong together around a paste.
    m_nStyleCountBefore = target.GetTextStyles().GetSize();
    m_options.styleMap.clear();
    target.ReplaceTextStyles(transaction, m_pTempScore->GetTextStyles(), m_options.styleMap);
    m_usedStyles.clear();
    // The style indices in use are gathered through this pointer during the paste. Paste and
    // PasteAt reset it to null when they finish.
    m_options.usedStyles = &m_usedStyles;
}

void CScoreClipboard::CompactTextStyles(CPart& target, CEditTransaction& transaction)
{
    CScore& score = *target.GetScore();
    const CETextStyleMgr merged = score.GetTextStyles();
    if (merged.GetSize() == m_nStyleCountBefore)
        return;
    // The target's own styles, then those the pasted texts use, in order.
    CETextStyleMgr compact;
    // Emptied first, so that the target's own styles get the same indices as before, counting from
    // 0.
    compact.RemoveAll();
    for (int i = 0; i < m_nStyleCountBefore; ++i)
        compact.Add(merged.GetAt(i));
    std::vector<std::pair<int, int>> moves;
    for (int i = m_nStyleCountBefore; i < merged.GetSize(); ++i)
        if (m_usedStyles.count(i)) {
            // With 5 styles before the merge, 8 after it and only index 7 in use, that style moves
            // to index 5 and moves holds (7, 5).
            const int index = compact.Add(merged.GetAt(i));
            if (index != i)
                moves.emplace_back(i, index);
        }
    // The texts are remapped before the shorter table goes in. The walk covers the whole target
    // part, but only indices from m_nStyleCountBefore on can appear in moves, so older texts keep
    // their styles.
    if (!moves.empty())
        ClipboardForEachMeasure(target, [&](CMeasure& measure) { measure.RemapTextStyles(&transaction, moves); });
    transaction.ExecuteOrApply(std::make_unique<COpScoreTextStylesChange>(score, compact));
}

void CScoreClipboard::CompactVoices(CPart& target, CEditTransaction& transaction, CScoreVoiceTable compact)
{
    CScore& score = *target.GetScore();
    const CScoreVoiceTable merged = score.GetVoiceTable();
    if (merged.GetCount() == m_nVoiceCountBefore)
        return;
    // Maps each merged voice index to its final one, starting as identity. The parameter compact
    // arrives as the table from before the paste and grows by the voices used.
    std::vector<int> table(static_cast<std::size_t>(merged.GetCount()));
    bool moved = false;
    for (int i = 0; i < merged.GetCount(); ++i) {
        table[static_cast<std::size_t>(i)] = i;
        // The slot test comes before the lookup and keeps the index inside voiceUsed. Voices the
        // target already had are never moved.
        if (i < m_nVoiceCountBefore || i >= PasteOptions::kVoiceSlots ||
            m_options.voiceUsed[static_cast<std::size_t>(i)] == 0)
            continue;
        // With 4 voices before, 7 after the merge and only 5 in use, a newly added voice gets
        // index 4, so table[5] becomes 4.
        const int index = compact.FindOrAdd(merged, i);
        if (index >= 0 && index != i) {
            table[static_cast<std::size_t>(i)] = index;
            moved = true;
        }
    }
    if (moved)
        target.GetSystemManager()->RemapVoiceIndices(transaction, table);
    transaction.ExecuteOrApply(std::make_unique<COpScoreVoicesChange>(score, compact));
}

void CScoreClipboard::Paste(CSystemManager& target, std::size_t systemIndex, CEditTransaction& transaction,
                            bool replace)
{
    CPart* targetPart = target.GetPart();
    CScore* score = targetPart ? targetPart->GetScore() : nullptr;
    if (IsEmpty() || !score)
        return;
    m_associations.Clear();
    m_options.byBars = true;
    if (replace) {
        m_options.insertBars = false;
        m_options.replaceExisting = true;
    }
    // The dialog runs before Begin, so cancelling leaves no transaction open. When the flag, the
    // preference or the runner is missing, the paste goes on with the options as they stand.
    if (m_bShowDialog && GetProgramPrefInt(kPrefShowPasteDialog, 1) != 0 && m_dialogRunner &&
        !m_dialogRunner(*this))
        return;
    transaction.Begin(kIdsPaste);
    // Copied before the merge, because CompactVoices rebuilds the table from this state.
    const CScoreVoiceTable before = score->GetVoiceTable();
    m_nVoiceCountBefore = before.GetCount();
    std::vector<int> map;
    score->ReplaceVoices(transaction, m_pTempScore->GetVoiceTable(), map);
    // Starting from identity, a voice with a negative or missing entry keeps its number: a map of
    // 0, 4, -1 sends voice 1 to 4 and leaves 2 at 2.
    m_options.voiceMap = PasteOptions::IdentityVoiceMap();
    for (std::size_t i = 0; i < map.size() && i < m_options.voiceMap.size(); ++i)
        if (map[i] >= 0)
            m_options.voiceMap[i] = map[i];
    m_options.voiceUsed.fill(0);
    MergeTextStyles(*score, transaction);
    m_associations.Clear();
    m_pClipPart->Paste(*targetPart, systemIndex, transaction, m_associations, m_options);
    // Which voices and styles are used is known only after the paste. Compacting before End keeps
    // it in the same transaction as the paste.
    CompactVoices(*targetPart, transaction, before);
    CompactTextStyles(*targetPart, transaction);
    m_options.usedStyles = nullptr;
    transaction.End();
}

void CScoreClipboard::PasteAt(CMeasure& target, std::int32_t position, CEditTransaction& transaction, bool replace)
{
    CSystem* targetSystem = target.GetSystem();
    CPart* targetPart = targetSystem ? targetSystem->GetPart() : nullptr;
    CScore* score = targetPart ? targetPart->GetScore() : nullptr;
    if (IsEmpty() || !score)
        return;
    m_associations.Clear();
    m_options.replaceExisting = replace;
    m_options.byBars = false;
    transaction.Begin(kIdsPaste);
    MergeTextStyles(*score, transaction);

    // Where the copy's music starts: columns holding nothing of their own are
    // skipped, and land in the columns before the clicked one.
    // Bars are not inserted at a position: the clipboard's clef, key and
    // measure settings stay out.
    PasteOptions options = m_options;
    // Changed in a local copy, so m_options keeps its setting for later pastes. The copy takes the
    // usedStyles pointer with it, so MergeTextStyles has to run first.
    options.insertBars = false;
    options.wholeCopy = false;
    CSystemManager& clip = *m_pClipPart->GetSystemManager();
    std::int32_t start = kMeasureRightEdge;
    std::size_t skipped = 0;
    CSystem* firstColumn = nullptr;
    for (std::size_t k = 0; k < clip.GetSystemCount() && !firstColumn; ++k) {
        CSystem* system = clip.GetSystem(k);
        for (std::size_t slot = 0; system && slot < system->GetSlotCount(); ++slot) {
            const CMeasure* measure = system->GetMeasure(slot);
            const std::int32_t first = measure && measure->IsShown() ? ClipboardFirstContent(*measure) : -1;
            if (first >= 0) {
                start = std::min(start, first);
                // The slot loop goes on after the first hit, as another staff may start earlier:
                // 0x2000 and 0x1000 give a start of 0x1000. All staves then share one shift and
                // keep their alignment.
                firstColumn = system;
            }
        }
        if (!firstColumn)
            ++skipped;
    }
    CMeasure* origin = &target;
    // Clicking measure 5 with 2 columns skipped gives measure 3 as origin, so the copy's third
    // column lands in measure 5. If the target has too few measures before it, origin becomes null
    // and no music is pasted.
    for (std::size_t k = 0; origin && k < skipped; ++k)
        origin = origin->GetPrevSystemMeasure();
    if (firstColumn && origin) {
        // Moves the earliest content onto the requested position: start 0x1000 and position 0x3000
        // give 0x2000. The shift is negative when the position lies before start.
        const std::int32_t shift = position - start;
        CSystem* originSystem = origin->GetSystem();
        std::size_t targetSlot = static_cast<std::size_t>(originSystem->GetSlotOf(*origin));
        for (std::size_t slot = 0; slot < firstColumn->GetSlotCount(); ++slot) {
            CMeasure* clipMeasure = firstColumn->GetMeasure(slot);
            if (!clipMeasure || !clipMeasure->IsShown())
                continue;
            // Shown staves of the copy are paired in order with shown staves of the target, and
            // hidden ones on both sides are passed over.
            while (targetSlot < originSystem->GetSlotCount() &&
                   (!originSystem->GetMeasure(targetSlot) || !originSystem->GetMeasure(targetSlot)->IsShown()))
                ++targetSlot;
            if (targetSlot >= originSystem->GetSlotCount())
                break;   // the target has no staff left for this one
            // The target slot is used up even if the clipboard measure has no staff, so the pairs
            // that follow stay in step.
            CMeasure* targetMeasure = originSystem->GetMeasure(targetSlot++);
            CStaff* clipStaff = clipMeasure->GetStaff();
            if (!clipStaff)
                continue;
            if (options.replaceExisting) {
                // From the staff's first item of its own to its last item.
                std::int32_t from = -1, to = -1;
                for (std::size_t k = 0; k < clipStaff->GetMeasureCount(); ++k) {
                    const CMeasure* measure = clipStaff->GetMeasure(k);
                    if (!measure || measure->GetChunkCount() == 0)
                        continue;
                    // Positions run on through the whole staff here: measure k begins at k times
                    // kMeasureRightEdge.
                    const std::int32_t base = static_cast<std::int32_t>(k) * kMeasureRightEdge;
                    // A measure holding only clefs leaves from at -1, and the search goes on in
                    // the next one.
                    if (from < 0) {
                        for (std::size_t i = 0; i < measure->GetChunkCount() && from < 0; ++i)
                            if (measure->GetChunk(i)->GetTag() != CClefChunk::kTag)
                                from = base + measure->GetChunk(i)->GetPosition();
                    }
                    to = base + measure->GetChunk(measure->GetChunkCount() - 1)->GetPosition();
                }
                if (from >= 0) {
                    from += shift;
                    to += shift;
                    for (CMeasure* measure = targetMeasure; measure && to >= 0;
                         measure = measure->GetNextSystemMeasure()) {
                        // The range is rebased measure by measure. If the edge were 100, a range
                        // of 150 to 220 would pass over the first measure, clear 50 to 100 in the
                        // second and 0 to 20 in the third, then stop with to below 0.
                        if (from < kMeasureRightEdge)
                            measure->DeleteChunks(transaction, 0, std::max(from, 0), std::min(to, kMeasureRightEdge),
                                                  false, false);
                        from -= kMeasureRightEdge;
                        to -= kMeasureRightEdge;
                    }
                }
            }
            // Each measure of the staff is given the same target measure; the offset alone, one
            // measure width more per step, tells where it belongs.
            for (std::size_t k = 0; k < clipStaff->GetMeasureCount(); ++k)
                if (CMeasure* measure = clipStaff->GetMeasure(k))
                    measure->Paste(targetMeasure, transaction, m_associations, &options,
                                   shift + static_cast<std::int32_t>(k) * kMeasureRightEdge);
            if (CStaff* targetStaff = targetMeasure->GetStaff()) {
                // Spans come after the staff's measures, because they find their new partners
                // through m_associations, which has to be filled by then.
                const std::list<CLongChunkData*> spans = clipStaff->GetLongChunkData();
                for (CLongChunkData* span : spans)
                    span->Paste(*targetStaff, transaction, m_associations, nullptr, shift);
            }
        }
    }
    // Reached even when no music was pasted; with no style marked as used, the table returns to
    // the target's own styles.
    CompactTextStyles(*targetPart, transaction);
    m_options.usedStyles = nullptr;
    transaction.End();
}

} // namespace jx
