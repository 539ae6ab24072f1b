/*
 * Implements the standard note head: its record in the score file, its edits, its tie and
 * glissando links, its match to scanned arcs and the palette tools it answers to. Structural edits
 * look up a recording score through the chord; with one they run as undoable atoms, without one
 * they act at once. The chord owns the note, so insertion goes through the chord and deletion
 * takes the note out of it before destroying it. Span links are plain pointers to objects held
 * elsewhere, which the destructor tells to drop the note.
 */
#include "Items/CNoteChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IMemberSpanData.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpNote.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"


namespace jx {

namespace {
// Palette tools of a note's accidental box and of its head kinds.
constexpr int kNoteToolSharp = 16416;
// The accidental tools run without a gap from sharp (16416) to natural (16420); AcceptsTool tests
// them as one range, so their ids must stay consecutive.
constexpr int kNoteToolDoubleSharp = 16417;
constexpr int kNoteToolFlat = 16418;
constexpr int kNoteToolDoubleFlat = 16419;
constexpr int kNoteToolNatural = 16420;
constexpr int kNoteToolParenthesis = 16421;
// Head kinds 0 to 5 map to consecutive tools from here, so kind 2 is tool 16570. GetExtraToolId4
// relies on this together with kNoteHeadKinds.
constexpr int kNoteToolFirstHeadKind = 16568;
constexpr int kNoteToolCluster = 16409;
constexpr int kNoteToolTie = 16414;
constexpr int kNoteToolGlissando = 16557;
constexpr int kNoteHeadKinds = 6;

// Takes the chord rather than the note, since Insert needs the answer before a note exists. Null
// means the edit is applied without undo.
IScorePathModel* NoteRecordingScore(const CEditTransaction& transaction, const CStemChunk& chord)
{
    CMeasure* measure = chord.GetMeasure();
    return transaction.RecordingScore(measure ? measure->GetScore() : nullptr);
}

bool IsAccidentalBox(const CChunkBox* box)
{
    return box && (box->partFlags & kAccidentalBox);
}
} // namespace

CNoteChunk::CNoteChunk(ScoreId id, std::int32_t pitch, std::uint8_t accidental)
    : CNoteBaseChunk(kTag, id), m_nPitch(pitch), m_nAccidental(accidental)
{
}

CNoteChunk::~CNoteChunk()
{
    // A tie or glissando still linked here would otherwise keep a pointer to a destroyed note.
    for (IMemberSpanData* link : m_spanLinks)
        if (link)
            link->DropMember(*this);
}

CNoteChunk* CNoteChunk::Insert(CEditTransaction& transaction, CStemChunk& chord, std::int32_t pitch)
{
    // The id is drawn first because neither path hands back the new note; it is found again in the
    // chord by this id.
    const ScoreId id = transaction.NextId();
    if (IScorePathModel* score = NoteRecordingScore(transaction, chord)) {
        transaction.Execute(std::make_unique<COpNoteIns>(*score, chord, id));
    } else {
        // Apply reports through this argument, and the direct path has no use for the result.
        int marked = 0;
        COpNoteIns::Apply(chord, id, marked);
    }
    // Null when the insertion left no such child in the chord; callers must check the result.
    auto* note = dynamic_cast<CNoteChunk*>(chord.FindChild(id));
    // The pitch is set as a separate edit after the insertion, since the insertion itself is given
    // only the chord and the id.
    if (note)
        note->SetPitch(transaction, pitch, true);
    return note;
}

// ---- Record ------------------------------------------------------------------------------------

void CNoteChunk::InitReferenceRows()
{
    // Row 0 holds the chord's id and row 1 one id for each span link. Read stores straight into
    // the first entry of row 0, so that row must already have its size by then.
    CChunk::InitReferenceRows();
    m_referenceRows[0].assign(1, kNoScoreId);
    m_referenceRows[1].assign(kNoteSpanLinks, kNoScoreId);
}

void CNoteChunk::Read(CLnfReader& reader)
{
    // The fields are read in exactly the order WriteBody puts them out; a change to one side needs
    // the same change to the other.
    CNoteBaseChunk::Read(reader);
    // Chord and span links are kept as ids here, not as pointers.
    m_referenceRows[0][0] = reader.ReadU32();
    m_nPitch = reader.ReadI32();
    // Anchor bits and a biased step: the clef's step arithmetic and the
    // sounding key computed on save take nothing wider.
    reader.CheckValue(m_nPitch & ~kNoteAnchorMask, 0, 0xFFFF, "note pitch");
    m_nAccidental = reader.ReadU8();
    // The unsigned byte goes through int8_t so that negative values survive: 0xFF comes back as
    // -1.
    m_nDiatonicIndex = static_cast<std::int8_t>(reader.ReadU8());
    m_nAlteration = static_cast<std::int8_t>(reader.ReadU8());
    // Older records have no key byte; reading one regardless would shift every field after it.
    if (reader.GetVersion() >= kLnfVersionNoteMidiKey)
        m_nMidiKey = static_cast<std::int8_t>(reader.ReadU8());
    std::vector<ScoreId> links;
    reader.ReadIdList(links);
    // Extra ids of a longer list have no link to go to.
    links.resize(kNoteSpanLinks, kNoScoreId);
    // After the resize the row has exactly kNoteSpanLinks entries; a shorter list is filled up
    // with kNoScoreId.
    m_referenceRows[1] = links;
    m_nVelocity = reader.ReadU8();
    m_nHeadKind = reader.ReadU8();
    m_recogRect.Read(reader);
}

void CNoteChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CNoteBaseChunk::WriteBody(writer, selectedOnly);
    writer.WriteU32(GetStem() ? GetStem()->GetObjectId() : kNoScoreId);
    writer.WriteU32(static_cast<std::uint32_t>(m_nPitch));
    writer.WriteU8(m_nAccidental);
    // The clipboard's copy carries the spelling in force here, for a paste
    // under another clef or key; readers without the score read the key.
    if (selectedOnly) {
        // Both updates change the note's own fields, so copying to the clipboard also refreshes
        // the spelling kept in the score. A full save writes the spelling as it stands.
        UpdateDiatonicIndex();
        UpdateAlteration();
    }
    writer.WriteU8(static_cast<std::uint8_t>(m_nDiatonicIndex));
    writer.WriteU8(static_cast<std::uint8_t>(m_nAlteration));
    // Refreshes the cached key as it writes it, so a save takes over the MIDI partner's current
    // key. The byte is written unconditionally, while Read expects it only from
    // kLnfVersionNoteMidiKey on.
    writer.WriteU8(static_cast<std::uint8_t>(UpdateMidiKey()));
    // The count and the ids form the list that Read takes back with ReadIdList. An empty slot is
    // still written, as kNoScoreId, because a link's position in the list tells its kind.
    writer.WriteU16(kNoteSpanLinks);
    for (IMemberSpanData* link : m_spanLinks)
        writer.WriteU32(link ? link->GetSpanObject().GetObjectId() : kNoScoreId);
    writer.WriteU8(static_cast<std::uint8_t>(m_nVelocity));
    writer.WriteU8(static_cast<std::uint8_t>(m_nHeadKind));
    m_recogRect.Write(writer);
}

// ---- Fields -------------------------------------------------------------------------------------

CStemChunk* CNoteChunk::GetChord() const
{
    return AsTagged<CStemChunk>(GetStem());
}

// Only stores the two values: neither the chord nor the MIDI partner is told.
void CNoteChunk::SetSpelling(std::int32_t diatonicIndex, std::int32_t alteration)
{
    m_nDiatonicIndex = diatonicIndex;
    m_nAlteration = alteration;
}

// ---- Numbered parameters ------------------------------------------------------------------------

std::int32_t CNoteChunk::GetNoteParam(int index) const
{
    switch (index) {
    case noteParamAccidental: return m_nAccidental;
    case noteParamPitchWithTies:
    case noteParamPitch: return m_nPitch;
    case noteParamHeadKind: return m_nHeadKind;
    default: return CNoteBaseChunk::GetNoteParam(index);
    }
}

void CNoteChunk::SetNoteParam(int index, std::int32_t value)
{
    // Both pitch parameters go through SetPitchRaw and differ only in its flag, false for the
    // change carried along the ties. The head kind is stored without notifying the chord or the
    // MIDI link. Velocity and unknown indices go to the base, which ignores all but the velocity.
    switch (index) {
    case noteParamAccidental:
        m_nAccidental = static_cast<std::uint8_t>(value);
        OnNoteChanged();
        return;
    case noteParamPitchWithTies:
        SetPitchRaw(value, false);
        return;
    case noteParamPitch:
        SetPitchRaw(value, true);
        return;
    case noteParamHeadKind:
        m_nHeadKind = value;
        return;
    default:
        CNoteBaseChunk::SetNoteParam(index, value);
    }
}

void CNoteChunk::OnNoteChanged()
{
    // The chord takes in the change before the MIDI partner is refreshed from the note.
    if (CStemChunk* chord = GetChord())
        chord->OnNotesChanged();
    if (IScoreMidiLink* link = GetMidiLink())
        link->RefreshNotePartner(*this);
}

// ---- Ties and glissandi ----------------------------------------------------------------------------

IMemberSpanData* CNoteChunk::GetSpanLink(int index) const
{
    // An index outside 0 to kNoteSpanLinks - 1 answers null, the same as an empty slot.
    return index >= 0 && index < kNoteSpanLinks ? m_spanLinks[static_cast<std::size_t>(index)] : nullptr;
}

void CNoteChunk::SetTieLink(IMemberSpanData* tie, bool incoming)
{
    // Overwrites the slot without telling the tie that was there; passing null clears it.
    m_spanLinks[incoming ? noteTieIn : noteTieOut] = tie;
}

void CNoteChunk::SetGlissLink(IMemberSpanData* glissando, bool incoming)
{
    m_spanLinks[incoming ? noteGlissIn : noteGlissOut] = glissando;
}

CNoteChunk* CNoteChunk::GetNextTiedNote() const
{
    // The outgoing tie starts at this note, so its last member is the next note. GetPrevTiedNote
    // mirrors this with the incoming tie's first member.
    IMemberSpanData* tie = m_spanLinks[noteTieOut];
    return tie ? AsTagged<CNoteChunk>(tie->GetLastMember()) : nullptr;
}

CNoteChunk* CNoteChunk::GetPrevTiedNote() const
{
    IMemberSpanData* tie = m_spanLinks[noteTieIn];
    return tie ? AsTagged<CNoteChunk>(tie->GetFirstMember()) : nullptr;
}

// ---- Editing ---------------------------------------------------------------------------------------

bool CNoteChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    // With the accidental's box selected only the accidental goes; the note head stays.
    if (IsAccidentalBox(box)) {
        SetAccidental(transaction, 0);
        return true;
    }
    CStemChunk* chord = GetChord();
    // Returns before the step is begun, so each Begin below is matched by the End at the bottom.
    if (!chord)
        return false;
    transaction.Begin(kIdsDeleteNotehead);
    // Without a history there is nothing to record in, and the note is deleted directly.
    IScorePathModel* score = transaction.GetHistory() ? NoteRecordingScore(transaction, *chord) : nullptr;
    bool deleted = false;
    if (score) {
        // Undo makes a new note and then gives it these values back.
        SetAccidental(transaction, 0);
        SetVelocity(transaction, 0);
        SetHeadKind(transaction, 0);
        // Sets the pitch to the value it already has, so the note's pitch is among the edits made
        // before the deletion.
        SetPitch(transaction, m_nPitch, false);
        deleted = transaction.Execute(std::make_unique<COpNoteDel>(*score, *this));
    } else {
        // The note is destroyed by this call, so what follows may use only locals and the
        // transaction, no member.
        DetachAndDelete();
        deleted = true;
    }
    transaction.End();
    return deleted;
}

void CNoteChunk::DetachAndDelete()
{
    CStemChunk* chord = GetChord();
    // Fetched while the note still hangs on its chord, because GetMidiLink finds the score through
    // the stem.
    IScoreMidiLink* link = GetMidiLink();
    // Holding the note here keeps it alive until the link has removed its partner; destroying it
    // sooner would hand RemovePartner a dead object.
    std::unique_ptr<CNoteChunk> owned = chord ? chord->RemoveNote(*this) : nullptr;
    if (link)
        link->RemovePartner(*this);
    // A note outside a chord is owned by whoever holds it; only the chord's
    // note is deleted here.
    owned.reset();
}

void CNoteChunk::MoveToStem(CEditTransaction& transaction, CStemChunk& chord)
{
    CStemChunk* from = GetChord();
    // A note without a chord, or one already in the target chord, is left alone and no atom is
    // recorded.
    if (!from || from == &chord)
        return;
    if (IScorePathModel* score = NoteRecordingScore(transaction, *from))
        transaction.Execute(std::make_unique<COpNoteHeadChgStem>(*score, *this, chord));
    else
        COpNoteHeadChgStem::Apply(*this, chord);
}

CNoteChunk* CNoteChunk::PasteInto(CStemChunk& target, CEditTransaction& transaction,
                                  CPasteAssociationsMap& associations)
{
    // A pitch combines anchor bits, which tie it to its own staff or to the one above or below,
    // with a biased step in the remaining bits.
    std::int32_t pitch = m_nPitch;
    const std::int32_t anchor = pitch & kNoteAnchorMask;
    CMeasure* measure = target.GetMeasure();
    // An anchor above or below needs a neighbouring measure in the target's system. A target
    // without a measure counts as having neither neighbour.
    const bool hasStaff = anchor == kNoteAnchorAbove   ? measure && measure->GetPrevInSystem(true)
                          : anchor == kNoteAnchorBelow ? measure && measure->GetNextInSystem(true)
                                                       : true;
    // Only the anchor bits are replaced; the step is kept, and now counts on the target's own
    // staff.
    if (!hasStaff)
        pitch = (pitch & ~kNoteAnchorMask) | kNoteAnchorOwn;
    CNoteChunk* note = Insert(transaction, target, pitch);
    if (!note)
        return nullptr;
    // Maps the source note's id to the copy, so that other pasted items which refer to the source
    // can find it.
    associations.Add(GetObjectId(), note);
    // Takes the stored velocity, not the sounding one, so dynamics at the source are not scaled in
    // twice.
    note->SetVelocity(transaction, m_nVelocity);
    note->SetHeadKind(transaction, m_nHeadKind);
    if (m_nAccidental != 0)
        note->SetAccidental(transaction, m_nAccidental);
    return note;
}

// ---- Recognition ------------------------------------------------------------------------------------

bool CNoteChunk::DistanceToArcEnd(const ArcEndPoints& arc, int end, std::int64_t& distance) const
{
    // Works in the scanned page's coordinates, 64 bits wide so that the squares below cannot
    // overflow. The example in the next comments uses a head with left 100, right 120, top 200 and
    // bottom 210, so w = 20 and h = 10.
    const CRect& r = m_recogRect.GetRect();
    const std::int64_t w = std::int64_t{r.right} - r.left;
    const std::int64_t h = std::int64_t{r.bottom} - r.top;
    const std::int64_t x = end == 1 ? arc.x1 : arc.x2;
    const std::int64_t y = end == 1 ? arc.y1 : arc.y2;
    // End 0 may lie at most three head widths right of the head (x up to 180), end 1 at most three
    // left of it (x from 40).
    if (end == 0 ? x > r.right + 3 * w : x < r.left - 3 * w)
        return false;
    const bool below = arc.side == 1;
    // The band reaches further on the side the arc curves to: y from 195 to 222 for an arc below,
    // from 188 to 215 for one above.
    const std::int64_t low = below ? r.top - h / 2 : r.top - 6 * h / 5;
    const std::int64_t high = below ? r.bottom + 6 * h / 5 : r.bottom + h / 2;
    if (y < low || y > high)
        return false;
    const std::int64_t centreY = (std::int64_t{r.top} + r.bottom) / 2;
    const std::int64_t dx = x - (std::int64_t{r.left} + r.right) / 2;
    std::int64_t dy = y - centreY;
    // The far side of the head, where the curve does not start, counts
    // double: over the head for an arc curving below, under it for one
    // curving above.
    if ((below && y < centreY) || (!below && y > centreY))
        dy *= 2;
    // Squared distance, so no root is needed. For an arc below with its end at (130, 200), dx = 20
    // and dy = -5, doubled to -10, giving 400 + 100 = 500.
    const std::int64_t d = dx * dx + dy * dy;
    // The limit is five head diagonals, squared: 25 * (400 + 100) = 12500 for the sample head. On
    // this and every other rejection, distance is left untouched.
    if (d >= 25 * (w * w + h * h))
        return false;
    distance = d;
    return true;
}

// ---- Drawing and palette tools ---------------------------------------------------------------------------


bool CNoteChunk::AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra)
{
    const bool accidentalBox = IsAccidentalBox(box);
    // This flag overrides mode and tool: the answer depends on the box alone.
    if (extra & 1u)
        return accidentalBox;
    const bool accidentalTool = tool >= kNoteToolSharp && tool <= kNoteToolNatural;
    // Tie, glissando and arpeggio are accepted here only while they can still be added: a note to
    // tie to, a target to slide to, an event without an arpeggio. Each of them returns at once, so
    // the later mode bits cannot overrule a refusal.
    if (mode & 0x10u) {
        if (accidentalTool)
            return true;
        if (tool == kNoteToolTie)
            return CanTieToNext();
        if (tool == kNoteToolGlissando)
            return FindGlissandoTarget() != nullptr;
        if (tool == CArpeggioChunk::kToolId) {
            const CStemChunk* chord = GetChord();
            const CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
            return event && !event->GetArpeggio();
        }
    }
    // The opposite test to the one above: tie and glissando are accepted only when an outgoing one
    // exists. Incoming links do not count, as they belong to the note they start from.
    if (mode & 0x40u) {
        if ((tool == 0 && accidentalBox) || tool == kNoteToolCluster || accidentalTool)
            return true;
        if (tool == kNoteToolTie)
            return GetSpanLink(noteTieOut) != nullptr;
        if (tool == kNoteToolGlissando)
            return GetSpanLink(noteGlissOut) != nullptr;
    }
    // Reached only by tools not decided above. Bit 0x100000 accepts whatever is left, while
    // 0x10000 needs 0x10 as well and accepts only tool 0.
    return (mode & 0x100000u) || ((mode & 0x10000u) && (mode & 0x10u) && tool == 0);
}

int CNoteChunk::GetToolId(CChunkBox* box)
{
    if (IsAccidentalBox(box)) {
        // The bracket bit is masked off, so a bracketed sharp still answers the sharp tool;
        // GetExtraToolId1 reports the parenthesis separately. An accidental that matches no case
        // falls through to the chord's tool.
        switch (m_nAccidental & ~kAccidentalBracketed) {
        case kAccidentalNatural: return kNoteToolNatural;
        case kAccidentalFlat: return kNoteToolFlat;
        case kAccidentalDoubleFlat: return kNoteToolDoubleFlat;
        case kAccidentalSharp: return kNoteToolSharp;
        case kAccidentalDoubleSharp: return kNoteToolDoubleSharp;
        default: break;
        }
    }
    CStemChunk* chord = GetChord();
    return chord ? chord->GetToolId(box) : 0;
}

int CNoteChunk::GetExtraToolId1(CChunkBox* box)
{
    if (IsAccidentalBox(box) && (m_nAccidental & kAccidentalBracketed))
        return kNoteToolParenthesis;
    CStemChunk* chord = GetChord();
    return chord ? chord->GetExtraToolId1(box) : 0;
}

int CNoteChunk::GetExtraToolId2(CChunkBox* box)
{
    CStemChunk* chord = GetChord();
    // An accidental's box has no second or third extra tool, so the chord is asked only for the
    // other boxes.
    return IsAccidentalBox(box) || !chord ? 0 : chord->GetExtraToolId2(box);
}

int CNoteChunk::GetExtraToolId3(CChunkBox* box)
{
    CStemChunk* chord = GetChord();
    return IsAccidentalBox(box) || !chord ? 0 : chord->GetExtraToolId3(box);
}

int CNoteChunk::GetExtraToolId4(CChunkBox* box)
{
    // The kind is read from the file as a byte and is not checked there, so a value past the last
    // known kind can occur and must not turn into some unrelated tool id.
    if (IsAccidentalBox(box) || m_nHeadKind < 0 || m_nHeadKind >= kNoteHeadKinds)
        return 0;
    return kNoteToolFirstHeadKind + m_nHeadKind;
}

} // namespace jx
