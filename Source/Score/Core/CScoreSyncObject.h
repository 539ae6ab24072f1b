// The two ends of the link between a score object and its partner in the
// MIDI rendition. Each side holds one pointer to the other; linking or
// unlinking always changes both, and destroying either end unlinks it.
#pragma once

namespace jx {

class CMidiSyncObject;

class CScoreSyncObject {
public:
    CScoreSyncObject() = default;
    CScoreSyncObject(const CScoreSyncObject&) = delete;
    CScoreSyncObject& operator=(const CScoreSyncObject&) = delete;
    virtual ~CScoreSyncObject();

    // Clears the link on both sides; returns the former partner.
    virtual CMidiSyncObject* DetachPartner();

    CMidiSyncObject* GetMidiPartner() const { return m_pMidiPartner; }
    // Links both sides, unlinking the earlier partners of either.
    void SetMidiPartner(CMidiSyncObject* partner);

private:
    friend class CMidiSyncObject;
    CMidiSyncObject* m_pMidiPartner = nullptr;
};

} // namespace jx
