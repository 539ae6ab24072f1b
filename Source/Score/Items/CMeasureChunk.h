// Base of every score item that lives in one measure at a horizontal
// position: vertical events, clefs, markers of spanning items, symbols, text
// and MIDI event items.
//
// The position is a fraction of the measure's usable width, 0 the left edge
// and 0x8000 the right edge; positions past either end are kept (symbols
// dragged over a line end). The measure owns the item through its chunk list
// and is the entry point for putting an item in or taking it out; the item's
// AttachToMeasure and DetachFromMeasure keep its own link in step and answer
// false when there is nothing to change, so no item stands in a list twice.
#pragma once

#include "Items/CChunk.h"

#include <cstdint>

namespace jx {

class CMeasure;
class CPasteAssociationsMap;
class CStaff;
class IScoreMidiLink;
class IScorePathModel;
struct PasteOptions;

// Time positions count a quarter note as 43008.
constexpr std::int32_t kQuarterNoteTime = 43008;
constexpr std::int32_t kWholeNoteTime = 172032;
// The right edge of a measure's usable width.
constexpr std::int32_t kMeasureRightEdge = 0x8000;

class CMeasureChunk : public CChunk {
public:
    static constexpr std::uint32_t kVerticalEventTag = MakeScoreTag("vert");

    CMeasureChunk(ScoreId id, std::uint32_t tag);
    ~CMeasureChunk() override;

    // ---- Reading and writing ----------------------------------------------
    // Measure id (row 0; the listing measure links the item), position.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    // Row 0 holds the measure's id.
    void InitReferenceRows() override;

    // ---- Measure link -------------------------------------------------------
    CMeasure* GetMeasure() const { return m_pMeasure; }
    CStaff* GetStaff() const;
    // False when the item already names the measure; otherwise it names it.
    // Only the measure's chunk list calls it.
    virtual bool AttachToMeasure(CMeasure* measure);
    // False when the item does not name the measure; otherwise it names none.
    virtual bool DetachFromMeasure(CMeasure* measure);

    // ---- Position and time ----------------------------------------------------
    std::int32_t GetPosition() const { return m_nPosition; }
    // Stores the position; the measure re-sorts its list when asked to.
    virtual void SetPositionRaw(std::int32_t position);
    // True when the position is acceptable; otherwise the nearest acceptable
    // one goes to out (when given) and the answer is false.
    virtual bool AdjustPosition(std::int32_t position, std::int32_t* out, std::int32_t flags);
    // Measure's system index in the high half, the position in the low half:
    // orders items of one staff across systems.
    std::int64_t GetSortKey() const;
    // Time inside the measure, interpolated between the vertical events
    // around the item; 0 when detached or when there is no interval.
    virtual std::int32_t GetTime() const;

    // ---- Editing ---------------------------------------------------------------
    // Inside an open step of the transaction each is an undoable atom; a
    // null transaction or one without a step changes the item directly.
    virtual bool SetPosition(CEditTransaction* transaction, std::int32_t position);
    // Into the other measure, keeping the position; nothing when it is the own.
    void SetMeasure(CEditTransaction* transaction, CMeasure& measure);
    void MoveTo(CEditTransaction* transaction, CMeasure& measure, std::int32_t position);
    // A step of its own, "Change chunk visibility".
    void SetHidden(CEditTransaction& transaction, bool hide);
    // An atom in the open step.
    void SetUncommonName(CEditTransaction& transaction, const CString& name);
    // Inside an open step: visibility back on in a nested step, then the
    // item goes (an atom); without one it only leaves its measure.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;

    // ---- Kind questions ---------------------------------------------------------
    virtual bool IsLongChunk() const;
    // The drawn line of one of the line-spanning kinds.
    virtual bool IsLineSpanner() const;
    virtual bool IsSimpleMeasureChunk() const;
    // Vertical position as a pitch word; items without one answer 0.
    virtual std::int32_t GetPitch() const;
    virtual void SetUncommonNameRaw(const CString& name);
    virtual CString GetUncommonName() const;
    virtual void UnhighlightAll();
    virtual bool IsSelectedPart(std::uint32_t tag) const;

    // ---- Page geometry, handles, aligning and pasting ---------------------------------
    // Page x of the position, from the left edge of the measure's system
    // (the usable width starts there); the item must be attached.
    std::int32_t GetPageX() const;
    // Role 1 moves the item to the handle's x (clamped to the measure, and
    // corrected by AdjustPosition); role 8 moves the strip's lyric lines.
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    // Brings both items to one position that both accept; false, nothing
    // moved, when they accept no common position.
    bool AlignWith(CEditTransaction& transaction, CMeasureChunk& other, std::int32_t flags);
    // Inserts a copy of the item into the measure at its position plus the
    // offset, recording it under the item's id. The base copies nothing.
    virtual void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                           const PasteOptions* options, std::int32_t offset);
    // A begin or end marker of a spanning item, or a pedal step.
    virtual bool IsSpanEnd() const;
    // A run-time piece another item places here ("vis~", "slu~" ...): never
    // stored with the measure.
    bool IsVisitingPiece() const;

    // Handle roles the measure items answer.
    static constexpr std::int32_t kHandleRolePosition = 1;
    static constexpr std::int32_t kHandleRolePitch = 7;
    static constexpr std::int32_t kHandleRoleLyrics = 8;
    // Geometry of the measure's usable width, in page units from the left
    // edge of its system.
    static std::int32_t GetMeasureIndent(const CMeasure& measure);
    static std::int32_t GetMeasureInnerWidth(const CMeasure& measure);
    // (x - indent) / usable width in position units, truncated, not clamped.
    static std::int32_t PageXToPosition(const CMeasure& measure, std::int32_t x);

protected:
    // The document's MIDI link of the measure's score; null outside a document.
    static IScoreMidiLink* GetMidiLink(const CMeasure& measure);
    // The score the item's atoms find it in: the transaction's stand-in or
    // the score of the item's measure.
    IScorePathModel* GetPathModel(const CEditTransaction& transaction) const;
    static bool RecordsHistory(const CEditTransaction* transaction);

private:
    CMeasure* m_pMeasure = nullptr;
    std::int32_t m_nPosition = 0;
};

} // namespace jx
