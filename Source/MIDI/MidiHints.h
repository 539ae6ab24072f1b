// The update hints through which the MIDI model tells the document's views
// of structural changes: a code and, for parts and tracks, the object with
// its id.
#pragma once

#include "CMidiObject.h"
#include "CObject.h"

namespace jx {

enum MidiHintCode : int {
    midiHintTrackRemoving = 4,
    midiHintTrackRemoved = 5,
    midiHintTrackInserted = 6,
    midiHintPartRemoving = 7,
    midiHintPartRemoved = 8,
    midiHintPartInserted = 9,
    midiHintPlayCursor = 12,
    midiHintTrackInstruments = 19,
};

class CMidiHint : public CObject {
public:
    CMidiHint(int code, CMidiObject* object) : m_nCode(code), m_pObject(object), m_nId(object ? object->GetId() : -1)
    {
    }

    int GetCode() const { return m_nCode; }
    CMidiObject* GetObject() const { return m_pObject; }
    MidiId GetObjectId() const { return m_nId; }

private:
    int m_nCode;
    CMidiObject* m_pObject;
    MidiId m_nId;
};

class CMidiTrackRemoveHint : public CMidiHint {
    DECLARE_DYNAMIC(CMidiTrackRemoveHint)
public:
    using CMidiHint::CMidiHint;
};

class CMidiTrackInsertHint : public CMidiHint {
    DECLARE_DYNAMIC(CMidiTrackInsertHint)
public:
    using CMidiHint::CMidiHint;
};

class CMidiPartRemoveHint : public CMidiHint {
    DECLARE_DYNAMIC(CMidiPartRemoveHint)
public:
    using CMidiHint::CMidiHint;
};

class CMidiPartInsertHint : public CMidiHint {
    DECLARE_DYNAMIC(CMidiPartInsertHint)
public:
    using CMidiHint::CMidiHint;
};

} // namespace jx
