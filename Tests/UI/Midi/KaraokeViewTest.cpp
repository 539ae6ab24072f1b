// The karaoke view in a plain host window: lines built over the play order
// of a score with repeats (verse per pass, the last verse kept, a lowered
// verse kept for the measure, measure-repeat marks), the shown texts, the
// size, ball and scrolling commands with their options and marks, the
// position on a line, both scrolling modes while drawing, a removed track
// and a zero-wide view.
#include "CCmdUI.h"
#include "CMidiKaraokeView.h"
#include "CMidiLyricText.h"
#include "DialogDriver.h"
#include "GDI/CDC.h"
#include "Items/CBarlineChunk.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"
#include "Playback/PlayHints.h"
#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"
#include "Themes/KaraokeColorOptions.h"
#include "Support/MidiEditFixture.h"
#include "Support/MidiScoreFixture.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>
#include <tuple>
#include <string>

namespace jx::test {
namespace {

// A parent window over a plain widget.
class KaraokeHost : public CWnd {
public:
    KaraokeHost()
    {
        // The host skips Create and puts a plain widget straight into the window's handle members.
        // BindHandle comes after both are set, and the result can serve as the parent in MakeView.
        m_widget = new QWidget;
        m_widget->resize(1000, 400);
        m_hWnd = m_widget;
        m_pWindowWidget = m_widget;
        BindHandle();
    }
    ~KaraokeHost() override
    {
        // The window lets go of the widget before it is deleted, so the base destructor does not
        // meet a dead handle.
        Detach();
        delete m_widget;
    }
    // Left empty because the host is a member of the fixtures; a window that deletes itself here,
    // as MFC frames do, would be destroyed twice.
    void PostNcDestroy() override {}

    QWidget* m_widget;
};

// The view over a model, without a document.
class KaraokeTestView : public CMidiKaraokeView {
public:
    explicit KaraokeTestView(CMidi* midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return m_midi; }
    // Not owned: the model belongs to the fixture and has to outlive the view.
    CMidi* m_midi;
};

struct KaraokeViewDeleter {
    void operator()(KaraokeTestView* view) const
    {
        // The window goes first, while the view is still a complete object that can answer the
        // messages of its destruction.
        view->DestroyWindow();
        delete view;
    }
};
using KaraokeViewPtr = std::unique_ptr<KaraokeTestView, KaraokeViewDeleter>;

// Stands in for a menu entry: the view's update handlers find the command's id in it, and the
// marks they set are kept for the test to read.
class RadioCmdUI : public CCmdUI {
public:
    explicit RadioCmdUI(UINT id) { m_nID = id; }
    void SetRadio(BOOL on) override { radio = on != FALSE; }
    void SetCheck(int check) override { checked = check; }
    bool radio = false;
    // Stays -1 until SetCheck is called, so an entry that was never updated differs from one that
    // was unchecked.
    int checked = -1;
};

// The program's options while a test runs.
class KaraokeOptions {
public:
    KaraokeOptions() : m_running(*GetSettingsApp())
    {
        // The options are registered before this object becomes the running program, so the
        // SetProgramOption calls below find them in place.
        RegisterProgramOptions(m_program, RegisterKaraokeColorOptions);
        *GetSettingsApp() = &m_program;
        // The options persist: each test starts from the first values.
        for (const auto& [id, value] : {std::pair{CMidiKaraokeView::kOptionShowDashes, 0},
                                        std::pair{CMidiKaraokeView::kOptionScrolling, 0},
                                        std::pair{CMidiKaraokeView::kOptionBallFrequency, 0},
                                        std::pair{CMidiKaraokeView::kOptionTextSize, 2}})
            SetProgramOption(id, value);
        // Remembers whether the theme was installed here, so that the destructor leaves one
        // installed by others alone.
        if (GetCurrentTheme() == nullptr) {
            InstallApplicationTheme();
            m_installedTheme = true;
        }
    }
    ~KaraokeOptions()
    {
        // The theme is released while these options are still the current ones. After that the
        // former program is put back, since the pointer must not go on pointing at m_program once
        // this object is gone.
        if (m_installedTheme)
            ReleaseApplicationTheme();
        *GetSettingsApp() = m_running;
    }

private:
    IPropertiesOwner* m_running;
    IPropertiesOwner m_program;
    bool m_installedTheme = false;
};

// Joins the line's syllables with blanks and writes a placeholder gap as a dot, so one gap
// followed by two syllables reads ". one two". The continuation character is not shown.
std::string Texts(const KaraokeLine& line)
{
    std::string text;
    for (const KaraokeSyllable& syllable : line.syllables)
        text += (text.empty() ? "" : " ") + std::string(syllable.empty ? "." : static_cast<const char*>(syllable.text));
    return text;
}

// Gives a pointer into the view's own list, or null when the track has no line. The tests ask
// again after switching a mode instead of keeping the old pointer.
const KaraokeLine* LineOf(const CMidiKaraokeView& view, const CMidiTrack* track)
{
    for (const KaraokeLine& line : view.GetLines())
        if (line.track == track)
            return &line;
    return nullptr;
}

KaraokeViewPtr MakeView(KaraokeHost& host, CMidi* midi, int width = 1000, int height = 300)
{
    KaraokeViewPtr view(new KaraokeTestView(midi));
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, 1);
    view->HandleWidget()->setGeometry(0, 0, width, height);
    // Pending events such as the resize are delivered first, and then the update with hint 0 makes
    // the view read the model. Lyrics added after MakeView need another such update.
    QCoreApplication::processEvents();
    view->OnUpdate(nullptr, 0, nullptr);
    return view;
}

// Draws the view at the tick as its paint would.
void Paint(CMidiKaraokeView& view, int tick)
{
    QWidget* widget = view.HandleWidget();
    // One canvas kept across paints: the page-turn test paints hundreds of
    // frames, and a fresh image each time cost more than the view's drawing.
    static QImage image;
    // An image without width cannot be painted on, so the canvas is at least one pixel each way: a
    // view of 0 by 300 gets a canvas of 1 by 300. The view itself keeps its real size.
    const QSize size = widget->size().expandedTo(QSize(1, 1));
    if (image.size() != size)
        image = QImage(size, QImage::Format_RGB32);
    // The device context owns its painter.
    CDC dc(nullptr, new QPainter(&image), nullptr);
    // The device context and its painter end with this function, so no painter is active on the
    // static image when a later call replaces it. The canvas is not cleared between calls; the
    // tests read positions from the view, not pixels.
    view.Draw(&dc, tick);
}

void SaveScreenshot(CMidiKaraokeView& view, int tick, const char* name)
{
    // Without this environment variable nothing happens, not even the play-time update, so no test
    // may rely on this function to move the view.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // The tick travels in a play-time hint, unlike in Paint, because grab makes the widget paint
    // itself and leaves no place to pass a tick.
    CPlayTimeHint hint(nullptr, {}, tick, true);
    view.OnUpdate(nullptr, CMidiKaraokeView::kHintPlayTime, &hint);
    view.HandleWidget()->grab().save(folder + "/" + name, "PNG");
}

// ---- Over a score with repeats ------------------------------------------------------------------

class KaraokeScore : public MidiScoreFixture {
protected:
    // Three measures; the first two are repeated. Measure 1 sings "A1 a2
    // A3" and "B1 - B3" (its middle note has one verse only), measure 2
    // "C" in one verse, and the third repeats the measure before it.
    KaraokeScore()
    {
        BuildPart(1, 3);
        const auto sing = [&](CMeasure& measure, std::initializer_list<std::pair<const char*, const char*>> notes) {
            for (const auto& [first, second] : notes) {
                AddChord(measure, kQuarterNote);
                CVerticalEventChunk* event = nullptr;
                // Walks to the last main event of the measure, which is the chord just added, so
                // the lyric lands on the newest note.
                for (CVerticalEventChunk* next = measure.FindNextMainEvent(nullptr); next;
                     next = measure.FindNextMainEvent(next))
                    event = next;
                // Only "A1" is marked as going on into the next syllable; the other texts end
                // their word. The second character is looked at only after an 'A', so the
                // one-letter "C" is not read past its end.
                event->SetLyric(CLyricLine(first, first[0] == 'A' && first[1] == '1' ? kLyricWordGoesOn : kLyricWordEnds, 0), 0);
                if (second != nullptr)
                    event->SetLyric(CLyricLine(second, kLyricWordEnds, 1), 1);
            }
        };
        sing(Measure(0), {{"A1", "B1"}, {"a2", nullptr}, {"A3", "B3"}});
        sing(Measure(1), {{"C", nullptr}});
        AddChord(Measure(2), kQuarterNote);
        // The repeat runs from the start of the first column to the end of the second, so the
        // columns are played in the order 1, 2, 1, 2, 3: five in all.
        Manager().GetSystem(0)->GetStartBarline()->SetParamRaw(barlineParamKind, barlineStartRepeat);
        Manager().GetSystem(1)->GetEndBarline()->SetParamRaw(barlineParamKind, barlineEndRepeat);
        midi.AttachScore(&score);
        // The track can be fetched only after the score is attached and its staff has a track.
        // Track 0 stays without lyrics and serves as the silent one.
        track = midi.GetPart(0)->GetTrack(1);
        track->GetMeasure(2)->SetRepeatPreviousFlag(true);
    }

    // Declared before the host, so the options are in force before the window exists and are
    // withdrawn after it has gone.
    KaraokeOptions options;
    KaraokeHost host;
    CMidiTrack* track = nullptr;
};

TEST_F(KaraokeScore, PassesSingTheirVersesAndARepeatMarkSingsTheMeasureBefore)
{
    KaraokeViewPtr view = MakeView(host, &midi);
    const KaraokeLine* line = LineOf(*view, track);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Texts(*line), "A1 a2 A3 C B1 a2 A3 C C")
        << "the second pass sings verse 2 until a note offers one verse; measure 2 has no second verse; the "
           "repeat mark sings measure 2 again";
    // The syllables by column played: 0 to 2 in the first, 3 in the second, 4 to 6 in the third, 7
    // in the fourth, 8 in the fifth. Syllable 3 is therefore one column after the start, syllable
    // 4 two, and syllable 8 is 4 - 1 = 3 columns after syllable 3.
    const int column = static_cast<int>(midi.GetPart(0)->GetFirstSystem()->GetLength());
    EXPECT_EQ(line->syllables[3].tick - line->syllables[0].tick, column);
    EXPECT_EQ(line->syllables[4].tick - line->syllables[0].tick, 2 * column) << "the repeat starts after both";
    EXPECT_EQ(line->syllables[8].tick - line->syllables[3].tick, 3 * column);
    EXPECT_GT(line->height, 0);

    const KaraokeLine* silent = LineOf(*view, midi.GetPart(0)->GetTrack(0));
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->height, 0) << "a track without lyrics is not drawn";
    EXPECT_EQ(silent->syllables.size(), 5u) << "one gap for each column played";
    EXPECT_EQ(silent->width, 5 * kKaraokePlaceholderWidth);
}

TEST_F(KaraokeScore, BothModesMidVerse)
{
    KaraokeViewPtr view = MakeView(host, &midi, 800, 300);
    const KaraokeLine& line = *LineOf(*view, track);
    // Ten ticks into syllable 4, "B1", which opens the second pass; Paint must then report it as
    // the current one.
    const int tick = line.syllables[4].tick + 10;
    SaveScreenshot(*view, tick, "karaoke-lyrics-mode.png");
    view->OnScrolling(CMidiKaraokeView::kCmdScrollBall);
    SaveScreenshot(*view, tick, "karaoke-ball-mode.png");
    Paint(*view, tick);
    const KaraokeLine& aligned = *LineOf(*view, track);
    EXPECT_EQ(aligned.current, 4);
    for (std::size_t k = 1; k < aligned.syllables.size(); ++k)
        EXPECT_GE(aligned.syllables[k].xStart, aligned.syllables[k - 1].xEnd) << "no syllable covers another " << k;
    // The gaps of the silent track start at the columns' starts.
    const KaraokeLine& silent = *LineOf(*view, midi.GetPart(0)->GetTrack(0));
    // Gap 2 of the silent track is the third column played, the same one that "B1" opens.
    EXPECT_GE(aligned.syllables[4].xStart, silent.syllables[2].xStart) << "the repeat's verse starts with its column";
}

// ---- Over MIDI data -----------------------------------------------------------------------------

class KaraokeMidi : public MidiEditFixture {
protected:
    // A syllable of the track at the tick: the text ends in its separator.
    void Sing(int track, int tick, const char* text)
    {
        // A new id from the model for each lyric; once placed, the event is reached through its
        // track.
        auto* lyric = new CMidiLyricText(midi.NewObjectId());
        lyric->SetText(text);
        Track(track).PlaceEvent(lyric, tick, false);
    }

    KaraokeOptions options;
    KaraokeHost host;
};

TEST_F(KaraokeMidi, ShownTextsFollowTheDashesSwitch)
{
    struct Case {
        const char* text;
        char continuation;
        const char* withDashes;
        const char* without;
    };
    // A dash shows only while dashes are switched on, and a blank is likewise kept only then. An
    // underscore is never shown, neither as the text nor as the continuation.
    for (const Case& c : {Case{"la", '-', "la-", "la"}, Case{"la", ' ', "la ", "la"}, Case{"_", ' ', " ", ""},
                          Case{"la", '_', "la", "la"}, Case{"_", '_', "", ""}}) {
        KaraokeSyllable syllable;
        syllable.text = c.text;
        syllable.continuation = c.continuation;
        EXPECT_EQ(KaraokeDisplayText(syllable, true), c.withDashes) << c.text << c.continuation;
        EXPECT_EQ(KaraokeDisplayText(syllable, false), c.without) << c.text << c.continuation;
    }
    Sing(1, 0, "Hal-");
    Sing(1, 120, "lo ");
    KaraokeViewPtr view = MakeView(host, &midi);
    // Kept as a number, so the comparison below does not depend on the line as it was before the
    // switch.
    const int plain = LineOf(*view, &Track(1))->syllables[0].Width();
    view->OnShowDashes();
    EXPECT_EQ(GetProgramOption(CMidiKaraokeView::kOptionShowDashes, -1), 1);
    RadioCmdUI dashes(CMidiKaraokeView::kCmdShowDashes);
    view->OnUpdateShowDashes(&dashes);
    EXPECT_EQ(dashes.checked, 1);
    EXPECT_GT(LineOf(*view, &Track(1))->syllables[0].Width(), plain) << "the dash takes its room";
}

TEST_F(KaraokeMidi, SizeBallAndScrollingCommandsSetOptionsAndMarks)
{
    KaraokeViewPtr view = MakeView(host, &midi);
    EXPECT_EQ(view->GetFontSize(), 40);
    // The commands run against the option's index: the lowest, 57394, stores index 4 and gives
    // size 60, the highest, 57398, stores index 0 and gives 20. The size of 40 above belongs to
    // index 2, set by KaraokeOptions.
    for (const auto& [command, size, index] : {std::tuple{57394, 60, 4}, std::tuple{57398, 20, 0}}) {
        view->OnTextSize(static_cast<UINT>(command));
        EXPECT_EQ(view->GetFontSize(), size);
        EXPECT_EQ(GetProgramOption(CMidiKaraokeView::kOptionTextSize, -1), index);
        // All five entries are asked each time, so a second mark left on another size would be
        // noticed.
        for (int other = 57394; other <= 57398; ++other) {
            RadioCmdUI entry(static_cast<UINT>(other));
            view->OnUpdateTextSize(&entry);
            EXPECT_EQ(entry.radio, other == command) << command << " marks " << other;
        }
    }

    Sing(1, 0, "la ");
    // The view was made before this syllable existed and has to read the model again.
    view->OnUpdate(nullptr, 0, nullptr);
    // The ball reaches the top at odd multiples of the beat.
    const auto lift = [&](int tick) {
        // The ball's rectangle is that of the last drawing, so each reading paints first. A
        // smaller top means a higher ball.
        Paint(*view, tick);
        return view->GetBallRect().top;
    };
    const int resting = lift(0);
    view->OnBallFrequency(57400);
    EXPECT_EQ(view->GetBallDivisor(), 2);
    EXPECT_EQ(GetProgramOption(CMidiKaraokeView::kOptionBallFrequency, -1), 1);
    EXPECT_LT(lift(60), resting) << "an eighth: the top after 60 ticks";
    EXPECT_EQ(lift(120), resting) << "and back down after 120";
    view->OnBallFrequency(57399);
    // At tick 120 the ball was back down with eighths and is at its top with quarters, so the same
    // tick shows that the frequency changed.
    EXPECT_LT(lift(120), resting) << "a quarter: the top after 120";
    RadioCmdUI eighth(57400);
    view->OnUpdateBallFrequency(&eighth);
    EXPECT_FALSE(eighth.radio);

    view->OnScrolling(CMidiKaraokeView::kCmdScrollBall);
    EXPECT_TRUE(view->IsScrollBall());
    EXPECT_EQ(GetProgramOption(CMidiKaraokeView::kOptionScrolling, -1), 1);
    RadioCmdUI ball(CMidiKaraokeView::kCmdScrollBall);
    view->OnUpdateScrolling(&ball);
    EXPECT_TRUE(ball.radio);
}

// The colour dialog answered from the event loop: a colour, or Cancel.
void AnswerColourDialog(const QColor* colour)
{
    // To be called before the command that opens the dialog, since that command does not return
    // until the dialog is closed. Only the pointer is captured, so the colour has to live until
    // then. A modal window of another kind is left unanswered by returning false.
    DialogDriver::WhenModal([colour](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        if (dialog == nullptr)
            return false;
        if (colour == nullptr) {
            dialog->reject();
            return true;
        }
        dialog->setCurrentColor(*colour);
        dialog->accept();
        return true;
    });
}

TEST_F(KaraokeMidi, ColourCommandsStoreTheThemesColourAndCancelKeepsIt)
{
    KaraokeViewPtr view = MakeView(host, &midi);
    const QColor red(200, 10, 20);
    AnswerColourDialog(&red);
    view->OnKaraokeColor(57407);
    EXPECT_EQ(view->GetCurrentColor(), RGB(200, 10, 20));
    EXPECT_EQ(GetCurrentTheme()->GetKaraokeColor(1), RGB(200, 10, 20));
    const COLORREF background = view->GetBackgroundColor();
    AnswerColourDialog(nullptr);
    view->OnKaraokeColor(57406);
    EXPECT_EQ(view->GetBackgroundColor(), background) << "Cancel changes no colour";
}

TEST_F(KaraokeMidi, PositionMovesOnePixelPerTickBeforeTheFirstSyllableAndAcrossAGap)
{
    // Columns are 480 ticks long; the first has no lyrics.
    Sing(1, 480, "one ");
    Sing(1, 600, "two ");
    KaraokeViewPtr view = MakeView(host, &midi);
    // A copy, because XAtTick moves the line's current syllable; the references below point into
    // this copy and not into the view.
    KaraokeLine line = *LineOf(*view, &Track(1));
    // Six columns: a gap for the first, two syllables in the second, and a gap for each of the
    // other four.
    ASSERT_EQ(Texts(line), ". one two . . . .");
    const KaraokeSyllable& one = line.syllables[1];
    const KaraokeSyllable& two = line.syllables[2];
    ASSERT_EQ(one.xStart, kKaraokePlaceholderWidth);
    EXPECT_EQ(view->XAtTick(line, 240, true), kKaraokePlaceholderWidth / 2) << "the gap is crossed in its measure";
    EXPECT_EQ(view->XAtTick(line, 480, true), one.xStart);
    // Tick 540 is halfway between the syllables at 480 and 600, so the position is halfway between
    // their left edges.
    EXPECT_EQ(view->XAtTick(line, 540, true), one.xStart + (two.xStart - one.xStart) / 2);
    EXPECT_EQ(line.current, 1);
    EXPECT_EQ(view->XAtTick(line, 480, true), one.xStart) << "back from a later position";
    EXPECT_EQ(view->XAtTick(line, 960, true), line.syllables[3].xStart);

    // Built by hand without the leading gap, so that the time before the first syllable has
    // nothing to cross. That syllable starts at 480: tick 440 lies 40 pixels before it and tick
    // 470 lies 10, with no current syllable yet.
    KaraokeLine late;
    late.track = &Track(1);
    late.syllables = {line.syllables[1], line.syllables[2]};
    EXPECT_EQ(view->XAtTick(late, 440, true), one.xStart - 40) << "one pixel per tick before the first";
    EXPECT_EQ(late.current, -1);
    EXPECT_EQ(view->XAtTick(late, 470, false), one.xStart - 10);
}

TEST_F(KaraokeMidi, LyricsModeKeepsTheSyllableATenthInAndBallModeTurnsPages)
{
    // Twenty-four syllables at 120 ticks fill the six columns of 480 without a gap, so syllable k
    // starts at tick k * 120.
    for (int k = 0; k < 24; ++k)
        Sing(1, k * 120, "syllable ");
    KaraokeViewPtr view = MakeView(host, &midi, 1000, 300);
    const KaraokeLine* line = LineOf(*view, &Track(1));
    const int tick = 5 * 120;
    Paint(*view, tick);
    EXPECT_EQ(line->syllables[5].xStart - line->offset, 100) << "a tenth of the width from the left";
    EXPECT_EQ(view->GetBallRect().left, 100);

    view->OnScrolling(CMidiKaraokeView::kCmdScrollBall);
    line = LineOf(*view, &Track(1));
    Paint(*view, 0);
    // The offset is subtracted from a text position, so -100 draws position 0 at pixel 100.
    EXPECT_EQ(view->GetPageOffset(), -100) << "the first page starts a tenth in";
    int page = view->GetPageOffset();
    int turns = 0;
    for (int t = 0; t < 24 * 120; t += 10) {
        Paint(*view, t);
        EXPECT_EQ(line->offset, view->GetPageOffset()) << "the text stands still on its page";
        EXPECT_LE(view->GetBallRect().left, 900) << t;
        if (view->GetPageOffset() != page) {
            // Measured from the page before, so a turn that skipped a page would show as 1800. A
            // tenth of the width carries over from one page to the next.
            EXPECT_EQ(view->GetPageOffset() - page, 900) << "nine tenths of the width";
            page = view->GetPageOffset();
            ++turns;
        }
    }
    // Without at least one turn the checks inside the branch would never have run.
    EXPECT_GT(turns, 0);
}

TEST_F(KaraokeMidi, RemovedTrackAndZeroWideViewAreHarmless)
{
    Sing(1, 0, "gone ");
    Sing(2, 0, "stays ");
    KaraokeViewPtr view = MakeView(host, &midi);
    ASSERT_NE(LineOf(*view, &Track(1)), nullptr);
    // Taken before the removal, which may change the index under which this track is found.
    CMidiTrack* stays = &Track(2);
    part->RemoveTrack(&Track(1), true);
    midi.SetDivision(1);
    view->OnBallFrequency(57401);
    // The test sends no update of its own between the removal and this check. A line may have lost
    // its track, but it must not point to the one removed.
    for (const KaraokeLine& line : view->GetLines())
        EXPECT_TRUE(line.track == nullptr || line.track == &Track(0) || line.track == stays)
            << "no line keeps the removed track";
    Paint(*view, 5);

    view->OnScrolling(CMidiKaraokeView::kCmdScrollBall);
    // Nine tenths of a width of 0 is 0, so a page turn has no length to go by. Painting forward to
    // tick 50, back to 0, and then at a width of 5 passes simply by coming to an end.
    view->HandleWidget()->setGeometry(0, 0, 0, 300);
    Paint(*view, 50);
    Paint(*view, 0);
    view->HandleWidget()->setGeometry(0, 0, 5, 300);
    Paint(*view, 50);
}

} // namespace
} // namespace jx::test
