// A dynamic mark ("pp", "mf" ...) at a time position of a measure. Besides
// its letters it carries a MIDI volume: the notes that sound while it is in
// force scale their velocity by volume / 85. The measures it is in force in
// and the vertical events it governs are kept as back lists; the mark owns
// none of them.
#pragma once

#include "Items/CSimpleMeasureChunk.h"

#include <vector>

namespace jx {

class CVerticalEventChunk;

// Undo step names.
constexpr UINT kIdsDynamicSymbolProperties = 44109;
// The option of kind 0; kinds 0-15 follow it.
constexpr UINT kOptionDynamicVolumeFirst = 1031;

class CDynaSymbolChunk : public CSimpleMeasureChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("dyns");
    static constexpr int kKindCount = 16;
    // The two measure lists of AddMeasure and RemoveMeasure.
    static constexpr int kEnteringMeasures = 0;
    static constexpr int kLeavingMeasures = 1;

    // The kind is clamped to 0-15; the volume is the kind's option.
    explicit CDynaSymbolChunk(ScoreId id, int kind = 0);
    // Every measure and event still linked lets go of the mark.
    ~CDynaSymbolChunk() override;

    // After the symbol's fields: u16 volume, the custom text.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    // ---- Volume ---------------------------------------------------------------------------
    int GetVolume() const { return m_nVolume; }
    // Stores the volume; the MIDI measures of both measure lists are
    // rendered again.
    void SetVolume(int volume);
    // One undo step "Dynamic symbol properties".
    void ChangeVolume(CEditTransaction& transaction, int volume);
    // The kind's volume option, or the built-in default when the option is
    // missing.
    static int DefaultVolume(int kind);
    // The letters of a kind ("ppp" .. "fp", kinds 3-15); null for kinds
    // shown only by their own text.
    static const char* KindText(int kind);
    // The velocity a note plays with under the mark (null: no mark). A mark
    // without a usable volume (kinds 0-2 shown only by their text) leaves
    // it as it is; the result stays within 0-127.
    static int ScaleVelocity(const CDynaSymbolChunk* mark, int velocity);

    // ---- Text and width ---------------------------------------------------------------------
    void SetUncommonNameRaw(const CString& text) override;
    CString GetUncommonName() const override { return m_strText; }
    // The custom text's length, else the kind's width (kinds 0-2, 11, 12
    // keep theirs).
    void UpdateWidth() override;

    // ---- Back lists -----------------------------------------------------------------------
    // Kept in score order (by system number) after every change.
    void AddMeasure(CMeasure& measure, int list);
    void RemoveMeasure(CMeasure& measure, int list);
    const std::vector<CMeasure*>& GetMeasures(int list) const;
    // The event list: only CVerticalEventChunk::SetDynamics calls these.
    void AddEvent(CVerticalEventChunk& event);
    void RemoveEvent(CVerticalEventChunk& event);
    const std::vector<CVerticalEventChunk*>& GetEvents() const { return m_events; }

    // ---- Measure link: the staff chains its dynamics anew -------------------------------------
    bool DetachFromMeasure(CMeasure* measure) override;
    void SetPositionRaw(std::int32_t position) override;

    // ---- Editing ----------------------------------------------------------------------------
    // A new mark of the kind (clamped) with a new id and the kind's volume.
    static CDynaSymbolChunk* Insert(CEditTransaction& transaction, CMeasure& measure, int kind,
                                    std::int32_t position);
    // One step "Delete symbol"; with history the pitch, visibility, volume
    // and text are recorded first so that undo gives them back.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // A copy with the pitch, text and volume of this mark.
    void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, std::int32_t offset) override;

    // ---- Drawing and tools ------------------------------------------------------------------------
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    static int ToolOfKind(int kind);

private:
    int m_nVolume = 0;
    CString m_strText;
    std::vector<CMeasure*> m_entering;
    std::vector<CMeasure*> m_leaving;
    std::vector<CVerticalEventChunk*> m_events;
};

} // namespace jx
