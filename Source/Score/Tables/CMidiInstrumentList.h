// The document's list of MIDI instruments: each a sound (the values a staff
// voice plays with) under an id of the document and a name of its own,
// linked to the staff voice that plays it. A staff keeps the values of its
// voices itself; the list is where an instrument is named and found.
#pragma once

#include "CString.h"
#include "Core/ScoreIds.h"
#include "Tables/CMidiInstrument.h"

#include <memory>
#include <vector>

namespace jx {

class CScoreDocumentCore;
class CStaff;

// One instrument of the list.
struct TListedInstrument {
    ScoreId id = kNoScoreId;   // none until the list takes it
    CString name;
    CMidiInstrument sound;
    // The staff voice it stands for; the staff by id, as staves come and go.
    ScoreId staff = kNoScoreId;
    int voice = -1;
};

class CMidiInstrumentList {
public:
    // A list without document gives no ids.
    explicit CMidiInstrumentList(CScoreDocumentCore* document);
    CMidiInstrumentList(const CMidiInstrumentList&) = delete;
    CMidiInstrumentList& operator=(const CMidiInstrumentList&) = delete;

    // Appends the instrument; one without id takes the document's next id.
    TListedInstrument& Add(std::unique_ptr<TListedInstrument> instrument);
    // Deletes the instrument; nothing when it is not listed.
    void Remove(const TListedInstrument* instrument);
    // The instrument the staff's voice plays with, or null.
    TListedInstrument* FindByStaffVoice(const CStaff& staff, int voice) const;
    // The instrument stands for the staff's voice, which takes its sound.
    void LinkToStaff(TListedInstrument& instrument, CStaff& staff, int voice);

    std::size_t GetCount() const { return m_instruments.size(); }
    const TListedInstrument& GetAt(std::size_t index) const { return *m_instruments[index]; }

private:
    CScoreDocumentCore* m_pDocument;
    std::vector<std::unique_ptr<TListedInstrument>> m_instruments;
};

} // namespace jx
