/*
 * Holds a chord's articulation marks as an array of signed bytes and translates them to and from
 * palette tools, the score file and MIDI articulation groups. For marks that can stand on either
 * side the sign is the side: negative above, positive below, zero absent. Bowing and accent kind
 * store a variant instead and count as above. Several loops run over index ranges, so the order of
 * the indices is part of both the file format and the side tests.
 */
#include "Items/CStemArticulations.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

namespace {

// A percentage option of the program, or its registered default when the
// program has not registered it (tests, tools without the application).
std::int8_t StemArticulationOption(UINT id, int fallback)
{
    // The result is stored in a signed byte, so an option has to lie between -128 and 127.
    return static_cast<std::int8_t>(GetProgramPrefInt(id, fallback));
}

// The order in which the marks with a side answer the palette-tool queries,
// with their tools.
struct StemArticulationSideMark {
    int index;
    int tool;
};
// The first entry found on a side wins, so a chord with staccato and accent on the same side
// reports the staccato tool.
constexpr std::array<StemArticulationSideMark, 7> kStemArticulationSideMarks = {{
    {articulationStaccato, articulationToolStaccato},
    {articulationTenuto, articulationToolTenuto},
    {articulationAccent, articulationToolAccent},
    {articulationSoftAccent, articulationToolSoftAccent},
    {articulationMordent, articulationToolMordent},
    {articulationInvertedMordent, articulationToolInvertedMordent},
    {articulationTurn, articulationToolTurn},
}};

// Types of ApplyArticulationTool and the tools that stand for them, type
// 1 first.
constexpr std::array<int, 15> kStemArticulationTypeTools = {
    articulationToolStaccato,     articulationToolTenuto,     articulationToolAccent,
    articulationToolSoftAccent,   articulationToolTremolo1,   articulationToolTremolo1 + 1,
    articulationToolTremolo1 + 2, articulationToolTremolo1 + 3, articulationToolDownBow,
    articulationToolUpBow,        articulationToolSforzando,  articulationToolSforzato,
    articulationToolTurn,         articulationToolMordent,    articulationToolInvertedMordent,
};

} // namespace

// The option values are copied, so changing an option later does not affect existing objects. Read
// replaces all three with those from the file.
CStemArticulations::CStemArticulations()
{
    m_bytes[articulationStaccatoLength] = StemArticulationOption(kOptionStaccatoLength, 50);
    m_bytes[articulationTenutoLength] = StemArticulationOption(kOptionTenutoLength, 30);
    m_bytes[articulationAccentVelocity] = StemArticulationOption(kOptionAccentVelocity, 15);
}

void CStemArticulations::Read(CLnfReader& reader)
{
    for (int i = articulationStaccato; i <= articulationBowing; ++i)
        m_bytes[i] = static_cast<std::int8_t>(reader.ReadU8());
    // Older files lack this byte. It must not be read from them, or every later byte would be
    // taken one place too early; the member then keeps its present value.
    if (reader.GetVersion() >= kLnfVersionAccentKind)
        m_bytes[articulationAccentKind] = static_cast<std::int8_t>(reader.ReadU8());
    // These follow in file order, velocity first, not in the order the constructor fills them.
    for (int i : {articulationAccentVelocity, articulationStaccatoLength, articulationTenutoLength})
        m_bytes[i] = static_cast<std::int8_t>(reader.ReadU8());
    if (reader.GetVersion() >= kLnfVersionOrnamentAccidentals) {
        m_bytes[articulationUpperOrnamentAccidental] = static_cast<std::int8_t>(reader.ReadU8());
        m_bytes[articulationLowerOrnamentAccidental] = static_cast<std::int8_t>(reader.ReadU8());
    }
}

void CStemArticulations::Write(CLnfWriter& writer) const
{
    // Runs up to the accent kind, which Read fetches separately after bowing. The kind's index
    // therefore has to come directly after bowing's. No version is tested here: all bytes are
    // written.
    for (int i = articulationStaccato; i <= articulationAccentKind; ++i)
        writer.WriteU8(static_cast<std::uint8_t>(m_bytes[i]));
    for (int i : {articulationAccentVelocity, articulationStaccatoLength, articulationTenutoLength,
                  articulationUpperOrnamentAccidental, articulationLowerOrnamentAccidental})
        writer.WriteU8(static_cast<std::uint8_t>(m_bytes[i]));
}

bool CStemArticulations::HasMarksAbove() const
{
    for (int i = articulationStaccato; i <= articulationInvertedMordent; ++i)
        if (m_bytes[i] < 0)
            return true;
    // Neither value follows the side rule: bowing is stored as -1 or -2, and the accent kind is
    // positive although it stands above.
    return m_bytes[articulationBowing] < 0 || m_bytes[articulationAccentKind] != 0;
}

bool CStemArticulations::HasMarksBelow() const
{
    for (int i = articulationStaccato; i <= articulationInvertedMordent; ++i)
        if (m_bytes[i] > 0)
            return true;
    return false;
}

void CStemArticulations::ClearAbove()
{
    // Marks on the other side stay. Bowing and accent kind are cleared whatever their value,
    // matching what HasMarksAbove counts.
    for (int i = articulationStaccato; i <= articulationInvertedMordent; ++i)
        if (m_bytes[i] < 0)
            m_bytes[i] = 0;
    m_bytes[articulationBowing] = 0;
    m_bytes[articulationAccentKind] = 0;
}

void CStemArticulations::ClearBelow()
{
    for (int i = articulationStaccato; i <= articulationInvertedMordent; ++i)
        if (m_bytes[i] > 0)
            m_bytes[i] = 0;
}

// Sets a mark and does not toggle it; a mark already there is overwritten, possibly changing
// sides. The side matters only for types 1 to 4 and the ornaments 13 to 15; the others ignore it.
void CStemArticulations::ApplyArticulationTool(int type, bool above)
{
    const std::int8_t sign = above ? -1 : 1;
    // Turn, mordent and inverted mordent exclude each other; a new ornament
    // drops the accidentals printed with the old one.
    auto ornament = [this, sign](int index) {
        for (int i : {articulationTurn, articulationMordent, articulationInvertedMordent,
                      articulationUpperOrnamentAccidental, articulationLowerOrnamentAccidental})
            m_bytes[i] = 0;
        m_bytes[index] = sign;
    };
    switch (type) {
    case 1: m_bytes[articulationStaccato] = sign; break;
    case 2: m_bytes[articulationTenuto] = sign; break;
    case 3: m_bytes[articulationAccent] = sign; break;
    case 4: m_bytes[articulationSoftAccent] = sign; break;
    case 5:
    case 6:
    case 7:
    // Types 5 to 8 become the values 1 to 4, so type 6 stores 2.
    case 8: m_bytes[articulationTremolo] = static_cast<std::int8_t>(type - 4); break;
    case 9: m_bytes[articulationBowing] = -1; break;
    case 10: m_bytes[articulationBowing] = -2; break;
    case 11: m_bytes[articulationAccentKind] = 2; break;
    case 12: m_bytes[articulationAccentKind] = 1; break;
    case 13: ornament(articulationTurn); break;
    case 14: ornament(articulationMordent); break;
    case 15: ornament(articulationInvertedMordent); break;
    // Type 0, the answer of ArticulationTypeForTool for an unknown tool, ends here and changes
    // nothing.
    default: break;
    }
}

// The position in the table plus one is the type, so the table must keep the order of the switch
// in ApplyArticulationTool. The down-bow tool is at position 8, giving type 9, which stores bowing
// -1.
int CStemArticulations::ArticulationTypeForTool(int tool)
{
    for (std::size_t i = 0; i < kStemArticulationTypeTools.size(); ++i)
        if (kStemArticulationTypeTools[i] == tool)
            return static_cast<int>(i) + 1;
    return 0;
}

// Tools that are variants of one mark share a byte: both bowings, both accent kinds and the four
// consecutive tremolo tools. The answer is -1 for other tools, so it has to be tested before it is
// used as an index.
int CStemArticulations::ByteForTool(int tool)
{
    switch (tool) {
    case articulationToolStaccato: return articulationStaccato;
    case articulationToolTenuto: return articulationTenuto;
    case articulationToolAccent: return articulationAccent;
    case articulationToolSoftAccent: return articulationSoftAccent;
    case articulationToolMordent: return articulationMordent;
    case articulationToolInvertedMordent: return articulationInvertedMordent;
    case articulationToolSforzato:
    case articulationToolSforzando: return articulationAccentKind;
    case articulationToolTurn: return articulationTurn;
    case articulationToolDownBow:
    case articulationToolUpBow: return articulationBowing;
    default:
        return tool >= articulationToolTremolo1 && tool <= articulationToolTremolo1 + 3 ? articulationTremolo : -1;
    }
}

// Returns a single tool even if several marks stand above; the order of the tests is the priority.
// A chord with staccato above and a down-bow answers with staccato.
int CStemArticulations::GetToolIdAbove(int fermata) const
{
    for (const StemArticulationSideMark& mark : kStemArticulationSideMarks)
        if (m_bytes[mark.index] < 0)
            return mark.tool;
    if (m_bytes[articulationBowing] == -1)
        return articulationToolDownBow;
    if (m_bytes[articulationBowing] == -2)
        return articulationToolUpBow;
    // The fermata is not among the bytes; the caller passes it in with the same sign rule. It
    // ranks after bowing and before the accent kind.
    if (fermata < 0)
        return articulationToolFermata;
    if (m_bytes[articulationAccentKind] == 1)
        return articulationToolSforzato;
    if (m_bytes[articulationAccentKind] == 2)
        return articulationToolSforzando;
    return 0;
}

int CStemArticulations::GetToolIdBelow(int fermata) const
{
    for (const StemArticulationSideMark& mark : kStemArticulationSideMarks)
        if (m_bytes[mark.index] > 0)
            return mark.tool;
    // Bowing and accent kind are not asked here, since they count as above.
    return fermata > 0 ? articulationToolFermata : 0;
}

// The side plays no part, only whether a mark is present. One chord can yield several groups of
// the same kind, for example accent 7 and accent 6 together. Bowing adds no group.
std::vector<MidiArticulationGroup> CStemArticulations::GetMidiArticulationGroups() const
{
    std::vector<MidiArticulationGroup> groups;
    auto add = [&groups](MidiArticulationKind kind, int value) { groups.push_back({kind, value}); };
    if (m_bytes[articulationAccent] != 0)
        add(MidiArticulationKind::accent, 7);
    if (m_bytes[articulationSoftAccent] != 0)
        add(MidiArticulationKind::accent, 6);
    if (m_bytes[articulationAccentKind] == 1)
        add(MidiArticulationKind::accent, 4);
    else if (m_bytes[articulationAccentKind] > 1)
        add(MidiArticulationKind::accent, 5);
    if (m_bytes[articulationStaccato] != 0)
        add(MidiArticulationKind::staccatoTenuto, 1);
    if (m_bytes[articulationTenuto] != 0)
        add(MidiArticulationKind::staccatoTenuto, 0);
    if (m_bytes[articulationMordent] != 0)
        add(MidiArticulationKind::mordent, 0);
    if (m_bytes[articulationInvertedMordent] != 0)
        add(MidiArticulationKind::mordent, 1);
    // The stored tremolo number from 1 to 4 is not passed on; each gives the same group.
    if (m_bytes[articulationTremolo] != 0)
        add(MidiArticulationKind::tremolo, 0);
    if (m_bytes[articulationTurn] != 0)
        add(MidiArticulationKind::turn, 0);
    return groups;
}

void CStemArticulations::RefreshArticulationGroups(IScoreMidiLink& link, CScoreObject& chord,
                                                   CScoreObject* measure) const
{
    // The old groups go first, so that repeated calls do not pile them up and a chord without
    // marks ends with none. A null measure skips the invalidation.
    link.RemoveArticulationGroups(chord);
    for (const MidiArticulationGroup& group : GetMidiArticulationGroups())
        link.AddArticulationGroup(chord, group);
    if (measure)
        link.InvalidateMeasure(*measure);
}

} // namespace jx
