/*
 * Keeps a beam as a whole: its chords in order, the pitches of its two ends and the pieces that
 * draw it measure by measure. A chord joins or leaves through the link it holds to its beam;
 * RebuildChunks then sorts the chords, makes the pieces anew, deals the chords out to them and
 * ends in UpdateGeometry, which sets the stem ends on the beam's line and computes the beam
 * counts. A changed pitch needs only that last step. While a transaction step is open, edits run
 * as operations; otherwise they act on the beam directly.
 */
#include "Items/CBeamChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CBeamChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpBeamPitch.h"
#include "Operations/COpLongChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <limits>

namespace jx {

namespace {

constexpr std::uint32_t kBeamStemTag = MakeScoreTag("stem");

std::unique_ptr<CScoreObject> CreateBeamChunkData(std::uint32_t, ScoreId id)
{
    return std::make_unique<CBeamChunkData>(id);
}

// The score whose steps record the beam's changes; null when the
// transaction records no history.
IScorePathModel* BeamPathModel(const CEditTransaction* transaction, const CStaff* staff)
{
    if (!transaction || !transaction->IsStepOpen())
        return nullptr;
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return transaction->PathScore(part ? part->GetScore() : nullptr);
}

bool BeamIsTabChord(const CDurationChunk* chord)
{
    return chord && chord->GetTag() == CBeamChunkData::kTabStemTag;
}

// Tablature chords are linked to their beam as standard chords are; false
// when the chord had that link already.
bool BeamLinkChord(CDurationChunk& chord, IMemberSpanData* beam)
{
    if (auto* stem = dynamic_cast<CStemChunk*>(&chord))
        return stem->SetBeamData(beam);
    if (auto* tab = dynamic_cast<CTabulatureStemChunk*>(&chord))
        return tab->SetBeamData(beam);
    return false;
}

// Null for a chord without a beam and also for a kind of chord that cannot hold the link.
IMemberSpanData* BeamLinkOf(const CDurationChunk& chord)
{
    if (const auto* stem = dynamic_cast<const CStemChunk*>(&chord))
        return stem->GetBeamData();
    if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(&chord))
        return tab->GetBeamData();
    return nullptr;
}

// The chord's own stem end (not the beam's): from the bottom note for a
// stem down, from the top note for a stem up.
std::int32_t BeamOwnStemEnd(const CStemChunk& chord)
{
    // The sign of the height tells the side: negative is a stem down. One note step is 256 pitch
    // units, so a top note at step 5 with height 1792 ends at 1280 + 1792 = 3072.
    const std::int32_t height = chord.GetStemHeight();
    const std::int64_t base = height < 0 ? chord.GetBottomNotePitch() : chord.GetTopNotePitch();
    return static_cast<std::int32_t>(base * 256 + height);
}

void BeamSetStemHeight(CStemChunk& chord, CEditTransaction* transaction, std::int32_t height)
{
    if (transaction)
        CStemChunk::SetStemHeight(chord, *transaction, height);
    else
        chord.SetStemHeightRaw(height);
}

} // namespace

// The link is held as a general span, so a span of another class gives null here.
CBeamChunkData* CBeamChunkData::OfChord(const CDurationChunk& chord)
{
    IMemberSpanData* beam = BeamLinkOf(chord);
    return beam ? dynamic_cast<CBeamChunkData*>(&beam->GetSpanObject()) : nullptr;
}

std::int32_t BeamChordX(const CDurationChunk& chord)
{
    // A chord of heads stands its stem where its layout does: past the
    // heads left of it and its own offset; the beam ends on that stem.
    if (const auto* stem = dynamic_cast<const CStemChunk*>(&chord))
        return stem->GetX(-1);
    const CVerticalEventChunk* event = chord.GetVerticalEvent();
    const CMeasure* measure = chord.GetMeasure();
    if (!event || !measure)
        return 0;
    // Position 0 stands at the indent and kMeasureRightEdge at the end of the inner width. With
    // indent 100 and inner width 800, a chord halfway stands at 500.
    const double usable = CMeasureChunk::GetMeasureInnerWidth(*measure);
    return CMeasureChunk::GetMeasureIndent(*measure)
        + static_cast<std::int32_t>(usable * event->GetPosition() / kMeasureRightEdge);
}

// Goes by the effective stem height, where BeamOwnStemEnd takes the chord's own. A chord that is
// no CStemChunk gives 0.
std::int32_t BeamStemEndPitch(const CDurationChunk& chord)
{
    const auto* stem = dynamic_cast<const CStemChunk*>(&chord);
    if (!stem)
        return 0;
    const std::int64_t base = stem->IsStemDown() ? stem->GetBottomNotePitch() : stem->GetTopNotePitch();
    return static_cast<std::int32_t>(base * 256 + stem->GetEffectiveStemHeight());
}

CBeamChunkData::CBeamChunkData(ScoreId id) : CLongChunkData(kTag, id) {}

CBeamChunkData::~CBeamChunkData()
{
    // The links are cut from a copy with m_stems already empty, so that a call back from a chord
    // finds no list to change under the loop. A chord that names another beam by now keeps that
    // link.
    const std::vector<CDurationChunk*> stems = m_stems;
    m_stems.clear();
    for (CLongChunk* piece : GetPieces())
        if (auto* beam = dynamic_cast<CBeamChunk*>(piece))
            beam->ClearStems();
    for (CDurationChunk* chord : stems)
        if (BeamLinkOf(*chord) == this)
            BeamLinkChord(*chord, nullptr);
}

void CBeamChunkData::Register(CChunkTagTable& table)
{
    RegisterLongChunkKind(table, kTag, &CreateBeamChunkData, false);
}

// ---- Pitch words ----------------------------------------------------------------------------------

std::int32_t CBeamChunkData::SetStartPitch(std::int32_t pitch)
{
    // Both ends must carry the same anchor bits. If the start moves from anchor 0x08000000 to
    // 0x01000000, the end takes 0x01000000 too and keeps its step bits. The end's former anchor is
    // returned, as this call overwrites it.
    m_nStartPitch = pitch;
    const std::int32_t old = m_nEndPitch & kAnchorMask;
    if (old != (pitch & kAnchorMask))
        m_nEndPitch = (m_nEndPitch & kStepMask) | (pitch & kAnchorMask);
    UpdateGeometry();
    return old;
}

std::int32_t CBeamChunkData::SetEndPitch(std::int32_t pitch)
{
    // The counterpart of SetStartPitch: here the start follows. When both ends are set in turn,
    // the later call decides the anchor.
    m_nEndPitch = pitch;
    const std::int32_t old = m_nStartPitch & kAnchorMask;
    if (old != (pitch & kAnchorMask))
        m_nStartPitch = (m_nStartPitch & kStepMask) | (pitch & kAnchorMask);
    UpdateGeometry();
    return old;
}

// With a step open the change runs as an operation in the history; without one it takes effect
// directly.
void CBeamChunkData::SetStartPitchEx(CEditTransaction* transaction, std::int32_t pitch)
{
    if (IScorePathModel* score = BeamPathModel(transaction, GetOwner()))
        transaction->Execute(std::make_unique<COpBeamPitchEx>(*score, *this, true, pitch));
    else
        SetStartPitch(pitch);
}

void CBeamChunkData::SetEndPitchEx(CEditTransaction* transaction, std::int32_t pitch)
{
    if (IScorePathModel* score = BeamPathModel(transaction, GetOwner()))
        transaction->Execute(std::make_unique<COpBeamPitchEx>(*score, *this, false, pitch));
    else
        SetEndPitch(pitch);
}

CBeamChunk* CBeamChunkData::GetFirstPiece() const
{
    return GetPieces().empty() ? nullptr : dynamic_cast<CBeamChunk*>(GetPieces().front());
}

CBeamChunk* CBeamChunkData::GetLastPiece() const
{
    return GetPieces().empty() ? nullptr : dynamic_cast<CBeamChunk*>(GetPieces().back());
}

// ---- Editing ------------------------------------------------------------------------------------------

CBeamChunkData* CBeamChunkData::Create(CEditTransaction* transaction, CStaff& staff)
{
    if (IScorePathModel* score = BeamPathModel(transaction, &staff)) {
        // The operation returns no beam, so the id is drawn first and the new beam is looked up on
        // the staff by it.
        const ScoreId id = transaction->NextId();
        transaction->Execute(std::make_unique<COpLongChunkCreate>(*score, staff, kTag, id, 0));
        return dynamic_cast<CBeamChunkData*>(staff.FindLongChunkData(id));
    }
    CSystemManager* manager = staff.GetSystemManager();
    const ScoreId id = transaction ? transaction->NextId() : manager ? manager->NextId() : kNoScoreId;
    auto beam = std::make_unique<CBeamChunkData>(id);
    // The pointer is released only after the staff has been accepted as owner; on failure the
    // unique_ptr deletes the new beam.
    if (!beam->SetOwner(&staff))
        return nullptr;
    return beam.release();
}

void CBeamChunkData::AddStem(CDurationChunk& chord)
{
    // A chord belongs to one beam: the former one lets it go first.
    if (auto* former = dynamic_cast<CBeamChunkData*>(BeamLinkOf(chord)); former && former != this)
        former->RemoveStem(chord);
    if (BeamLinkChord(chord, this))
        return;   // OnMemberAdded listed it and made the pieces again
    // Reached when the chord already had this link or cannot hold one: it is listed here unless it
    // already is, and the pieces are made again.
    if (std::find(m_stems.begin(), m_stems.end(), &chord) == m_stems.end())
        m_stems.push_back(&chord);
    RebuildChunks();
}

void CBeamChunkData::RemoveStem(CDurationChunk& chord)
{
    // The link is cut only if it names this beam, so a chord that has moved on keeps its new one.
    // List and pieces let the chord go before the rebuild, which works from the list.
    if (BeamLinkOf(chord) == this)
        BeamLinkChord(chord, nullptr);
    m_stems.erase(std::remove(m_stems.begin(), m_stems.end(), &chord), m_stems.end());
    for (CLongChunk* piece : GetPieces())
        if (auto* beam = dynamic_cast<CBeamChunk*>(piece))
            beam->RemoveStem(chord);
    RebuildChunks();
}

void CBeamChunkData::OnMemberAdded(CChunk& member)
{
    auto* chord = dynamic_cast<CDurationChunk*>(&member);
    // A chord already in the list changes nothing. ResolveReference relies on this, as it lists a
    // chord before linking it.
    if (!chord || std::find(m_stems.begin(), m_stems.end(), chord) != m_stems.end())
        return;
    m_stems.push_back(chord);
    if (!m_bLoading)
        RebuildChunks();
}

void CBeamChunkData::DropMember(CChunk& member)
{
    // The chord is going: only forget it. The pieces are made again by the
    // next change, as the measures around may be going too.
    m_stems.erase(std::remove(m_stems.begin(), m_stems.end(), &member), m_stems.end());
    // The pieces hold plain pointers too; one left behind would be read at the next ComputeLevels.
    if (auto* chord = dynamic_cast<CDurationChunk*>(&member))
        for (CLongChunk* piece : GetPieces())
            if (auto* beam = dynamic_cast<CBeamChunk*>(piece))
                beam->RemoveStem(*chord);
}

void CBeamChunkData::AutoSlope(CEditTransaction* transaction)
{
    if (m_stems.empty())
        return;
    // Both outer chords must be CStemChunks, since the slope is taken from their stem ends.
    // Otherwise the beam stays as it is.
    auto* first = dynamic_cast<CStemChunk*>(m_stems.front());
    auto* last = dynamic_cast<CStemChunk*>(m_stems.back());
    if (!first || !last)
        return;
    const std::int32_t a = BeamOwnStemEnd(*first);
    // The last stem is turned to the first one's side if they differ. This has to come before its
    // end is measured below, or the beam would run from above the notes to beneath them.
    if ((first->GetStemHeight() < 0) != (last->GetStemHeight() < 0)) {
        if (transaction)
            last->FlipStem(*transaction, true);
        else
            last->SetStemHeightRaw(-last->GetStemHeight());
    }
    const std::int32_t c = BeamOwnStemEnd(*last);
    const std::int32_t d = first->GetStemHeight();
    std::int32_t anchor = 0;
    for (const CDurationChunk* chord : m_stems)
        if (const auto* stem = dynamic_cast<const CStemChunk*>(chord)) {
            // The anchors of all chords are gathered bit by bit, so a mix of 0x01000000 and
            // 0x08000000 gives 0x09000000, which matches neither single staff below.
            const std::int64_t note = d <= 0 ? stem->GetBottomNotePitch() : stem->GetTopNotePitch();
            anchor |= static_cast<std::int32_t>(note * 256) & kAnchorMask;
        }
    // All on the staff below or all on the staff above; else the own staff.
    if (anchor != 0x01000000 && anchor != 0x20000000)
        anchor = 0x08000000;
    // Each end takes its steps from the outer chord's own stem and its anchor from the common
    // choice, so the two agree as the setters require.
    std::int32_t start = anchor | (a & kStepMask);
    std::int32_t end = anchor | (c & kStepMask);
    // The beam stays at least five steps beyond the outermost note of every chord.
    for (const CDurationChunk* chord : m_stems) {
        const auto* stem = dynamic_cast<const CStemChunk*>(chord);
        if (!stem)
            continue;
        const bool down = d < 1;
        const std::int32_t f = static_cast<std::int32_t>(
            (std::int64_t{down ? stem->GetBottomNotePitch() - 5 : stem->GetTopNotePitch() + 5}) * 256);
        // Only values with the same anchor are compared, as steps counted from different staves
        // have no common scale. With stems up and a top note at step 10 the limit is step 15: an
        // end at step 13 is raised to it, one at 17 stays.
        for (std::int32_t* value : {&start, &end})
            if ((*value & kAnchorMask) == (f & kAnchorMask))
                *value = down ? std::min(*value, f) : std::max(*value, f);
    }
    // Both values carry the same anchor, so setting the end leaves the start as it was just set.
    SetStartPitchEx(transaction, start);
    SetEndPitchEx(transaction, end);
    UpdateGeometry();
}

void CBeamChunkData::Flip(CEditTransaction* transaction)
{
    if (m_stems.empty())
        return;
    auto* first = dynamic_cast<CStemChunk*>(m_stems.front());
    auto* last = dynamic_cast<CStemChunk*>(m_stems.back());
    if (!first || !last)
        return;
    // The stems' side before the beam moves: placing the beam moves them.
    const bool firstDown = first->IsStemDown();
    const bool lastDown = last->IsStemDown();
    // Top plus bottom note is twice the chord's middle, so this reflects the pitch about it. Notes
    // at steps 2 and 6 with the beam at step 13 give 8 - 13 = -5, nine steps from the middle as
    // before. Anchor bits occur twice in the sum and once in the pitch, so they survive where all
    // agree.
    const auto mirror = [](const CStemChunk& chord, std::int32_t pitch) {
        const std::int64_t centre = std::int64_t{chord.GetTopNotePitch()} + chord.GetBottomNotePitch();
        return static_cast<std::int32_t>(centre * 256 - pitch);
    };
    // Both ends are computed before either is set, because setting the start can change the end's
    // anchor.
    const std::int32_t start = mirror(*first, m_nStartPitch);
    const std::int32_t end = mirror(*last, m_nEndPitch);
    SetStartPitchEx(transaction, start);
    SetEndPitchEx(transaction, end);
    // The rest is for stems that both pointed up.
    if (firstDown != lastDown || firstDown)
        return;
    const std::vector<CDurationChunk*> stems = m_stems;
    // The chords' own heights are turned as well: 1792 becomes -1792. Heights that are negative
    // already stay.
    for (CDurationChunk* chord : stems)
        if (auto* stem = dynamic_cast<CStemChunk*>(chord); stem && stem->GetStemHeight() > 0)
            BeamSetStemHeight(*stem, transaction, -stem->GetStemHeight());
}

CBeamChunkData* CBeamChunkData::CreateSibling(CEditTransaction* transaction, CStaff& staff)
{
    return Create(transaction, staff);
}

// The split loops test the end of m_stems after each call and come to a stop only if the chord has
// left this beam by then.
void CBeamChunkData::MoveStemTo(CEditTransaction* transaction, CDurationChunk& chord, CBeamChunkData& target)
{
    IScorePathModel* score = BeamPathModel(transaction, GetOwner());
    if (score) {
        transaction->Execute(std::make_unique<COpLongChunkDeassociate>(*score, *this, chord));
        transaction->Execute(std::make_unique<COpLongChunkAssociate>(*score, target, chord));
        return;
    }
    RemoveStem(chord);
    target.AttachMember(chord);
}

void CBeamChunkData::SplitAfter(CEditTransaction* transaction, CDurationChunk& chord)
{
    const auto found = std::find(m_stems.begin(), m_stems.end(), &chord);
    // Behind the last chord there is nothing to split off, and without a staff the new beam would
    // have no owner.
    if (found == m_stems.end() || m_stems.back() == &chord || !chord.GetMeasure() || !chord.GetMeasure()->GetStaff())
        return;
    CBeamChunkData* other = CreateSibling(transaction, *chord.GetMeasure()->GetStaff());
    if (!other)
        return;
    // Chords leave from the back: of 1 2 3 4 split after 2, first 4 and then 3. Their reversed
    // arrival does no harm, as RebuildChunks sorts the other beam's list.
    while (!m_stems.empty() && m_stems.back() != &chord)
        MoveStemTo(transaction, *m_stems.back(), *other);
    // Both beams have a new outer chord now, so both slopes are worked out again.
    other->AutoSlope(transaction);
    AutoSlope(transaction);
}

void CBeamChunkData::SplitBefore(CEditTransaction* transaction, CDurationChunk& chord)
{
    const auto found = std::find(m_stems.begin(), m_stems.end(), &chord);
    if (found == m_stems.end() || m_stems.front() == &chord || !chord.GetMeasure() || !chord.GetMeasure()->GetStaff())
        return;
    CBeamChunkData* other = CreateSibling(transaction, *chord.GetMeasure()->GetStaff());
    if (!other)
        return;
    // Here the new beam takes the earlier chords: 1 2 3 4 split before 3 sends over 1 and 2, and
    // this beam now begins with 3.
    while (!m_stems.empty() && m_stems.front() != &chord)
        MoveStemTo(transaction, *m_stems.front(), *other);
    other->AutoSlope(transaction);
    AutoSlope(transaction);
}

void CBeamChunkData::MergeFrom(CEditTransaction* transaction, CBeamChunkData& other)
{
    if (&other == this)
        return;
    // A copy, because each move takes a chord out of the other beam's list. This beam keeps its
    // pitches; no new slope is worked out.
    const std::vector<CDurationChunk*> stems = other.m_stems;
    for (CDurationChunk* chord : stems)
        other.MoveStemTo(transaction, *chord, *this);
    // The emptied beam goes last, once no chord is linked to it; callers must not use it
    // afterwards.
    if (transaction)
        other.Remove(*transaction);
    else
        DetachLongChunkData(&other);
}

void CBeamChunkData::SetStemsVoice(CEditTransaction& transaction, int voice)
{
    // A copy keeps the loop independent of changes to the list while the voices are set.
    const std::vector<CDurationChunk*> stems = m_stems;
    for (CDurationChunk* chord : stems)
        chord->SetVoice(transaction, voice);
}

void CBeamChunkData::SetStemsPermanentVoice(CEditTransaction& transaction, int voice)
{
    const std::vector<CDurationChunk*> stems = m_stems;
    for (CDurationChunk* chord : stems)
        chord->SetPermanentVoice(transaction, voice);
}

// Needs the chords sorted, as RebuildChunks leaves them.
void CBeamChunkData::DistributeStems()
{
    std::vector<CBeamChunk*> pieces;
    for (CLongChunk* piece : GetPieces())
        if (auto* beam = dynamic_cast<CBeamChunk*>(piece)) {
            beam->ClearStems();
            pieces.push_back(beam);
        }
    std::size_t p = 0;
    // Chords and pieces both run in score order, so one pass is enough: a chord either lies in the
    // current piece's measure or the next piece is tried. With chords in measures 1, 1, 3 the
    // piece of measure 2 stays empty and draws its beams straight through.
    for (std::size_t c = 0; c < m_stems.size() && p < pieces.size();) {
        if (m_stems[c]->GetMeasure() == pieces[p]->GetMeasure()) {
            pieces[p]->AddStem(*m_stems[c]);
            ++c;
        } else {
            ++p;
        }
    }
}

// ---- Queries --------------------------------------------------------------------------------------------

CDurationChunk* CBeamChunkData::GetNextStem(const CDurationChunk& chord) const
{
    const auto found = std::find(m_stems.begin(), m_stems.end(), &chord);
    return found == m_stems.end() || found + 1 == m_stems.end() ? nullptr : *(found + 1);
}

CDurationChunk* CBeamChunkData::GetPrevStem(const CDurationChunk& chord) const
{
    const auto found = std::find(m_stems.begin(), m_stems.end(), &chord);
    return found == m_stems.end() || found == m_stems.begin() ? nullptr : *(found - 1);
}

bool CBeamChunkData::IsSecondStem(const CDurationChunk& chord) const
{
    return m_stems.size() >= 2 && m_stems[1] == &chord;
}

// In a beam of two chords this is the first one, while IsSecondStem names the last.
bool CBeamChunkData::IsSecondToLastStem(const CDurationChunk& chord) const
{
    return m_stems.size() >= 2 && m_stems[m_stems.size() - 2] == &chord;
}

bool CBeamChunkData::IsGraceBeam() const
{
    return !m_stems.empty() && m_stems.front()->GetGraceKind() != 0;
}

// The first chord speaks for the whole beam. Without chords, or with a tablature chord in front,
// the answer is false; Draw asks the tablature chord itself.
bool CBeamChunkData::IsStemDown() const
{
    const auto* first = m_stems.empty() ? nullptr : dynamic_cast<const CStemChunk*>(m_stems.front());
    return first && first->IsStemDown();
}

bool CBeamChunkData::IsFirstMember(const CBeamChunk& piece) const
{
    return GetFirstPiece() == &piece;
}

bool CBeamChunkData::IsLastMember(const CBeamChunk& piece) const
{
    return GetLastPiece() == &piece;
}

// ---- Span operations --------------------------------------------------------------------------------------

bool CBeamChunkData::IsCopyMarked() const
{
    // A beam joins at least two chords, so it is copied only when two of its own are.
    return std::count_if(m_stems.begin(), m_stems.end(),
                         [](const CDurationChunk* chord) { return chord->IsCopyMarked(); }) >= 2;
}

void CBeamChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    // The record holds only the chords' ids. ResolveReference fills the list as the chords turn
    // up.
    m_stems.clear();
    reader.ReadIdList(GetReferenceRows()[2]);
    // Stored directly: SetStartPitch would carry its anchor over to the end and start placing
    // stems.
    m_nStartPitch = reader.ReadI32();
    m_nEndPitch = reader.ReadI32();
    // Drawing takes the beam's rise as the difference of the two.
    reader.CheckValue(m_nStartPitch, -kLnfMaxPitchWord, kLnfMaxPitchWord, "beam start pitch");
    reader.CheckValue(m_nEndPitch, -kLnfMaxPitchWord, kLnfMaxPitchWord, "beam end pitch");
}

void CBeamChunkData::ResolveReference(CScoreObject& object)
{
    CLongChunkData::ResolveReference(object);
    const std::uint32_t tag = object.GetTag();
    auto* chord = dynamic_cast<CDurationChunk*>(&object);
    // Only chords whose ids this beam's record named are taken in.
    if (!chord || (tag != kBeamStemTag && tag != kTabStemTag) || !HasPendingReference(2, object.GetObjectId()))
        return;
    if (std::find(m_stems.begin(), m_stems.end(), chord) == m_stems.end())
        m_stems.push_back(chord);
    // The chord names its beam too; whichever side resolves first links both.
    if (!BeamLinkOf(*chord)) {
        // Linking reports back to OnMemberAdded. The chord is listed by then, and the flag also
        // holds off a rebuild while other chords are unresolved.
        m_bLoading = true;
        BeamLinkChord(*chord, this);
        m_bLoading = false;
    }
}

void CBeamChunkData::AfterLoad()
{
    // The list is in the order the chords were resolved, which need not be the score's. The pieces
    // are not made here.
    if (m_stems.size() >= 2)
        SortStems();
}

bool CBeamChunkData::IsHidden() const
{
    return !m_stems.empty() && m_stems.front()->IsHidden();
}

void CBeamChunkData::SortStems()
{
    const auto key = [](const CDurationChunk* chord) {
        const CMeasure* measure = chord->GetMeasure();
        const CVerticalEventChunk* event = chord->GetVerticalEvent();
        const std::int64_t system = measure ? measure->GetSystemIndex() : std::numeric_limits<int>::max();
        const std::int64_t position = event ? event->GetPosition() : 0;
        // The measure's index fills the upper half and the position the lower, so the measure
        // decides first: index 1 at position 900 comes before index 2 at position 0. A chord
        // without a measure sorts to the end.
        return (system << 32) + position;
    };
    // Stable, so that chords at the same position keep their order.
    std::stable_sort(m_stems.begin(), m_stems.end(),
                     [&key](const CDurationChunk* a, const CDurationChunk* b) { return key(a) < key(b); });
}

void CBeamChunkData::RebuildChunks()
{
    // The order of steps matters: sorting makes the front and back chords the outermost ones,
    // their measures bound the pieces, and only then can the chords be dealt out. Without chords
    // both measures are null.
    if (m_stems.size() >= 2)
        SortStems();
    CMeasure* first = m_stems.empty() ? nullptr : m_stems.front()->GetMeasure();
    CMeasure* last = m_stems.empty() ? nullptr : m_stems.back()->GetMeasure();
    RebuildBetween(first, last);
    DistributeStems();
    // The stems follow the beam at once, so that every change leaves them placed.
    UpdateGeometry();
}

void CBeamChunkData::UpdateGeometry()
{
    if (GetPieces().empty())
        return;
    PlaceAlongStems();
    // Placing the stem ends may turn the chords' heads to the other side of
    // their stems, which moves the stems: the beam follows them once more.
    if (!m_stems.empty() && (GetPieces().front()->GetStartX() != BeamChordX(*m_stems.front()) ||
                             GetPieces().back()->GetEndX() != BeamChordX(*m_stems.back())))
        PlaceAlongStems();
    // Comes last, since the records keep each chord's x, which the placing above may have moved.
    ComputeLevels();
}

void CBeamChunkData::PlaceAlongStems()
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    // At first every piece spans its whole measure; then the first is cut to begin at the first
    // chord and the last to end at the last chord. A beam within one measure gets both cuts on the
    // same piece.
    for (CLongChunk* piece : pieces) {
        const CMeasure* measure = piece->GetMeasure();
        const std::int32_t width =
            measure ? CMeasureChunk::GetMeasureIndent(*measure) + CMeasureChunk::GetMeasureInnerWidth(*measure) : 0;
        piece->SetExtent(0, width);
    }
    if (!m_stems.empty()) {
        pieces.front()->SetExtent(BeamChordX(*m_stems.front()), pieces.front()->GetEndX());
        pieces.back()->SetExtent(pieces.back()->GetStartX(), BeamChordX(*m_stems.back()));
    }
    // Each piece learns how much of the beam lies before and after it. Lengths 300, 800 and 200
    // give 0, 300, 1100 before and 1000, 200, 0 after, with a total of 1300.
    std::vector<std::int32_t> before;
    std::int32_t total = 0;
    for (const CLongChunk* piece : pieces) {
        before.push_back(total);
        total += piece->GetEndX() - piece->GetStartX();
    }
    // At least 1, because the slope is divided by it below, and a beam whose chords share one x
    // has length 0.
    m_nBeamTotalLength = std::max<std::int32_t>(1, total);
    std::int32_t after = 0;
    for (std::size_t i = pieces.size(); i-- > 0;) {
        pieces[i]->SetLengths(before[i], after);
        after += pieces[i]->GetEndX() - pieces[i]->GetStartX();
    }
    // Both values are read before the loop below sets the stem ends, so they describe the stems as
    // they stood until now.
    if (!m_stems.empty()) {
        m_nFirstStemEnd = BeamStemEndPitch(*m_stems.front());
        m_nStemEndDifference = BeamStemEndPitch(*m_stems.back()) - m_nFirstStemEnd;
    }
    // The stems end on the straight line from the start pitch at the first
    // chord to the end pitch at the last, measured along the whole beam.
    const double rise = double(m_nEndPitch) - double(m_nStartPitch);
    for (CLongChunk* piece : pieces) {
        auto* beam = dynamic_cast<CBeamChunk*>(piece);
        if (!beam || beam->GetStems().empty())
            continue;
        // A chord's x counts from its measure's edge. In the piece where the beam begins the first
        // chord is the zero point; later pieces begin at x 0 and need no shift.
        const std::int32_t origin = beam->GetLengthBefore() != 0 ? 0 : BeamChordX(*beam->GetFirstStem());
        for (CDurationChunk* chord : beam->GetStems()) {
            auto* stem = dynamic_cast<CStemChunk*>(chord);
            if (!stem || stem->GetTag() != kBeamStemTag)
                continue;
            // Held to the beam's length: a damaged file's chords can stand
            // far past its ends, where the line leaves what an int holds.
            const double along = std::clamp(double(beam->GetLengthBefore()) + BeamChordX(*chord) - origin, 0.0,
                                            double(m_nBeamTotalLength));
            // With 300 units before the piece and a chord at x 200, along is 500. At a total
            // length of 1000 and a rise of 512 the stem ends 256, one step, above the start pitch.
            stem->SetStemEnd(m_nStartPitch + static_cast<std::int32_t>(along * rise / m_nBeamTotalLength));
        }
    }
}

void CBeamChunkData::ComputeLevels()
{
    std::vector<CBeamChunk*> pieces;
    for (CLongChunk* piece : GetPieces())
        if (auto* beam = dynamic_cast<CBeamChunk*>(piece))
            pieces.push_back(beam);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const CDurationChunk* before = nullptr;
        // A piece without chords has no stem to offer, so the search goes on outwards to the
        // nearest piece that has one. Null is left only at the beam's own ends.
        for (std::size_t k = i; k-- > 0 && !before;)
            before = pieces[k]->GetLastStem();
        const CDurationChunk* after = nullptr;
        for (std::size_t k = i + 1; k < pieces.size() && !after; ++k)
            after = pieces[k]->GetFirstStem();
        pieces[i]->ComputeLevels(before, after);
    }
}

// Weaker than IsValid, which asks for two chords: here one chord or one piece is enough.
bool CBeamChunkData::IsComplete() const
{
    return !m_stems.empty() || !GetPieces().empty();
}

bool CBeamChunkData::Remove(CEditTransaction& transaction)
{
    IScorePathModel* score = BeamPathModel(&transaction, GetOwner());
    if (!score)
        return DetachLongChunkData(this);
    // The same heights again, so that undo, which makes the beam anew,
    // gives them back.
    transaction.Execute(std::make_unique<COpBeamPitchEx>(*score, *this, true, m_nStartPitch));
    transaction.Execute(std::make_unique<COpBeamPitchEx>(*score, *this, false, m_nEndPitch));
    // Undo runs the operations backwards: the beam returns first, then its chords, and the heights
    // last, over whatever the returning chords did to them. The copy is needed as each step takes
    // a chord from the list.
    const std::vector<CDurationChunk*> stems = m_stems;
    for (CDurationChunk* chord : stems)
        transaction.Execute(std::make_unique<COpLongChunkDeassociate>(*score, *this, *chord));
    return transaction.Execute(std::make_unique<COpLongChunkDel>(*score, *this));
}

// The chords, which keep their ids; the pieces are made anew after changes.
void CBeamChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    members.insert(members.end(), m_stems.begin(), m_stems.end());
}

CChunk* CBeamChunkData::GetFirstMember() const
{
    return m_stems.empty() ? nullptr : m_stems.front();
}

CChunk* CBeamChunkData::GetLastMember() const
{
    return m_stems.empty() ? nullptr : m_stems.back();
}

void CBeamChunkData::WriteBody(CLnfWriter& writer)
{
    CLongChunkData::WriteBody(writer);
    std::vector<ScoreId> ids;
    for (const CDurationChunk* chord : m_stems)
        ids.push_back(chord->GetObjectId());
    // Read expects the ids and then start and end pitch in this order.
    writer.WriteIdList(ids);
    writer.WriteI32(m_nStartPitch);
    writer.WriteI32(m_nEndPitch);
}

int CBeamChunkData::GetVoice() const
{
    return m_stems.empty() ? -1 : m_stems.front()->GetVoice();
}

void CBeamChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                           const PasteOptions*, std::int32_t)
{
    CBeamChunkData* copy = Create(&transaction, target);
    if (!copy)
        return;
    // Chords without a pasted counterpart are passed over, so the copy can have fewer chords than
    // this beam, or none.
    for (const CDurationChunk* chord : m_stems)
        if (auto* pasted = dynamic_cast<CDurationChunk*>(associations.Find(chord->GetObjectId())))
            copy->AddMember(&transaction, *pasted);
    if (m_stems.empty() || copy->m_stems.empty())
        return;
    const auto* source = dynamic_cast<const CStemChunk*>(m_stems.front());
    const auto* pasted = dynamic_cast<const CStemChunk*>(copy->m_stems.front());
    if (source && pasted && source->GetTag() == pasted->GetTag()) {
        // The beam keeps its distance from the first note.
        const std::int64_t mask = static_cast<std::int32_t>(0xFFD0FFFFu);
        // The mask clears the bits that, times 256, make up the anchors 0x01000000, 0x08000000 and
        // 0x20000000, so the shift counts steps alone. A first note pasted from step 3 to step 5
        // gives 512, and both beam ends move up by that much.
        const std::int64_t shift =
            ((pasted->GetBottomNotePitch() & mask) - (source->GetBottomNotePitch() & mask)) * 256;
        copy->SetStartPitchEx(&transaction, static_cast<std::int32_t>(m_nStartPitch + shift));
        copy->SetEndPitchEx(&transaction, static_cast<std::int32_t>(m_nEndPitch + shift));
    } else if (BeamIsTabChord(m_stems.front()) && pasted) {
        // Tablature chords pasted as standard ones bring no note distance to keep, so the slope is
        // worked out from the new stems.
        copy->AutoSlope(&transaction);
    }
}

void CBeamChunkData::UpdateStaff(CEditTransaction& transaction)
{
    if (m_stems.empty())
        return;
    CStaff* staff = nullptr;
    for (const CDurationChunk* chord : m_stems) {
        CStaff* own = chord->GetMeasure() ? chord->GetMeasure()->GetStaff() : nullptr;
        // A beam belongs to a single staff, so chords on two staves end it. The return must follow
        // at once, as Remove changes the list this loop walks.
        if (staff && own != staff) {
            Remove(transaction);
            return;
        }
        staff = own;
    }
    if (!staff || staff == GetOwner())
        return;
    if (IScorePathModel* score = BeamPathModel(&transaction, GetOwner()))
        transaction.Execute(std::make_unique<COpLongChunkChangeStaff>(*score, *this, *staff));
}

bool CBeamChunkData::IsValid() const
{
    return m_stems.size() >= 2;
}

bool CBeamChunkData::AttachMember(CChunk& member)
{
    auto* chord = dynamic_cast<CDurationChunk*>(&member);
    // Only the two chord kinds that can hold a beam link are taken in.
    if (!chord || (member.GetTag() != kBeamStemTag && member.GetTag() != kTabStemTag))
        return false;
    AddStem(*chord);
    return true;
}

bool CBeamChunkData::DetachMember(CChunk& member)
{
    auto* chord = dynamic_cast<CDurationChunk*>(&member);
    // A chord of another beam is refused, and its link is left alone.
    if (!chord || std::find(m_stems.begin(), m_stems.end(), chord) == m_stems.end())
        return false;
    RemoveStem(*chord);
    return true;
}

void CBeamChunkData::OnMemberStemEndMoved(CEditTransaction& transaction, CChunk& member, std::int32_t delta)
{
    // The stem keeps its length: the end of the beam at the chord follows.
    if (m_stems.empty() || delta == 0)
        return;
    // Two separate tests, so a beam with a single chord moves at both ends. A chord in the middle
    // leaves the beam where it is.
    if (&member == m_stems.front())
        SetStartPitchEx(&transaction, m_nStartPitch + delta);
    if (&member == m_stems.back())
        SetEndPitchEx(&transaction, m_nEndPitch + delta);
}

std::unique_ptr<CLongChunk> CBeamChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CBeamChunk>(id, this);
}

} // namespace jx
