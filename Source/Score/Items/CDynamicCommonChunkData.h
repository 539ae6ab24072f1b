// The crescendo text line and the hairpin: spans between a begin and an end
// marker whose covered chords (all voices, or the line's one voice) play
// from a begin to an end velocity. Both are per-mille factors of the
// velocity of the first covered note. The two kinds differ in their tags
// (a ChunkTypes table), their drawing and a few properties.
#pragma once

#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"

#include <vector>

namespace jx {

class CStemChunk;

class CDynamicCommonChunkData : public CLongChunkData {
public:
    // The four tags of one kind: data, pieces and the two markers.
    class ChunkTypes {
    public:
        virtual ~ChunkTypes() = default;
        virtual std::uint32_t GetPieceTag() const = 0;
        virtual std::uint32_t GetDataTag() const = 0;
        virtual std::uint32_t GetBeginMarkerTag() const = 0;
        virtual std::uint32_t GetEndMarkerTag() const = 0;
    };

    enum : std::int32_t { subtypeGrowing = 1, subtypeDiminishing = 2 };

    CDynamicCommonChunkData(const ChunkTypes& types, ScoreId id, std::int32_t subtype, std::int32_t basePitch);
    // Pieces out of their measures, markers unlinked, members let go, the
    // MIDI partner gone.
    ~CDynamicCommonChunkData() override;

    const ChunkTypes& GetTypes() const { return *m_pTypes; }
    std::vector<CStemChunk*> GetMemberList() const { return m_members; }
    // Velocities from the per-mille values and the base velocity.
    int GetBeginVelocity() const;
    int GetEndVelocity() const;
    // The stored velocity of the first member's first note head; 85 without one.
    int GetBaseVelocity() const;
    virtual std::int32_t GetBeginPermill() const = 0;
    virtual std::int32_t GetEndPermill() const = 0;

    // The data, then its begin and end markers, in the open step; null when
    // the data could not be made.
    static CDynamicCommonChunkData* Insert(CEditTransaction& transaction, CMeasure& beginMeasure,
                                           std::int32_t beginPosition, CMeasure& endMeasure,
                                           std::int32_t endPosition, const ChunkTypes& types, std::int32_t subtype);

    void AddStemMember(CStemChunk& stem);
    void RemoveStemMember(CStemChunk& stem);
    // Every member chord drops its link to this line.
    void ClearMembers();

    // ---- Span data ------------------------------------------------------------------------
    void RebuildChunks() override;
    void UpdateGeometry() override { UpdateGeometryCommon(); }
    bool IsComplete() const override { return true; }
    bool AttachEnd(CLongChunkEnd& marker) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    void OnMemberAdded(CChunk& member) override;
    void OnMemberRemoved(CChunk& member) override;
    void DropMember(CChunk& member) override;
    void UpdateMembers() override;
    void SyncMidi() override;
    int GetVoice() const override { return m_nVoice; }
    void SetVoice(int voice) override { m_nVoice = voice; }
    bool HasBasePitch() const override { return true; }
    std::int32_t GetBasePitch() const override { return m_nBasePitch; }
    void SetBasePitch(std::int32_t pitch) override { m_nBasePitch = pitch; }
    std::int32_t GetStartOffset(std::int32_t) const override { return 0; }
    std::int32_t GetEndOffset(std::int32_t size) const override { return size * 9 / 8; }
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    void WriteBody(CLnfWriter& writer) override;
    void Read(CLnfReader& reader) override;

protected:
    // The kind's fields after the common voice, subtype and base pitch.
    virtual void WriteKindBody(CLnfWriter& writer) = 0;
    virtual void ReadKindBody(CLnfReader& reader) = 0;
    // The score the line's undo steps find it in; null without history.
    IScorePathModel* GetHistoryModel(CEditTransaction& transaction) const;
    // Markers deleted, then the data: undoable with history, at once without.
    bool RemoveMarkersAndData(CEditTransaction& transaction, IScorePathModel* score);
    // The MIDI partner's group and velocities made again.
    void SyncMidiGroup();

private:

    const ChunkTypes* m_pTypes;
    // Set while the line is destroyed: its per-mille values are gone.
    bool m_bReleasing = false;
    std::vector<CStemChunk*> m_members;
    int m_nVoice = -1;
    std::int32_t m_nBasePitch;
};

// Begin and end per mille: 1000 plays the base velocity unchanged.
class CRelativeDynamicChunkData : public CDynamicCommonChunkData {
public:
    CRelativeDynamicChunkData(const ChunkTypes& types, ScoreId id, std::int32_t subtype, std::int32_t basePitch);

    // A line not yet given its values (just made, or of an unknown subtype)
    // reads the preferences of its subtype.
    std::int32_t GetBeginPermill() const override;
    std::int32_t GetEndPermill() const override;
    void SetBeginPermill(std::int32_t permill);
    void SetEndPermill(std::int32_t permill);
    // One step "Dynamics properties".
    void ChangePermill(CEditTransaction& transaction, std::int32_t begin, std::int32_t end);
    // An undoable change of both values in the open step (at once without history).
    void SetPermillEx(CEditTransaction& transaction, std::int32_t begin, std::int32_t end);

    static std::int32_t DefaultBeginPermill(std::int32_t subtype);
    static std::int32_t DefaultEndPermill(std::int32_t subtype);

protected:
    void WritePermill(CLnfWriter& writer);
    void ReadPermill(CLnfReader& reader);

private:
    void AfterPermillChange();

    static constexpr std::int32_t kUnset = -1;
    std::int32_t m_nBeginPermill = kUnset;
    std::int32_t m_nEndPermill = kUnset;
};

// One measure's piece of a crescendo line or hairpin.
class CDynamicCommonChunk : public CLongChunk {
public:
    CDynamicCommonChunk(ScoreId id, CDynamicCommonChunkData& data);
    CDynamicCommonChunkData* GetDynamicData() const;
    int GetSubtype() const;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
};

} // namespace jx
