/*
 * Owns the instruments of a document and finds them by linear search over id, channel or staff
 * voice. New entries enter through Add, which sets their list and, where needed, their id; the
 * staff and drum getters reach it through NewInstrument on first request. The solo and drum
 * pointers refer to owned entries, so Remove clears them before erasing. Sorting moves only the
 * unique_ptrs: pointers to instruments stay valid, indexes do not.
 */
#include "Tables/CMidiInstrumentList.h"

#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <tuple>

namespace jx {

namespace {

constexpr UINT kIdsPercussionInstrument = 63037;

} // namespace

CMidiInstrumentList::CMidiInstrumentList(CScoreDocumentCore* document) : m_pDocument(document) {}

CScore* CMidiInstrumentList::GetScore() const
{
    return m_pDocument ? dynamic_cast<CScore*>(m_pDocument->GetScorePathModel()) : nullptr;
}

TListedInstrument& CMidiInstrumentList::Add(std::unique_ptr<TListedInstrument> instrument)
{
    // The argument must not be null. If it points to a listed entry, it has to let go of it, or
    // its destructor would delete the object the list still holds.
    if (Contains(instrument.get()))
        return *instrument.release();   // the list owns it already
    instrument->list = this;
    if (instrument->id == kNoScoreId && m_pDocument)
        instrument->id = m_pDocument->NextObjectId();
    m_instruments.push_back(std::move(instrument));
    return *m_instruments.back();
}

void CMidiInstrumentList::Remove(const TListedInstrument* instrument)
{
    const auto found = std::find_if(m_instruments.begin(), m_instruments.end(),
                                    [instrument](const auto& entry) { return entry.get() == instrument; });
    if (found == m_instruments.end())
        return;
    if (m_pSolo == instrument)
        m_pSolo = nullptr;
    if (m_pDrum == instrument)
        m_pDrum = nullptr;
    m_instruments.erase(found);
}

bool CMidiInstrumentList::Contains(const TListedInstrument* instrument) const
{
    return std::any_of(m_instruments.begin(), m_instruments.end(),
                       [instrument](const auto& entry) { return entry.get() == instrument; });
}

TListedInstrument* CMidiInstrumentList::FindById(ScoreId id) const
{
    for (const auto& entry : m_instruments)
        if (entry->id == id)
            return entry.get();
    return nullptr;
}

TListedInstrument* CMidiInstrumentList::FindFirstOnChannel(int channel) const
{
    // Only the low 8 bits of the argument count: 259 looks for channel 3, and -1 for 255.
    for (const auto& entry : m_instruments)
        if (entry->GetChannel() == (channel & 0xFF))
            return entry.get();
    return nullptr;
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
    // The sound goes from the instrument to the staff here, the reverse of GetStaffInstrument,
    // where the staff's record fills the new entry.
    staff.VoiceInstrument(voice) = instrument.sound;
}

TListedInstrument* CMidiInstrumentList::GetStaffInstrument(CStaff& staff, int voice)
{
    if (voice < 0 || voice >= CStaff::kVoiceCount)
        return nullptr;
    if (TListedInstrument* found = FindByStaffVoice(staff, voice))
        return found;
    TListedInstrument* made = NewInstrument();
    if (!made)
        return nullptr;
    // The staff's record stays what it is: the new entry sounds with it.
    made->sound = staff.VoiceInstrument(voice);
    // This link lets FindByStaffVoice return the same entry on the next request instead of a
    // second one being made.
    made->staff = staff.GetObjectId();
    made->voice = voice;
    return made;
}

TListedInstrument* CMidiInstrumentList::NewInstrument()
{
    if (!m_pDocument)
        return nullptr;
    return &Add(std::make_unique<TListedInstrument>());
}

TListedInstrument* CMidiInstrumentList::GetDrumInstrument()
{
    if (m_pDrum)
        return m_pDrum;
    m_pDrum = NewInstrument();
    if (m_pDrum) {
        m_pDrum->name.LoadString(kIdsPercussionInstrument);
        m_pDrum->percussion = true;
        // The CMidiInstrument defaults, 255 and 100, mean "as the staff". This entry is linked to
        // no staff here, so it gets values of its own.
        m_pDrum->sound.m_nProgram = 0;
        m_pDrum->sound.m_nTransposition = 0;
    }
    return m_pDrum;
}

void CMidiInstrumentList::SetSolo(TListedInstrument* instrument)
{
    // Pointers not in the list are ignored, so the solo pointer refers to an owned entry or is
    // null.
    if (!instrument || Contains(instrument))
        m_pSolo = instrument;
}

void CMidiInstrumentList::MarkAllForAllocation()
{
    for (const auto& entry : m_instruments)
        entry->allocationPending = true;
}

int CMidiInstrumentList::GetProgramNameSet() const
{
    CScore* score = GetScore();
    return score ? score->GetVoiceTable().GetInstrumentNameSet() : 0;
}

void CMidiInstrumentList::SortForAllocation()
{
    // The sort is stable, so entries that compare equal, such as two without a staff on the same
    // port and channel, keep their order.
    std::stable_sort(m_instruments.begin(), m_instruments.end(),
                     [](const auto& a, const auto& b) { return InstrumentLess(*a, *b); });
}

bool InstrumentLess(const TListedInstrument& a, const TListedInstrument& b)
{
    const CStaff* staffA = a.GetStaff();
    const CStaff* staffB = b.GetStaff();
    if (staffA && staffB) {
        const auto place = [](const CStaff& staff, const TListedInstrument& instrument) {
            const CPart* part = staff.GetPart();
            const CScore* score = part ? part->GetScore() : nullptr;
            // Part index decides first, then staff index, then voice: (0, 1, 0) comes before (1,
            // 0, 0). A staff without a part or score gets -1 and sorts ahead of part 0.
            return std::tuple(score ? score->IndexOfPart(part) : -1, staff.GetIndex(), instrument.voice);
        };
        return place(*staffA, a) < place(*staffB, b);
    }
    // With just one staff found, the instrument that has it comes first.
    if (staffA || staffB)
        return staffA != nullptr;
    return std::pair(a.GetPort(), a.GetChannel()) < std::pair(b.GetPort(), b.GetChannel());
}

} // namespace jx
