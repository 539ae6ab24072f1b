// One part of one staff (or two) and several systems built through recorded
// steps, with a recording MIDI link; dumps that show every value of the
// dynamic marks, tempo items and MIDI event items besides the score model.
#pragma once

#include "Support/ScoreEditSetup.h"

#include "Items/CDynaSymbolChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace jx::test {

// The values the score dump does not show, one line per item.
inline std::string DumpItemValues(CScore& score)
{
    // Walks parts, systems, staves and chunks in their stored order, so two scores with the same
    // items in another order give different text.
    std::ostringstream out;
    // The parts end at the first index that gives null.
    for (std::size_t p = 0; score.GetPart(p); ++p) {
        CSystemManager& manager = *score.GetPart(p)->GetSystemManager();
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
            for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
                const CMeasure* measure = manager.GetSystem(k)->GetMeasure(s);
                // A system need not have a measure for each staff; such a place leaves no line.
                if (!measure)
                    continue;
                // The dash keeps a missing mark apart from one at position 0.
                const auto at = [](const CMeasureChunk* chunk) {
                    return chunk ? std::to_string(chunk->GetPosition()) : std::string("-");
                };
                // Each measure starts with system and staff, then the positions of the marks at
                // its start and end. The items that follow carry no address of their own and
                // belong to the last such line.
                out << k << "/" << s << " dynamics " << at(measure->GetStartDynamics()) << " "
                    << at(measure->GetEndDynamics()) << "\n";
                for (std::size_t i = 0; i < measure->GetChunkCount(); ++i) {
                    const CMeasureChunk* item = measure->GetChunk(i);
                    // The links of a mark are shown only as the sizes of its two measure lists and
                    // its event list. Which mark an event is under is written with the event, so a
                    // wrong link between the two still shows.
                    if (const auto* mark = dynamic_cast<const CDynaSymbolChunk*>(item))
                        out << " dyns " << mark->GetVolume() << " '" << mark->GetUncommonName() << "' "
                            << mark->GetMeasures(0).size() << " " << mark->GetMeasures(1).size() << " "
                            << mark->GetEvents().size() << "\n";
                    if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(item))
                        out << " event under " << at(event->GetDynamics()) << "\n";
                    if (const auto* tempo = dynamic_cast<const CTempoMarkChunk*>(item)) {
                        const TempoMarkValues v = tempo->GetValues();
                        out << " temk " << v.beatUnit << " " << v.dots << " " << v.beatsPerMinute << " " << v.shown
                            << "\n";
                    }
                    if (const auto* rubato = dynamic_cast<const CTempoRubatoChunk*>(item))
                        out << " temr " << rubato->GetRubato() << "\n";
                    if (const auto* word = dynamic_cast<const CTempoSymbolChunk*>(item))
                        out << " temp " << word->GetTempo() << " '" << word->GetUncommonName() << "'\n";
                    if (const auto* midi = dynamic_cast<const CMidiChunk*>(item)) {
                        const MidiChunkData d = midi->GetMidiData();
                        out << " midi " << ScoreTagText(d.kind) << " " << d.time << " " << d.voice << " " << d.type
                            << " " << d.param1 << " " << d.param2 << " [";
                        // Cast to int, as a byte would otherwise be streamed as a character.
                        for (std::uint8_t byte : d.data)
                            out << int(byte) << " ";
                        out << "]\n";
                    }
                }
            }
    }
    return out.str();
}

// Joins the test framework with the editing setup; the tests reach the score, the open transaction
// and the history through the second base.
class DynamicsTempoMidiFixture : public ::testing::Test, public ScoreEditSetup {
protected:
    // The part is complete before a test body runs, with one staff and three systems unless a
    // derived fixture asks for others.
    explicit DynamicsTempoMidiFixture(int staves = 1, int systems = 3) { BuildPart(staves, systems); }

    // Both indices count from 0 and must exist, as the pointers are followed without a check. The
    // system comes first: Measure(0, 1) is the second staff of the first system.
    CMeasure& Measure(std::size_t system, std::size_t staff = 0)
    {
        return *Manager().GetSystem(system)->GetMeasure(staff);
    }
    // Replaces the dump of the setup, so comparisons made through it also cover volumes, tempos,
    // MIDI data and links.
    std::string Dump() override { return DumpScoreModel(score, true) + DumpItemValues(score); }
};

} // namespace jx::test
