// What the score model needs of the document that holds a score: the counter
// that gives every new object its id, and the link to the MIDI rendition.
// The score document owns one and hands it to readers, transactions and
// system managers; there is no global id state.
#pragma once

#include "Core/IScoreMidiLink.h"
#include "Core/ScoreIds.h"

#include <memory>

namespace jx {

class CScoreDocumentCore {
public:
    CScoreDocumentCore();
    CScoreDocumentCore(const CScoreDocumentCore&) = delete;
    CScoreDocumentCore& operator=(const CScoreDocumentCore&) = delete;

    // Increments the counter and returns the new value.
    ScoreId NextObjectId();
    ScoreId GetLastObjectId() const { return m_nLastObjectId; }
    // For those that keep the counter itself (system managers, staves).
    ScoreId* GetIdCounter() { return &m_nLastObjectId; }

    IScoreMidiLink& GetMidiLink() { return *m_pMidiLink; }
    // Null goes back to the link that does nothing.
    void SetMidiLink(std::unique_ptr<IScoreMidiLink> link);

private:
    ScoreId m_nLastObjectId = kNoScoreId;
    std::unique_ptr<IScoreMidiLink> m_pMidiLink;
};

} // namespace jx
