#include "Options/CPropertySet.h"

#include "CMacPreferences.h"
#include "IO/ScoreStream.h"
#include "Options/CPropertyItem.h"

namespace jx {

namespace {

// A throw-away item for the record of an id the set does not know, made from
// the record's type letter; null for a letter that starts no record.
std::unique_ptr<CPropertyItem> PropertySetSkipItem(UINT id, int letter)
{
    switch (letter) {
    // A binary record is its letter alone; skipping the letter keeps the
    // following records in step.
    case 'a': return std::make_unique<CPropertyItem_binary>(id, std::vector<BYTE>());
    case '2': return std::make_unique<CPropertyItem_dword>(id, 0);
    case 'b': return std::make_unique<CPropertyItem_bool>(id, false);
    case 'd': return std::make_unique<CPropertyItem_double>(id, 0.0);
    case 'f': return std::make_unique<CPropertyItem_font>(id, LOGFONT{});
    case 'i': return std::make_unique<CPropertyItem_int>(id, 0);
    case 'p': return std::make_unique<CPropertyItem_filepath>(id, CString());
    case 's': return std::make_unique<CPropertyItem_string>(id, CString());
    default: return nullptr;
    }
}

} // namespace

CPropertySet::CPropertySet(bool saveImmediately) : m_bSaveImmediately(saveImmediately) {}

CPropertySet::~CPropertySet() = default;

CPropertyItem* CPropertySet::Add(std::unique_ptr<CPropertyItem> item)
{
    const UINT id = item->GetID();
    auto [position, inserted] = m_items.try_emplace(id, std::move(item));
    return position->second.get();
}

CPropertyItem* CPropertySet::Find(UINT id, int type) const
{
    const auto found = m_items.find(id);
    if (found == m_items.end() || found->second->GetType() != type)
        return nullptr;
    return found->second.get();
}

void CPropertySet::SaveAll()
{
    if (!m_bSaveImmediately)
        return;
    const CMacPreferencesBatch batch;
    for (auto& [id, item] : m_items)
        item->Save();
}

void CPropertySet::ResetEditCopies()
{
    for (auto& [id, item] : m_items)
        item->ResetEdit();
}

void CPropertySet::LoadEditCopies(bool toEdit)
{
    for (auto& [id, item] : m_items)
        item->Load(toEdit);
}

void CPropertySet::ExchangeAll(bool toValue)
{
    for (auto& [id, item] : m_items)
        item->Exchange(toValue);
}

void CPropertySet::Write(CScoreStreamWriter& stream) const
{
    for (const auto& [id, item] : m_items) {
        stream.WriteU32(id);
        item->Write(stream);
    }
    stream.WriteU32(0);
}

void CPropertySet::Read(CScoreStreamReader& stream)
{
    for (;;) {
        const UINT id = stream.ReadU32();
        if (id == 0)
            return;
        const auto found = m_items.find(id);
        if (found != m_items.end()) {
            found->second->Read(stream);
            continue;
        }
        // A command record is the id alone: its next byte belongs to the next
        // id and is read as such.
        if (std::unique_ptr<CPropertyItem> skipped = PropertySetSkipItem(id, stream.PeekU8()))
            skipped->Read(stream);
    }
}

void CPropertySet::Changed(CPropertyItem* item)
{
    if (m_bSaveImmediately)
        item->Save();
}

} // namespace jx
