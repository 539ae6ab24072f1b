/*
 * Checks three things score objects rely on: the selection, highlight and copy marks, the link
 * between a score object and its MIDI partner, and the document's id counter and replaceable MIDI
 * link. The partner link is stored on both sides, so each case changes one side and reads the
 * other.
 */
#include "Core/CMidiSyncObject.h"
#include "Core/CScoreDocumentCore.h"
#include "Support/ScoreTestObjects.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using test::CTestChunk;

TEST(ScoreObject, CopyMarkIsASnapshotOfTheSelection)
{
    CTestChunk chunk(1);
    EXPECT_FALSE(chunk.IsSelected() || chunk.IsHighlighted() || chunk.IsCopyMarked());
    chunk.Select();
    EXPECT_TRUE(chunk.MarkCopyFromSelection());
    chunk.Deselect();
    EXPECT_TRUE(chunk.IsCopyMarked());
    // The call returns the selection of this moment, so it is false now although the earlier mark
    // outlived Deselect.
    EXPECT_FALSE(chunk.MarkCopyFromSelection());
    chunk.Highlight();
    EXPECT_TRUE(chunk.IsHighlighted());
    chunk.Unhighlight();
    EXPECT_FALSE(chunk.IsHighlighted());
}

TEST(ScoreObject, MidiPartnersLinkAndUnlinkOnBothSides)
{
    CMidiSyncObject first;
    CMidiSyncObject second;
    auto chunk = std::make_unique<CTestChunk>(1);
    chunk->SetMidiPartner(&first);
    EXPECT_EQ(first.GetScorePartner(), chunk.get());

    chunk->SetMidiPartner(&second);
    EXPECT_EQ(first.GetScorePartner(), nullptr);
    EXPECT_EQ(second.GetScorePartner(), chunk.get());

    CTestChunk other(2);
    other.SetMidiPartner(&second);   // taken from the first chunk
    EXPECT_EQ(chunk->GetMidiPartner(), nullptr);

    chunk->SetMidiPartner(&first);
    chunk.reset();
    EXPECT_EQ(first.GetScorePartner(), nullptr);
    {
        CMidiSyncObject gone;
        // The partner dies at the closing brace while still linked; it must clear this chunk's
        // pointer, or the next check would meet a dangling one.
        other.SetMidiPartner(&gone);
    }
    EXPECT_EQ(other.GetMidiPartner(), nullptr);
    EXPECT_EQ(other.DetachPartner(), nullptr);
}

TEST(ScoreObject, DocumentHandsOutPreIncrementedIdsAndOwnsTheMidiLink)
{
    CScoreDocumentCore document;
    EXPECT_EQ(document.NextObjectId(), 1u);
    ++*document.GetIdCounter();
    // 1 was handed out and the shared counter raised to 2 by hand, so the next id is 3.
    EXPECT_EQ(document.NextObjectId(), 3u);

    CTestChunk measure(3);
    document.GetMidiLink().InvalidateMeasure(measure);   // the default does nothing
    auto link = std::make_unique<test::CRecordingMidiLink>();
    auto* recording = link.get();
    document.SetMidiLink(std::move(link));
    document.GetMidiLink().InvalidateMeasure(measure);
    document.GetMidiLink().RemovePartner(measure);
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"invalidate 3", "remove 3"}));
}

} // namespace
} // namespace jx
