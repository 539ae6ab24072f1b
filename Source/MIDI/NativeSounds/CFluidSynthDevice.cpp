/*
 * Plays MIDI short messages through a FluidSynth synthesizer and keeps a separate writer for sound
 * files. Open makes the settings, the synthesizer and the audio driver in that order, each needing
 * the one before, and loads the SoundFonts last; Close takes them down in reverse. ShortMessage
 * unpacks a message into a FluidSynth event and succeeds only while a synthesizer exists. The file
 * writer gets the same two option numbers but none of the live handles.
 */
#include "CFluidSynthDevice.h"

#include "CFluidSynthFileWriter.h"
#include "CFluidSynthSettingsManager.h"
#include "CFluidSynthSoundfontsManager.h"
#include "CNativeSoundsDeviceList.h"

#include <fluidsynth.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

namespace jx {

namespace {

// The bytes a status byte carries; 0 for what is no short message.
int MessageLength(std::uint32_t status)
{
    if ((status >= 0x80 && status <= 0xBF) || (status >= 0xE0 && status <= 0xEF) || status == 0xF2)
        return 3;
    if ((status >= 0xC0 && status <= 0xDF) || status == 0xF1 || status == 0xF3)
        return 2;
    if (status >= 0xF6)
        return 1;
    // Left over are data bytes below 0x80 and the status bytes 0xF0, 0xF4 and 0xF5.
    return 0;
}

// Fills the event from the short message; false when it carries nothing
// the synthesizer can take (running status, system common messages,
// undefined status).
bool DecodeShortMessage(std::uint32_t message, fluid_midi_event_t* event)
{
    // The status is in the lowest byte: 0x643C90 gives status 0x90, key 0x3C = 60 and velocity
    // 0x64 = 100 on channel 0.
    const std::uint32_t status = message & 0xFF;
    const int data1 = static_cast<int>(message >> 8 & 0xFF);
    const int data2 = static_cast<int>(message >> 16 & 0xFF);
    if (MessageLength(status) == 0)
        return false;
    const int type = static_cast<int>(status & 0xF0);
    fluid_midi_event_set_type(event, type);
    fluid_midi_event_set_channel(event, static_cast<int>(status & 0x0F));
    switch (type) {
    case 0x80:
    case 0x90:
        fluid_midi_event_set_key(event, data1);
        fluid_midi_event_set_velocity(event, data2);
        return true;
    case 0xA0:
        fluid_midi_event_set_key(event, data1);
        fluid_midi_event_set_value(event, data2);
        return true;
    case 0xB0:
        fluid_midi_event_set_control(event, data1);
        fluid_midi_event_set_value(event, data2);
        return true;
    // Both carry a single data byte, and FluidSynth reads the channel pressure from the same field
    // as the program.
    case 0xC0:
    case 0xD0:
        fluid_midi_event_set_program(event, data1);
        return true;
    case 0xE0:
        // Two 7-bit halves, the low one first: 0 and 64 give 8192, the centre of the wheel.
        fluid_midi_event_set_pitch(event, data1 + 128 * data2);
        return true;
    default:
        // System real-time messages are their own type; 0xFD is undefined.
        if (status < 0xF8 || status == 0xFD)
            return false;
        // Replaces the type set above, where the mask had cut 0xF8 down to 0xF0.
        fluid_midi_event_set_type(event, static_cast<int>(status));
        return true;
    }
}

template <class Number>
Number ReadNumber(const std::string& text)
{
    // Text that does not start with a number leaves the value at 0, and anything after the number
    // is ignored. The decimal sign is a point whatever the locale.
    Number value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

CFluidSynthDevice::CFluidSynthDevice(std::int32_t index, std::int32_t settingsOption, std::int32_t soundfontOption)
    : CNativeSoundsDevice(index), m_nSettingsOption(settingsOption), m_nSoundfontOption(soundfontOption)
{
}

CFluidSynthDevice::~CFluidSynthDevice() { Close(); }

void CFluidSynthDevice::StartFileWriter(const std::string& path)
{
    m_pFileWriter = std::make_unique<CFluidSynthFileWriter>(m_nSettingsOption, m_nSoundfontOption, CString(path));
}

void CFluidSynthDevice::StopFileWriter() { m_pFileWriter.reset(); }

// The device keeps ownership: the pointer is null before StartFileWriter and ends with
// StopFileWriter or the next start.
CAudioFileWriter* CFluidSynthDevice::GetFileWriter() { return m_pFileWriter.get(); }

bool CFluidSynthDevice::Open()
{
    // Opening again first releases the handles of the previous run.
    Close();
    m_pSettings = new_fluid_settings();
    if (m_pSettings) {
        // The settings must be complete before the synthesizer is made from them, and PrepareJack
        // reads the driver name that ApplySettings may have set.
        ApplySettings();
        PrepareJack();
        m_pSynth = new_fluid_synth(m_pSettings);
    }
    // The sound output first: a device that cannot play does not spend the
    // seconds a large SoundFont takes to load.
    if (m_pSynth)
        m_pDriver = new_fluid_audio_driver(m_pSettings, m_pSynth);
    if (m_pDriver)
        LoadSoundFonts();
    // A SoundFont that fails to load does not make this false. After a failure, handles already
    // made stay until the next Close.
    return m_pSettings && m_pSynth && m_pDriver;
}

bool CFluidSynthDevice::Close()
{
    // The driver goes first because it draws sound from the synthesizer on its own thread; the
    // settings go last because both others were made from them. Each pointer is cleared, so Close
    // can be called repeatedly.
    if (m_pDriver)
        delete_fluid_audio_driver(m_pDriver);
    m_pDriver = nullptr;
    if (m_pSynth)
        delete_fluid_synth(m_pSynth);
    m_pSynth = nullptr;
    if (m_pSettings)
        delete_fluid_settings(m_pSettings);
    m_pSettings = nullptr;
    return true;
}

void CFluidSynthDevice::ApplySettings()
{
    CFluidSynthSettingsManager settings(m_nSettingsOption);
    settings.Load();
    for (const auto& [name, value] : settings.GetEntries()) {
        // Values are stored as text, so FluidSynth's own type for the name decides how each is
        // converted and which setter takes it.
        switch (fluid_settings_get_type(m_pSettings, name.c_str())) {
        case FLUID_NUM_TYPE:
            fluid_settings_setnum(m_pSettings, name.c_str(), ReadNumber<double>(value));
            break;
        case FLUID_INT_TYPE:
            fluid_settings_setint(m_pSettings, name.c_str(), ReadNumber<int>(value));
            break;
        case FLUID_STR_TYPE:
            fluid_settings_setstr(m_pSettings, name.c_str(), value.c_str());
            break;
        default:
            // A name FluidSynth does not know (or a set of values).
            break;
        }
    }
}

void CFluidSynthDevice::PrepareJack()
{
    char* driver = nullptr;
    // The call hands over a copy of the string, which is compared here before it is freed below.
    const bool jack = fluid_settings_dupstr(m_pSettings, "audio.driver", &driver) == FLUID_OK && driver != nullptr &&
                      std::string_view(driver) == "jack";
    fluid_free(driver);
    if (!jack)
        return;
    // Heard at once on the system's playback ports, as the command-line
    // player connects them; each device a client of its own name.
    fluid_settings_setint(m_pSettings, "audio.jack.autoconnect", 1);
    const std::string client = std::string("Melvane ") + GetNativeSoundsCapabilityName(static_cast<std::uint32_t>(GetIndex()));
    fluid_settings_setstr(m_pSettings, "audio.jack.id", client.c_str());
}

void CFluidSynthDevice::LoadSoundFonts()
{
    CFluidSynthSoundfontsManager soundfonts(m_nSoundfontOption);
    soundfonts.Load();
    for (std::uint32_t i = 0; i < soundfonts.GetCount(); ++i) {
        const std::string path = soundfonts.GetPath(i);
        if (!m_pSynth)
            continue;
        // The last argument makes FluidSynth assign the channels' presets anew, so that they can
        // use the font just loaded.
        const int id = fluid_synth_sfload(m_pSynth, path.c_str(), 1);
        // A font that cannot be loaded is passed over and the rest are still tried.
        if (id == FLUID_FAILED)
            continue;
        const bool known = std::any_of(m_soundfonts.begin(), m_soundfonts.end(),
                                       [id](const SoundFont& loaded) { return loaded.id == id; });
        if (!known)
            m_soundfonts.push_back({id, path});
    }
}

bool CFluidSynthDevice::ShortMessage(std::uint32_t message)
{
    // The event lives for this one message and is freed on every return path.
    const std::unique_ptr<fluid_midi_event_t, void (*)(fluid_midi_event_t*)> event(new_fluid_midi_event(),
                                                                                    &delete_fluid_midi_event);
    // Without an open synthesizer the message is refused, as is one that cannot be decoded.
    if (!event || !DecodeShortMessage(message, event.get()) || !m_pSynth)
        return false;
    return fluid_synth_handle_midi_event(m_pSynth, event.get()) != FLUID_FAILED;
}

} // namespace jx
