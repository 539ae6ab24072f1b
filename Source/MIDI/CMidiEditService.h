// The MIDI editor's clipboard: copying puts the selected events of a part or
// a track into a private MIDI document with its own instrument list;
// pasting copies them into a part of any MIDI document, once or several
// times in a row, added to the events there, replacing them, or moving them
// out of the way. Cut, delete and paste run inside the caller's undo step;
// notes of a score-linked part change without undo records and the caller
// rebuilds the touched score measures from them in that step.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
struct TListedInstrument;

constexpr unsigned kIdsMidiPaste = 44093;
constexpr unsigned kIdsMidiCut = 44183;
constexpr unsigned kIdsMidiNewInstrument = 44179;

// How a paste treats the events already in the target.
enum MidiPasteMode : int { midiPasteAdd = 0, midiPasteReplace = 1, midiPasteMakeRoom = 2 };

class CMidiEditService {
public:
    CMidiEditService();
    ~CMidiEditService();
    CMidiEditService(const CMidiEditService&) = delete;
    CMidiEditService& operator=(const CMidiEditService&) = delete;

    // Whether something was copied; a copy that finds no selection keeps
    // the clipboard as it was.
    bool CopyPart(CMidiPart& part);
    bool CopyTrack(CMidiTrack& track);
    // Copy, then delete the selection; the deletion's result.
    bool CutPart(CMidiPart& part);
    bool CutTrack(CMidiTrack& track);
    // False when a deletion failed (its changes are taken back).
    bool DeletePartSelection(CMidiPart& part);
    bool DeleteTrackSelection(CMidiTrack& track);
    bool IsEmpty() const;
    // False, with the target as it was, for an empty clipboard, a target
    // that cannot take the span or a failure on the way.
    bool Paste(CMidiPart& target, unsigned repetitions, int position, int firstTrack, int mode, bool allIntoOne,
               bool createTracks);

    int GetFirstTrackIndex() const { return m_nFirstTrack; }
    int GetClipboardStart() const { return m_nClipboardStart; }
    int GetClipboardLength() const { return m_nClipboardLength; }
    // The measures changed by the last cut, delete or paste, in measure
    // order; the callers rebuild the score measures behind them.
    const std::vector<CMidiMeasure*>& GetTouchedMeasures() const { return m_touched; }
    CMidi* GetClipboard() const { return m_pClipboard.get(); }

private:
    // ---- Copy ----
    struct CopyTarget;
    std::unique_ptr<CopyTarget> BeginCopy(CMidi& source, CMidiPart& sourcePart);
    void CreateColumns(CopyTarget& copy, CMidiPart& sourcePart, int first, int last);
    bool CopyTrackEvents(CMidiTrack& clipTrack, CMidiTrack& sourceTrack, int first, int last);
    void CopyEvent(CMidiTrack& clipTrack, CMidiMeasure& clipMeasure, const CMidiTrackEvent& event);
    void FinishCopy(std::unique_ptr<CopyTarget> copy);
    void ComputeRange();

    // ---- Transactions ----
    bool BeginOperation(CMidiPart& part, unsigned text);
    void EndOperation(bool success);

    // ---- Delete ----
    bool DeleteTrackEvents(CMidiTrack& track);
    void SortTouched();

    // ---- Paste ----
    bool BuildTrackMap(CMidiPart& target, int firstTrack, bool allIntoOne, bool createTracks);
    bool PrepareTarget(CMidiPart& target, std::int64_t position, std::int64_t span, int mode);
    void ClearSpan(CMidiTrack& track, std::int64_t a, std::int64_t b);
    void MakeRoom(CMidiTrack& track, std::int64_t a, std::int64_t b);
    void CollectTouched(CMidiPart& target, std::int64_t from, std::int64_t to, bool allTracks);
    void MapInstruments(CMidi& target);
    void PasteOnce(CMidiPart& target, std::int64_t a);
    void PasteEvent(CMidiMeasure& measure, int offset, const CMidiTrackEvent& event);
    // A new note for the chain's part from the tick for the length.
    void SplitOffNote(CMidiTrack& track, const CMidiNote& model, std::int64_t tick, std::int64_t length);

    // Owns its instrument list, which refers back to it.
    std::unique_ptr<CMidi> m_pClipboard;
    std::map<TListedInstrument*, TListedInstrument*> m_instrumentMap;
    std::map<CMidiTrack*, CMidiTrack*> m_trackMap;
    int m_nFirstTrack = 0;
    int m_nClipboardStart = 0;
    int m_nClipboardLength = 0;
    // Ticks from the clipboard's start to the end of its longest note.
    int m_nClipboardExtent = 0;
    CEditTransaction* m_pStep = nullptr;
    CEditTransaction* m_pNotes = nullptr;
    std::unique_ptr<CEditTransaction> m_pLocal;
    std::vector<CMidiMeasure*> m_touched;
};

// The application's one service, which the application object makes and
// installs; null before that. The MIDI views' clipboard commands go to it.
CMidiEditService* GetAppMidiEditService();
void SetAppMidiEditService(CMidiEditService* service);

} // namespace jx
