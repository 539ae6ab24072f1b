// The base of every object of the MIDI model: its id (-1 when it has none)
// and the marked, selected and saved-selection flags, on top of its end of
// the link with the score.
#pragma once

#include "Core/CMidiSyncObject.h"
#include "Core/CScoreSyncObject.h"

#include <cstdint>

namespace jx {

using MidiId = std::int32_t;
constexpr MidiId kNoMidiId = -1;

class CMidiObject : public CMidiSyncObject {
public:
    explicit CMidiObject(MidiId id = kNoMidiId) : m_nId(id) {}

    MidiId GetId() const { return m_nId; }
    void SetId(MidiId id) { m_nId = id; }

    // Makes the two partners, unlinking the former partners of both; null
    // unlinks.
    void SetScoreObject(CScoreSyncObject* object)
    {
        if (object)
            object->SetMidiPartner(this);
        else
            DetachPartner();
    }
    // Breaks the link with the score partner.
    virtual void Unlink() { DetachPartner(); }

    virtual bool IsMarked() const { return m_bMarked; }
    virtual void Mark() { m_bMarked = true; }
    virtual void Unmark() { m_bMarked = false; }
    virtual bool IsSelected() const { return m_bSelected; }
    virtual void Select() { m_bSelected = true; }
    virtual void Deselect() { m_bSelected = false; }
    virtual bool IsSavedSelection() const { return m_bSavedSelection; }
    virtual void SetSavedSelection(bool value) { m_bSavedSelection = value; }
    // The selection flag is copied into the saved-selection flag.
    virtual void SaveSelection() { m_bSavedSelection = m_bSelected; }

private:
    MidiId m_nId;
    bool m_bMarked = false;
    bool m_bSelected = false;
    bool m_bSavedSelection = false;
};

} // namespace jx
