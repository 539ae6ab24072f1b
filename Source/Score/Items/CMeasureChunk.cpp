/*
 * Ties an item to its measure and turns its position there into a time, a page x and a sort key.
 * Most edits take one of two ways: with an open step and a score to find the item in, the change
 * goes to the transaction as an atom, otherwise it is made directly on the item or its measure.
 * Page geometry and handle moves build on the same position, which has to be converted again
 * whenever the measure's indent or width changes. An item without a measure answers 0 for time and
 * page x. The plain answers towards the end are defaults for derived types.
 */
#include "Items/CMeasureChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace jx {

CMeasureChunk::CMeasureChunk(ScoreId id, std::uint32_t tag) : CChunk(tag, id) {}

CMeasureChunk::~CMeasureChunk() = default;

void CMeasureChunk::InitReferenceRows()
{
    // Read writes straight into row 0, slot 0, so that slot has to exist before an item is read.
    m_referenceRows.assign(3, {});
    m_referenceRows[0].push_back(kNoScoreId);
}

void CMeasureChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    m_referenceRows[0][0] = reader.ReadU32();
    m_nPosition = reader.ReadI32();
    if (m_pMeasure)
        m_pMeasure->OnChunkMoved();
    // A fraction of the measure (0x8000 its width) that layout scales by the
    // width: far beyond either edge it no longer fits a page coordinate.
    reader.CheckValue(m_nPosition, -kLnfMaxLength, kLnfMaxLength, "item position");
}

void CMeasureChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CChunk::WriteBody(writer, selectedOnly);
    // The id comes from the live link, not from row 0, so an item that has changed measure is
    // written under its present one.
    writer.WriteU32(m_pMeasure ? m_pMeasure->GetObjectId() : kNoScoreId);
    writer.WriteI32(m_nPosition);
}

CStaff* CMeasureChunk::GetStaff() const
{
    return m_pMeasure ? m_pMeasure->GetStaff() : nullptr;
}

IScoreMidiLink* CMeasureChunk::GetMidiLink(const CMeasure& measure)
{
    return ScoreMidiLink(measure.GetScore());
}

bool CMeasureChunk::AttachToMeasure(CMeasure* measure)
{
    if (!measure || measure == m_pMeasure)
        return false;
    m_pMeasure = measure;
    // The measure's rendition is made again, now with the item in it.
    if (IScoreMidiLink* link = GetMidiLink(*measure))
        link->InvalidateMeasure(*measure);
    return true;
}

bool CMeasureChunk::DetachFromMeasure(CMeasure* measure)
{
    if (!measure || measure != m_pMeasure)
        return false;
    if (IScoreMidiLink* link = GetMidiLink(*measure)) {
        // The item still names its measure while the link drops it; m_pMeasure is cleared last.
        link->RemovePartner(*this);
        link->InvalidateMeasure(*measure);
    }
    m_pMeasure = nullptr;
    return true;
}

void CMeasureChunk::SetPositionRaw(std::int32_t position)
{
    // The measure is told before the new value is stored, so during the call GetPosition still
    // gives the old one. Storing the same position again tells it nothing.
    if (m_pMeasure && position != m_nPosition)
        m_pMeasure->OnChunkMoved();
    m_nPosition = position;
}

bool CMeasureChunk::AdjustPosition(std::int32_t, std::int32_t*, std::int32_t)
{
    return true;
}

std::int64_t CMeasureChunk::GetSortKey() const
{
    const std::int64_t system = m_pMeasure ? m_pMeasure->GetSystemIndex() : 0;
    // Added, not or-ed, so that a negative position borrows from the system half. System 2 at
    // position -100 gives 2 * 2^32 - 100, which sorts before system 2's left edge and after
    // everything in system 1.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(system) << 32) + m_nPosition;
}

std::int32_t CMeasureChunk::GetTime() const
{
    if (!m_pMeasure)
        return 0;
    const CMeasureChunk* prev = m_pMeasure->FindPrevChunk(this, kVerticalEventTag);
    const CMeasureChunk* next = m_pMeasure->FindNextChunk(this, kVerticalEventTag);
    const std::int64_t a = prev ? prev->GetPosition() : 0;
    const std::int64_t b = prev ? prev->GetTime() : 0;
    const std::int64_t d = next ? next->GetPosition() : kMeasureRightEdge;
    const std::int64_t c = next ? next->GetTime() : m_pMeasure->GetMeasureLength();
    // Neighbours at one position leave nothing to divide by, and a next time before the previous
    // one leaves no interval to interpolate in.
    if (d - a <= 0 || c < b)
        return 0;
    const std::int64_t p = m_nPosition < 0 ? 0 : m_nPosition;
    // Between events at position 8192, time 43008 and position 16384, time 86016, an item at 12288
    // gets 43008 + 43008 * 4096 / 8192 = 64512. The product needs 64 bits: a whole note over a
    // full measure is 172032 * 32768, more than an int holds.
    return static_cast<std::int32_t>(b + (c - b) * (p - a) / (d - a));
}

IScorePathModel* CMeasureChunk::GetPathModel(const CEditTransaction& transaction) const
{
    return transaction.PathScore(m_pMeasure ? m_pMeasure->GetScore() : nullptr);
}

bool CMeasureChunk::RecordsHistory(const CEditTransaction* transaction)
{
    return transaction && transaction->IsStepOpen();
}

bool CMeasureChunk::SetPosition(CEditTransaction* transaction, std::int32_t position)
{
    // The score is null without a transaction, without an open step, or when no score is found;
    // each of these leads to the direct change, which answers true.
    IScorePathModel* score = RecordsHistory(transaction) ? GetPathModel(*transaction) : nullptr;
    if (!score) {
        COpMeasureChunkMove::Apply(*this, position);
        return true;
    }
    return transaction->Execute(std::make_unique<COpMeasureChunkMove>(*score, *this, position));
}

void CMeasureChunk::SetMeasure(CEditTransaction* transaction, CMeasure& measure)
{
    if (&measure == m_pMeasure || !m_pMeasure)
        return;
    IScorePathModel* score = RecordsHistory(transaction) ? GetPathModel(*transaction) : nullptr;
    if (score) {
        transaction->Execute(std::make_unique<COpMeasureChunkChangeMeasure>(*score, *this, measure));
        return;
    }
    CMeasure& from = *m_pMeasure;
    // RemoveChunk is told not to delete the item and hands it over, so ownership passes from one
    // measure's list to the other's without a copy.
    measure.InsertChunk(from.RemoveChunk(*this, false, nullptr));
}

void CMeasureChunk::MoveTo(CEditTransaction* transaction, CMeasure& measure, std::int32_t position)
{
    SetMeasure(transaction, measure);
    SetPosition(transaction, position);
}

void CMeasureChunk::SetHidden(CEditTransaction& transaction, bool hide)
{
    // Unlike the other edits this does not ask for an open step, because it opens its own; a
    // missing score alone makes the change direct.
    IScorePathModel* score = GetPathModel(transaction);
    if (!score) {
        SetHiddenFlag(hide);
        return;
    }
    transaction.Begin(kIdsChangeChunkVisibility);
    transaction.Execute(std::make_unique<COpHideChunk>(*score, *this, hide));
    transaction.End();
}

void CMeasureChunk::SetUncommonName(CEditTransaction& transaction, const CString& name)
{
    IScorePathModel* score = RecordsHistory(&transaction) ? GetPathModel(transaction) : nullptr;
    if (!score) {
        SetUncommonNameRaw(name);
        return;
    }
    transaction.Execute(std::make_unique<COpMeasureChunkSetUncommonName>(*score, *this, name));
}

bool CMeasureChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    CMeasure* measure = m_pMeasure;
    if (!measure)
        return false;
    IScorePathModel* score = RecordsHistory(&transaction) ? GetPathModel(transaction) : nullptr;
    if (!score) {
        // The object is gone after this call, so no member may be touched before returning.
        measure->RemoveChunk(*this, true, nullptr);   // deletes the item
        return true;
    }
    transaction.Begin(kIdsChangeChunkVisibility);
    transaction.Execute(std::make_unique<COpHideChunk>(*score, *this, false));
    transaction.End();
    return transaction.Execute(std::make_unique<COpMeasureChunkDel>(*score, *this));
}

// ---- Page geometry ------------------------------------------------------------------------

std::int32_t CMeasureChunk::GetMeasureIndent(const CMeasure& measure)
{
    // The line layout gives each column the room of its clef, key and time
    // signature as start inset; position 0 lies after it.
    const CSystem* system = measure.GetSystem();
    return system ? system->GetStartInset() : 0;
}

std::int32_t CMeasureChunk::GetMeasureInnerWidth(const CMeasure& measure)
{
    return measure.GetSystemInnerWidth();
}

std::int32_t CMeasureChunk::PageXToPosition(const CMeasure& measure, std::int32_t x)
{
    // With an indent of 100 and a usable width of 400, x 300 gives 0.5 * 0x8000 = 16384, and x 50,
    // left of the edge, gives -4096.
    const double relative = static_cast<double>(x - GetMeasureIndent(measure)) / GetMeasureInnerWidth(measure);
    return static_cast<std::int32_t>(relative * kMeasureRightEdge);
}

std::int32_t CMeasureChunk::GetPageX() const
{
    if (!m_pMeasure)
        return 0;
    const double usable = GetMeasureInnerWidth(*m_pMeasure);
    // In double and clamped far past any page: a damaged file's measure
    // widths and positions could place an item beyond what an int holds,
    // and the layout adds its offsets and widths to the x.
    constexpr double kFarPastAnyPage = 1 << 26;
    // The inverse of PageXToPosition up to rounding: position 16384 in a usable width of 400 lies
    // 200 past the indent.
    const double x = GetMeasureIndent(*m_pMeasure) + std::trunc(usable * m_nPosition / kMeasureRightEdge);
    return static_cast<std::int32_t>(std::clamp(x, -kFarPastAnyPage, kFarPastAnyPage));
}

void CMeasureChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction)
{
    if (!m_pMeasure)
        return;
    if (handle.role == kHandleRolePosition) {
        std::int32_t position = std::clamp(PageXToPosition(*m_pMeasure, x), 0, kMeasureRightEdge);
        std::int32_t corrected = position;
        // y goes in as the flags argument, for overrides that judge a position by the handle's
        // height. The base accepts any position, so the clamped one is then used as it is.
        if (!AdjustPosition(position, &corrected, y))
            position = corrected;
        SetPosition(&transaction, position);
    } else if (handle.role == kHandleRoleLyrics) {
        // The lyric handle belongs to the first event of its strip, so the
        // item's measure is the strip's first.
        m_pMeasure->SetParamDirect(measureParamLyricsPosition, y);
    }
}

bool CMeasureChunk::AlignWith(CEditTransaction& transaction, CMeasureChunk& other, std::int32_t flags)
{
    // Three tries, and nothing moves until one succeeds. First this item goes to the other's
    // position p. If it cannot, q is its nearest choice and the other item is asked to come there.
    // If that fails too, r is the other's nearest choice to q, and this item is asked once more.
    // With p = 1000 and an item that accepts multiples of 512, q is 1024.
    const std::int32_t p = other.GetPosition();
    std::int32_t q = p;
    if (AdjustPosition(p, &q, flags)) {
        SetPosition(&transaction, p);
        return true;
    }
    std::int32_t r = q;
    if (other.AdjustPosition(q, &r, flags)) {
        other.SetPosition(&transaction, q);
        SetPosition(&transaction, q);
        return true;
    }
    if (AdjustPosition(r, nullptr, flags)) {
        SetPosition(&transaction, r);
        other.SetPosition(&transaction, r);
        return true;
    }
    return false;
}

void CMeasureChunk::PasteInto(CMeasure&, CEditTransaction&, CPasteAssociationsMap&, const PasteOptions*, std::int32_t)
{
}

bool CMeasureChunk::IsSpanEnd() const
{
    const std::uint32_t tag = GetTag();
    // The last character of a tag sits in its low byte. "ped^" ends in neither bracket, so it is
    // compared whole.
    const char last = static_cast<char>(tag & 0xFF);
    return last == '[' || last == ']' || tag == MakeScoreTag("ped^");
}

bool CMeasureChunk::IsVisitingPiece() const
{
    return static_cast<char>(GetTag() & 0xFF) == '~';
}

bool CMeasureChunk::IsLongChunk() const
{
    return false;
}

bool CMeasureChunk::IsLineSpanner() const
{
    // A closing '~' is not enough here: a "vis~" piece passes IsVisitingPiece but is no line
    // spanner. A new kind of line has to be added to this table.
    static constexpr std::array<std::uint32_t, 9> kLineSpannerTags = {
        MakeScoreTag("acc~"), MakeScoreTag("cre~"), MakeScoreTag("dyn~"), MakeScoreTag("gli~"), MakeScoreTag("oss~"),
        MakeScoreTag("ped~"), MakeScoreTag("slu~"), MakeScoreTag("tre~"), MakeScoreTag("tri~")};
    for (std::uint32_t tag : kLineSpannerTags)
        if (tag == GetTag())
            return true;
    return false;
}

bool CMeasureChunk::IsSimpleMeasureChunk() const
{
    return false;
}

std::int32_t CMeasureChunk::GetPitch() const
{
    return 0;
}

void CMeasureChunk::SetUncommonNameRaw(const CString&) {}

CString CMeasureChunk::GetUncommonName() const
{
    return CString();
}

void CMeasureChunk::UnhighlightAll()
{
    Unhighlight();
}

bool CMeasureChunk::IsSelectedPart(std::uint32_t) const
{
    return IsSelected();
}

} // namespace jx
