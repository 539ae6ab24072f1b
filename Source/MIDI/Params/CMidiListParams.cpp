/*
 * Holds the event parameters that are edited by picking from a list: channel or voice, program,
 * pitch, key signature, tonality and time signature. CreateEditor builds the rows in a fixed order
 * and preselects the one matching the current value. Pitch and denominator rows do not follow the
 * values directly, so these two classes also override ReadFromEditor with the inverse mapping.
 * Where Reload is defined, it takes the value from the event again and marks it as loaded. Editor
 * controls come from a shared factory, and without one no list is created.
 */
#include "CMidiListParams.h"

#include "CMidi.h"
#include "CMidiChannelPressure.h"
#include "CMidiNote.h"
#include "CMidiOutputRouter.h"
#include "CMidiProgramChange.h"
#include "CWnd.h"
#include "GDI/CFont.h"
#include "IMidiParamEditors.h"
#include "Options/ProgramOptions.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/InstrumentNameSets.h"
#include "Tables/TListedInstrument.h"

#include <cstdlib>

namespace jx {

namespace {

constexpr UINT kIdsMajor = 44141;
constexpr UINT kIdsMinor = 44142;
constexpr UINT kOptionFirstVoiceColour = 1554;
// COLORREF keeps red in the low byte, so these are black, red, green and blue.
constexpr COLORREF kDefaultVoiceColours[4] = {0x000000, 0x0000CC, 0x00CC00, 0xCC0000};

// The selection is a row index into the entries, not a parameter value; callers convert before
// calling.
CWnd* CreateParamList(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id,
                      const std::vector<CString>& entries, int selection)
{
    IMidiParamEditorFactory* factory = GetMidiParamEditorFactory();
    return factory ? factory->CreateList(param, rect, parent, id, entries, selection) : nullptr;
}

// The height of the parent's font, 0 when it has none.
int ParentFontHeight(const CWnd* parent)
{
    const CFont* font = parent ? parent->GetFont() : nullptr;
    LOGFONT logFont{};
    if (!font || !font->GetLogFont(&logFont))
        return 0;
    // LOGFONT heights are negative when they give the character height rather than the cell
    // height, so only the size is kept.
    return std::abs(static_cast<int>(logFont.lfHeight));
}

} // namespace

// ---- Channel or voice ----------------------------------------------------------------------------

CMidiChannelParam::CMidiChannelParam(CMidiTrackEvent* event, int column, int value, bool voiceMode)
    : CMidiNumericBoundParam(event, column, value, 0, voiceMode ? 3 : 15), m_bVoiceMode(voiceMode)
{
}

// Steps the row height with the font: 16 gives 15, 18 gives 17 and 20 gives 20. The height 0 of a
// parent without a font falls into the smallest step.
int CMidiChannelParam::GetListItemHeight(int fontHeight)
{
    return fontHeight <= 16 ? 15 : fontHeight <= 19 ? 17 : 20;
}

COLORREF CMidiChannelParam::GetEntryColour(int number, bool voiceMode)
{
    // The mask keeps the number within the four voices, so the option id and the default colour
    // use the same index: voice 2 reads option 1556 and falls back to green.
    if (voiceMode)
        return static_cast<COLORREF>(GetProgramOption(kOptionFirstVoiceColour + static_cast<UINT>(number & 3),
                                                      static_cast<int>(kDefaultVoiceColours[number & 3])));
    return static_cast<COLORREF>(CMidiOutputRouter::GetChannelColour(number));
}

CWnd* CMidiChannelParam::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    IMidiParamEditorFactory* factory = GetMidiParamEditorFactory();
    if (!factory)
        return nullptr;
    std::vector<MidiParamColorEntry> entries;
    for (int number = 0; number <= GetMaximum(); ++number) {
        MidiParamColorEntry entry;
        entry.color = GetEntryColour(number, m_bVoiceMode);
        // Numbers are stored from 0 but shown from 1, so channel 0 reads 1 and channel 15 reads
        // 16. The row index equals the stored number, which is why the value serves as the
        // selection.
        entry.text.Format(" %2u", static_cast<unsigned>(number + 1));
        entries.push_back(entry);
    }
    return factory->CreateColorList(*this, rect, parent, id, entries, GetValue(),
                                    GetListItemHeight(ParentFontHeight(parent)));
}

void CMidiChannelParam::Reload()
{
    // For an event of another type, both the value and the loaded state stay as they were.
    if (const auto* event = dynamic_cast<const CMidiEvent*>(GetEvent())) {
        SetValue(event->GetChannel());
        MarkLoaded();
    }
}

// ---- Program ---------------------------------------------------------------------------------------

CMidiInstrumentParam::CMidiInstrumentParam(CMidiTrackEvent* event, int column, int program)
    : CMidiNumericBoundParam(event, column, program, 0, 127)
{
}

CWnd* CMidiInstrumentParam::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    const CMidiTrackEvent* event = GetEvent();
    const CMidi* midi = event ? event->GetMidi() : nullptr;
    const CMidiInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    // Name set 0 is used when the event, its MIDI data or the instrument list is absent.
    const int set = list ? list->GetProgramNameSet() : 0;
    std::vector<CString> entries;
    for (int program = GetMinimum(); program <= GetMaximum(); ++program)
        entries.push_back(GetMidiProgramName(program, set));
    return CreateParamList(*this, rect, parent, id, entries, GetValue() - GetMinimum());
}

void CMidiInstrumentParam::Reload()
{
    const CMidiTrackEvent* event = GetEvent();
    // A program change is tested first, so its own program wins over the one of an assigned
    // instrument. Other channel events show their instrument's program, and without an instrument
    // the value returns to the one loaded last. All three cases end as loaded.
    if (const auto* change = dynamic_cast<const CMidiProgramChange*>(event)) {
        SetValue(change->GetProgram());
    } else if (const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event);
               channelEvent && channelEvent->GetInstrument()) {
        SetValue(channelEvent->GetInstrument()->GetProgram());
    } else {
        SetValue(GetLoadedValue());
    }
    MarkLoaded();
}

// ---- Pitch -----------------------------------------------------------------------------------------

CMidiPitchParam::CMidiPitchParam(CMidiTrackEvent* event, int column, int pitch)
    : CMidiNumericBoundParam(event, column, pitch, 0, 127)
{
}

CWnd* CMidiPitchParam::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    std::vector<CString> entries;
    // High notes come first, so a row is 127 minus the pitch: pitch 60 sits in row 67.
    // ReadFromEditor has to reverse the same formula.
    for (int pitch = 127; pitch >= 0; --pitch)
        entries.push_back(FormatMidiPitch(pitch));
    return CreateParamList(*this, rect, parent, id, entries, 127 - GetValue());
}

bool CMidiPitchParam::ReadFromEditor(CWnd& control)
{
    IMidiParamEditorFactory* factory = GetMidiParamEditorFactory();
    if (factory && factory->IsList(control)) {
        // Row 67 gives pitch 60 again. A control that is not a list is read by the base class
        // instead.
        SetValue(127 - factory->GetSelection(control));
        return true;
    }
    return CMidiNumericBoundParam::ReadFromEditor(control);
}

void CMidiPitchParam::Reload()
{
    const CMidiTrackEvent* event = GetEvent();
    // Notes and key pressure name their key differently; any other event returns before it is
    // marked as loaded.
    if (const auto* note = dynamic_cast<const CMidiNote*>(event))
        SetValue(note->GetPitch());
    else if (const auto* pressure = dynamic_cast<const CMidiKeyPressure*>(event))
        SetValue(pressure->GetKey());
    else
        return;
    MarkLoaded();
}

// ---- Key signature ------------------------------------------------------------------------------

CMidiKeySignatureParam::CMidiKeySignatureParam(CMidiTrackEvent* event, int column, int sharps)
    : CMidiNumericBoundParam(event, column, sharps, -7, 7)
{
}

// The sign becomes a letter: -3 reads "3 b", 2 reads "2 #" and 0 reads "C". SetText has to
// understand these forms.
CString CMidiKeySignatureParam::FormatKey(int sharps)
{
    CString text;
    if (sharps < 0)
        text.Format("%d b", -sharps);
    else if (sharps == 0)
        text = "C";
    else
        text.Format("%d #", sharps);
    return text;
}

CString CMidiKeySignatureParam::GetText() const
{
    return FormatKey(GetValue());
}

// Reads the forms FormatKey writes and also bare numbers. Text that fits none of them returns
// false and leaves the value alone.
bool CMidiKeySignatureParam::SetText(const CString& text)
{
    const CString trimmed = [&] {
        CString copy = text;
        copy.TrimLeft();
        copy.TrimRight();
        return copy;
    }();
    if (trimmed == "C") {
        SetValue(0);
        return true;
    }
    const char* start = trimmed;
    char* end = nullptr;
    const long count = std::strtol(start, &end, 10);
    // No digits were read, so there is no count to work with.
    if (end == start)
        return false;
    CString accidental = end;
    accidental.TrimLeft();
    // The accidental decides the sign and a typed minus is ignored: "3 b" gives -3, and "-2 #"
    // gives 2.
    if (accidental == "b")
        SetValue(static_cast<int>(-std::labs(count)));
    else if (accidental == "#")
        SetValue(static_cast<int>(std::labs(count)));
    else if (accidental.IsEmpty())
        SetValue(static_cast<int>(std::clamp<long>(count, -7, 7)));
    else
        return false;
    return true;
}

CWnd* CMidiKeySignatureParam::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    std::vector<CString> entries;
    for (int sharps = -7; sharps <= 7; ++sharps)
        entries.push_back(FormatKey(sharps));
    // Rows start at -7, so C is row 7 and two sharps are row 9.
    return CreateParamList(*this, rect, parent, id, entries, GetValue() + 7);
}

// ---- Tonality ----------------------------------------------------------------------------------------

CMidiTonalityParam::CMidiTonalityParam(CMidiTrackEvent* event, int column, int mode)
    : CMidiNumericBoundParam(event, column, mode, 0, 1)
{
}

CString CMidiTonalityParam::FormatTonality(int mode)
{
    CString text;
    // Mode 0 is major and any other value reads as minor. The words come from the string
    // resources, so SetText compares with these same strings instead of fixed ones.
    text.LoadString(mode == 0 ? kIdsMajor : kIdsMinor);
    return text;
}

CString CMidiTonalityParam::GetText() const
{
    return FormatTonality(GetValue());
}

bool CMidiTonalityParam::SetText(const CString& text)
{
    if (text == FormatTonality(0)) {
        SetValue(0);
        return true;
    }
    if (text == FormatTonality(1)) {
        SetValue(1);
        return true;
    }
    // Anything but the two names is left to the numeric parsing of the base class.
    return CMidiNumericBoundParam::SetText(text);
}

CWnd* CMidiTonalityParam::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    // The mode itself is the row index, so major has to stay first.
    return CreateParamList(*this, rect, parent, id, {FormatTonality(0), FormatTonality(1)}, GetValue());
}

// ---- Time signature -------------------------------------------------------------------------------

CMidiMetrumNumerator::CMidiMetrumNumerator(CMidiTrackEvent* event, int column, int numerator)
    : CMidiNumericBoundParam(event, column, numerator, 1, 32)
{
}

CWnd* CMidiMetrumNumerator::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    std::vector<CString> entries;
    for (int numerator = 1; numerator <= 32; ++numerator) {
        CString entry;
        entry.Format("%d", numerator);
        entries.push_back(entry);
    }
    // The list starts at 1, so a numerator of 4 is row 3.
    return CreateParamList(*this, rect, parent, id, entries, GetValue() - 1);
}

CMidiMetrumDenominator::CMidiMetrumDenominator(CMidiTrackEvent* event, int column, int denominator)
    : CMidiNumericBoundParam(event, column, denominator, 1, 64)
{
}

CWnd* CMidiMetrumDenominator::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    std::vector<CString> entries;
    // A value that is no power of two, such as 6, matches no row and leaves the selection at -1.
    int selection = -1;
    // Rows hold the exponents 0 to 6, shown as 1 to 64: a denominator of 8 is row 3.
    for (int power = 0; power <= 6; ++power) {
        CString entry;
        entry.Format("%d", 1 << power);
        entries.push_back(entry);
        if ((1 << power) == GetValue())
            selection = power;
    }
    return CreateParamList(*this, rect, parent, id, entries, selection);
}

bool CMidiMetrumDenominator::ReadFromEditor(CWnd& control)
{
    IMidiParamEditorFactory* factory = GetMidiParamEditorFactory();
    if (factory && factory->IsList(control)) {
        const int index = factory->GetSelection(control);
        // Row 3 gives 8 again. An index outside the list, such as -1 for no selection, would make
        // an invalid shift, so the old value is kept and the read still counts as successful.
        if (index >= 0 && index <= 6)
            SetValue(1 << index);
        return true;
    }
    return CMidiNumericBoundParam::ReadFromEditor(control);
}

} // namespace jx
