// A score for the pedal, ottava, trill and ossia tests: the span fixture's
// part with a third staff, a MIDI link that records what it is told, and
// helpers that place lines by their markers and chords in events.
#pragma once

#include "Support/SpanFixture.h"

#include "Items/CLongChunkEnd.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/COpLongChunk.h"

#include <algorithm>
#include <string>

namespace jx::test {

class LineKindFixture : public SpanFixture {
protected:
    using Bytes = std::vector<std::uint8_t>;

    LineKindFixture()
    {
        auto link = std::make_unique<CRecordingMidiLink>();
        midi = link.get();
        document.SetMidiLink(std::move(link));
        Step([this] { Manager().CreateStaff(transaction, ossiaNone, 2); });
    }

    // Data of the tag on the staff with its two markers ("xxx[" / "xxx]"),
    // in the open step; a marker position below 0 leaves that marker out.
    template <class Data>
    Data* AddLine(std::uint32_t tag, int staff, std::size_t from, std::int32_t begin, std::size_t to, std::int32_t end,
                  std::int32_t subtype = 0)
    {
        const ScoreId id = transaction.NextId();
        transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(staff), tag, id, subtype));
        auto* data = dynamic_cast<Data*>(Staff(staff).FindLongChunkData(id));
        if (!data)
            return nullptr;
        if (begin >= 0)
            transaction.Execute(std::make_unique<COpLongChunkEndCreate>(score, *data, Measure(from, staff),
                                                                         data->GetBeginTag(), transaction.NextId(), begin));
        if (end >= 0)
            transaction.Execute(std::make_unique<COpLongChunkEndCreate>(score, *data, Measure(to, staff),
                                                                         data->GetEndTag(), transaction.NextId(), end));
        return data;
    }

    template <class Data>
    Data* MakeLine(std::uint32_t tag, int staff, std::size_t from, std::int32_t begin, std::size_t to, std::int32_t end,
                   std::int32_t subtype = 0)
    {
        Data* data = nullptr;
        Step([&] { data = AddLine<Data>(tag, staff, from, begin, to, end, subtype); });
        return data;
    }

    // A chord of the voice in a new event at the position.
    CStemChunk* AddChord(std::size_t system, std::int32_t position, int voice = 0, int staff = 0)
    {
        CStemChunk* chord = nullptr;
        Step([&] {
            CVerticalEventChunk* event = nullptr;
            for (std::size_t i = 0; i < Measure(system, staff).GetChunkCount(); ++i)
                if (auto* found = dynamic_cast<CVerticalEventChunk*>(Measure(system, staff).GetChunk(i));
                    found && found->GetPosition() == position)
                    event = found;
            if (!event)
                event = CVerticalEventChunk::Insert(transaction, Measure(system, staff), position);
            chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, voice, 4));
        });
        return chord;
    }

    Bytes Write()
    {
        CLnfWriter writer;
        score.Write(writer, false);
        EXPECT_FALSE(writer.HasFailed());
        return Bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    }

    // The calls of the MIDI link that start with the prefix.
    std::vector<std::string> MidiCalls(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : midi->calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    // The step's dump with places for ids (pieces and visiting copies get
    // new ids whenever they are made again); undo and redo give it back.
    // With a step name the change opens its own step, which has that name.
    void ExpectUndoRedoDumps(const std::function<void()>& change, const char* stepName = nullptr)
    {
        const std::string before = DumpScoreModel(score);
        if (stepName) {
            change();
            EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString(stepName));
        } else {
            Step(change);
        }
        const std::string after = DumpScoreModel(score);
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(DumpScoreModel(score), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(DumpScoreModel(score), after);
    }

    CRecordingMidiLink* midi = nullptr;
};

} // namespace jx::test
