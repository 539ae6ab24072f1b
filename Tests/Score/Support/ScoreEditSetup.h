// A document with a recorded history and a MIDI fake holding one part, the
// common ground of the score edit tests: changes run as recorded steps, and
// ExpectExactUndoRedo compares the fixture's dump before and after a step
// with what undo and redo give back.
#pragma once

#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/PartInvariants.h"
#include "Support/ScoreDump.h"
#include "Support/ScoreTestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace jx::test {

class ScoreEditSetup {
public:
    ScoreEditSetup() : transaction(&document, &history, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        auto link = std::make_unique<CRecordingMidiLink>();
        midi = link.get();
        document.SetMidiLink(std::move(link));
        score.SetDocument(&document);
        history.SetDocument(&document);
    }
    virtual ~ScoreEditSetup() = default;

    // A part of the staves (regular) and systems, made in one step.
    void BuildPart(int staves, int systems)
    {
        Step([&] {
            score.InsertPart(transaction, 0);
            for (int s = 1; s < staves; ++s)
                Manager().CreateStaff(transaction, ossiaNone, static_cast<std::size_t>(s));
            for (int k = 1; k < systems; ++k)
                Manager().CreateSystem(transaction, static_cast<std::size_t>(k), true);
        });
    }

    void Step(const std::function<void()>& change)
    {
        transaction.Begin(1);
        change();
        transaction.End();
    }

    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }
    CSystem& System(std::size_t k) { return *Manager().GetSystem(k); }

    virtual std::string Dump() { return DumpScoreModel(score, true); }

    // The change makes one step that changes the dump; undo gives back the
    // dump before it and redo the dump after it, the part sound each time.
    void ExpectExactUndoRedo(const std::function<void()>& change)
    {
        const std::string before = Dump();
        const int steps = history.GetUndoCount();
        Step(change);
        ASSERT_EQ(history.GetUndoCount(), steps + 1);
        const std::string after = Dump();
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Dump(), before);
        EXPECT_TRUE(CheckPartInvariants(*score.GetPart(0)));
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Dump(), after);
        EXPECT_TRUE(CheckPartInvariants(*score.GetPart(0)));
    }

    // The change, run without an outer step, opens exactly one step of that
    // name; undo and redo give back the dumps before and after it.
    void ExpectNamedStep(const char* name, const std::function<void()>& change)
    {
        const std::string before = Dump();
        const int steps = history.GetUndoCount();
        change();
        ASSERT_FALSE(transaction.IsStepOpen());
        ASSERT_EQ(history.GetUndoCount(), steps + 1);
        EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString(name));
        const std::string after = Dump();
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Dump(), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Dump(), after);
    }

    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction;
    CRecordingMidiLink* midi = nullptr;
};

} // namespace jx::test
