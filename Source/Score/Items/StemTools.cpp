// What a chord answers the palette: the extra tools its boxes show and
// which tools may be applied to it or taken from it.
#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/IMemberSpanData.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

namespace {

enum StemTool : int {
    stemToolFirstNote = 16400,
    stemToolLastNote = 16408,
    stemToolCluster = 16409,
    stemToolRightBeam = 16410,
    stemToolMiddleBeam = 16411,
    stemToolLeftBeam = 16412,
    stemToolMultipleTie = 16415,
    stemToolDot = 16432,
    stemToolDoubleDot = 16433,
    stemToolAcciaccatura = 16574,
    stemToolAppoggiatura = 16575,
    stemToolFirstTwoChordTremolo = 16564,
    stemToolLastTwoChordTremolo = 16567,
};

bool StemToolIn(int tool, int first, int last)
{
    return tool >= first && tool <= last;
}

bool StemToolAboveBox(const CChunkBox* box)
{
    return box && (box->partFlags & kMarksAboveBox);
}


} // namespace

int CStemChunk::GetExtraToolId1(CChunkBox* box)
{
    if (StemToolAboveBox(box) || !m_pBeam)
        return 0;
    if (m_pBeam->GetFirstMember() == this)
        return stemToolRightBeam;
    return m_pBeam->GetLastMember() == this ? stemToolLeftBeam : stemToolMiddleBeam;
}

int CStemChunk::GetExtraToolId2(CChunkBox* box)
{
    if (StemToolAboveBox(box))
        return 0;
    switch (GetGraceKind()) {
    case durationGraceAcciaccatura: return stemToolAcciaccatura;
    case durationGraceAppoggiatura: return stemToolAppoggiatura;
    default: return 0;
    }
}

int CStemChunk::GetExtraToolId3(CChunkBox* box)
{
    if (StemToolAboveBox(box) || m_articulations.Get(articulationMordent) != 0
        || m_articulations.Get(articulationInvertedMordent) != 0 || m_nDots == 0)
        return 0;
    return m_nDots == 2 ? stemToolDoubleDot : stemToolDot;
}

int CStemChunk::GetExtraToolId4(CChunkBox*)
{
    return m_notes.size() == 1 ? m_notes.front()->GetExtraToolId4(nullptr) : 0;
}

bool CStemChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if ((extra & 1u) || ((mode & 0x10000u) && (mode & 0x10u) && tool == 0))
        return true;
    const bool anyTieOut = std::any_of(m_notes.begin(), m_notes.end(), [](const std::unique_ptr<CNoteChunk>& note) {
        return note->GetSpanLink(noteTieOut) != nullptr;
    });
    if (mode & 0x10u) {
        if (StemToolIn(tool, stemToolFirstNote, stemToolCluster) || StemToolIn(tool, 16434, 16446)
            || StemToolIn(tool, 16498, 16507) || tool == 16516 || tool == 16517 || StemToolIn(tool, 16546, 16550)
            || tool == 16561)
            return true;
        if (tool == stemToolMultipleTie)
            return std::any_of(m_notes.begin(), m_notes.end(),
                               [](const std::unique_ptr<CNoteChunk>& note) { return note->CanTieToNext(); });
        if (tool == stemToolDot || tool == stemToolDoubleDot)
            return m_nDots < kMaxDots;
        if (StemToolIn(tool, stemToolFirstTwoChordTremolo, stemToolLastTwoChordTremolo))
            return IsInTremolo() || FindTremoloPartner() != nullptr;
    }
    if (mode & 0x40u) {
        if (tool == 0 || StemToolIn(tool, stemToolFirstNote, stemToolLastNote))
            return true;
        if (tool == stemToolMultipleTie)
            return anyTieOut;
        if (tool == stemToolDot || tool == stemToolDoubleDot)
            return m_nDots != 0;
        if (tool == articulationToolFermata)
            return m_nFermata != 0;
        if (const int byte = CStemArticulations::ByteForTool(tool); byte >= 0)
            return m_articulations.Get(byte) != 0;
        if (StemToolIn(tool, stemToolFirstTwoChordTremolo, stemToolLastTwoChordTremolo))
            return IsInTremolo();
    }
    return (mode & 0x100u) || (mode & 0x400u);
}

CStemChunk* CStemChunk::FindTremoloPartner() const
{
    const CMeasure* measure = GetMeasure();
    auto* next = dynamic_cast<CStemChunk*>(measure ? measure->FindNextInVoice(this, GetVoice()) : nullptr);
    if (!next || next->GetTag() != CStemChunk::kTag)
        return nullptr;
    if (GetGraceKind() != durationGraceNone || next->GetGraceKind() != durationGraceNone)
        return nullptr;
    if (IsInTremolo() || next->IsInTremolo())
        return nullptr;
    if (GetCode() != next->GetCode() || GetDots() != next->GetDots())
        return nullptr;
    // Beamed chords of an eighth or shorter keep their beams instead.
    return GetCode() < 5 || (!IsBeamed() && !next->IsBeamed()) ? next : nullptr;
}

CNoteChunk* CStemChunk::FindNoteByMidiKey(std::int32_t key) const
{
    for (const auto& note : m_notes)
        if (note->GetMidiKey(false) == key)
            return note.get();
    return nullptr;
}

} // namespace jx
