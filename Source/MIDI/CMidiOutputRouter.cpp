/*
 * Decides which output device and channel each instrument plays on and keeps the state of every
 * channel. Instruments are registered with a use count, and a second map lists the users of each
 * channel, so a channel is freed when its last user is released. A channel setter writes the
 * shared state first and then lets every user of that channel read it again. Two masks steer the
 * placement: the enabled devices, and those of them the driver reports as failed. Port and channel
 * of a registered instrument must change through the router, because the user map is keyed by
 * them.
 */
#include "CMidiOutputRouter.h"

#include "CMidi.h"
#include "CMidiInstrumentRef.h"
#include "DriverCalls.h"
#include "IMidiConsoleNotifier.h"
#include "MidiDeviceMask.h"

#include "Options/IPropertiesOwner.h"
#include "Tables/CMidiInstrumentList.h"
#include "base/Logging.h"

#include <memory>

namespace jx {

namespace {

// Returned by reference so that creating, replacing and deleting all act on the same pointer.
std::unique_ptr<CMidiOutputRouter>& ProcessRouter()
{
    static std::unique_ptr<CMidiOutputRouter> router;
    return router;
}

// 0x9C command: move the buffered records of one slot-channel to another.
std::uint32_t ReaddressCommand(int fromDevice, int fromChannel, int toDevice, int toChannel)
{
    return MakeCommand12(0x9C, MakeSlotChannel(static_cast<std::uint32_t>(fromDevice), static_cast<std::uint32_t>(fromChannel)),
                         MakeSlotChannel(static_cast<std::uint32_t>(toDevice), static_cast<std::uint32_t>(toChannel)));
}

// Kept outside the router, so a handler can be set before the router exists and survives its
// replacement or deletion.
CMidiOutputRouter::FailureHandler& ProcessFailureHandler()
{
    static CMidiOutputRouter::FailureHandler handler;
    return handler;
}

// "A", "B" and "C" as “A”, “B” and “C”.
CString QuotedNames(const std::vector<CString>& names)
{
    CString text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Three names give commas up to the last gap and " and " there, with no comma before it; a
        // single name gets no separator.
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += "\u201c" + names[i] + "\u201d";
    }
    return text;
}

} // namespace

CMidiOutputRouter& CMidiOutputRouter::Get()
{
    std::unique_ptr<CMidiOutputRouter>& router = ProcessRouter();
    if (!router) {
        std::uint32_t mask = GetEnabledDeviceMask();
        // With no saved device enabled, the default device's slot is used alone, so the router
        // does not start with an empty mask.
        if (mask == 0)
            mask = SlotBit(CMidiPortInfo::kDefaultDevice);
        router = std::make_unique<CMidiOutputRouter>(EnumerateMidiOutDevices(), mask);
    }
    return *router;
}

void CMidiOutputRouter::Delete() { ProcessRouter().reset(); }

// Lets a caller ask without making the router, which Get would do.
bool CMidiOutputRouter::Exists() { return ProcessRouter() != nullptr; }

// The new router has already made itself the current one in its constructor. The old one is
// destroyed only now, and its destructor leaves that setting alone.
void CMidiOutputRouter::Replace(std::unique_ptr<CMidiOutputRouter> router)
{
    ProcessRouter().reset();
    ProcessRouter() = std::move(router);
}

// Makes itself the current router before it opens the slots and starts the echo on the same mask.
CMidiOutputRouter::CMidiOutputRouter(std::vector<CMidiPortInfo> devices, std::uint32_t enabledMask)
    : m_devices(std::move(devices)), m_nEnabledMask(enabledMask)
{
    SetMidiOutputRouter(this);
    EnableSound(m_nEnabledMask);
    StartEcho16(0, m_nEnabledMask);
}

CMidiOutputRouter::~CMidiOutputRouter()
{
    // Another router may have taken over since; only the current one may clear the pointer.
    if (&GetMidiOutputRouter() == this)
        SetMidiOutputRouter(nullptr);
}

std::uint32_t CMidiOutputRouter::GetFailedMask() const { return m_nEnabledMask & GetFailedOutputSlots(); }

// With enabled 0110 and failed 0010 this gives 0100. If both enabled devices failed, the remainder
// is 0 and the full 0110 is returned instead.
std::uint32_t CMidiOutputRouter::GetPlayingMask() const
{
    const std::uint32_t playing = m_nEnabledMask & ~GetFailedMask();
    return playing != 0 ? playing : m_nEnabledMask;
}

// The enabled mask itself stays unchanged, so the closed devices still count as enabled.
void CMidiOutputRouter::CloseDevices(std::uint32_t mask) { EnableSound(m_nEnabledMask & ~mask); }

void CMidiOutputRouter::SetFailureHandler(FailureHandler handler) { ProcessFailureHandler() = std::move(handler); }

CString CMidiOutputRouter::FailureMessage(std::uint32_t failed, std::uint32_t playing) const
{
    std::vector<CString> failedNames, playingNames;
    // The masks have 32 bits, so devices beyond the first 32 cannot be named. A device set in both
    // masks is listed as failed only.
    for (std::size_t i = 0; i < m_devices.size() && i < 32; ++i) {
        if ((failed >> i) & 1)
            failedNames.push_back(m_devices[i].GetName().c_str());
        else if ((playing >> i) & 1)
            playingNames.push_back(m_devices[i].GetName().c_str());
    }
    const bool one = failedNames.size() == 1;
    const CString what = CString(one ? "To hear it, choose another audio driver for it"
                                     : "To hear them, choose another audio driver for them") +
                         ", or another device, in Playback > Playback Setup.";
    // No playing name means no device is left to take over the tracks, so the text speaks of
    // silence instead of a substitute.
    if (playingNames.empty())
        return CString(one ? "The sound device " : "The sound devices ") + QuotedNames(failedNames) +
               " could not be opened, so playback is silent.\n\n" + what;
    return CString(one ? "The sound device " : "The sound devices ") + QuotedNames(failedNames) +
           " could not be opened. " + (one ? "Its" : "Their") + " tracks play on " +
           QuotedNames(playingNames) + " instead.\n\n" + what;
}

// A failure is new when its bit was not set at the last report: reported 01 and failed 11 leaves
// 10. The message then names all failed devices, not just the new one.
void CMidiOutputRouter::ReportFailedDevices()
{
    const std::uint32_t failed = GetFailedMask();
    const std::uint32_t unreported = failed & ~m_nReportedFailures;
    // A device that opened again may fail again later and is told of again.
    m_nReportedFailures = failed;
    if (unreported == 0)
        return;
    // Not GetPlayingMask, which falls back to all enabled devices when none opened; here the mask
    // must be 0 in that case to get the message about silence.
    const std::uint32_t playing = m_nEnabledMask & ~failed;
    const CString message = FailureMessage(failed, playing);
    if (const FailureHandler& handler = ProcessFailureHandler())
        handler(message);
    else
        LOG(WARNING) << static_cast<const char*>(message);
}

// Tests the playing mask, so an enabled device that failed to open answers false while another one
// plays. The range check comes first because a shift by a negative count or by 32 is undefined.
bool CMidiOutputRouter::IsEnabled(int device) const
{
    return device >= 0 && device < 32 && ((GetPlayingMask() >> device) & 1) != 0;
}

// Goes by the enabled mask alone, so the result may be a device that failed to open; -1 when the
// mask is empty.
int CMidiOutputRouter::GetFirstEnabledDevice() const
{
    for (int bit = 0; bit < 32; ++bit) {
        if ((m_nEnabledMask >> bit) & 1)
            return bit;
    }
    return -1;
}

bool CMidiOutputRouter::IsPercussionChannel(int port, int channel) const
{
    return port >= 0 && static_cast<std::size_t>(port) < m_devices.size() &&
           m_devices[static_cast<std::size_t>(port)].IsPercussionChannel(channel);
}

// Null stands for a port or channel out of range and also for a channel nobody uses.
const MidiChannelState* CMidiOutputRouter::GetChannelState(int port, int channel) const
{
    if (port < 0 || static_cast<std::size_t>(port) >= m_devices.size() || channel < 0 || channel > 15)
        return nullptr;
    const CMidiChannelState& state = m_devices[static_cast<std::size_t>(port)].Channel(channel);
    return state.IsFree() ? nullptr : &state;
}

// Unlike GetChannelState this also returns the state of a free channel, and it can be written to.
CMidiChannelState* CMidiOutputRouter::StateOf(const TListedInstrument& instrument)
{
    const int port = instrument.GetPort(), channel = instrument.GetChannel();
    if (port < 0 || static_cast<std::size_t>(port) >= m_devices.size() || channel < 0 || channel > 15)
        return nullptr;
    return &m_devices[static_cast<std::size_t>(port)].Channel(channel);
}

// Instruments that share a channel must show the same values, so a change made through one of them
// is passed to all. The lookup uses the instrument's current port and channel.
void CMidiOutputRouter::RereadChannel(const TListedInstrument& instrument)
{
    const auto users = m_channelUsers.equal_range({instrument.GetPort(), instrument.GetChannel()});
    for (auto it = users.first; it != users.second; ++it)
        CMidiInstrumentRef(*it->second).ReadRouterState();
}

// An instrument not yet registered has no channel state of its own to write, so its document's
// channels are assigned instead. The console is told in both cases, while the other setters do
// nothing for an unregistered instrument.
void CMidiOutputRouter::SetChannelProgram(int program, TListedInstrument& instrument)
{
    if (!IsRegistered(instrument)) {
        if (CMidi* midi = CMidiInstrumentRef(instrument).GetMidi())
            AssignChannels(*midi);
    } else if (CMidiChannelState* state = StateOf(instrument)) {
        // The state holds the program in one byte, so only the low eight bits of the argument are
        // kept.
        state->program = static_cast<std::uint8_t>(program);
        RereadChannel(instrument);
    }
    NotifyMidiConsole(kConsoleProgram);
}

// Ignored for an unregistered instrument: its port and channel may be in use by others, whose
// state must not change.
void CMidiOutputRouter::SetChannelPan(int pan, TListedInstrument& instrument)
{
    CMidiChannelState* state = IsRegistered(instrument) ? StateOf(instrument) : nullptr;
    if (!state)
        return;
    state->pan = pan;
    RereadChannel(instrument);
    NotifyMidiConsole(kConsolePan);
}

void CMidiOutputRouter::SetChannelVolume(int volume, TListedInstrument& instrument)
{
    CMidiChannelState* state = IsRegistered(instrument) ? StateOf(instrument) : nullptr;
    if (!state)
        return;
    state->volume = volume;
    RereadChannel(instrument);
    NotifyMidiConsole(kConsoleVolume);
}

void CMidiOutputRouter::SetChannelTransposition(int semitones, TListedInstrument& instrument)
{
    CMidiChannelState* state = IsRegistered(instrument) ? StateOf(instrument) : nullptr;
    if (!state)
        return;
    state->transposition = semitones;
    RereadChannel(instrument);
    NotifyMidiConsole(kConsoleTransposition);
}

// For an unregistered instrument only its own fields change. A registered one also has its
// buffered records moved, its notes ended and its entry in the user map moved to the new key.
bool CMidiOutputRouter::AssignInstrument(TListedInstrument* instrument, int device, int channel)
{
    if (!instrument || device < 0 || static_cast<std::size_t>(device) >= m_devices.size() || channel < 0 ||
        channel > 15)
        return false;
    const bool registered = IsRegistered(*instrument);
    const int oldDevice = instrument->GetPort(), oldChannel = instrument->GetChannel();
    if (registered && (oldDevice != device || oldChannel != channel)) {
        // The move and the notes-off come while the instrument still holds its old port and
        // channel.
        MidiMessage(ReaddressCommand(oldDevice, oldChannel, device, channel), 0);
        CMidiInstrumentRef(*instrument).SendAllNotesOff();
        const auto users = m_channelUsers.equal_range({oldDevice, oldChannel});
        for (auto it = users.first; it != users.second; ++it) {
            // Other instruments may share the old channel, so only this one's entry goes. The loop
            // ends at once because erasing invalidates the iterator.
            if (it->second == instrument) {
                m_channelUsers.erase(it);
                break;
            }
        }
        m_channelUsers.emplace(ChannelKey{device, channel}, instrument);
    }
    instrument->SetPercussion(m_devices[static_cast<std::size_t>(device)].IsPercussionChannel(channel));
    instrument->SetPort(device);
    instrument->SetChannel(channel);
    // Sent last, when the new port, channel and percussion flag are stored.
    if (registered)
        CMidiInstrumentRef(*instrument).SendSetup();
    return true;
}

bool CMidiOutputRouter::SetDevices(const std::vector<CMidiPortInfo>& devices, std::uint32_t enabledMask)
{
    // An unchanged list is kept, and with it the channel states of the registered instruments. A
    // different count, name or device number replaces the whole list.
    if (devices.size() != m_devices.size())
        m_devices = devices;
    else
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (devices[i].GetName() != m_devices[i].GetName() ||
                devices[i].GetDeviceNumber() != m_devices[i].GetDeviceNumber()) {
                m_devices = devices;
                break;
            }
    if (!StopEcho16())
        return false;
    // Layouts can change without the devices changing, so they are copied even when the list was
    // kept.
    for (std::size_t i = 0; i < devices.size() && i < m_devices.size(); ++i)
        m_devices[i].Layouts() = devices[i].Layouts();
    // Compared before the new mask is stored; the result decides below whether the console is
    // rebuilt or only notified.
    const bool maskChanged = m_nEnabledMask != enabledMask;
    m_nEnabledMask = enabledMask;
    // Forgotten so that a device which still fails after this change is reported again.
    m_nReportedFailures = 0;
    // Devices that failed are tried again: the user may have changed what
    // stood in their way.
    EnableSound(enabledMask & ~GetFailedOutputSlots());
    // The call before left the failed slots out; this one adds them, so they go from off to on.
    EnableSound(enabledMask);
    if (!StartEcho16(0, enabledMask))
        return false;
    ReportFailedDevices();
    // Rows built for the old devices would offer ports that are gone.
    if (IMidiConsole* console = GetMidiConsole(); maskChanged && console != nullptr)
        console->ReopenConsole();
    else
        NotifyMidiConsole(kConsoleProgram);
    return true;
}

// A null instrument marks the channel as free. Otherwise the channel takes the instrument's
// values, also when others already use it. The use count starts at 1 and a user entry is added, so
// callers check first that the instrument is not registered.
bool CMidiOutputRouter::RegisterInstrument(int device, int channel, TListedInstrument* instrument)
{
    if (device < 0 || static_cast<std::size_t>(device) >= m_devices.size() || channel < 0 || channel > 15)
        return false;
    CMidiChannelState& state = m_devices[static_cast<std::size_t>(device)].Channel(channel);
    if (!instrument) {
        state.program = CMidiChannelState::kFree;
        return true;
    }
    instrument->SetPort(device);
    instrument->SetChannel(channel);
    state.program = static_cast<std::uint8_t>(instrument->GetCurrentProgram());
    state.transposition = instrument->GetTransposition();
    state.pan = instrument->GetPan();
    state.volume = instrument->GetVolume();
    CMidiInstrumentRef(*instrument).SendSetup();
    m_registered[instrument] = 1;
    m_channelUsers.emplace(ChannelKey{device, channel}, instrument);
    return true;
}

// A registered instrument just gains one use. A fixed one keeps its own channel. Any other takes
// the first free channel of its kind on a playing device: with device 0 failed and channels 0 and
// 1 of device 1 taken, a melodic one gets channel 2 there, if that is not a percussion channel.
bool CMidiOutputRouter::AcquireInstrument(TListedInstrument& instrument)
{
    if (auto found = m_registered.find(&instrument); found != m_registered.end()) {
        ++found->second;
        return true;
    }
    if (instrument.IsFixed())
        return RegisterInstrument(instrument.GetPort(), instrument.GetChannel(), &instrument);
    const bool percussion = instrument.IsPercussion();
    for (std::size_t d = 0; d < m_devices.size(); ++d) {
        if (!IsEnabled(static_cast<int>(d)))
            continue;
        for (int c = 0; c < 16; ++c) {
            if (m_devices[d].Channel(c).IsFree() && m_devices[d].IsPercussionChannel(c) == percussion)
                return RegisterInstrument(static_cast<int>(d), c, &instrument);
        }
    }
    // With no suitable channel free, the first channel of the first device is shared; this fails
    // only when there are no devices.
    return RegisterInstrument(0, 0, &instrument);
}

// Unlike AcquireInstrument this does not raise the count of instruments already registered, so
// repeated calls add no further uses to release.
bool CMidiOutputRouter::RegisterInstruments(CMidi& midi)
{
    CMidiInstrumentList* list = midi.GetInstrumentList();
    // An instrument left on a device that does not play (it failed to open,
    // or is no longer enabled) would be silent: the document's instruments
    // are placed again, on the devices that play.
    const std::uint32_t playing = GetPlayingMask();
    bool stranded = false;
    for (std::size_t i = 0; list && i < list->GetCount() && !stranded; ++i) {
        const TListedInstrument& instrument = list->GetAt(i);
        const int port = instrument.GetPort();
        // Unused instruments cannot be heard and registered ones are already placed, so neither
        // triggers a new allocation.
        stranded = instrument.eventUses != 0 && !IsRegistered(instrument) &&
                   (port < 0 || port >= 32 || ((playing >> port) & 1) == 0);
    }
    // One stranded instrument marks the whole list, not just itself.
    for (std::size_t i = 0; stranded && i < list->GetCount(); ++i)
        list->GetAt(i).allocationPending = true;
    bool result = midi.AllocateChannels();
    for (std::size_t i = 0; list && i < list->GetCount(); ++i) {
        TListedInstrument& instrument = list->GetAt(i);
        // The call stands before the && so that one failure does not keep the remaining
        // instruments from being registered.
        if (instrument.eventUses != 0 && !IsRegistered(instrument))
            result = RegisterInstrument(instrument.GetPort(), instrument.GetChannel(), &instrument) && result;
    }
    return result;
}

// Each acquisition needs its own release: with a count of 2 the first call only lowers it to 1. An
// unregistered instrument is ignored.
void CMidiOutputRouter::ReleaseInstrument(TListedInstrument& instrument)
{
    const auto found = m_registered.find(&instrument);
    if (found == m_registered.end() || --found->second > 0)
        return;
    m_registered.erase(found);
    const ChannelKey key{instrument.GetPort(), instrument.GetChannel()};
    const auto users = m_channelUsers.equal_range(key);
    for (auto it = users.first; it != users.second; ++it) {
        if (it->second == &instrument) {
            m_channelUsers.erase(it);
            break;
        }
    }
    // The channel stays in use while another instrument shares it.
    if (m_channelUsers.count(key) == 0)
        RegisterInstrument(key.first, key.second, nullptr);
}

void CMidiOutputRouter::ReleaseInstruments(CMidi& midi)
{
    CMidiInstrumentList* list = midi.GetInstrumentList();
    for (std::size_t i = 0; list && i < list->GetCount(); ++i)
        ReleaseInstrument(list->GetAt(i));
}

void CMidiOutputRouter::SendDeviceVolumes() const
{
    for (const CMidiPortInfo& device : m_devices) {
        if (device.IsEnabled(m_nEnabledMask))
            device.SendVolume();
    }
}

// Only stores the values; SendDeviceVolumes passes them to the device.
void CMidiOutputRouter::SetDeviceVolumes(int device, std::int32_t left, std::int32_t right)
{
    if (device < 0 || device >= static_cast<int>(m_devices.size()))
        return;
    m_devices[static_cast<std::size_t>(device)].m_nLeftVolume = left;
    m_devices[static_cast<std::size_t>(device)].m_nRightVolume = right;
}

std::int32_t CMidiOutputRouter::GetChannelColour(int channel)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    // 0 stands in when there are no application options to read from.
    return options ? static_cast<std::int32_t>(options->GetPrefDWord(GetChannelColourItem(channel))) : 0;
}

} // namespace jx
