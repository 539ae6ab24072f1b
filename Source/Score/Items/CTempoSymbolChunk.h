// A tempo word ("Allegro", "a tempo" ...) with a tempo of its own in quarter
// notes per minute; 0 plays the score's default tempo.
#pragma once

#include "Items/CSimpleMeasureChunk.h"
#include "Items/ITempoChange.h"

namespace jx {

// The tempo option of kind 1; kinds 1-8 follow it, "a tempo" has its own.
constexpr UINT kOptionTempoWordFirst = 1053;
constexpr UINT kOptionTempoWordATempo = 1067;

class CTempoSymbolChunk : public CSimpleMeasureChunk, public ITempoChange {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("temp");
    static constexpr int kFirstKind = 1;
    static constexpr int kLastKind = 9;

    // The kind is limited to 1-9; the tempo is the kind's option.
    explicit CTempoSymbolChunk(ScoreId id, int kind = kFirstKind);

    // After the symbol's fields: u16 tempo, the custom text, the hidden
    // flag again.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    int GetTempo() const { return m_nTempo; }
    // Stores the tempo and brings the MIDI tempo event in step; false for a
    // tempo outside 0-65535.
    bool SetTempo(int tempo);
    // An atom in the caller's step.
    void ChangeTempo(CEditTransaction& transaction, int tempo);
    // The kind's tempo option, or the built-in default when it is missing.
    static int DefaultTempo(int kind);
    // The word of a kind ("Lento" .. "a tempo"); null outside the kinds.
    static const char* KindWord(int kind);
    bool HasText() const { return !m_strText.IsEmpty(); }
    void SetUncommonNameRaw(const CString& text) override;
    CString GetUncommonName() const override { return m_strText; }
    void UpdateWidth() override;

    static CTempoSymbolChunk* Insert(CEditTransaction& transaction, CMeasure& measure, int kind,
                                     std::int32_t position);

    // ---- ITempoChange ---------------------------------------------------------------------------
    int GetQuarterTempo() const override;
    void SetQuarterTempo(CEditTransaction& transaction, int quarterTempo) override;
    int GetTempoTime() const override { return GetTime(); }
    void SetTempoTime(CEditTransaction& transaction, CSystem* scoreSystem, int time) override;

    // One step "Delete symbol"; with history the pitch, tempo, text and
    // visibility are recorded first.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, std::int32_t offset) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;

private:
    int m_nTempo = 0;
    CString m_strText;
};

} // namespace jx
