/*
 * Adds, removes and alters entries of the instrument list in steps that can be undone. The
 * operations look their entry up by id at each Do, because an instrument removed and put back is a
 * new object under the same id. Insertion and deletion are each other's inverse and hand over a
 * detached set of values. Program and level changes invert themselves by swapping the new and
 * former values, and a level change also goes to the MIDI output at once.
 */
#include "COpMidiInstrument.h"

#include "CMidi.h"
#include "Core/CScoreDocumentCore.h"
#include "IMidiOutputRouter.h"
#include "Tables/CMidiInstrumentList.h"

namespace jx {

namespace {

// The MIDI controller number for channel volume; the level operation treats any other number as
// pan.
constexpr int kLevelVolumeController = 7;

// The values of an instrument without its place and its counts, which the
// list and the events give it again.
TListedInstrument InstrumentValues(const TListedInstrument& instrument)
{
    // Starts from a default instrument and copies chosen fields, so whatever is not listed falls
    // back to its default. A new field that must survive undo has to be added here.
    TListedInstrument values;
    values.id = instrument.id;
    values.name = instrument.name;
    values.sound = instrument.sound;
    values.staff = instrument.staff;
    values.voice = instrument.voice;
    values.vst = instrument.vst;
    values.percussion = instrument.percussion;
    return values;
}

} // namespace

CMidiInstrumentList* COpMidiInstrumentBase::GetList() const
{
    // The MIDI object's list takes precedence; the document's own serves when there is no such
    // object.
    if (m_pMidi)
        return m_pMidi->GetInstrumentList();
    return m_pDocument ? &m_pDocument->GetMidiInstruments() : nullptr;
}

// The id for none succeeds with a null result, which is why callers that need an instrument test
// the pointer as well.
bool COpMidiInstrumentBase::ResolveInstrument(TListedInstrument*& found) const
{
    found = nullptr;
    CMidiInstrumentList* list = GetList();
    if (!list)
        return false;
    if (m_nId == kNoScoreId)
        return true;
    found = list->FindById(m_nId);
    return found != nullptr;
}

COpMidiInstrumentIns::COpMidiInstrumentIns(CScoreDocumentCore& document, ScoreId id, int program, int port,
                                           int channel, bool percussion, bool vst)
    : COpMidiInstrumentBase(document, id)
{
    m_values.id = id;
    m_values.SetProgram(program);
    m_values.SetPort(port);
    m_values.SetChannel(channel);
    m_values.percussion = percussion;
    m_values.vst = vst;
}

COpMidiInstrumentIns::COpMidiInstrumentIns(CScoreDocumentCore& document, const TListedInstrument& values)
    : COpMidiInstrumentBase(document, values.id), m_values(InstrumentValues(values))
{
}

bool COpMidiInstrumentIns::Do()
{
    CMidiInstrumentList* list = GetList();
    // Refuses an id already in the list, so that a lookup by id can mean only one instrument.
    if (!list || m_values.id == kNoScoreId || list->FindById(m_values.id))
        return false;
    // The list gets an object of its own, and m_values stays here for the inverse and for a
    // repeated Do.
    list->Add(std::make_unique<TListedInstrument>(InstrumentValues(m_values)));
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiInstrumentIns::CreateAtomInverse() const
{
    return std::make_unique<COpMidiInstrumentDel>(*m_pDocument, m_values);
}

COpMidiInstrumentDel::COpMidiInstrumentDel(CScoreDocumentCore& document, const TListedInstrument& instrument)
    : COpMidiInstrumentBase(document, instrument.id), m_values(InstrumentValues(instrument))
{
}

bool COpMidiInstrumentDel::Do()
{
    TListedInstrument* instrument = nullptr;
    if (!ResolveInstrument(instrument) || !instrument)
        return false;
    // Taken again just before removal, so that undo restores changes made since construction, such
    // as another program.
    m_values = InstrumentValues(*instrument);
    // The list cannot be null here, as ResolveInstrument has already succeeded with it.
    GetList()->Remove(instrument);
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiInstrumentDel::CreateAtomInverse() const
{
    return std::make_unique<COpMidiInstrumentIns>(*m_pDocument, m_values);
}

// The present program is read as the former one, so this must be constructed before the change is
// made.
COpMidiInstrumentChg::COpMidiInstrumentChg(CScoreDocumentCore& document, const TListedInstrument& instrument,
                                           int program)
    : COpMidiInstrumentChg(document, instrument.id, program, instrument.Sound().m_nProgram)
{
}

COpMidiInstrumentChg::COpMidiInstrumentChg(CScoreDocumentCore& document, ScoreId id, int program, int former)
    : COpMidiInstrumentBase(document, id), m_nProgram(program), m_nFormer(former)
{
}

bool COpMidiInstrumentChg::Do()
{
    TListedInstrument* instrument = nullptr;
    if (!ResolveInstrument(instrument) || !instrument)
        return false;
    instrument->SetProgram(m_nProgram);
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiInstrumentChg::CreateAtomInverse() const
{
    // New and former trade places: a change from program 0 to 40 gives an inverse that sets 0 and
    // remembers 40.
    return std::unique_ptr<CAtomOperation>(new COpMidiInstrumentChg(*m_pDocument, m_nId, m_nFormer, m_nProgram));
}

// The new level is always marked as set, while the former keeps its own flag. With an unset volume
// of 100 changed to 80, undo stores 100 and marks it unset again.
COpMidiInstrumentLevel::COpMidiInstrumentLevel(CScoreDocumentCore& document, const TListedInstrument& instrument,
                                               int controller, int value)
    : COpMidiInstrumentLevel(document, instrument.id, controller, Level{value, true},
                             controller == kLevelVolumeController ? Level{instrument.GetVolume(), instrument.IsVolumeSet()}
                                                             : Level{instrument.GetPan(), instrument.IsPanSet()})
{
}

COpMidiInstrumentLevel::COpMidiInstrumentLevel(CScoreDocumentCore& document, ScoreId id, int controller, Level level,
                                               Level former)
    : COpMidiInstrumentBase(document, id), m_nController(controller), m_level(level), m_former(former)
{
}

bool COpMidiInstrumentLevel::Do()
{
    TListedInstrument* instrument = nullptr;
    if (!ResolveInstrument(instrument) || !instrument)
        return false;
    if (m_nController == kLevelVolumeController) {
        instrument->StoreVolume(m_level.value, m_level.fixed);
        // The output is told as well as the list, on undo too, so that what sounds agrees with the
        // stored level.
        GetMidiOutputRouter().SetChannelVolume(m_level.value, *instrument);
    } else {
        instrument->StorePan(m_level.value, m_level.fixed);
        GetMidiOutputRouter().SetChannelPan(m_level.value, *instrument);
    }
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiInstrumentLevel::CreateAtomInverse() const
{
    return std::unique_ptr<CAtomOperation>(
        new COpMidiInstrumentLevel(*m_pDocument, m_nId, m_nController, m_former, m_level));
}

} // namespace jx
