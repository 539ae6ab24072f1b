// The root of the MIDI model: the MIDI rendition of one score, or the
// content of a MIDI-only document. It owns the parts in order and keeps the
// time base, the default tempo, the play range and cursor, the snap grid of
// the MIDI views, the master volumes and the general transposition, and the
// player it creates on first use. Every structural change stops this
// document's playback first and is announced to the views.
#pragma once

#include "CMidiRangeSelectionObject.h"
#include "CMidiStylesGroup.h"
#include "IMidiPlayback.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CEditTransaction;
class CMidiInstrumentList;
class CObject;
class CMidiPart;
class CMidiTrack;
class CMidiTempo;
class CMidiTrackEvent;
class CScore;
class CScoreDocumentCore;
class CString;
struct TListedInstrument;
class CPart;
class IMidiDocumentServices;
class IMidiDrumPlan;

class CMidi : public CMidiRangeSelectionObject {
public:
    static constexpr int kDefaultDivision = 120;
    static constexpr int kDefaultSnapCommand = 22404;
    static constexpr int kMasterVolumeSlots = 32;
    static constexpr std::int32_t kFullVolume = 0xFFFF;

    CMidi();
    ~CMidi() override;
    CMidi(const CMidi&) = delete;
    CMidi& operator=(const CMidi&) = delete;

    // ---- Document -----------------------------------------------------------------
    // Stops playback, takes the document (and the services it offers the
    // MIDI side; none do nothing), removes every part, division 120.
    void SetDocument(CScoreDocumentCore* document, IMidiDocumentServices* services = nullptr);
    CScoreDocumentCore* GetDocument() const { return m_pDocument; }
    // The attached score, or null for a MIDI-only document.
    CScore* GetScore() const;
    // The document's list, or the own list of a free-standing document.
    CMidiInstrumentList* GetInstrumentList() const;
    // A new instrument of the document's list fixed on the channel (low 8
    // bits) of the router's first enabled port: program and transposition
    // 0, a drum kit where the device has its percussion there. Null
    // without a document.
    TListedInstrument* NewInstrumentForChannel(int channel);
    void SetOwnInstrumentList(std::unique_ptr<CMidiInstrumentList> list);
    // The list gives its instruments devices and channels; false without a
    // list or when the router refused.
    bool AllocateChannels();
    // The document's edit transaction, null without a document.
    CEditTransaction* GetOperationManager() const;
    // The next id of the document's counter; 0 without a document.
    MidiId NewObjectId();
    std::uint32_t* GetObjectIdCounter() const;
    // Tells the views (nothing without a document).
    void SendHint(int code, CObject* hint);
    // The document's drum plan, or null.
    IMidiDrumPlan* GetDrumPlan() const;
    // With a score attached, the part (every part when null) is laid out
    // again.
    void RelayoutScore(CPart* part = nullptr);

    // ---- Score ------------------------------------------------------------------------
    // Builds the rendition of the score and links every pair; nothing when
    // the score is attached already; null unlinks. The document gets the
    // link through which the score's edits reach the rendition.
    void AttachScore(CScore* score);
    // A part per score part, built from it; false (no parts left) for a
    // score without parts or a part that cannot be built.
    bool BuildPartsFromScore(CScore& score);

    // ---- Playback styles -------------------------------------------------------------
    // The piece's styles; every part and its tracks take them too.
    CMidiStylesGroup& GetStyles() { return m_styles; }
    void AddStyle(CMidiStyle* style);
    void RemoveStyle(int kind);

    // ---- Parts and tracks ----------------------------------------------------------
    CMidiPart* InsertNewPart(int index);
    // Takes ownership; true.
    bool InsertPart(int index, CMidiPart* part);
    // A part not held is ignored.
    void RemovePart(CMidiPart* part, bool deleteIt);
    void RemoveAllParts();
    int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    CMidiPart* GetPart(int index) const { return m_parts[static_cast<std::size_t>(index)]; }
    int GetPartIndex(const CMidiPart* part) const;
    CMidiPart* FindPart(MidiId id) const;
    CMidiPart* GetNextPart(const CMidiPart* part) const;
    CMidiPart* GetPrevPart(const CMidiPart* part) const;
    CMidiTrack* GetFirstTrack() const;
    CMidiTrack* GetNextTrack(const CMidiTrack* track) const;
    CMidiTrack* GetPrevTrack(const CMidiTrack* track) const;
    // Every part's pending updates are processed.
    void FlushAllParts(bool renderGroups);
    // Recomputes the first global track of every part from the index on.
    void RenumberGlobalTracks(int fromPart);

    // ---- Time and division ---------------------------------------------------------
    int GetDivision() const { return m_nDivision; }
    // Only the value (while loading).
    void SetDivision(int ticks) { m_nDivision = ticks; }
    // Nothing for the current division; a document without score first
    // gets columns for its whole content at the new division.
    void ChangeDivision(CEditTransaction& transaction, int ticks);
    // Stores the division and lets every part re-time its columns.
    void ApplyDivision(int ticks);
    // 1 whole x 2, 2 whole, 3 half, 4 quarter ... 9 128th.
    int GetNoteValueTicks(int code) const;
    // multiplier x (the value's ticks with each dot adding half the last
    // addition) / divisor; the grid lengths of the quantiser.
    int GetDurationTicks(int multiplier, int divisor, int code, int dots) const;
    int GetFileFormat() const { return m_nFileFormat; }
    // A format-0 document's parts split their tracks (by MIDI channel when
    // asked) and the document becomes format 1; any other does nothing.
    void ConvertToFormat1(bool byChannel);
    void SetFileFormat(int format) { m_nFileFormat = format; }

    // The default tempo event, the tempo at tick 0: made when missing from
    // the score's default tempo (100 quarters a minute without a score),
    // and with a score put at the start of the first track.
    void EnsureDefaultTempo();
    // The document gives up its default tempo event; the document deletes
    // one that no measure holds, a measure deletes its own.
    void ForgetDefaultTempo();
    CMidiTempo* GetDefaultTempoEvent() const { return m_pDefaultTempo; }
    // Microseconds per quarter of the default tempo event; 0 without one.
    std::int32_t GetDefaultTempo() const;
    // The default tempo event (made when missing) takes the tempo.
    void SetDefaultTempo(std::int32_t microsecondsPerQuarter);
    // Milliseconds of the ticks at the default tempo, each division
    // truncating; the product is formed in 64 bits.
    std::int64_t TicksToMs(std::int64_t ticks) const;
    static std::int64_t TicksToMs(int division, std::int64_t ticks, std::int64_t microsecondsPerQuarter);

    // The largest end over the parts.
    std::int64_t GetEndTime() const;
    // Measures up to the end, a started one counting whole.
    int GetMeasureCount() const;
    void TimeToMeasureBeat(std::int64_t tick, int& measure, int& beat, int& rest) const;
    std::int64_t MeasureBeatToTime(int measure, int beat, int tick) const;
    CString FormatTime(std::int64_t tick) const;
    std::int64_t ParseTime(const char* text) const;

    // ---- Playback ---------------------------------------------------------------------
    // Measure indexes in either order.
    void SetPlayRange(int bound1, int bound2)
    {
        m_nRangeBound1 = bound1;
        m_nRangeBound2 = bound2;
    }
    int GetRangeBound1() const { return m_nRangeBound1; }
    int GetRangeBound2() const { return m_nRangeBound2; }
    bool IsWholePiece() const { return m_bWholePiece; }
    void SetWholePiece(bool whole) { m_bWholePiece = whole; }
    bool IsLoop() const { return m_bLoop; }
    void SetLoop(bool loop) { m_bLoop = loop; }
    std::int64_t GetPlayRangeStart() const;
    std::int64_t GetPlayRangeEnd() const;
    int GetPlayCursor() const { return m_nPlayCursor; }
    void SetPlayCursor(int tick) { m_nPlayCursor = tick; }

    IMidiPlayer* GetPlayer(bool prepareRecorder);
    // The player when one exists; none is made (a player being made sends
    // hints whose listeners must not make another).
    IMidiPlayer* FindPlayer() const { return m_pPlayer.get(); }
    void Play();
    void PlayPreview();
    void MakeCurrentPlayer();
    void Pause();
    void StopPlayback();
    void Stop();
    void DetachPlayer();
    // A player that exists steps off an event that leaves its measure.
    void ForgetEvent(CMidiTrackEvent& event);
    bool IsPlaying() const;
    bool IsPaused() const;
    bool IsPreviewing() const;
    bool IsRecording() const { return false; }
    bool HasTrackView() const;

    // ---- Console and views ------------------------------------------------------------
    int GetTransposition() const { return m_nTransposition; }
    // The instrument-assignment lock: every instrument a track uses keeps
    // its device and channel while it is set.
    bool IsLocked() const { return m_bLocked; }
    void SetLock(bool lock);
    // Clamped to two octaves either way.
    void SetTransposition(int semitones);
    std::int32_t GetMasterVolumeA(int slot) const { return m_masterVolumeA[static_cast<std::size_t>(slot)]; }
    void SetMasterVolumeA(int slot, std::int32_t value) { m_masterVolumeA[static_cast<std::size_t>(slot)] = value; }
    // 0 for a slot past the last.
    std::int32_t GetMasterVolumeB(int slot) const;
    void SetMasterVolumeB(int slot, std::int32_t value) { m_masterVolumeB[static_cast<std::size_t>(slot)] = value; }
    bool GetVstDeviceFlag() const { return m_bVstDevice; }
    void SetVstDeviceFlag(bool flag) { m_bVstDevice = flag; }
    // Stores the flag and gives it to every instrument a track uses: with
    // the plug-in device the router keeps their ports and channels.
    void ApplyVstDeviceFlag(bool flag);
    int GetSnapCommand() const { return m_nSnapCommand; }
    int GetSnap() const { return m_nSnap; }
    // Stores the command and sets the quantum from its note value.
    void SetSnap(int command);

protected:
    void ForEachSelectionChild(const ChildVisitor& visit) override;
    std::int64_t GetSelectionEndTime() const override { return GetEndTime(); }

private:
    // This document's player becomes the service's current one.
    void BecomeCurrentPlayer(bool prepareRecorder);
    void RenumberParts(std::size_t from);
    void TakeOutPart(std::size_t index, bool deleteIt);
    std::int64_t MeasureStart(int rangeBound) const;

    CScoreDocumentCore* m_pDocument = nullptr;
    IMidiDocumentServices* m_pServices = nullptr;
    std::unique_ptr<CMidiInstrumentList> m_pOwnInstruments;
    bool m_bVstDevice = false;
    int m_nDivision = kDefaultDivision;
    int m_nFileFormat = 1;
    std::vector<CMidiPart*> m_parts;
    CMidiTempo* m_pDefaultTempo = nullptr;
    std::unique_ptr<IMidiPlayer> m_pPlayer;
    bool m_bRecorderPrepared = false;
    std::array<std::int32_t, kMasterVolumeSlots> m_masterVolumeA;
    std::array<std::int32_t, kMasterVolumeSlots> m_masterVolumeB;
    int m_nTransposition = 0;
    bool m_bLocked = false;
    int m_nSnap = 1;
    int m_nSnapCommand = kDefaultSnapCommand;
    int m_nPlayCursor = -1;
    int m_nRangeBound1 = 0;
    int m_nRangeBound2 = 0;
    bool m_bWholePiece = true;
    bool m_bLoop = false;
    CMidiStylesGroup m_styles;
};

} // namespace jx
