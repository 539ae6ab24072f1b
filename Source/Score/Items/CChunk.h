// Base of every score item below the measure level: vertical events, chords,
// notes, rests, clefs, signatures, barlines, spanning items and their
// markers, symbols, text and MIDI event items.
//
// A chunk adds to the score object its hidden flag and the layout records it
// owns: the boxes it is drawn and hit-tested through and its drag handles,
// both pooled and named by index. Its record in the score stream is one
// chunk (head, body); owned children follow as chunks of their own after the
// parent's chunk is closed.
#pragma once

#include "Core/CScoreObject.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CEditTransaction;
class CLnfWriter;
class CMeasureStrip;
class CReadObjects;
class IScoreDrawContext;

// What the layout hands an item that makes its boxes.
struct ChunkLayoutArgs {
    std::int32_t xOffset = 0;      // page x of the measure's position 0
    std::int32_t staffSpace = 0;   // page units
    int eventBox = -1;             // the vertical event's box, for its voice chunks
    int parameter = 0;
    bool showHidden = false;       // the editor shows hidden items too
};

class CChunk : public CScoreObject {
public:
    CChunk(std::uint32_t tag, ScoreId id);
    // Releases every box and handle the chunk still holds.
    ~CChunk() override;

    // ---- Reading and writing -------------------------------------------
    // Sizes the reference rows; derived readers read their base's fields
    // first, in the order their WriteBody writes them.
    void Read(CLnfReader& reader) override;
    // Head, body, end of the chunk, then the children. In selected-only mode
    // children without a copy mark are left out.
    virtual void Write(CLnfWriter& writer, bool selectedOnly);
    virtual void WriteChildren(CLnfWriter& writer, bool selectedOnly);
    virtual void WriteBody(CLnfWriter& writer, bool selectedOnly);
    // Exactly three empty rows; classes with an owner give row 0 one entry.
    virtual void InitReferenceRows();

    // ---- State ------------------------------------------------------------
    virtual bool IsHidden() const;
    // Without undo.
    virtual void SetHiddenFlag(bool hidden);
    // The id the item goes by; spanning pieces answer their data object's.
    virtual ScoreId GetId() const;
    virtual bool IsSelectedOrChild() const;
    virtual bool HasContent() const;
    // Voice 0 to 3, or -1 for items without one.
    virtual int GetVoice() const;
    virtual void SetVoice(CEditTransaction& transaction, int voice);
    virtual CChunk* FindChild(ScoreId id);
    // Removes the item, or the part of it the box stands for. The base
    // removes nothing.
    virtual bool Delete(CEditTransaction& transaction, CChunkBox* box);

    // ---- Layout and drawing -----------------------------------------------
    // Makes the item's boxes from the pool and appends their indices. The
    // base makes none (markers, visiting copies).
    virtual void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes);
    // Draws what the box stands for, through the drawing interface only.
    virtual void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) = 0;
    virtual void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box);
    // The user dragged one of the item's handles to page x and pitch word y.
    virtual void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y,
                               CEditTransaction& transaction);

    // Appends the index (again, if already there) and remembers the pool.
    virtual void AttachBox(CChunkBoxPool& pool, int index);
    // Removes every occurrence of the index and clears the record's owner;
    // with release the record goes back to the pool. Unknown indices do nothing.
    virtual void DetachBox(int index, bool release);
    // Empties the list, leaving the records as they are (the layout dropped
    // a whole strip's records at once).
    virtual void ForgetBoxes();
    virtual void AttachHandle(CChunkHandlePool& pool, int index);
    virtual void DetachHandle(int index, bool release);

    // ---- Palette tools ------------------------------------------------------
    virtual bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra);
    virtual int GetToolId(CChunkBox* box) = 0;
    virtual int GetExtraToolId1(CChunkBox* box);
    virtual int GetExtraToolId2(CChunkBox* box);
    virtual int GetExtraToolId3(CChunkBox* box);
    virtual int GetExtraToolId4(CChunkBox* box);

    // ---- Non-virtual helpers --------------------------------------------------
    const std::vector<int>& GetBoxes() const { return m_boxes; }
    const std::vector<int>& GetHandles() const { return m_handles; }
    CChunkBox* GetFirstBox();
    // The first box in the strip, or the first box at all for a null strip.
    CChunkBox* FindBox(CMeasureStrip* strip);
    // Every box, each with its own strip current; flag 8 for the boxes in
    // the given strip (all of them for a null strip). The current strip is
    // restored at the end.
    void DrawBoxes(IScoreDrawContext& context, CMeasureStrip* strip, unsigned flags, int parameter);
    // Only the boxes in the strip, with the highlight strip current and flag
    // 8 when the strip is the highlight strip.
    void DrawBoxesOnStrip(CMeasureStrip* strip, IScoreDrawContext& context, CMeasureStrip* highlightStrip,
                          unsigned flags, int parameter);
    // The first id of row 0 (the owner's), for the converter of old files.
    void SetOwnerReferenceId(ScoreId id);

    // ---- Loading owned children -------------------------------------------------
    // Once the item has its place after reading, it takes the children its
    // record names out of the read objects. The base owns none.
    virtual void AdoptChildren(CReadObjects& objects);

protected:
    // Writes a child chunk unless selected-only mode leaves it out.
    static void WriteChild(CLnfWriter& writer, CChunk& child, bool selectedOnly);

    std::int32_t m_bHidden = 0;

private:
    std::vector<int> m_boxes;
    std::vector<int> m_handles;
    CChunkBoxPool* m_pBoxPool = nullptr;       // held while m_boxes is not empty
    CChunkHandlePool* m_pHandlePool = nullptr; // held while m_handles is not empty
};

} // namespace jx
