#include "Support/TimingFixture.h"

#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Options/IPropertiesOwner.h"

namespace jx {
namespace {

// The program options hold the merge preference (or not at all) while the
// object lives.
class ScopedMergePreference {
public:
    explicit ScopedMergePreference(int setting) : m_pPrevious(*GetSettingsApp())
    {
        m_options.CreatePrefSet(false);
        if (setting >= 0)
            m_options.AddInt(CMeasure::kPrefEventMergeTolerance, false, setting);
        *GetSettingsApp() = &m_options;
    }
    ~ScopedMergePreference() { *GetSettingsApp() = m_pPrevious; }

private:
    IPropertiesOwner* m_pPrevious;
    IPropertiesOwner m_options;
};

class RecognitionTidy : public test::TimingFixture {
protected:
    // An event whose chord has one head per rectangle, recognized there.
    CVerticalEventChunk& RecognizedChord(std::int32_t position, std::initializer_list<CRect> heads)
    {
        CVerticalEventChunk& event = Event(position);
        auto chord = std::make_unique<CStemChunk>(transaction.NextId(), 4, 0);
        std::int32_t pitch = 0x880000;
        for (const CRect& head : heads) {
            CNoteChunk* note = chord->AddNote(std::make_unique<CNoteChunk>(transaction.NextId(), pitch, 0));
            note->SetRecogRect(CImageArea(head, 0));
            pitch += 0x200;
        }
        int slot = -1;
        EXPECT_EQ(event.RegisterVoice(std::move(chord), slot), nullptr);
        return event;
    }

    std::vector<CVerticalEventChunk*> Events()
    {
        std::vector<CVerticalEventChunk*> events;
        for (std::size_t k = 0; k < Measure().GetChunkCount(); ++k)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(Measure().GetChunk(k)))
                events.push_back(event);
        return events;
    }

    // Three heads 600 wide; the second starts 150 right of the first, the
    // third 151 right of the second.
    void ThreeCloseChords()
    {
        RecognizedChord(0x1000, {CRect(0, 0, 600, 100)});
        RecognizedChord(0x2000, {CRect(750, 0, 1350, 100)});
        RecognizedChord(0x3000, {CRect(1501, 0, 2101, 100)});
    }

    void SetLyrics(CVerticalEventChunk& event, const std::vector<const char*>& lines)
    {
        std::size_t k = 0;
        for (const char* text : lines) {
            if (*text)
                event.SetLyric(CLyricLine(CString(text), kLyricWordEnds, static_cast<std::int32_t>(k)), k);
            ++k;
        }
    }

    static std::vector<std::string> Lyrics(const CVerticalEventChunk& event)
    {
        std::vector<std::string> lines;
        for (std::size_t k = 0; k < event.GetLyricLineCount(); ++k)
            lines.emplace_back(static_cast<const char*>(event.GetLyric(k).m_strText));
        return lines;
    }
};

TEST_F(RecognitionTidy, ThePreferenceSetsHowCloseEventsMerge)
{
    struct Case {
        int setting;
        std::size_t events;
    } const cases[] = {
        {-1, 3},   // unset: nothing merges
        {0, 3},    // tolerance 0
        {2, 2},    // a quarter of 600 is 150: the second joins, the third stays
        {9, 1},    // the whole width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        while (!Events().empty())
            Measure().RemoveChunk(*Events().front(), true, nullptr);
        ThreeCloseChords();
        ScopedMergePreference preference(c.setting);
        Measure().TidyRecognized(transaction);
        EXPECT_EQ(Events().size(), c.events);
    }
}

TEST_F(RecognitionTidy, MergedChordsTakeLayersInTurnAndStandByPlace)
{
    ThreeCloseChords();
    // The third chord's head lies left of the second's inside the merged event.
    RecognizedChord(0x3800, {CRect(700, 200, 1300, 300)});
    Measure().MergeCloseEvents(1000, transaction);
    ASSERT_EQ(Events().size(), 1u);
    const CVerticalEventChunk& event = *Events().front();
    std::vector<std::int32_t> lefts;
    std::vector<int> layers;
    for (int slot = 0; slot < event.CountVoices(); ++slot) {
        lefts.push_back(event.GetDurationVoice(slot)->GetRecogLeft());
        layers.push_back(event.GetDurationVoice(slot)->GetDisplayVoice());
    }
    EXPECT_EQ(lefts, (std::vector<std::int32_t>{0, 700, 750, 1501}));
    EXPECT_EQ(layers[0], 1) << "the target's own chord keeps its layer";
    EXPECT_EQ(layers[1], 3);
    EXPECT_EQ(layers[2], 1);
    EXPECT_EQ(layers[3], 2);
}

TEST_F(RecognitionTidy, TablatureAndGraceEventsStayApart)
{
    ThreeCloseChords();
    Measure().SetParamDirect(measureParamLineCount, 6);
    Measure().MergeCloseEvents(100000, transaction);
    EXPECT_EQ(Events().size(), 3u);

    Measure().SetParamDirect(measureParamLineCount, 5);
    Events()[1]->SetGraceRaw(graceAcciaccatura);
    Measure().MergeCloseEvents(100000, transaction);
    ASSERT_EQ(Events().size(), 2u) << "the third joins the first over the grace event";
    EXPECT_EQ(Events()[0]->CountVoices(), 2);
}

TEST_F(RecognitionTidy, MergedLyricsJoinLineByLine)
{
    CVerticalEventChunk& target = RecognizedChord(0x1000, {CRect(0, 0, 600, 100)});
    CVerticalEventChunk& other = RecognizedChord(0x2000, {CRect(600, 0, 1200, 100)});
    SetLyrics(target, {"lo", "", "sun"});
    SetLyrics(other, {"ve", "day", ""});
    Measure().MergeCloseEvents(0, transaction);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Lyrics(target), (std::vector<std::string>{"love", "day", "sun"}));
}

TEST_F(RecognitionTidy, LyricLinesEmptyEverywhereClose)
{
    struct Case {
        std::vector<std::vector<const char*>> before;
        std::vector<std::vector<std::string>> after;
    };
    const Case cases[] = {
        // line 1 empty in every event
        {{{"a", "", "x"}, {"b", "", "y"}}, {{"a", "x"}, {"b", "y"}}},
        // the only verse stands in line 1
        {{{"", "a"}, {"", "b"}}, {{"a"}, {"b"}}},
        // nothing in line 0 anywhere, but one event sings two verses
        {{{"", "a", "c"}, {"", "b"}}, {{"a", "c"}, {"b"}}},
        // a lone verse in line 1 moves down beside another event's line 0
        {{{"x"}, {"", "b"}}, {{"x"}, {"b"}}},
    };
    for (const Case& c : cases) {
        while (!Events().empty())
            Measure().RemoveChunk(*Events().front(), true, nullptr);
        std::int32_t position = 0x1000;
        for (const auto& lines : c.before) {
            SetLyrics(RecognizedChord(position, {CRect(0, 0, 10, 10)}), lines);
            position += 0x1000;
        }
        Measure().RemoveEmptyLyricLines();
        std::vector<std::vector<std::string>> after;
        for (const CVerticalEventChunk* event : Events())
            after.push_back(Lyrics(*event));
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(RecognitionTidy, TwoArcsEndingAtOneChordShareItsNotes)
{
    // Heads bottom to top; both arcs end right of the middle head.
    CVerticalEventChunk& event = RecognizedChord(
        0x1000, {CRect(100, 200, 110, 208), CRect(100, 190, 110, 198), CRect(100, 180, 110, 188)});
    const auto* chord = dynamic_cast<const CStemChunk*>(event.GetVoice(0));
    ASSERT_NE(chord, nullptr);
    CNoteChunk* low = chord->GetNotes()[0].get();
    CNoteChunk* middle = chord->GetNotes()[1].get();
    ArcEndPoints a;
    a.x2 = 112;
    a.y2 = 194;
    ArcEndPoints b = a;
    b.y2 = 195;

    std::int64_t distance = 0;
    EXPECT_EQ(Measure().FindNearestNote(b, 0, true, distance, nullptr), middle) << "alone, each takes the middle";
    const std::vector<ArcEndPoints> others{b};
    EXPECT_EQ(Measure().FindNearestNote(a, 0, true, distance, &others), middle);
    EXPECT_EQ(distance, 49);
    const std::vector<ArcEndPoints> againstA{a};
    EXPECT_EQ(Measure().FindNearestNote(b, 0, true, distance, &againstA), low)
        << "b yields the middle head to a, whose pair costs least";
    EXPECT_EQ(distance, 7 * 7 + 9 * 9);

    ArcEndPoints far = a;
    far.x2 = 400;
    EXPECT_EQ(Measure().FindNearestNote(far, 0, true, distance, &others), nullptr);
}

} // namespace
} // namespace jx
