// Empty systems at the edges of a part go in one recorded step; undo gives
// back the same file byte for byte.
#include "Core/CLnfWriter.h"
#include "Support/TimingFixture.h"

#include <vector>

namespace jx::test {
namespace {

class SystemEdgeDeletion : public TimingFixture {
protected:
    std::vector<std::uint8_t> FileBytes()
    {
        CLnfWriter writer;
        score.Write(writer, false);
        EXPECT_FALSE(writer.HasFailed());
        return {writer.GetData(), writer.GetData() + writer.GetLength()};
    }
    // Deletes the system in a step of its own; whether it went.
    bool DeleteAtEdge(std::size_t k, bool edgeOnly)
    {
        bool deleted = false;
        CSystem& system = System(k);
        Step([&] { deleted = system.DeleteIfEmptyAtEdge(transaction, edgeOnly); });
        return deleted;
    }
};

TEST_F(SystemEdgeDeletion, AnEmptyLastSystemGoesKeepingItsStartBarlineAndUndoGivesTheFileBack)
{
    GrowTo(3);
    Rest(Event(0x4000, 0), 2);
    CBarlineChunk* kept = System(2).GetStartBarline();
    const std::vector<std::uint8_t> before = FileBytes();
    const int steps = history.GetUndoCount();
    ASSERT_TRUE(DeleteAtEdge(2, true));
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    ASSERT_EQ(Manager().GetSystemCount(), 2u);
    EXPECT_EQ(System(1).GetEndBarline(), kept);
    EXPECT_TRUE(CheckPartInvariants(*score.GetPart(0)));
    const std::vector<std::uint8_t> after = FileBytes();

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Manager().GetSystemCount(), 3u);
    EXPECT_EQ(FileBytes(), before);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(FileBytes(), after);
}

TEST_F(SystemEdgeDeletion, AnEmptyRunReachingTheStartGoesButAnEmptySystemInTheMiddleStays)
{
    GrowTo(4);
    Rest(Event(0x4000, 2), 2);
    // Systems 0, 1 and 3 are empty: 1 is empty back to the part's start.
    const std::vector<std::uint8_t> before = FileBytes();
    ASSERT_TRUE(DeleteAtEdge(1, true));
    EXPECT_EQ(Manager().GetSystemCount(), 3u);
    EXPECT_TRUE(CheckPartInvariants(*score.GetPart(0)));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(FileBytes(), before);

    // Content on both sides of an empty system keeps it.
    Rest(Event(0x4000, 0), 2);
    EXPECT_FALSE(DeleteAtEdge(1, true));
    EXPECT_EQ(Manager().GetSystemCount(), 4u);
    // Without edgeOnly it goes wherever it stands.
    const std::vector<std::uint8_t> filled = FileBytes();
    EXPECT_TRUE(DeleteAtEdge(1, false));
    EXPECT_EQ(Manager().GetSystemCount(), 3u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(FileBytes(), filled);
}

TEST_F(SystemEdgeDeletion, ASystemWithContentOrAStartingTimeSignatureOrAloneStays)
{
    EXPECT_FALSE(DeleteAtEdge(0, false));   // the part's only system
    GrowTo(2);
    Meter(1, 3, 4);
    EXPECT_FALSE(System(1).IsEmpty());
    EXPECT_FALSE(DeleteAtEdge(1, true));
    Rest(Event(0, 0), 4);
    EXPECT_FALSE(DeleteAtEdge(0, false));
    EXPECT_EQ(Manager().GetSystemCount(), 2u);
}

} // namespace
} // namespace jx::test
