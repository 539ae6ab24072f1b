// Beaming the selection of a staff: taking selected chords out of their
// beams, making one beam of the selected chords of a voice, and dissolving
// beams left with a single chord.
#include "Items/CBeamChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

// Every chord of either kind on the staff, in staff order.
std::vector<CDurationChunk*> StaffBeamChords(const CStaff& staff)
{
    // Gathers the chords by measure, then chunk, then voice slot. The list is complete before a
    // caller edits any beam, so the edits cannot disturb this walk; the pointers stay owned by the
    // staff's items.
    std::vector<CDurationChunk*> chords;
    for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
        const CMeasure* measure = staff.GetMeasure(k);
        for (std::size_t i = 0; measure && i < measure->GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(i)))
                for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
                    CDurationChunk* chord = event->GetDurationVoice(slot);
                    // A dynamic_cast of a null pointer gives null, so empty slots drop out here
                    // together with durations of other kinds.
                    if (dynamic_cast<CStemChunk*>(chord) || dynamic_cast<CTabulatureStemChunk*>(chord))
                        chords.push_back(chord);
                }
    }
    return chords;
}

void StaffBeamLeave(CEditTransaction& transaction, CScore& score, CBeamChunkData& beam, CDurationChunk& chord)
{
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkDeassociate>(score, beam, chord));
}

} // namespace

// Takes each selected chord out of its beam. The result is true only if all selected chords were
// beamed and shared one beam; with nothing selected, or without a score, it is true as well.
bool CStaff::UnbeamSelected(CEditTransaction& transaction)
{
    CScore* score = GetPart() ? GetPart()->GetScore() : nullptr;
    if (!score)
        return true;
    bool allBeamed = true;
    const CBeamChunkData* common = nullptr;
    bool oneBeam = true;
    for (CDurationChunk* chord : StaffBeamChords(*this)) {
        if (!chord->IsSelected())
            continue;
        CBeamChunkData* beam = CBeamChunkData::OfChord(*chord);
        if (!beam) {
            allBeamed = false;
            continue;
        }
        // Each beam is compared with the one before it, and oneBeam never returns to true: chords
        // from beams A, A, B give false, and so do A, B, A.
        if (common && common != beam)
            oneBeam = false;
        common = beam;
        StaffBeamLeave(transaction, *score, *beam, *chord);
    }
    return allBeamed && oneBeam;
}

void CStaff::BeamSelectedInVoice(CEditTransaction& transaction, int slot, bool grace)
{
    std::vector<CDurationChunk*> members;
    for (CDurationChunk* chord : StaffBeamChords(*this)) {
        const CVerticalEventChunk* event = chord->GetVerticalEvent();
        // The slot test keeps out chords of other voices in the same event, and the grace test
        // must match both ways: with grace false, grace chords are left out.
        if (chord->IsSelected() && chord->GetCode() > 4 && event && event->GetDurationVoice(slot) == chord &&
            (event->GetGrace() != 0) == grace)
            members.push_back(chord);
    }
    CBeamChunkData* beam = CBeamChunkData::Create(&transaction, *this);
    if (!beam)
        return;
    for (CDurationChunk* chord : members)
        beam->AddMember(&transaction, *chord);
    // The slope is set last, when the beam has all its members.
    beam->AutoSlope(&transaction);
}

void CStaff::DissolveSingleBeams(CEditTransaction& transaction)
{
    CScore* score = GetPart() ? GetPart()->GetScore() : nullptr;
    if (!score)
        return;
    // The beam is looked up anew for each chord, because a chord that leaves changes the
    // membership. A beam with one stem loses it here, while one with two stays whole.
    for (CDurationChunk* chord : StaffBeamChords(*this))
        if (CBeamChunkData* beam = CBeamChunkData::OfChord(*chord); beam && beam->GetStems().size() < 2)
            StaffBeamLeave(transaction, *score, *beam, *chord);
}

} // namespace jx
