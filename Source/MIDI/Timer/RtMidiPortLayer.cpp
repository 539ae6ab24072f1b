/*
 * Presents RtMidi's ports to the driver through waveform-API style calls that take handles and
 * return result codes. CreatePorts must succeed before a port can be opened; the handles given out
 * are the addresses of the RtMidi objects the layer owns, and later calls check theirs against
 * them. Output travels as a packed short message that is unpacked into bytes and sent. Input goes
 * the other way: once StartInput has hooked OnInput, RtMidi's thread packs the bytes and calls the
 * client's function. RtMidi's exceptions are turned into result codes here.
 */
#include "RtMidiPortLayer.h"

#include "DriverResults.h"
#include "JackCycleWatch.h"

#include "WinApi/WinApiSystem.h"

#include <RtMidi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace jx {

namespace {

// The names other MIDI software sees.
constexpr const char* kClientName = "ZOZIDU";
constexpr const char* kPortName = "ZOVEZAZuzo";
constexpr unsigned kInputQueueLimit = 100;

// What an input port tells its client.
constexpr UINT kInputOpened = 961;
constexpr UINT kInputData = 963;
using MidiInProc = void (*)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

RtMidi::Api ApiFromEnvironment()
{
    // The match is exact, so "JACK" in capitals also selects ALSA.
    const char* api = std::getenv("JX_MIDI_API");
    return api != nullptr && std::strcmp(api, "jack") == 0 ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

} // namespace

// For example 0x90 gives 3, 0xC0 gives 2 and 0xF8 gives 1, while 0xF0, 0xF4, 0xF5 and data bytes
// below 0x80 fall through to 0.
std::uint32_t ShortMessageLength(std::uint8_t status)
{
    if ((status >= 0x80 && status <= 0xBF) || (status >= 0xE0 && status <= 0xEF) || status == 0xF2)
        return 3;
    if ((status >= 0xC0 && status <= 0xDF) || status == 0xF1 || status == 0xF3)
        return 2;
    if (status >= 0xF6)
        return 1;
    return 0;
}

RtMidiPortLayer::RtMidiPortLayer() = default;
// Defined here because the header only declares the RtMidi classes and JackCycleWatch, and
// unique_ptr needs the complete types to delete them.
RtMidiPortLayer::~RtMidiPortLayer() = default;

bool RtMidiPortLayer::CreatePorts()
{
    const RtMidi::Api api = ApiFromEnvironment();
    try {
        m_out = std::make_unique<RtMidiOut>(api, std::string(kClientName) + "Out");
        m_in = std::make_unique<RtMidiIn>(api, std::string(kClientName) + "In", kInputQueueLimit);
        return true;
    } catch (const std::exception&) {
        // When the input object throws, the output object already exists; dropping both leaves no
        // half-made pair.
        m_out.reset();
        m_in.reset();
        return false;
    }
}

UINT RtMidiPortLayer::GetOutputCount()
{
    if (!m_out)
        return 0;
    try {
        return m_out->getPortCount();
    } catch (const std::exception&) {
        return 0;
    }
}

MMRESULT RtMidiPortLayer::GetOutputCaps(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size)
{
    if (caps == nullptr || size > sizeof(MIDIOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    // A size of zero succeeds before the device number is looked at.
    if (size == 0)
        return MMSYSERR_NOERROR;
    if (!m_out)
        return MMSYSERR_ERROR;
    if (device >= GetOutputCount())
        return kResultBadDevice;
    // Zeroed first, so that a name cut to one byte less than the field still ends in a zero.
    MIDIOUTCAPSA full{};
    try {
        const std::string name = m_out->getPortName(static_cast<unsigned>(device));
        std::memcpy(full.szPname, name.data(), std::min(name.size(), sizeof(full.szPname) - 1));
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
    full.wTechnology = 1;
    // A smaller size copies only the front part of the structure.
    std::memcpy(caps, &full, size);
    return MMSYSERR_NOERROR;
}

MMRESULT RtMidiPortLayer::OpenOutput(HMIDIOUT* handle, UINT device, DWORD_PTR, DWORD_PTR, DWORD flags)
{
    if (flags != CALLBACK_NULL || handle == nullptr)
        return MMSYSERR_INVALPARAM;
    if (!m_out)
        return MMSYSERR_NOMEM;
    // RtMidi's JACK back end crashes on a port number it does not have.
    if (device >= GetOutputCount())
        return kResultBadDevice;
    try {
        m_out->openPort(device, kPortName);
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
    // The first program change or note must not go out before the new
    // connection is live.
    if (m_out->getCurrentApi() == RtMidi::UNIX_JACK) {
        if (!m_jackCycles)
            m_jackCycles = std::make_unique<JackCycleWatch>();
        // If the watch cannot be opened the wait is skipped, and the port still counts as opened.
        if (m_jackCycles->Open())
            m_jackCycles->WaitForNewCycles();
    }
    *handle = m_out.get();
    return MMSYSERR_NOERROR;
}

MMRESULT RtMidiPortLayer::OpenInput(HMIDIIN* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                                    DWORD flags)
{
    if (handle == nullptr || callback == 0 || flags != CALLBACK_FUNCTION)
        return MMSYSERR_INVALPARAM;
    if (!m_in)
        return MMSYSERR_ERROR;
    try {
        if (device >= m_in->getPortCount())
            return kResultBadDevice;
        m_in->openPort(device, kPortName);
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
    *handle = m_in.get();
    m_inputCallback = callback;
    m_inputInstance = instance;
    // The client is told on the calling thread, before this function returns; the handle and the
    // stored callback are already in place by then.
    reinterpret_cast<MidiInProc>(callback)(*handle, kInputOpened, instance, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT RtMidiPortLayer::StartInput(HMIDIIN port)
{
    if (port == nullptr)
        return MMSYSERR_INVALPARAM;
    if (port != m_in.get())
        return MMSYSERR_ERROR;
    try {
        // Set before the callback is hooked, because OnInput may run at once on RtMidi's thread
        // and subtracts this time.
        m_inputStart = timeGetTime();
        m_in->setCallback(&RtMidiPortLayer::OnInput, this);
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT RtMidiPortLayer::StopInput(HMIDIIN port)
{
    if (port == nullptr)
        return MMSYSERR_INVALPARAM;
    if (port != m_in.get())
        return MMSYSERR_ERROR;
    try {
        m_in->cancelCallback();
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

// A handle that is null, unknown or already closed is accepted without effect. The RtMidi objects
// themselves stay, so a port can be opened again.
MMRESULT RtMidiPortLayer::Close(void* port)
{
    try {
        if (m_out && port == m_out.get() && m_out->isPortOpen())
            m_out->closePort();
        else if (m_in && port == m_in.get() && m_in->isPortOpen())
            m_in->closePort();
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT RtMidiPortLayer::SendShortMessage(HMIDIOUT port, DWORD message)
{
    // The null test is needed on its own: without an output object, a null handle would equal
    // m_out.get().
    if (port == nullptr || port != m_out.get())
        return MMSYSERR_ERROR;
    const std::uint32_t length = ShortMessageLength(static_cast<std::uint8_t>(message));
    if (length == 0)
        return kResultNotSendable;
    // The status sits in the lowest byte: 0x00403C90 becomes 90 3C 40. For a two-byte status such
    // as 0xC0 the third byte is left unsent.
    const unsigned char bytes[3] = {static_cast<unsigned char>(message), static_cast<unsigned char>(message >> 8),
                                    static_cast<unsigned char>(message >> 16)};
    try {
        m_out->sendMessage(bytes, length);
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

// Runs on RtMidi's input thread.
void RtMidiPortLayer::OnInput(double, std::vector<unsigned char>* message, void* user)
{
    auto* layer = static_cast<RtMidiPortLayer*>(user);
    if (layer->m_inputCallback == 0 || message == nullptr || message->empty())
        return;
    const std::uint32_t length = ShortMessageLength((*message)[0]);
    if (length == 0)
        return;
    DWORD packed = 0;
    // A message shorter than its status calls for is not read past its end; the missing bytes stay
    // zero in the packed word.
    const std::size_t bytes = std::min<std::size_t>(length, message->size());
    for (std::size_t i = 0; i < bytes; ++i)
        packed |= DWORD{(*message)[i]} << (8 * i);
    // The time is milliseconds since StartInput. The unsigned subtraction stays right when
    // timeGetTime wraps: from 0xFFFFFFF0 to 0x10 gives 32.
    reinterpret_cast<MidiInProc>(layer->m_inputCallback)(layer->m_in.get(), kInputData, layer->m_inputInstance,
                                                         packed, timeGetTime() - layer->m_inputStart);
}

} // namespace jx
