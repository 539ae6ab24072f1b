/*
 * Exercises the tidying of a measure after recognition: close events merge, their lyrics join,
 * empty lyric lines close up and arc ends are matched to note heads. Chords are built with one
 * recognition rectangle per head, since merging judges closeness by those rectangles and not by
 * event positions. The option tests put their own settings owner in the global slot before calling
 * TidyRecognized, while the others pass a tolerance straight to MergeCloseEvents. A test that runs
 * several cases in the one shared measure has to empty it before each case.
 */
#include "Support/TimingFixture.h"

#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CRestChunk.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"

namespace jx {
namespace {

// The program options hold the merge option (or not at all) while the
// object lives.
class ScopedMergeOption {
public:
    // GetSettingsApp gives the address of the current owner pointer, so the old pointer is saved
    // first and the slot then redirected to m_options. A negative setting leaves the option
    // unregistered, which is a different case from a stored 0.
    explicit ScopedMergeOption(int setting) : m_pPrevious(*GetSettingsApp())
    {
        m_options.CreateMainSet(false);
        if (setting >= 0)
            m_options.AddInt(CMeasure::kOptionEventMergeTolerance, false, setting);
        *GetSettingsApp() = &m_options;
    }
    // The destructor body runs before the members are destroyed, so the global pointer has left
    // m_options by the time that object goes. Nested instances have to end in reverse order for
    // the same reason.
    ~ScopedMergeOption() { *GetSettingsApp() = m_pPrevious; }

private:
    // Borrowed, not owned: it is only kept to be put back.
    IPropertiesOwner* m_pPrevious;
    IPropertiesOwner m_options;
};

// How a recognized chord's stem points; whole notes have none.
enum class Stem { up, down, none };

// Rectangles are given as left, top, right, bottom, with rows growing downwards, so a lower head
// has the larger top value.
class RecognitionTidy : public test::TimingFixture {
protected:
    // An event whose chord has one head per rectangle, recognized there.
    CVerticalEventChunk& RecognizedChord(std::int32_t position, std::initializer_list<CRect> heads,
                                         Stem stem = Stem::up)
    {
        CVerticalEventChunk& event = Event(position);
        // Code 2 makes a whole note and 4 a quarter. Stem::none still receives the positive height
        // below, so it is the code that makes the chord stemless, not the height.
        auto chord = std::make_unique<CStemChunk>(transaction.NextId(), stem == Stem::none ? 2 : 4, 0);
        // The sign of the height carries the direction: negative points down.
        chord->SetStemHeightRaw(stem == Stem::down ? -kDefaultStemHeight : kDefaultStemHeight);
        // Every further head is put 0x200 above the one before, so three heads take 0x880000,
        // 0x880200 and 0x880400. Callers therefore list the rectangles from the bottom head to the
        // top one.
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

    // The list is built anew at each call because merging and RemoveChunk take events out of the
    // measure. A list taken before such a call may hold events that are gone, so the tests ask
    // again afterwards.
    std::vector<CVerticalEventChunk*> Events()
    {
        std::vector<CVerticalEventChunk*> events;
        for (std::size_t k = 0; k < Measure().GetChunkCount(); ++k)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(Measure().GetChunk(k)))
                events.push_back(event);
        return events;
    }

    // Three voices' heads 600 wide on one row, stem up, stem down and a
    // whole note; the second starts 150 right of the first, the third 151
    // right of the second.
    void ThreeCloseChords()
    {
        RecognizedChord(0x1000, {CRect(0, 0, 600, 100)}, Stem::up);
        RecognizedChord(0x2000, {CRect(750, 0, 1350, 100)}, Stem::down);
        RecognizedChord(0x3000, {CRect(1501, 0, 2101, 100)}, Stem::none);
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
        // The result has as many entries as the event has lyric lines, so comparing it also
        // catches an empty line left at the end.
        std::vector<std::string> lines;
        for (std::size_t k = 0; k < event.GetLyricLineCount(); ++k)
            lines.emplace_back(static_cast<const char*>(event.GetLyric(k).m_strText));
        return lines;
    }
};

TEST_F(RecognitionTidy, TheOptionSetsHowCloseVoicesMerge)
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
    // The limit is inclusive. With setting 2 the tolerance is 150: the second head starts 750 -
    // 600 = 150 after the first and joins, while the third starts 1501 - 1350 = 151 after the
    // second and stays. With the whole width of 600 both gaps fit and one event is left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // The measure outlives the case, so chords left from the last one would take part in the
        // next merge. The list is fetched again at each turn because the removal changes it.
        while (!Events().empty())
            Measure().RemoveChunk(*Events().front(), true, nullptr);
        ThreeCloseChords();
        // Declared inside the loop so that it is in force during TidyRecognized and undone before
        // the next case sets its own.
        ScopedMergeOption option(c.setting);
        Measure().TidyRecognized(transaction);
        EXPECT_EQ(Events().size(), c.events);
    }
}

TEST_F(RecognitionTidy, TheProgramsOwnOptionJoinsVoicesWithinAnEighthOfAHead)
{
    // As the program registers its options: 525 is the Begin Recognition
    // dialog's, 1 (an eighth of the 600 heads, 75) unless chosen otherwise.
    IPropertiesOwner* previous = *GetSettingsApp();
    IPropertiesOwner program;
    RegisterProgramOptions(program);
    *GetSettingsApp() = &program;
    // -1: as registered.
    for (const auto& [setting, events] : {std::pair{-1, 1u}, {0, 2u}}) {
        // The registered case has to come first, since SetProgramOption overwrites the default in
        // the same owner. By default the tolerance is 75 and the gap 675 - 600 = 75 just fits;
        // with 0 the same gap keeps the two events apart.
        if (setting >= 0)
            SetProgramOption(CMeasure::kOptionEventMergeTolerance, setting);
        while (!Events().empty())
            Measure().RemoveChunk(*Events().front(), true, nullptr);
        RecognizedChord(0x1000, {CRect(0, 0, 600, 100)}, Stem::up);
        RecognizedChord(0x2000, {CRect(675, 50, 1275, 150)}, Stem::down);
        Measure().TidyRecognized(transaction);
        EXPECT_EQ(Events().size(), events) << setting;
    }
    *GetSettingsApp() = previous;
}

TEST_F(RecognitionTidy, OnlyTwoVoicesOfOneMomentJoin)
{
    // The second chord (or rest) after a chord with its head on rows 0 to
    // 100, tolerance 75: on a crowded line one voice's next chord can stand
    // closer than that, even over the one before.
    struct Case {
        const char* what;
        CRect second;
        Stem stem;
        bool rest;
        bool joins;
    } const cases[] = {
        {"beside, heads colliding, stems apart", CRect(650, 60, 1250, 160), Stem::down, false, true},
        {"over it, stems apart", CRect(100, 300, 700, 400), Stem::down, false, true},
        {"beside a whole note", CRect(650, 60, 1250, 160), Stem::none, false, true},
        {"beside, stems the same way", CRect(650, 60, 1250, 160), Stem::up, false, false},
        {"over it, stems the same way", CRect(300, 300, 900, 400), Stem::up, false, false},
        {"beside, heads clear of each other", CRect(650, 200, 1250, 300), Stem::down, false, false},
        {"a rest over it", CRect(100, 300, 500, 500), Stem::down, true, false},
    };
    // Chords beside each other leave a gap of 650 - 600 = 50, inside the tolerance, and then need
    // both opposite stems (or a whole note) and heads that share rows: 60 to 160 meets 0 to 100,
    // 200 to 300 does not. Chords over each other join on stems alone, even on rows 300 to 400. A
    // rest never joins in these cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (!Events().empty())
            Measure().RemoveChunk(*Events().front(), true, nullptr);
        RecognizedChord(0x1000, {CRect(0, 0, 600, 100)}, Stem::up);
        if (c.rest) {
            CVerticalEventChunk& event = Event(0x2000);
            // Held as the base type because SetVerticalEvent takes that pointer by reference. The
            // rectangle is set before the call, while the pointer still surely holds the rest.
            std::unique_ptr<CDurationChunk> rest = std::make_unique<CRestChunk>(transaction.NextId(), 4, 0);
            rest->SetRecogRect(CImageArea(c.second, 0));
            ASSERT_TRUE(CDurationChunk::SetVerticalEvent(rest, event));
        } else {
            RecognizedChord(0x2000, {c.second}, c.stem);
        }
        Measure().MergeCloseEvents(75, transaction);
        EXPECT_EQ(Events().size(), c.joins ? 1u : 2u);
    }
}

TEST_F(RecognitionTidy, MergedChordsTakeLayersInTurnAndStandByPlace)
{
    ThreeCloseChords();
    // The third chord's head lies left of the second's inside the merged event.
    RecognizedChord(0x3800, {CRect(700, 200, 1300, 300)}, Stem::none);
    Measure().MergeCloseEvents(1000, transaction);
    ASSERT_EQ(Events().size(), 1u);
    const CVerticalEventChunk& event = *Events().front();
    std::vector<std::int32_t> lefts;
    std::vector<int> layers;
    for (int slot = 0; slot < event.CountVoices(); ++slot) {
        lefts.push_back(event.GetDurationVoice(slot)->GetRecogLeft());
        layers.push_back(event.GetDurationVoice(slot)->GetDisplayVoice());
    }
    // Two orders are at work. Layers go out in event order, so the chords from 0x2000, 0x3000 and
    // 0x3800 get 1, 2 and 3, while slots are sorted by the left edge. The chord at 700 came last
    // but stands second, so the slots after the first read 3, 1, 2.
    EXPECT_EQ(lefts, (std::vector<std::int32_t>{0, 700, 750, 1501}));
    EXPECT_EQ(layers[0], 1) << "the target's own chord keeps its layer";
    EXPECT_EQ(layers[1], 3);
    EXPECT_EQ(layers[2], 1);
    EXPECT_EQ(layers[3], 2);
}

TEST_F(RecognitionTidy, TablatureAndGraceEventsStayApart)
{
    ThreeCloseChords();
    // Six lines make the staff count as tablature here, and then even a tolerance far wider than
    // the chords merges nothing.
    Measure().SetParamDirect(measureParamLineCount, 6);
    Measure().MergeCloseEvents(100000, transaction);
    EXPECT_EQ(Events().size(), 3u);

    Measure().SetParamDirect(measureParamLineCount, 5);
    // The middle event becomes a grace event. It is stepped over rather than ending the search:
    // the first and third chords, 1501 - 600 = 901 apart, still meet and give the first event two
    // voices.
    Events()[1]->SetGraceRaw(graceAcciaccatura);
    Measure().MergeCloseEvents(100000, transaction);
    ASSERT_EQ(Events().size(), 2u) << "the third joins the first over the grace event";
    EXPECT_EQ(Events()[0]->CountVoices(), 2);
}

TEST_F(RecognitionTidy, MergedLyricsJoinLineByLine)
{
    // The heads touch, 600 to 600, so a tolerance of 0 is enough, and the stems point apart as a
    // merge needs. The earlier event is the one that stays, which keeps the reference target
    // usable after the merge.
    CVerticalEventChunk& target = RecognizedChord(0x1000, {CRect(0, 0, 600, 100)});
    CVerticalEventChunk& other = RecognizedChord(0x2000, {CRect(600, 0, 1200, 100)}, Stem::down);
    SetLyrics(target, {"lo", "", "sun"});
    SetLyrics(other, {"ve", "day", ""});
    Measure().MergeCloseEvents(0, transaction);
    ASSERT_EQ(Events().size(), 1u);
    // Texts on the same line join without a space, "lo" and "ve" giving "love". A line filled in
    // only one of the two events is taken as it is.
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
            // All heads share one rectangle because no merge runs in this test; only the events'
            // lyrics matter.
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
    // The distance is squared and taken to the centre of a head. The middle head's centre is (105,
    // 194), so a is 7 * 7 = 49 away and b, one row lower, 50.
    a.y2 = 194;
    ArcEndPoints b = a;
    b.y2 = 195;

    std::int64_t distance = 0;
    EXPECT_EQ(Measure().FindNearestNote(b, 0, true, distance, nullptr), middle) << "alone, each takes the middle";
    const std::vector<ArcEndPoints> others{b};
    EXPECT_EQ(Measure().FindNearestNote(a, 0, true, distance, &others), middle);
    EXPECT_EQ(distance, 49);
    const std::vector<ArcEndPoints> againstA{a};
    // The pairs are weighed by their sum. With a on the middle head and b on the low one it is 49
    // + 130 = 179; with b on the middle head and a on either neighbour it is 50 + 149 = 199. So b
    // gives way, though the middle head is nearer to it too.
    EXPECT_EQ(Measure().FindNearestNote(b, 0, true, distance, &againstA), low)
        << "b yields the middle head to a, whose pair costs least";
    EXPECT_EQ(distance, 7 * 7 + 9 * 9);

    ArcEndPoints far = a;
    // At 400 the arc ends 290 right of the heads, and no note is returned rather than the nearest
    // one at any distance.
    far.x2 = 400;
    EXPECT_EQ(Measure().FindNearestNote(far, 0, true, distance, &others), nullptr);
}

} // namespace
} // namespace jx
