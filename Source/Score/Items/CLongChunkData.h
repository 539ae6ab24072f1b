// The shared data of one spanning item (slur, tuplet, hairpin, ottava
// line ...). The staff owns it in its span list; the measures own its begin
// and end markers and the pieces it places in every measure it crosses.
// Markers and pieces point back at it; it keeps the pieces in measure order
// and makes them again (RebuildChunks) after every change and after a load.
//
// Each kind derives from it, registers its data tag ("xxx-") and its marker
// tags ("xxx[" "xxx]") in the tag table (RegisterLongChunkKind) and supplies
// its piece class; the generic undo steps reach a kind only through the tag
// table and the virtual operations below. Its members (chords, notes) see it
// through IMemberSpanData.
#pragma once

#include "CString.h"
#include "Core/CScoreObject.h"
#include "Items/IMemberSpanData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CChunk;
class CChunkTagTable;
class CLnfWriter;
class CLongChunk;
class CLongChunkEnd;
class CMeasure;
class CPasteAssociationsMap;
class CStaff;
struct PasteOptions;

class CLongChunkData : public CScoreObject, public IMemberSpanData {
public:
    CLongChunkData(std::uint32_t tag, ScoreId id, std::int32_t subtype = 0);
    // Deletes the pieces (out of their measures) and unlinks the markers,
    // which stay with their measures.
    ~CLongChunkData() override;

    CLongChunkEnd* GetBeginMarker() const { return m_pBegin; }
    CLongChunkEnd* GetEndMarker() const { return m_pEnd; }
    CStaff* GetOwner() const { return m_pStaff; }
    const std::vector<CLongChunk*>& GetPieces() const { return m_pieces; }
    // The sum of the pieces' lengths from the last UpdateGeometry, at least 1.
    std::int32_t GetTotalLength() const { return m_nTotalLength; }
    // The kind parameter, set once when the span is made.
    void SetSubtypeRaw(std::int32_t subtype) { m_nSubtype = subtype; }
    // The marker tags of the kind: its three letters and a bracket.
    std::uint32_t GetBeginTag() const;
    std::uint32_t GetEndTag() const;

    // ---- Virtual operations ---------------------------------------------------------
    virtual bool IsHidden() const;
    virtual void SetHidden(bool hidden);
    virtual void RebuildChunks() = 0;
    void UpdateGeometry() override = 0;
    // Whether the span has what it hangs on.
    virtual bool IsComplete() const = 0;
    // Links a begin or end marker by its tag, and the marker back.
    virtual bool AttachEnd(CLongChunkEnd& marker) = 0;
    // A marker goes away: the span forgets it.
    virtual void DetachEnd(CLongChunkEnd& marker);
    virtual std::int32_t GetSubtype() const;
    virtual std::int32_t GetAccidental() const;
    // Deletes the whole span as one undoable step.
    virtual bool Remove(CEditTransaction& transaction) = 0;
    virtual void CollectMembers(std::vector<CScoreObject*>& members) = 0;
    CChunk* GetFirstMember() const override = 0;
    CChunk* GetLastMember() const override = 0;
    // What the members see: the kinds that keep member lists override these.
    CScoreObject& GetSpanObject() override { return *this; }
    void OnMemberAdded(CChunk&) override {}
    void OnMemberRemoved(CChunk&) override {}
    void DropMember(CChunk&) override {}
    // Three rows: row 0 the owning staff, row 1 begin and end marker, row 2
    // the members of kinds that store them.
    virtual void PrepareLinkIds();
    virtual void Write(CLnfWriter& writer);
    virtual void WriteBody(CLnfWriter& writer);
    virtual void NormalizeEnds(CEditTransaction& transaction);
    virtual bool HasBasePitch() const;
    virtual std::int32_t GetBasePitch() const;
    virtual void SetBasePitch(std::int32_t pitch);
    virtual bool SetBasePitchEx(CEditTransaction& transaction, std::int32_t pitch);
    // Index 0 is GetParam0 / SetParam0; the others answer 0 and are ignored.
    virtual std::int32_t GetParam(int index) const;
    virtual void SetParam(int index, std::int32_t value);
    virtual bool IsHairpinData() const;
    virtual std::int32_t GetParam0() const;
    virtual void SetParam0(std::int32_t value);
    virtual bool SetParam0Ex(CEditTransaction& transaction, std::int32_t value);
    // -1 for a span of no voice.
    virtual int GetVoice() const;
    virtual void SetVoice(int voice);
    virtual std::int32_t GetStartOffset(std::int32_t staffSpace) const;
    virtual std::int32_t GetEndOffset(std::int32_t staffSpace) const;
    virtual bool SetVoiceEx(CEditTransaction& transaction, int voice);
    // Copy-marks the span when it belongs to one of the voices or to none.
    virtual void SelectByVoice(const int* voices, int count);
    virtual void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                       const PasteOptions* options, std::int32_t offset);
    virtual void CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source);
    virtual void UpdateMembers();
    virtual void SyncMidi();
    // Moves the span to the staff of its markers: re-created there when both
    // lie on one other staff, removed when they lie on two.
    virtual void UpdateStaff(CEditTransaction& transaction);
    virtual void MarkMembers(bool mark);
    virtual void SetUncommonName(const CString& name);
    virtual CString GetUncommonName() const;
    virtual bool SetUncommonNameEx(CEditTransaction& transaction, const CString& name);
    bool HasUncommonName() const { return !GetUncommonName().IsEmpty(); }
    // False asks the staff's clean-up to remove the span.
    virtual bool IsValid() const;
    // A member chunk (a vertical event, chord or note, by kind) joins or
    // leaves the span; false when the kind takes no such member.
    virtual bool AttachMember(CChunk& member);
    virtual bool DetachMember(CChunk& member);
    // A new piece of the kind's class for RebuildChunks.
    virtual std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) = 0;

    // ---- Score object ----------------------------------------------------------------
    // Passes the mark on to both markers.
    void SetCopyMark(bool marked) override;
    // Marked when the span is selected, a marker is copy-marked or a
    // marker's measure is selected as a whole; then both markers are marked.
    bool MarkCopyFromSelection() override;
    void Read(CLnfReader& reader) override;
    // The staff of row 0; the markers of row 1 by tag (kinds add members).
    void ResolveReference(CScoreObject& object) override;

    // ---- Editing -------------------------------------------------------------------
    // True at once when the staff owns the span already; otherwise the span
    // names it and joins its list. The former staff's list is left alone.
    bool SetOwner(CStaff* staff);
    // Leaves the staff's list and is deleted (with its pieces); members and
    // then the span itself are appended to the list when one is given.
    static void Delete(CLongChunkData* data, std::vector<CScoreObject*>* removed);
    // Delete without a list, for kinds removing a span without history.
    static bool DetachLongChunkData(CLongChunkData* data);
    // One step "Change chunk visibility".
    void Hide(CEditTransaction& transaction, bool hidden);
    bool SetParamEx(CEditTransaction& transaction, int index, std::int32_t value);
    // With a transaction that records history an undoable link; otherwise at once.
    bool AddMember(CEditTransaction* transaction, CChunk& member);
    bool RemoveMember(CEditTransaction* transaction, CChunk& member);

    // For the converter of old streams.
    void SetStaffLinkId(ScoreId id);
    void SetEndLinkIds(ScoreId begin, ScoreId end);
    void AddMemberLinkId(ScoreId id);
    std::size_t GetMemberLinkIdCount() const;

    // Only pieces and markers call these, as they go.
    void ForgetPiece(const CLongChunk& piece);
    // The owning staff's MIDI track processes its pending updates.
    void RefreshMidiTrack();

protected:
    // The common rebuild of kinds with markers: one piece in every measure
    // from the begin marker's to the end marker's, old pieces reused.
    void RebuildBetween(CMeasure* first, CMeasure* last);
    void RebuildFromMarkers();
    // The common geometry: whole measures, the ends at the markers' x (or
    // the whole first and last measures without markers), the lengths before
    // and after every piece.
    void UpdateGeometryCommon();
    // Stores the marker in the slot its bracket names and links it back.
    bool LinkEnd(CLongChunkEnd& marker);
    // The common removal: properties back to their defaults, the members'
    // links and the markers removed, the data last; without history at once.
    bool RemoveThroughOperations(CEditTransaction& transaction);
    // The paste of kinds with markers: a new span on the target staff with
    // both markers in the measures their source measures were pasted to,
    // and this span's properties; nothing unless both measures are there.
    CLongChunkData* PasteByMarkers(CStaff& target, CEditTransaction& transaction,
                                   CPasteAssociationsMap& associations, std::int32_t offset);
    // Hidden flag, voice, base pitch, parameter 0 and own name, each an
    // undoable step when it differs.
    void CopyBasePropertiesFrom(CEditTransaction& transaction, CLongChunkData& source);

    std::int32_t m_nSubtype = 0;

public:
    // The geometry of kinds hanging on their members: whole measures, the
    // first piece from startX and the last to endX, the lengths before and
    // after every piece and the total length (at least 1).
    void UpdateGeometryBetween(std::int32_t startX, std::int32_t endX);

    // 1 while a handle of the span is being dragged, 0 otherwise.
    void SetDragState(int state) { m_nDragState = state; }
    int GetDragState() const { return m_nDragState; }

private:
    int m_nDragState = 0;

private:
    void ReleasePieces();
    bool RecordsHistory(const CEditTransaction* transaction) const;

    CLongChunkEnd* m_pBegin = nullptr;
    CLongChunkEnd* m_pEnd = nullptr;
    CStaff* m_pStaff = nullptr;
    bool m_bHidden = false;
    std::vector<CLongChunk*> m_pieces;
    std::int32_t m_nTotalLength = 1;
};

// Registers a kind: its data tag ("xxx-") with the factory and its marker
// tags ("xxx[" "xxx]") with the marker class. Pieces are never read.
void RegisterLongChunkKind(CChunkTagTable& table, std::uint32_t dataTag,
                           std::unique_ptr<CScoreObject> (*factory)(std::uint32_t, ScoreId), bool withMarkers);

// The marker, piece and data tags of a kind from any of its tags.
std::uint32_t LongChunkTagWithSuffix(std::uint32_t tag, char suffix);

} // namespace jx
