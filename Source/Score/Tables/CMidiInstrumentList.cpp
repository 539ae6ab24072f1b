#include "Tables/CMidiInstrumentList.h"

#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

CMidiInstrumentList::CMidiInstrumentList(CScoreDocumentCore* document) : m_pDocument(document) {}

TListedInstrument& CMidiInstrumentList::Add(std::unique_ptr<TListedInstrument> instrument)
{
    if (instrument->id == kNoScoreId && m_pDocument)
        instrument->id = m_pDocument->NextObjectId();
    m_instruments.push_back(std::move(instrument));
    return *m_instruments.back();
}

void CMidiInstrumentList::Remove(const TListedInstrument* instrument)
{
    const auto found = std::find_if(m_instruments.begin(), m_instruments.end(),
                                    [instrument](const auto& entry) { return entry.get() == instrument; });
    if (found != m_instruments.end())
        m_instruments.erase(found);
}

TListedInstrument* CMidiInstrumentList::FindByStaffVoice(const CStaff& staff, int voice) const
{
    for (const auto& entry : m_instruments)
        if (entry->staff == staff.GetObjectId() && entry->voice == voice)
            return entry.get();
    return nullptr;
}

void CMidiInstrumentList::LinkToStaff(TListedInstrument& instrument, CStaff& staff, int voice)
{
    if (voice < 0 || voice >= CStaff::kVoiceCount)
        return;
    instrument.staff = staff.GetObjectId();
    instrument.voice = voice;
    staff.VoiceInstrument(voice) = instrument.sound;
}

} // namespace jx
