/*
 * Runs the operations that sweep a whole measure: text style changes, select all, removal of empty
 * items and the arpeggio playback value. Setup and changes go through Step, which records its
 * lambda as one step in the history, so a single Undo takes back exactly one change. Most tests
 * hold pointers to the items they inserted and read values through them, which works because only
 * later changes are undone, never the insertion.
 */
#include "Support/LineKindFixture.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CTextChunk.h"

#include <functional>

namespace jx {
namespace {

class MeasureWidePasses : public test::LineKindFixture {
protected:
    std::vector<CTextChunk*> AddTexts(const std::vector<int>& styles)
    {
        // The texts stand 0x1000 apart from 0x1000 on and come back in the order of the styles
        // given, so an index into styles is also an index into the result.
        std::vector<CTextChunk*> texts;
        Step([&] {
            for (std::size_t i = 0; i < styles.size(); ++i) {
                CTextChunk* text = CTextChunk::Insert(transaction, Measure(1), static_cast<std::int32_t>(0x1000 * (i + 1)));
                // The data is a copy, so the new style reaches the text only through SetDataRaw.
                // That happens within the inserting step and adds no undo step of its own.
                CTextData data = text->GetData();
                data.styleIndex = styles[i];
                text->SetDataRaw(data);
                texts.push_back(text);
            }
        });
        return texts;
    }
    // Leaves the measure in the changed state, as the redo comes last, so a caller can build its
    // next change on it.
    template <class Read>
    void ExpectUndoRedoValues(const std::function<void()>& change, Read read)
    {
        const auto before = read();
        Step(change);
        const auto after = read();
        // A change that did nothing would pass the undo and redo checks unnoticed, so the values
        // have to differ first.
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(read(), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(read(), after);
    }
    static std::vector<int> Styles(const std::vector<CTextChunk*>& texts)
    {
        std::vector<int> styles;
        for (const CTextChunk* text : texts)
            styles.push_back(text->GetData().styleIndex);
        return styles;
    }
};

TEST_F(MeasureWidePasses, TextStylePassesChangeOnlyTheTextsTheyConcern)
{
    std::vector<CTextChunk*> texts = AddTexts({0, 1, 2, 2});
    const auto styles = [&] { return Styles(texts); };
    // Both texts of style 2 become 0. Style 1 is not a key of the map and stays, and the entry for
    // 7 meets no text.
    ExpectUndoRedoValues([&] { Measure(1).RemapTextStyles(&transaction, {{2, 0}, {7, 1}}); }, styles);
    EXPECT_EQ(Styles(texts), (std::vector<int>{0, 1, 0, 0}));
    ExpectUndoRedoValues([&] { Measure(1).ResetTextStyle(&transaction, 1); }, styles);
    EXPECT_EQ(Styles(texts), (std::vector<int>{0, 0, 0, 0}));
    texts[2]->Select();
    ExpectUndoRedoValues([&] { Measure(1).SetSelectedTextStyle(&transaction, 3); }, styles);
    EXPECT_EQ(Styles(texts), (std::vector<int>{0, 0, 3, 0}));
    // Without a transaction the change is made at once.
    const int steps = history.GetUndoCount();
    // With a null transaction nothing is recorded, which is why the undo count has to stay the
    // same.
    Measure(1).RemapTextStyles(nullptr, {{3, 4}});
    EXPECT_EQ(Styles(texts), (std::vector<int>{0, 0, 4, 0}));
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(MeasureWidePasses, SelectAllSelectsTheVoiceItemsTheOtherItemsAndTheMeasure)
{
    CStemChunk* chord = AddChord(1, 0x2000);
    ASSERT_NE(chord, nullptr);
    std::vector<CTextChunk*> texts = AddTexts({0});
    Measure(1).SelectAll();
    EXPECT_TRUE(chord->IsSelected());
    EXPECT_TRUE(texts[0]->IsSelected());
    EXPECT_TRUE(Measure(1).IsMeasureSelected());
    EXPECT_FALSE(Measure(2).IsMeasureSelected());
}

TEST_F(MeasureWidePasses, DeletingEmptyItemsLeavesTheFilledOnes)
{
    CStemChunk* filled = AddChord(1, 0x2000);
    ASSERT_NE(filled, nullptr);
    // The chord counts as filled only through this note; without one it would be deleted like the
    // other.
    Step([&] { CNoteChunk::Insert(transaction, *filled, 0x08801000); });
    ASSERT_TRUE(filled->HasContent());
    // A chord without notes beside it, and an event with nothing in it.
    CDurationChunk* empty = nullptr;
    Step([&] {
        // Index 0 is the chord's event only because the text at 0x1000 is added later; from then
        // on the text comes first.
        auto* event = dynamic_cast<CVerticalEventChunk*>(filled->GetMeasure()->GetChunk(0));
        ASSERT_NE(event, nullptr);
        empty = CStemChunk::Insert(transaction, *event, 1, 4);
        ASSERT_NE(empty, nullptr);
        CVerticalEventChunk::Insert(transaction, Measure(1), 0x5000);
    });
    ASSERT_FALSE(empty->HasContent());
    std::vector<CTextChunk*> texts = AddTexts({0});
    // The text, the shared event and the empty event make three. The chord without notes is not
    // among them, since it lives in slot 1 of the shared event.
    ASSERT_EQ(Measure(1).GetChunkCount(), 3u);
    ExpectExactUndoRedo([&] { Measure(1).DeleteEmptyChunks(transaction); });
    // The text (at 0x1000) and the event of the filled chord are left.
    ASSERT_EQ(Measure(1).GetChunkCount(), 2u);
    EXPECT_EQ(Measure(1).GetChunk(0), texts[0]);
    auto* event = dynamic_cast<CVerticalEventChunk*>(Measure(1).GetChunk(1));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetVoice(0), filled);
    EXPECT_EQ(event->GetVoice(1), nullptr);
}

TEST_F(MeasureWidePasses, EveryArpeggioTakesThePlaybackValue)
{
    std::vector<CArpeggioChunk*> arpeggios;
    for (std::int32_t position : {0x1000, 0x3000}) {
        CStemChunk* chord = AddChord(1, position);
        ASSERT_NE(chord, nullptr);
        Step([&] {
            // The list's size, read before the push, is the index of the newest event: 0 for the
            // chord at 0x1000, then 1 for the one at 0x3000. Adding the chords in rising position
            // keeps the two in step.
            arpeggios.push_back(CArpeggioChunk::Insert(
                transaction, *dynamic_cast<CVerticalEventChunk*>(Measure(1).GetChunk(arpeggios.size())), 0));
        });
        ASSERT_NE(arpeggios.back(), nullptr);
    }
    const auto playbacks = [&] {
        std::vector<int> found;
        for (const CArpeggioChunk* arpeggio : arpeggios)
            found.push_back(arpeggio->GetPlayback());
        return found;
    };
    ExpectUndoRedoValues([&] { Measure(1).SetArpeggios(transaction, 40); }, playbacks);
    EXPECT_EQ(playbacks(), (std::vector<int>{40, 40}));
}

} // namespace
} // namespace jx
