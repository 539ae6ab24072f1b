// An item that lasts: a chord, a tablature chord or a rest. It stands in one
// voice slot of a vertical event and carries the written duration (a
// duration code and dots), its voice, the voice it keeps on the user's
// wish, a display voice, the fermata and the rectangle of the scanned page
// it was recognized from. Its vertical event owns it.
#pragma once

#include "Items/CMeasureChunk.h"
#include "Items/NoteKeyList.h"
#include "Tables/CImageArea.h"

#include <memory>
#include <vector>

namespace jx {

class CMeasure;
class CPasteAssociationsMap;
class CVerticalEventChunk;
class IScorePathModel;

// Score units: a breve lasts 0x54000.
constexpr std::int32_t kBreveTime = 0x54000;
// Codes 1 (breve) to 9 (128th) have tools; a code above 19 would last 0.
constexpr int kMinDurationCode = 1;
constexpr int kMaxDurationCode = 19;
constexpr int kMaxDots = 6;
// The fermata hold of a new chunk.
constexpr std::uint8_t kDefaultFermataHold = 50;

// Names of the undo steps.
constexpr UINT kIdsChangeDots = 44085;

enum DurationParam {
    durationParamDots = 0,
    durationParamDisplayVoice = 1,
    durationParamCode = 2,
    durationParamFermata = 3,
    durationParamFermataHold = 4,
};

enum DurationGraceKind {
    durationGraceNone = 0,
    durationGraceAcciaccatura = 1,
    durationGraceAppoggiatura = 2,
};

class CDurationChunk : public CChunk {
public:
    // Codes outside 1 to 19 are taken as 4 (a quarter): a constructor
    // cannot refuse, and the setters and the reader refuse them.
    CDurationChunk(std::uint32_t tag, ScoreId id, int code, int dots);
    // Takes the chunk's fermata out of the MIDI rendition.
    ~CDurationChunk() override;
    CDurationChunk* ToDurationChunk() override { return this; }

    static bool IsValidCode(int code) { return code >= kMinDurationCode && code <= kMaxDurationCode; }
    // The length of a code without dots; 0 for a code outside 1 to 19.
    static std::int32_t CodeLength(int code);

    // ---- Record --------------------------------------------------------------------
    // Event id (row 0), voice, permanent voice, code, dots, display voice,
    // fermata, fermata hold, hidden, then the recognition rectangle. A code
    // outside 1 to 19 makes the stream damaged.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    // Three rows, row 0 one entry.
    void InitReferenceRows() override;
    bool IsHighlighted() const override;

    // ---- Fields -----------------------------------------------------------------------
    int GetCode() const { return m_nCode; }
    int GetDots() const { return m_nDots; }
    int GetVoice() const override { return m_nVoice; }
    int GetPermanentVoice() const { return m_nPermanentVoice; }
    std::uint8_t GetDisplayVoice() const { return m_nDisplayVoice; }
    std::int8_t GetFermata() const { return m_nFermata; }
    std::uint8_t GetFermataHold() const { return m_nFermataHold; }
    std::int32_t GetTimeOffset() const { return m_nTimeOffset; }
    void SetTimeOffsetRaw(std::int32_t offset) { m_nTimeOffset = offset; }
    std::int32_t GetOffset() const { return m_nOffset; }
    std::int32_t GetPartialBeamSide() const { return m_nPartialBeamSide; }
    const CImageArea& GetRecogRect() const { return m_recogRect; }
    void SetRecogRect(const CImageArea& rect) { m_recogRect = rect; }

    // ---- Numbered parameters --------------------------------------------------------------
    // 0 dots, 1 display voice, 2 code, 3 fermata, 4 fermata hold; others read 0.
    virtual std::int32_t GetParam(int index) const;
    // Without undo. False, nothing changed, for a value the chunk cannot
    // take (a code outside 1 to 19, dots outside 0 to 6) or another index.
    virtual bool SetParamRaw(int index, std::int32_t value);

    // ---- Duration ----------------------------------------------------------------------------
    // The code's length with its dots, halved in a two-chord tremolo, scaled
    // for grace chords; otherwise, unless withoutOffsets, less the time that
    // grace notes before it took from the event and the chunk.
    std::int32_t GetDuration(bool withoutOffsets) const;
    // The same in another unit (MIDI ticks per quarter): dots and tremolo,
    // no grace factor and no offsets.
    std::int32_t GetDurationIn(std::int32_t unitsPerQuarter) const;
    // The resolution the chunk needs in a quarter: 1 up to quarters,
    // 2^(code - 4) below, doubled for each dot.
    std::int32_t GetResolution() const;
    // Partial beams left and right of a beamed chunk; 0 and 0 unbeamed.
    void GetBeamCounts(int& left, int& right, bool noPartial) const;
    // The members before and after the chunk in its beam (either may be
    // null); false when it is in no beam (the beam kinds answer it).
    virtual bool GetBeamNeighbours(const CDurationChunk*& previous, const CDurationChunk*& next) const;
    // The events of the chords of the chunk's beam, in beam order; false
    // when it is in no beam (the beam kinds answer it).
    virtual bool GetBeamEvents(std::vector<CVerticalEventChunk*>& events) const;
    virtual int GetGraceKind() const { return durationGraceNone; }
    virtual bool IsInTremolo() const { return false; }

    // ---- The event -------------------------------------------------------------------------------
    CVerticalEventChunk* GetVerticalEvent() const { return m_pEvent; }
    CMeasure* GetMeasure() const;
    // The event's time; 0 unattached.
    std::int32_t GetTime() const;
    // The event takes the chunk into the slot of its voice (-1: the first
    // free one, written back). True with the chunk then owned by the event
    // (the pointer is emptied); false, the chunk left with the caller and
    // unattached, when the slot is taken or the event full.
    static bool SetVerticalEvent(std::unique_ptr<CDurationChunk>& chunk, CVerticalEventChunk& event);
    // Leaves the event, voice -1; with deleteAfter the chunk is deleted and
    // null comes back, otherwise the caller receives it.
    std::unique_ptr<CDurationChunk> DetachFromEvent(bool deleteAfter);
    // The event's own bookkeeping: the slot it holds the chunk in.
    void OnRegistered(CVerticalEventChunk* event, int slot);
    // Moves the chunk to the first free slot of another event, as an atom.
    void ChangeVerticalEvent(CEditTransaction& transaction, CVerticalEventChunk& event);

    // ---- Voices -----------------------------------------------------------------------------------
    // Voice := the slot; the display voice follows while it is not set.
    virtual void SetVoiceRaw(int voice);
    virtual void SetPermanentVoiceRaw(int voice) { m_nPermanentVoice = voice; }
    // The chunk moves to slot v (swapping with its occupant) and keeps v
    // permanently; the chords tied to it follow.
    void SetVoice(CEditTransaction& transaction, int voice) override;
    virtual void SetPermanentVoice(CEditTransaction& transaction, int voice);
    virtual void ClearPermanentVoice(CEditTransaction& transaction);
    // The chord tied on that side (0 before, 1 after); none for rests.
    virtual CDurationChunk* GetTiedChord(int side) const;

    // ---- Edits ---------------------------------------------------------------------------------------
    // n dots (the current count plus n when relative), kept within 0 to 6.
    void SetDots(CEditTransaction& transaction, int n, bool relative);
    void SetDisplayVoice(CEditTransaction& transaction, int voice);
    void SetDurationCode(CEditTransaction& transaction, int code);
    void SetFermata(CEditTransaction& transaction, int value);
    void SetStemParam(CEditTransaction& transaction, int index, std::int32_t value);
    // Step "Change chunk visibility".
    virtual void SetHidden(CEditTransaction& transaction, bool hide);
    // Moves the chunk by staff steps and, for a chord, by a staff delta to
    // the staff above or below. A tablature chord's notes keep their strings.
    virtual void ShiftPitch(CEditTransaction&, int /*steps*/, int /*staffDelta*/) {}

    // ---- Room, recognition, beams and ties -------------------------------------------------------------
    // Room the chunk needs left of its event, in quarter units of 9/8 staff space.
    virtual std::int32_t GetLeftExtent() const = 0;
    // Room the chunk needs right of its event, in the same units.
    virtual std::int32_t GetRightExtent() const { return 0; }
    // The left side of the area it was recognized from.
    virtual std::int32_t GetRecogLeft() const { return m_recogRect.GetRect().left; }
    // In a beam together with a chunk of the event.
    bool SharesBeamWith(const CVerticalEventChunk& event) const;
    // Beamed, or tied to a chord on either side.
    bool IsBeamedOrTied() const;

    // ---- Pasting -----------------------------------------------------------------------------------
    // A copy of the chunk goes into the slot of the target event with a new
    // id; the pair (own id, copy) is appended to the associations.
    virtual CDurationChunk* PasteInto(CVerticalEventChunk& target, int voice, CEditTransaction& transaction,
                                      CPasteAssociationsMap& associations) = 0;

    // ---- Notes and their keys ----------------------------------------------------------------------
    // Appends each of its notes with the key it sounds; a rest has none.
    virtual void CollectNotesWithKeys(NoteKeyList&) const {}

    // ---- Tuplets ---------------------------------------------------------------------------------
    // The tuplets the chunk plays in, outermost first; each scales its
    // duration by normal / actual. Adding tells the tuplet of its new member,
    // removing makes it drop the member.
    void AddTuplet(class CTupletChunkData& tuplet);
    void RemoveTuplet(CTupletChunkData& tuplet);
    CTupletChunkData* GetTuplet(std::size_t i) const;
    std::size_t GetTupletCount() const { return m_tuplets.size(); }
    // The common denominator of the exact length in quarters: the code's
    // and the dots' subdivisions times every tuplet's actual count.
    std::int32_t GetDurationDenominator() const;
    // False in no tuplet and no tremolo; else the products of the tuplets'
    // counts (actual doubled in a tremolo) and kind 2.
    bool GetTupletRatio(std::int32_t& actual, std::int32_t& normal, int& kind) const;
    // Only AddTuplet and RemoveTuplet change it.
    std::vector<CTupletChunkData*> m_tuplets;

    // The horizontal offset the voice spacing gives it, quarter head widths.
    void SetOffsetRaw(std::int32_t offset) { m_nOffset = offset; }

protected:
    // A chord of the tag in the event's voice slot: a rest there gives way,
    // any other occupant is answered instead of a new chord.
    static CDurationChunk* InsertChord(CEditTransaction& transaction, CVerticalEventChunk& event, int voice,
                                       std::uint32_t tag, int code);
    // Runs one numbered-parameter atom in the open step, or applies it
    // directly without a recording transaction.
    void ExecuteParam(CEditTransaction& transaction, int index, std::int32_t value);
    // The score the chunk's atoms address: with a step open (atoms join
    // it), with a history (methods that open a step of their own); null
    // where the change is to be applied directly.
    IScorePathModel* RecordingScore(const CEditTransaction& transaction) const;
    IScorePathModel* HistoryScore(const CEditTransaction& transaction) const;
    // The measure's times after a change of the chunk's length.
    void RecalcMeasureTimes();
    // The chunk is about to be deleted: what it put into the MIDI rendition
    // besides its fermata leaves it. The base put nothing else there.
    virtual void LeaveRendition(IScoreMidiLink& link);

    int m_nCode;
    std::int32_t m_nPartialBeamSide = 1;
    int m_nVoice = -1;
    int m_nPermanentVoice = -1;
    std::int32_t m_nTimeOffset = 0;
    int m_nDots;
    std::int32_t m_nOffset = 0;
    std::uint8_t m_nDisplayVoice = 0;
    std::int8_t m_nFermata = 0;
    std::uint8_t m_nFermataHold = kDefaultFermataHold;
    CImageArea m_recogRect;

private:
    IScorePathModel* PathScore(const CEditTransaction& transaction) const;

    CVerticalEventChunk* m_pEvent = nullptr;
};

// A duration chunk as its event or an atom reads it: a voice item of that kind.
CDurationChunk* AsDurationChunk(CScoreObject* object);

} // namespace jx
