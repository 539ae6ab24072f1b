#include "Core/CScoreDocumentCore.h"

#include "Core/CChunkTagTable.h"
#include "Tables/CMidiInstrumentList.h"

#include "base/Logging.h"

namespace jx {

CScoreDocumentCore::CScoreDocumentCore()
    : m_pMidiLink(std::make_unique<CNoScoreMidiLink>()), m_pMidiInstruments(std::make_unique<CMidiInstrumentList>(this))
{
}

CScoreDocumentCore::~CScoreDocumentCore() = default;

ScoreId CScoreDocumentCore::NextObjectId()
{
    // 2^32 - 1 objects in one document's life is far beyond any score; 0 must
    // never come back as an id.
    CHECK(m_nLastObjectId != UINT32_MAX) << "object ids exhausted";
    return ++m_nLastObjectId;
}

int CScoreDocumentCore::GetNumberedOption(UINT id) const
{
    const auto found = m_options.find(id);
    return found == m_options.end() ? 0 : found->second;
}

void CScoreDocumentCore::SetMidiLink(std::unique_ptr<IScoreMidiLink> link)
{
    m_pMidiLink = link ? std::move(link) : std::make_unique<CNoScoreMidiLink>();
}

std::unique_ptr<CMidiInstrumentList> CScoreDocumentCore::ReplaceMidiInstruments(std::unique_ptr<CMidiInstrumentList> list)
{
    std::unique_ptr<CMidiInstrumentList> old = std::move(m_pMidiInstruments);
    m_pMidiInstruments = list ? std::move(list) : std::make_unique<CMidiInstrumentList>(this);
    // The document's MIDI rendition stays the one the instruments play in.
    m_pMidiInstruments->SetMidi(old->GetMidi());
    return old;
}

const CChunkTagTable& CScoreDocumentCore::GetTagTable() const
{
    return m_pTagTable ? *m_pTagTable : CChunkTagTable::GetScoreTable();
}

} // namespace jx
