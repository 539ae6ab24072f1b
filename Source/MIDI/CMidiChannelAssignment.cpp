// The output router's channel assignment: separate channels while there are
// enough, the one a part asks for where it is free, otherwise shared or
// grouped channels, percussion instruments on percussion channels only, and
// instruments the user pinned left alone.
#include "CMidi.h"
#include "CMidiOutputRouter.h"

#include "Skeleton/CStaff.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace jx {

namespace {

using ChannelKey = std::pair<int, int>;
using InstrumentMap = std::multimap<std::pair<int, int>, TListedInstrument*>;

bool IsUsed(const TListedInstrument& i) { return i.eventUses != 0; }
// The instrument's own flag, or its staff's: a staff under a percussion
// clef plays drums, whatever voice-table entry it has.
bool IsDrum(const TListedInstrument& i)
{
    const CStaff* staff = i.GetStaff();
    return i.IsPercussion() || (staff && staff->IsPercussion());
}
bool HasNotes(const TListedInstrument& i) { return i.noteUses != 0; }
bool IsFixed(const TListedInstrument& i) { return i.IsFixed(); }

// The channels of one kind on the enabled devices, in device and channel
// order, without those the fixed instruments hold.
class FreeChannels {
public:
    FreeChannels(std::vector<ChannelKey> free) : m_free(std::move(free)), m_taken(m_free.size(), false) {}

    // The current channel; (0, 0) once they ran out.
    ChannelKey Current() const { return m_next < m_free.size() ? m_free[m_next] : ChannelKey{0, 0}; }
    bool Advance()
    {
        ++m_next;
        SkipTaken();
        return m_next < m_free.size();
    }
    // The channel of the number on the port when it is free there, else the
    // first of the number still free; taken out of the run.
    std::optional<ChannelKey> Take(int channel, int port)
    {
        std::optional<std::size_t> found;
        for (std::size_t k = m_next; k < m_free.size(); ++k)
            if (!m_taken[k] && m_free[k].second == channel) {
                if (!found)
                    found = k;
                if (m_free[k].first == port) {
                    found = k;
                    break;
                }
            }
        if (!found)
            return std::nullopt;
        m_taken[*found] = true;
        SkipTaken();
        return m_free[*found];
    }

private:
    void SkipTaken()
    {
        while (m_next < m_free.size() && m_taken[m_next])
            ++m_next;
    }

    std::vector<ChannelKey> m_free;
    std::vector<bool> m_taken;
    std::size_t m_next = 0;
};

// What shares an asked channel: the voices of one staff; an instrument
// without a staff asks alone.
const void* AskerOf(const TListedInstrument& i)
{
    const CStaff* staff = i.GetStaff();
    return staff ? static_cast<const void*>(staff) : static_cast<const void*>(&i);
}

void Assign(TListedInstrument& instrument, ChannelKey channel)
{
    instrument.SetPort(channel.first);
    instrument.SetChannel(channel.second);
}

std::size_t DistinctKeys(const InstrumentMap& map)
{
    std::size_t count = 0;
    for (auto it = map.begin(); it != map.end(); it = map.upper_bound(it->first))
        ++count;
    return count;
}

class ChannelAssignment {
public:
    ChannelAssignment(const std::vector<CMidiPortInfo>& devices, std::uint32_t mask, CMidiInstrumentList& list)
        : m_devices(devices), m_mask(mask)
    {
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            m_instruments.push_back(&list.GetAt(i));
    }

    bool Run()
    {
        const bool melodic = AssignKind(false);
        const bool percussion = AssignKind(true);
        return melodic && percussion;
    }

private:
    bool Enabled(std::size_t device) const { return device < 32 && ((m_mask >> device) & 1) != 0; }

    int FirstEnabled() const
    {
        for (std::size_t d = 0; d < m_devices.size(); ++d)
            if (Enabled(d))
                return static_cast<int>(d);
        return -1;
    }

    std::vector<ChannelKey> ChannelsOfKind(bool percussion) const
    {
        std::vector<ChannelKey> channels;
        for (std::size_t d = 0; d < m_devices.size(); ++d) {
            if (!Enabled(d))
                continue;
            for (int c = 0; c < 16; ++c)
                if (m_devices[d].IsPercussionChannel(c) == percussion)
                    channels.emplace_back(static_cast<int>(d), c);
        }
        return channels;
    }

    // Puts every fixed instrument of the kind on an enabled device and a
    // real channel; returns the channels they hold.
    std::set<ChannelKey> PlaceFixed(bool percussion)
    {
        std::set<ChannelKey> taken;
        for (TListedInstrument* i : m_instruments) {
            if (!IsUsed(*i) || !IsFixed(*i) || IsDrum(*i) != percussion)
                continue;
            int device = i->GetPort();
            if (device < 0 || !Enabled(static_cast<std::size_t>(device)) ||
                static_cast<std::size_t>(device) >= m_devices.size())
                device = FirstEnabled();
            int channel = i->GetChannel();
            if (channel > 15) {
                channel = percussion ? 9 : 0;
                if (device >= 0)
                    for (int c = 0; c < 16; ++c)
                        if (m_devices[static_cast<std::size_t>(device)].IsPercussionChannel(c) == percussion) {
                            channel = c;
                            break;
                        }
            }
            i->SetPort(device);
            i->SetChannel(channel);
            taken.emplace(device, channel);
        }
        return taken;
    }

    bool AssignKind(bool percussion)
    {
        const std::vector<ChannelKey> all = ChannelsOfKind(percussion);
        const std::set<ChannelKey> taken = PlaceFixed(percussion);
        std::vector<ChannelKey> free;
        for (const ChannelKey& channel : all)
            if (!taken.count(channel))
                free.push_back(channel);
        std::vector<TListedInstrument*> own;
        std::size_t used = 0, withNotes = 0;
        for (TListedInstrument* i : m_instruments) {
            if (IsDrum(*i) != percussion)
                continue;
            used += IsUsed(*i) ? 1 : 0;
            withNotes += HasNotes(*i) ? 1 : 0;
            if (!IsFixed(*i))
                own.push_back(i);
        }
        FreeChannels channels(std::move(free));
        const std::size_t count = all.size();
        if (count >= used)
            return Separate(own, channels);
        if (count < withNotes + (withNotes < used ? 1 : 0))
            return percussion ? OneForAll(own) : Grouped(own, channels, count > taken.size() ? count - taken.size() : 0);
        return Shared(own, channels);
    }

    // A channel for every used instrument, in list order; one whose part
    // asks for a channel (its file named it) gets that one while it is free,
    // on its own port where it can (a score file keeps the port the user
    // picked with the channel).
    // The voices of one staff that ask for one channel share it; a staff
    // asking for a channel that another took first goes on to the next free
    // one, so that each part sounds on a channel of its own.
    static bool Separate(const std::vector<TListedInstrument*>& own, FreeChannels& channels)
    {
        std::map<std::pair<const void*, int>, ChannelKey> granted;
        std::set<const TListedInstrument*> placed;
        for (TListedInstrument* i : own) {
            const int asked = i->GetAskedChannel();
            if (!IsUsed(*i) || asked < 0)
                continue;
            const std::pair<const void*, int> key{AskerOf(*i), asked};
            auto found = granted.find(key);
            if (found == granted.end())
                if (const std::optional<ChannelKey> channel = channels.Take(asked, i->GetPort()))
                    found = granted.emplace(key, *channel).first;
            if (found != granted.end()) {
                Assign(*i, found->second);
                placed.insert(i);
            }
        }
        for (TListedInstrument* i : own) {
            if (!IsUsed(*i) || placed.count(i))
                continue;
            Assign(*i, channels.Current());
            channels.Advance();
        }
        return true;
    }

    static bool Shared(const std::vector<TListedInstrument*>& own, FreeChannels& channels)
    {
        for (TListedInstrument* i : own) {
            if (HasNotes(*i)) {
                Assign(*i, channels.Current());
                channels.Advance();
            }
        }
        for (TListedInstrument* i : own)
            if (IsUsed(*i) && !HasNotes(*i))
                Assign(*i, channels.Current());
        return true;
    }

    bool OneForAll(const std::vector<TListedInstrument*>& own) const
    {
        ChannelKey channel{-1, -1};
        for (TListedInstrument* i : m_instruments)
            if (IsUsed(*i) && IsFixed(*i) && IsDrum(*i)) {
                channel = {i->GetPort(), i->GetChannel()};
                break;
            }
        if (channel.first < 0) {
            const std::vector<ChannelKey> percussion = ChannelsOfKind(true);
            if (percussion.empty())
                return false;
            channel = percussion.front();
        }
        for (TListedInstrument* i : own)
            if (IsUsed(*i))
                Assign(*i, channel);
        return true;
    }

    // Instruments that are alike share a channel: the first of five ways of
    // telling them apart that needs no more channels than there are.
    static bool Grouped(const std::vector<TListedInstrument*>& own, FreeChannels& channels, std::size_t freeCount)
    {
        InstrumentMap byStaffProgram, byStaff, byProgramTransposition, byProgram;
        for (TListedInstrument* i : own) {
            if (!HasNotes(*i))
                continue;
            const CStaff* staff = i->GetStaff();
            const int s = staff ? staff->GetNumber() : -1;
            const int g = i->GetProgram();
            const int k = s >= 0 ? s : -g;
            byStaffProgram.emplace(std::pair{k, g}, i);
            byStaff.emplace(std::pair{k, 0}, i);
            byProgramTransposition.emplace(std::pair{g, i->GetTransposition()}, i);
            byProgram.emplace(std::pair{g, 0}, i);
        }
        const std::size_t programs = std::max<std::size_t>(DistinctKeys(byProgram), 1);
        const int perProgram = std::max(static_cast<int>(freeCount / programs), 1);
        InstrumentMap byStaffGroup;
        for (const auto& [key, instrument] : byStaffProgram)
            byStaffGroup.emplace(std::pair{key.first % perProgram, key.second}, instrument);
        const InstrumentMap* chosen = &byStaffProgram;
        for (const InstrumentMap* map : {&byStaffProgram, &byStaffGroup, &byStaff, &byProgramTransposition, &byProgram})
            if (DistinctKeys(*map) <= freeCount) {
                chosen = map;
                break;
            }
        for (auto it = chosen->begin(); it != chosen->end(); ++it) {
            Assign(*it->second, channels.Current());
            const auto next = std::next(it);
            if (next != chosen->end() && next->first != it->first && !channels.Advance())
                return false;
        }
        channels.Advance();
        for (TListedInstrument* i : own)
            if (IsUsed(*i) && !HasNotes(*i))
                Assign(*i, channels.Current());
        return true;
    }

    const std::vector<CMidiPortInfo>& m_devices;
    std::uint32_t m_mask;
    std::vector<TListedInstrument*> m_instruments;
};

} // namespace

bool CMidiOutputRouter::AssignChannels(CMidi& midi)
{
    CMidiInstrumentList* list = midi.GetInstrumentList();
    if (!list)
        return true;
    return ChannelAssignment(m_devices, GetPlayingMask(), *list).Run();
}

} // namespace jx
