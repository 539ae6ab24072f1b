// A MIDI document in a score document, with recording view updates and
// edit operations, and parts built from a list of measure columns.
#pragma once

#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Support/MidiRecorders.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace jx::test {

// One column: its meter and how many measures it holds.
struct ColumnSpec {
    int numerator = 4;
    int denominator = 4;
    int measures = 1;
};

class MidiFixture : public ::testing::Test {
protected:
    MidiFixture() { midi.SetDocument(&document, &views); }

    CMidiPart& AddPart(std::initializer_list<ColumnSpec> columns)
    {
        CMidiPart& part = *midi.InsertNewPart(midi.GetPartCount());
        for (const ColumnSpec& spec : columns) {
            CMidiSystem& system = *part.AppendSystem(true);
            system.SetMeter(spec.numerator, spec.denominator, 120, 8);
            system.SetMeasureCount(spec.measures);
        }
        return part;
    }

    CScoreDocumentCore document;
    CRecordingMidiDocumentServices views;
    CRecordingMidiEditOperations operations;
    CEditTransaction transaction{&document, nullptr, document.GetIdCounter()};
    CMidi midi;
};

} // namespace jx::test
