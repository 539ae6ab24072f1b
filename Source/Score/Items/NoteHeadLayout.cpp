// A note head's place beside its chord's stem: its column, its accidental's
// size, its boxes and pitch handle, its drag and its drawing.
#include "Core/CScoreDocumentCore.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {
constexpr UINT kNoteOptionOverlapNotes = 8225;
// BuildHandles gives its handle this role, and OnHandleMoved ignores handles with another.
constexpr std::int32_t kNotePitchHandleRole = 6;
// The own staff's middle line: a head crossing it turns the stem.
constexpr std::int32_t kNoteMiddleLinePitch = 0x88003;

// "Overlap notes" is on unless the document turned it off.
bool NoteOverlapAllowed(const CNoteChunk& note)
{
    const CStemChunk* chord = note.GetChord();
    const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    const CScore* score = measure ? measure->GetScore() : nullptr;
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    // A note that cannot be traced to a document gets the default.
    if (!document)
        return true;
    const auto& options = document->GetNumberedOptions();
    const auto found = options.find(kNoteOptionOverlapNotes);
    return found == options.end() || found->second != 0;
}
} // namespace

std::int32_t CNoteChunk::GetHeadColumn() const
{
    const CStemChunk* chord = GetChord();
    if (!chord)
        return 0;
    // In a chord with offset 0 that has a head left of the stem, the heads right of it return 4
    // and the left ones 0; without a left head all return 0.
    return chord->GetOffset() + (!IsHeadLeftOfStem() && chord->HasLeftHead() ? 4 : 0);
}

void CNoteChunk::AccidentalMetrics(std::uint8_t accidental, std::int32_t& upper, std::int32_t& lower,
                                   std::int32_t& width)
{
    // The match is on the whole byte, so an unlisted code, 0 included, yields zero sizes. The
    // codes pair up by the bit 0x04, which adds 2 or 3 to the width: 0x20 is 3 wide, 0x24 is 6.
    switch (accidental) {
    case 0x08: upper = 3; lower = 3; width = 3; break;
    case 0x0C: upper = 3; lower = 3; width = 6; break;
    case 0x20: upper = 4; lower = 2; width = 3; break;
    case 0x24: upper = 4; lower = 3; width = 6; break;
    case 0x30: upper = 4; lower = 2; width = 6; break;
    case 0x34: upper = 4; lower = 3; width = 8; break;
    case 0x80: upper = 3; lower = 3; width = 4; break;
    case 0x84: upper = 3; lower = 3; width = 6; break;
    case 0xC0: upper = 1; lower = 1; width = 4; break;
    case 0xC4: upper = 1; lower = 1; width = 6; break;
    default: upper = 0; lower = 0; width = 0; break;
    }
}

void CNoteChunk::GetAccidentalMetrics(std::int32_t& upper, std::int32_t& lower, std::int32_t& width) const
{
    AccidentalMetrics(m_nAccidental, upper, lower, width);
}

bool CNoteChunk::CanShareHeadWith(const CNoteChunk& other) const
{
    const CStemChunk* mine = GetChord();
    const CStemChunk* theirs = other.GetChord();
    if (!mine || !theirs || !NoteOverlapAllowed(*this))
        return false;
    const int a = mine->GetCode();
    const int b = theirs->GetCode();
    // Codes below 3 never share a head.
    if (a < 3 || b < 3)
        return false;
    // Code 3 shares only with another 3, while higher codes mix freely: 4 with 5 passes this test,
    // 3 with 4 does not.
    if ((a == 3 || b == 3) && a != b)
        return false;
    return mine->GetDots() == theirs->GetDots();
}

// ---- Boxes, handle and drag ------------------------------------------------------------------------

void CNoteChunk::LayoutHead(CChunkBoxPool& pool, std::int32_t s, std::int32_t x, std::int32_t measureOffset,
                            std::vector<int>& boxes)
{
    const CStemChunk* chord = GetChord();
    // Without a chord the width is nine eighths of s, so 16 gives 18.
    const std::int32_t w = chord ? chord->GetHeadWidth(s) : s * 9 / 8;
    const std::int32_t y = m_nPitch * 256;
    const int head = pool.Allocate();
    if (head < 0)
        return;
    // x is the stem-side edge and stays the anchor on both sides: with x 1000 and w 18, a left
    // head spans 982 to 1000 and a right one 1000 to 1018.
    pool.GetAt(head).SetGeometry(this, IsHeadLeftOfStem() ? x - w : x, y - 256, IsHeadLeftOfStem() ? x : x + w,
                                 y + 256, x);
    boxes.push_back(head);
    if (m_nAccidental == 0)
        return;
    const CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
    // The column counts quarters of a head width from the event's page position: with w 20, column
    // 6 adds 30. Multiplying before dividing keeps the fraction that w / 4 would lose.
    const std::int32_t xa = (event ? event->GetPageX() : 0) + w * m_nAccidentalColumn / 4 + measureOffset;
    const int accidental = pool.Allocate();
    // When the pool has no box left, the head box already listed stays valid without its
    // accidental.
    if (accidental < 0)
        return;
    CChunkBox& box = pool.GetAt(accidental);
    box.SetGeometry(this, xa - w, y - 3 * 256, xa, y + 3 * 256, xa);
    // This flag is how BuildHandles and Draw tell the accidental's box from the head's.
    box.partFlags = kAccidentalBox;
    boxes.push_back(accidental);
}

void CNoteChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    if (box.partFlags & kAccidentalBox)
        return;
    const int index = pool.Allocate();
    if (index < 0)
        return;
    pool.GetAt(index).Set((box.left + box.right) / 2, m_nPitch * 256, 1, this, kNotePitchHandleRole);
    handles.push_back(index);
}

int CNoteChunk::StaffDeltaOf(std::int32_t oldPitch, std::int32_t newPitch)
{
    // Only the anchor bits count, so a move within one staff gives 0 however far it goes; a
    // smaller anchor gives 1, a larger one -1.
    const std::int32_t before = oldPitch & kNoteAnchorMask;
    const std::int32_t after = newPitch & kNoteAnchorMask;
    if (after < before)
        return 1;
    return after > before ? -1 : 0;
}

void CNoteChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t, std::int32_t y, CEditTransaction& transaction)
{
    // A selected note moves with the whole selection; the view does that.
    if (handle.role != kNotePitchHandleRole || IsSelected())
        return;
    // Read before SetPitch overwrites it, since both the stem test and the preview compare against
    // it.
    const std::int32_t old = m_nPitch;
    // Undoes the factor 256 of the handle's height; the remainder is dropped, so 1535 gives 5.
    const std::int32_t pitch = y / 256;
    SetPitch(transaction, pitch, true);
    CStemChunk* chord = GetChord();
    // The middle line itself counts with the pitches above it: going from 0x88002 to 0x88003 turns
    // the stem, going from 0x88003 to 0x88004 does not.
    if (chord && (old < kNoteMiddleLinePitch) != (pitch < kNoteMiddleLinePitch)) {
        chord->FlipStem(transaction, false);
        const int voice = chord->GetVoice();
        chord->SetDisplayVoice(transaction, pitch > kNoteMiddleLinePitch ? voice : voice + 4);
    }
    // The slurs keep to the side away from the stem.
    if (chord)
        chord->UpdateSlurSides(transaction);
    // A drag too small to reach another pitch stays silent.
    if (pitch != old)
        PlayPreview();
}

// ---- Drawing -----------------------------------------------------------------------------------------

void CNoteChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    if (box.partFlags & kAccidentalBox)
        return;
    // The box passed in may belong to another item; the note then draws at its own box in the same
    // strip, or not at all if it has none there.
    CChunkBox* own = box.GetOwner() == this ? &box : FindBox(box.GetStrip());
    const CStemChunk* chord = GetChord();
    if (!own || !chord)
        return;
    if (IsSelected())
        flags |= chunkDrawSelected;
    // The last live accidental box found gives the position; with none, the head's anchor serves.
    if (IsHidden())
        flags |= chunkDrawHidden;
    // The accidental stands where its box was laid out.
    std::int32_t xa = own->anchorX;
    for (int index : GetBoxes())
        if (own->GetPool() && own->GetPool()->IsLive(index) && (own->GetPool()->GetAt(index).partFlags & kAccidentalBox))
            xa = own->GetPool()->GetAt(index).anchorX;
    // The display voice counts from 1, the context's argument from 0. All early returns lie before
    // this call, so EndItemDraw always follows it.
    context.BeginItemDraw(flags, static_cast<int>(chord->GetDisplayVoice()) - 1);
    const bool grace = IsGrace();
    if (grace)
        context.DrawChordGraceHead(own->anchorX, m_nPitch, IsHeadLeftOfStem());
    else
        context.DrawChordHead(own->anchorX, chord->GetCode(), m_nPitch, IsHeadLeftOfStem(), m_nHeadKind);
    if (m_nAccidental != 0)
        context.DrawChordAccidental(xa, m_nPitch, m_nAccidental, grace);
    context.EndItemDraw();
}

} // namespace jx
