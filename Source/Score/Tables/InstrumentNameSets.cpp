/*
 * Turns a program or key number and a set number into the text to display. Three sources feed it:
 * string resources found through kNameSetRows, the translated list of set 5, and two custom tables
 * held by one process-wide CInstrumentNames. LoadInstrumentNames fills those tables from the
 * user's file or, failing that, from the General MIDI names, and it has to run before the custom
 * sets give useful names. Outside the custom sets, a number without a name falls back to its
 * number text.
 */
#include "Tables/InstrumentNameSets.h"

#include <QFile>

#include <cstdlib>
#include <mutex>
#include <string>

namespace jx {

namespace {

struct NameSetRow {
    UINT labelId;
    UINT firstTextId;   // 0: no text range
    int firstIndex;
    int count;
};

// The row index is the set number, so the order must match the kNameSet constants. Text ids run on
// from firstTextId: drum key 38 in set 8 is 22301 + (38 - 35) = 22304, and the last key covered is
// 81.
constexpr NameSetRow kNameSetRows[kNameSetCount] = {
    {20756, 22001, 0, 128},   // General MIDI
    {20757, 22129, 0, 128},   // MT-32
    {20758, 22001, 0, 128},   // GS: the General MIDI names
    {20759, 22001, 0, 128},   // XG: the General MIDI names
    {20760, 0, 0, 0},         // numbers only
    {64752, 0, 0, 0},         // the built-in SoundFont names
    {20761, 0, 0, 0},         // custom program names
    {20762, 0, 0, 0},         // no drums
    {20763, 22301, 35, 47},   // General MIDI drums
    {20764, 22301, 35, 47},
    {20765, 22301, 35, 47},
    {20766, 0, 0, 0},         // numbers only
    {20767, 0, 0, 0},         // custom drum names
};

constexpr std::size_t kInstrumentNamesMaxLine = 1023;

// Counts from 1 for the user: index 0 gives " - 1 - ".
CString InstrumentNumberText(int index)
{
    CString text;
    text.Format(" - %u - ", static_cast<unsigned>(index + 1));
    return text;
}

// The getters return references, so a number out of range needs an empty string that outlives the
// call.
const CString& InstrumentNamesEmpty()
{
    static const CString empty;
    return empty;
}

// The key of a names-file line: 1 to 127, or exactly "0"; -1 otherwise.
int InstrumentNamesKey(const CString& key)
{
    if (key == CString("0"))
        return 0;
    // atoi gives 0 for text that is no number, so 0 is refused here and has to be matched as text
    // above. Trailing characters are ignored: "12x" is key 12, while "00" is rejected.
    const int value = std::atoi(key);
    return value >= 1 && value < kMidiNameCount ? value : -1;
}

CInstrumentNames& ProcessInstrumentNames()
{
    static CInstrumentNames names;
    return names;
}

std::once_flag g_instrumentNamesOnce;

} // namespace

bool CInstrumentNames::ReadFile(const CString& path)
{
    QFile file{QString(path)};
    if (path.IsEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Entries ahead of any section line go to the program table. Entries the file doesn't mention
    // keep their present value.
    std::array<CString, kMidiNameCount>* table = &m_programs;
    while (!file.atEnd()) {
        // Lines beyond the format's length are cut; the rest is dropped.
        QByteArray bytes = file.readLine();
        if (static_cast<std::size_t>(bytes.size()) > kInstrumentNamesMaxLine)
            bytes.truncate(static_cast<int>(kInstrumentNamesMaxLine));
        CString line(bytes.constData(), static_cast<int>(bytes.size()));
        line.TrimLeft();
        line.TrimRight();
        if (line == CString("[InstrumentNames]")) {
            table = &m_programs;
            continue;
        }
        if (line == CString("[DrumNames]")) {
            table = &m_drums;
            continue;
        }
        // The line splits at its first equals sign, so a name may contain more of them: "5 = A=B"
        // gives key 5 the name "A=B". A repeated key keeps its last name.
        const int equals = line.Find('=');
        if (equals < 0)
            continue;
        CString key = line.Left(equals);
        CString name = line.Mid(equals + 1);
        key.TrimLeft();
        key.TrimRight();
        name.TrimLeft();
        name.TrimRight();
        const int index = InstrumentNamesKey(key);
        if (index >= 0)
            (*table)[static_cast<std::size_t>(index)] = name;
    }
    return true;
}

void CInstrumentNames::FillDefaults()
{
    for (int i = 0; i < kMidiNameCount; ++i) {
        // Passing *this is harmless although the tables are still being filled, as the General
        // MIDI sets take their names from resources and not from the custom tables.
        const CString program = GetMidiProgramName(i, kNameSetGeneralMidi, *this);
        const CString drum = GetMidiDrumName(i, kNameSetGeneralMidiDrums, *this);
        m_programs[static_cast<std::size_t>(i)] = program.IsEmpty() ? InstrumentNumberText(i) : program;
        m_drums[static_cast<std::size_t>(i)] = drum.IsEmpty() ? InstrumentNumberText(i) : drum;
    }
}

const CString& CInstrumentNames::GetProgramName(int program) const
{
    return program >= 0 && program < kMidiNameCount ? m_programs[static_cast<std::size_t>(program)]
                                                    : InstrumentNamesEmpty();
}

const CString& CInstrumentNames::GetDrumName(int key) const
{
    return key >= 0 && key < kMidiNameCount ? m_drums[static_cast<std::size_t>(key)] : InstrumentNamesEmpty();
}

bool LoadInstrumentNames(const CString& path)
{
    // Stays false when call_once skips the work, so a later call answers false even if the first
    // one read the file.
    bool read = false;
    std::call_once(g_instrumentNamesOnce, [&] {
        read = ProcessInstrumentNames().ReadFile(path);
        if (!read)
            ProcessInstrumentNames().FillDefaults();
    });
    return read;
}

const CInstrumentNames& GetCustomInstrumentNames()
{
    return ProcessInstrumentNames();
}

CString GetMidiProgramName(int program, int set, const CInstrumentNames& custom)
{
    // Custom entries are returned as they stand: a blank entry or a number out of range gives an
    // empty string, not the number text.
    if (set == kNameSetCustomPrograms)
        return custom.GetProgramName(program);
    if (set == kNameSetCustomDrums)
        return custom.GetDrumName(program);
    CString name;
    if (set == kNameSetGeneralUser) {
        // The bound is 128 and not the list's own size, so the list must hold a name for each
        // program.
        if (program >= 0 && program < kMidiNameCount)
            name = GetGeneralUserProgramNames()[static_cast<std::size_t>(program)];
    } else if (set >= 0 && set < kNameSetCount) {
        const NameSetRow& row = kNameSetRows[set];
        if (row.firstTextId != 0 && program >= row.firstIndex && program < row.firstIndex + row.count)
            name.LoadString(row.firstTextId + static_cast<UINT>(program - row.firstIndex));
    }
    return name.IsEmpty() ? InstrumentNumberText(program) : name;
}

CString GetMidiProgramName(int program, int set)
{
    return GetMidiProgramName(program, set, GetCustomInstrumentNames());
}

CString GetMidiDrumName(int key, int set, const CInstrumentNames& custom)
{
    if (set == kNameSetCustomDrums)
        return custom.GetDrumName(key);
    return GetMidiProgramName(key, set, custom);
}

CString GetMidiDrumName(int key, int set)
{
    return GetMidiDrumName(key, set, GetCustomInstrumentNames());
}

CString GetNameSetLabel(int set)
{
    CString label;
    if (set >= 0 && set < kNameSetCount)
        label.LoadString(kNameSetRows[set].labelId);
    return label;
}

} // namespace jx
