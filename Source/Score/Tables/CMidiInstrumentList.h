// The document's list of MIDI instruments: each a sound (the values a staff
// voice plays with) under an id of the document and a name of its own,
// linked to the staff voice that plays it. A staff keeps the values of its
// voices itself; the list is where an instrument is named and found. It
// also keeps the document's drum instrument and the instrument whose
// channel plays alone, and knows the MIDI rendition its events belong to.
#pragma once

#include "CString.h"
#include "Core/ScoreIds.h"
#include "Tables/TListedInstrument.h"

#include <memory>
#include <vector>

namespace jx {

class CMidiSyncObject;
class CScore;
class CScoreDocumentCore;
class CStaff;

class CMidiInstrumentList {
public:
    // A list without document gives no ids and makes no instruments.
    explicit CMidiInstrumentList(CScoreDocumentCore* document);
    CMidiInstrumentList(const CMidiInstrumentList&) = delete;
    CMidiInstrumentList& operator=(const CMidiInstrumentList&) = delete;

    CScoreDocumentCore* GetDocument() const { return m_pDocument; }
    // The document's score, or null.
    CScore* GetScore() const;
    // The MIDI rendition whose events use these instruments (the document's,
    // or the own one of a list without document); the MIDI side sets it.
    CMidiSyncObject* GetMidi() const { return m_pMidi; }
    void SetMidi(CMidiSyncObject* midi) { m_pMidi = midi; }

    // Appends the instrument and becomes its list; one without id takes the
    // document's next id. An instrument listed already stays as it is.
    TListedInstrument& Add(std::unique_ptr<TListedInstrument> instrument);
    // Deletes the instrument; nothing when it is not listed.
    void Remove(const TListedInstrument* instrument);
    bool Contains(const TListedInstrument* instrument) const;
    TListedInstrument* FindById(ScoreId id) const;
    // The first instrument on the channel (low 8 bits), as it stands.
    TListedInstrument* FindFirstOnChannel(int channel) const;
    // The instrument the staff's voice plays with, or null.
    TListedInstrument* FindByStaffVoice(const CStaff& staff, int voice) const;
    // The instrument stands for the staff's voice, which takes its sound.
    void LinkToStaff(TListedInstrument& instrument, CStaff& staff, int voice);
    // The voice's instrument, made on first request around the staff's own
    // record; null for a voice out of range or without document.
    TListedInstrument* GetStaffInstrument(CStaff& staff, int voice);

    // A new instrument with the document's next id, appended; null without
    // document.
    TListedInstrument* NewInstrument();
    // Made on first request: "Percussion", percussion flag, program 0 and
    // transposition 0. Null without document.
    TListedInstrument* GetDrumInstrument();
    TListedInstrument* GetDrumInstrumentIfAny() const { return m_pDrum; }
    TListedInstrument* GetSolo() const { return m_pSolo; }
    // Taken when null or listed here; otherwise nothing.
    void SetSolo(TListedInstrument* instrument);

    // Every instrument waits for a channel again (after the devices change).
    void MarkAllForAllocation();
    // The name set the score names programs with; 0 without a score.
    int GetProgramNameSet() const;
    // Staff instruments first, by part, staff and voice; then the others by
    // port and channel.
    void SortForAllocation();

    std::size_t GetCount() const { return m_instruments.size(); }
    const TListedInstrument& GetAt(std::size_t index) const { return *m_instruments[index]; }
    TListedInstrument& GetAt(std::size_t index) { return *m_instruments[index]; }

private:
    CScoreDocumentCore* m_pDocument;
    CMidiSyncObject* m_pMidi = nullptr;
    TListedInstrument* m_pSolo = nullptr;
    TListedInstrument* m_pDrum = nullptr;
    std::vector<std::unique_ptr<TListedInstrument>> m_instruments;
};

// The list order of channel allocation and of the console's strips.
bool InstrumentLess(const TListedInstrument& a, const TListedInstrument& b);

} // namespace jx
