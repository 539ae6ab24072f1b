// One positioned symbol of an old-format score file: the record of an item
// section, read field by field as its tag and the file's version decide.
// Values the tag does not carry stay 0 (the voice -1).
#pragma once

#include "Core/ScoreIds.h"
#include "Items/CGuitarChord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace jx {

class CLnfReader;

struct OldPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class COldItem {
public:
    // Pixels of a page of that resolution in page units.
    static std::int32_t Scale(std::int32_t pixels, int resolution);

    // The head, the rectangle and the body; answers the size byte.
    int Read(CLnfReader& reader, int resolution);
    void ReadBody(CLnfReader& reader, int resolution);

    bool IsTag(const char (&name)[5]) const { return m_nTag == MakeScoreTag(name); }
    bool IsHiddenItem() const { return (m_nFlags & 2) != 0; }
    std::int32_t GetX() const { return m_nLeft + m_nXOffset; }

    std::uint32_t m_nTag = 0;
    int m_nSize = 0;
    int m_nFlags = 0;
    std::int32_t m_nXOffset = 0;
    std::int32_t m_nLeft = 0;
    std::int32_t m_nTop = 0;
    std::int32_t m_nRight = 0;
    std::int32_t m_nBottom = 0;
    int m_nKey = 0;
    int m_nSecond = 0;
    int m_nKind = 0;
    int m_nVoice = -1;
    int m_nA = 0;
    int m_nB = 0;
    int m_nOption = 0;
    std::int32_t m_nDistance1 = 0;
    std::int32_t m_nDistance2 = 0;
    // Stem fields.
    int m_nDurationCode = 0;
    int m_nDots = 0;
    int m_nStemFlags = 0;
    int m_nVoiceSlot = 0;
    std::uint8_t m_nArticulationA = 0;
    std::array<std::uint8_t, 5> m_articulationB{};
    // Note fields.
    int m_nNotePosition = 0;
    int m_nAccidental = 0;
    std::array<OldPoint, 4> m_points{};
    int m_nTextOffset = 0;
    CGuitarChord m_chord;
    int m_nMeasure = 0;

private:
    void ReadArc(CLnfReader& reader, int resolution);
    void ReadPedalStep(CLnfReader& reader, int resolution);
};

// Rearranges the points of an arc written before control points were
// stored: the last two are its ends, the first two are rebuilt.
void RebuildOldArcPoints(COldItem& item, bool tie);
// The two control points of an arc from start to end, next to each end.
void ComputeOldArcControlPoints(const OldPoint& start, const OldPoint& end, bool tie, OldPoint& nextToStart,
                                OldPoint& nextToEnd);

} // namespace jx
