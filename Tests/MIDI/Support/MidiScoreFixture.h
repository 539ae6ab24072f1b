// A score document with a score and a MIDI document beside it: parts of
// staves and systems, chords of one note added to measures, and the attach
// that builds the rendition. The MIDI document goes first, so the score's
// last edits meet the link that does nothing.
#pragma once

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Support/MidiRecorders.h"

#include <gtest/gtest.h>

#include <string>

namespace jx::test {

// Score note codes.
constexpr int kHalfNote = 3;
constexpr int kQuarterNote = 4;

class MidiScoreFixture : public ::testing::Test {
protected:
    MidiScoreFixture()
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        score.SetDocument(&document);
    }

    // A part of regular staves and systems, every measure made.
    CSystemManager& BuildPart(int staves, int systems)
    {
        CPart* part = score.InsertPart(transaction, score.GetPartCount());
        CSystemManager& manager = *part->GetSystemManager();
        for (int s = 1; s < staves; ++s)
            manager.CreateStaff(transaction, ossiaNone, static_cast<std::size_t>(s));
        for (int k = 1; k < systems; ++k)
            manager.CreateSystem(transaction, static_cast<std::size_t>(k), true);
        return manager;
    }

    CSystemManager& Manager(std::size_t part = 0) { return *score.GetPart(part)->GetSystemManager(); }
    CMeasure& Measure(std::size_t system, std::size_t staff = 0)
    {
        return *Manager().GetSystem(system)->GetMeasure(staff);
    }

    // A chord of one note after the measure's last event.
    CNoteChunk& AddChord(CMeasure& measure, int code, std::int32_t pitch = 0x88000)
    {
        const std::int32_t position = 1000 + static_cast<std::int32_t>(measure.GetChunkCount()) * 5000;
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, position);
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, code));
        return *CNoteChunk::Insert(transaction, *chord, pitch);
    }

    static CMidiNote* NoteOf(const CNoteChunk& note) { return dynamic_cast<CMidiNote*>(note.GetMidiPartner()); }

    CScoreDocumentCore document;
    CEditTransaction transaction{&document, nullptr, document.GetIdCounter()};
    CScore score;
    CRecordingMidiDocumentServices views;
    CMidi midi;
};

// Every track's events, column by column, as text without ids: what a
// rendition plays and writes.
std::string DumpRendition(const CMidi& midi);

} // namespace jx::test
