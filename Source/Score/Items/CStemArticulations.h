// The articulation record every chord carries: the marks written at the
// chord (staccato, accents, ornaments, one-chord tremolo, bowing, sforzato
// and sforzando), the accidentals printed with an ornament, and the three
// percentages that shape how the marks sound. Marks in bytes 0 to 6 stand
// above the chord when negative and below when positive; bowing and the
// accent kind always stand above. The fermata is the chord's own parameter,
// so the tool queries take it as an argument.
#pragma once

#include "Core/IScoreMidiLink.h"
#include "WinTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jx {

class CLnfReader;
class CLnfWriter;

enum ArticulationByte : int {
    articulationStaccato = 0,
    articulationAccent = 1,
    articulationSoftAccent = 2,
    articulationTurn = 3,
    articulationTenuto = 4,
    articulationMordent = 5,
    articulationInvertedMordent = 6,
    articulationTremolo = 7,              // strokes through the stem, 0 to 4
    articulationBowing = 8,               // -1 down bow, -2 up bow
    articulationAccentKind = 9,           // 1 sforzato, 2 sforzando
    articulationStaccatoLength = 10,      // percentages; bit 7 set turns the effect off
    articulationTenutoLength = 11,
    articulationAccentVelocity = 12,
    articulationUpperOrnamentAccidental = 13,
    articulationLowerOrnamentAccidental = 14,
    kArticulationBytes = 15,
};

// Palette tools of the marks.
enum ArticulationTool : int {
    articulationToolStaccato = 16434,
    articulationToolTenuto = 16435,
    articulationToolAccent = 16437,
    articulationToolSoftAccent = 16438,
    articulationToolFermata = 16439,
    articulationToolMordent = 16441,
    articulationToolInvertedMordent = 16442,
    articulationToolTremolo1 = 16443,     // up to 16446, four strokes
    articulationToolSforzato = 16516,
    articulationToolSforzando = 16517,
    articulationToolTurn = 16548,
    articulationToolDownBow = 16549,
    articulationToolUpBow = 16550,
};

// Program options that give a new record its percentages.
constexpr UINT kOptionStaccatoLength = 1068;
constexpr UINT kOptionTenutoLength = 1064;
constexpr UINT kOptionAccentVelocity = 1065;

// Format versions from which the record holds the accent kind and the
// ornament accidentals.
constexpr std::uint16_t kLnfVersionAccentKind = 513;
constexpr std::uint16_t kLnfVersionOrnamentAccidentals = 517;

class CStemArticulations {
public:
    // No marks; the percentages from the program's options (50, 30 and 15
    // while those are unset).
    CStemArticulations();

    std::int8_t Get(int index) const { return m_bytes.at(static_cast<std::size_t>(index)); }
    void Set(int index, int value) { m_bytes.at(static_cast<std::size_t>(index)) = static_cast<std::int8_t>(value); }

    // The 15 bytes as the chord's body holds them: the percentages come in
    // the order accent, staccato, tenuto; a body older than the accent kind
    // or the ornament accidentals leaves those at 0.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    bool HasMarksAbove() const;
    bool HasMarksBelow() const;
    void ClearAbove();
    void ClearBelow();

    // Changes the record as the articulation type asks (1 staccato ... 15
    // inverted mordent); marks with a side go above when `above` is set.
    // Any other type leaves the record as it is.
    void ApplyArticulationTool(int type, bool above);
    // The articulation type the editing controller applies for a palette
    // tool, 0 for a tool that is not an articulation.
    static int ArticulationTypeForTool(int tool);
    // The byte a removable mark's palette tool stands for, -1 for other tools.
    static int ByteForTool(int tool);

    // The palette tool of the box of the marks above or below the chord,
    // 0 when that side shows none. `fermata` is the chord's fermata
    // (negative above, positive below).
    int GetToolIdAbove(int fermata) const;
    int GetToolIdBelow(int fermata) const;

    // The MIDI groups the marks sound through, in the order they are made.
    std::vector<MidiArticulationGroup> GetMidiArticulationGroups() const;
    // Replaces the chord's groups by those of the record and has the
    // chord's measure (when it has one) rendered again.
    void RefreshArticulationGroups(IScoreMidiLink& link, CScoreObject& chord, CScoreObject* measure) const;

    bool operator==(const CStemArticulations&) const = default;

private:
    std::array<std::int8_t, kArticulationBytes> m_bytes{};
};

} // namespace jx
