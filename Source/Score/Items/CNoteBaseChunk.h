// What both kinds of note head share, the standard note and the tablature
// note: the chord it hangs on, its velocity, its cached MIDI key, the
// rectangle of the scanned page it was recognized from and the link to its
// MIDI partner. The chord owns its note heads.
#pragma once

#include "Items/CChunk.h"
#include "Tables/CImageArea.h"

namespace jx {

class CDurationChunk;
class IScoreMidiLink;
class IMemberSpanData;

// Numbered note parameters.
enum NoteParam {
    noteParamAccidental = 0,
    noteParamPitchWithTies = 1,   // the note pitch, carried along the ties
    noteParamPitch = 2,
    noteParamVelocity = 3,
    noteParamHeadKind = 4,
};

constexpr std::int32_t kDefaultNoteVelocity = 85;
// A dynamics mark's volume is relative to this one: mf plays as written.
constexpr std::int32_t kNeutralDynamicsVolume = 85;
// No dynamics mark is in force.
constexpr std::int32_t kNoDynamicsVolume = -1;

class CNoteBaseChunk : public CChunk {
public:
    CNoteBaseChunk(std::uint32_t tag, ScoreId id);

    // ---- Chord ---------------------------------------------------------------------
    CDurationChunk* GetStem() const { return m_pStem; }
    void SetStem(CDurationChunk* stem) { m_pStem = stem; }
    // The chord's voice, -1 without a chord.
    int GetVoice() const override;
    // The chord's hidden flag.
    bool IsHidden() const override;
    // The note's own highlight or its chord's.
    bool IsHighlighted() const override;
    bool IsGrace() const;

    // ---- Fields -------------------------------------------------------------------
    std::int32_t GetVelocity() const { return m_nVelocity; }
    std::int32_t GetCachedMidiKey() const { return m_nMidiKey; }
    void SetCachedMidiKey(std::int32_t key) { m_nMidiKey = key; }
    virtual std::int32_t GetMidiKey() const { return m_nMidiKey; }
    const CImageArea& GetRecogRect() const { return m_recogRect; }
    void SetRecogRect(const CImageArea& rect) { m_recogRect = rect; }

    // ---- Numbered parameters ---------------------------------------------------------
    // The base answers the velocity (3) as it sounds; others read 0.
    virtual std::int32_t GetNoteParam(int index) const;
    // Without undo. The base stores the velocity (3), kept within 0 to 127.
    virtual void SetNoteParam(int index, std::int32_t value);
    // An atom in the open step, directly without one.
    static void SetNoteParamEx(CNoteBaseChunk& note, CEditTransaction& transaction, int index, std::int32_t value);

    // ---- Velocity --------------------------------------------------------------------------
    // The stored velocity scaled by the dynamics mark in force (its volume
    // against mf's 85) and by 5/4 in a grace chord.
    std::int32_t GetSoundingVelocity() const;
    static std::int32_t SoundingVelocity(std::int32_t velocity, std::int32_t volume, bool grace);
    // The stored velocity that sounds as the MIDI velocity under that
    // volume: the exact inverse of the dynamics scaling, within 0 to 127.
    static std::int32_t VelocityFromMidi(std::int32_t midiVelocity, std::int32_t volume);
    // The volume of the dynamics mark in force at the chord, or kNoDynamicsVolume.
    std::int32_t GetDynamicsVolume() const;
    void SetVelocity(CEditTransaction& transaction, std::int32_t velocity);
    // The MIDI editor typed a velocity for the note's partner.
    void SetVelocityFromMidi(CEditTransaction& transaction, std::int32_t midiVelocity);
    void SetHeadKind(CEditTransaction& transaction, int kind);

    // ---- MIDI partner ------------------------------------------------------------------------
    // The MIDI rendition of the document the chord stands in; null while
    // the note or its chord is not in a score with a document.
    IScoreMidiLink* GetMidiLink() const;
    // Sounds the note's partner briefly.
    void PlayPreview();

    // ---- The chord's values ---------------------------------------------------------------------
    int GetDurationCode() const;
    int GetDots() const;
    std::int32_t GetTime() const;

    // ---- Ties --------------------------------------------------------------------------
    // A tie gains or loses the note (incoming: the tie ends here). Every
    // kind of note head that can be tied keeps the link; the base keeps none.
    virtual void SetTieLink(IMemberSpanData* tie, bool incoming);
    // ---- Sounding key -------------------------------------------------------------------------
    // The key the note sounds; own false gives a tied note its chain's
    // first key. The base answers the cached key.
    virtual std::int32_t GetMidiKey(bool own) const;
    // The cached key becomes the MIDI partner's key, or without a partner
    // the key the note sounds; returns it.
    std::int32_t UpdateMidiKey();
    // The note is to sound the key (the MIDI editor, MIDI conversion); false
    // when it cannot (the base ignores it, a tablature note may have no
    // string for it).
    virtual bool SetMidiKey(std::int32_t key, CEditTransaction& transaction);

protected:
    std::int32_t m_nVelocity = kDefaultNoteVelocity;
    std::int32_t m_nMidiKey = 0;
    CImageArea m_recogRect;

private:
    CDurationChunk* m_pStem = nullptr;
};

} // namespace jx
