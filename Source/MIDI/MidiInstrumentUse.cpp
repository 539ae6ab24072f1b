#include "MidiInstrumentUse.h"

#include "Tables/CMidiInstrumentList.h"

namespace jx {

namespace {

IMidiInstrumentServices*& InstalledInstrumentServices()
{
    static IMidiInstrumentServices* services = nullptr;
    return services;
}

IMidiInstrumentServices& DefaultInstrumentServices()
{
    static IMidiInstrumentServices services;
    return services;
}

} // namespace

int IMidiInstrumentServices::GetPort(const MidiInstrument& instrument) const
{
    return static_cast<int>(instrument.sound.m_nPort);
}

int IMidiInstrumentServices::GetChannel(const MidiInstrument& instrument) const
{
    return instrument.sound.m_nChannel & 15;
}

int IMidiInstrumentServices::GetProgram(const MidiInstrument& instrument) const
{
    return instrument.sound.m_nProgram == CMidiInstrument::kProgramAsStaff ? 0 : instrument.sound.m_nProgram;
}

int IMidiInstrumentServices::GetStaffIndex(const MidiInstrument& instrument) const
{
    return instrument.staff != kNoScoreId ? instrument.voice : -1;
}

IMidiInstrumentServices& GetMidiInstrumentServices()
{
    IMidiInstrumentServices* services = InstalledInstrumentServices();
    return services ? *services : DefaultInstrumentServices();
}

void SetMidiInstrumentServices(IMidiInstrumentServices* services)
{
    InstalledInstrumentServices() = services;
}

} // namespace jx
