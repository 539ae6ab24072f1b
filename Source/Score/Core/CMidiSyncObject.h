// The MIDI side's end of the score-MIDI link (see CScoreSyncObject). The MIDI
// model's objects derive from it; until that model exists it is all the
// score model knows of them.
#pragma once

namespace jx {

class CScoreSyncObject;

class CMidiSyncObject {
public:
    CMidiSyncObject() = default;
    CMidiSyncObject(const CMidiSyncObject&) = delete;
    CMidiSyncObject& operator=(const CMidiSyncObject&) = delete;
    virtual ~CMidiSyncObject();

    CScoreSyncObject* GetScorePartner() const { return m_pScorePartner; }
    // Clears the link on both sides; returns the former partner.
    CScoreSyncObject* DetachPartner();

private:
    friend class CScoreSyncObject;
    CScoreSyncObject* m_pScorePartner = nullptr;
};

} // namespace jx
