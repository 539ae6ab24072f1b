// The key of a measure column set on a score's rendition goes to the score:
// its measures take the key, so that the rendition made from them again
// plays it.
#include "CMidiMetaKeySignature.h"
#include "Items/CKeySignatureChunk.h"
#include "Support/MidiScoreFixture.h"

namespace jx::test {
namespace {

class MidiColumnSettings : public MidiScoreFixture {
protected:
    MidiColumnSettings()
    {
        BuildPart(2, 3);
        midi.AttachScore(&score);
    }
    int ScoreKey(std::size_t system, std::size_t staff)
    {
        const CKeySignatureChunk* key = Measure(system, staff).GetKeySignature();
        return key ? key->GetKey() : 0;
    }
};

TEST_F(MidiColumnSettings, AKeyOnAScoreColumnGoesToEveryScoreMeasureOfIt)
{
    CMidiSystem& column = *midi.GetPart(0)->GetSystem(1);
    column.SetKeySignature(transaction, -3, 0);
    midi.FlushAllParts(true);
    EXPECT_EQ(ScoreKey(0, 0), 0);
    EXPECT_EQ(ScoreKey(1, 0), -3);
    EXPECT_EQ(ScoreKey(1, 1), -3);
    EXPECT_EQ(ScoreKey(2, 1), -3) << "in force from there on";
    const CMidiMetaKeySignature* played = column.GetKeySignature(1);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->GetSharps(), -3);
}

TEST_F(MidiColumnSettings, AKeyOnOneMeasureOfAScoreColumnGoesToItsStaffAlone)
{
    CMidiSystem& column = *midi.GetPart(0)->GetSystem(2);
    column.GetMeasure(2)->SetKeySignature(transaction, 4, 0);
    EXPECT_EQ(ScoreKey(2, 1), 4);
    EXPECT_EQ(ScoreKey(2, 0), 0);
}

} // namespace
} // namespace jx::test
