// The property dialogs through scripted answers: what the controller shows
// in each dialog, what it stores as defaults, and the one named undo step
// an accepted dialog makes.
#include "ScoreContextPointerFixture.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CBarlineChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CLongChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScorePage.h"
#include "CStaffLineRecord.h"
#include "StaffPropertiesValues.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Items/CTupletChunkData.h"
#include "Options/IPropertiesOwner.h"
#include "Support/ScoreDump.h"
#include "Threads/CMacProgressThread.h"

#include <functional>
#include <optional>
#include <stdexcept>

namespace jx::test {

namespace {

// Each dialog keeps what it was shown and answers as the test says.
class ScriptedDialogs : public IScoreDialogFactory {
public:
    // The copy is taken before the script runs, so shownDyna holds what the controller filled in
    // and not the test's answer. With no script set the result is Cancel, so a test reaches the
    // cancel path just by leaving dyna empty. The key, tuplet, format and stem dialogs follow the
    // same pattern.
    int RunDynaChunkDialog(TDynaChunkDialog& values) override
    {
        shownDyna = values;
        ++calls;
        return dyna ? dyna(values) : dialogResultCancel;
    }
    int RunKeySignatureDialog(TKeySignatureDialog& values) override
    {
        shownKey = values;
        ++calls;
        return key ? key(values) : dialogResultCancel;
    }
    // Takes no script: the answer is a fixed 6/8 with OK, and the call is not counted in calls, so
    // a test can't use that counter to tell whether this dialog opened.
    int RunTimeSignatureDialog(TTimeSignatureDialog& values) override
    {
        shownTime = values;
        values.numerator = 6;
        values.denominator = 8;
        return dialogResultOk;
    }
    // Fixed answers, counted in barlineCalls rather than calls. The values differ from one another
    // (1, 2, true), so a test can tell which field ended up in which barline parameter.
    int RunBarlineDialog(TBarlineDialog& values) override
    {
        shownBarline = values;
        ++barlineCalls;
        values.playback = 1;
        values.layout = 2;
        values.invisible = true;
        return dialogResultOk;
    }
    int RunTupletDialog(TTupletDialog& values) override
    {
        shownTuplet = values;
        ++calls;
        return tuplet ? tuplet(values) : dialogResultCancel;
    }
    // Two answers are relative to what was shown: titleShown is flipped and the title height grows
    // by 20. A test can therefore compare the stored style with the shown one without knowing the
    // sample's values. The answers are written whatever headerResult says.
    int RunScoreHeaderDialog(TScoreHeaderDialog& values) override
    {
        shownHeader = values;
        values.title = "Minuet in G";
        values.subtitle = "anonymous";
        values.partName = "Piano";
        values.titleShown = !values.titleShown;
        values.titleStyle.height += 20;
        return headerResult;
    }
    // Pan, volume and part are written for each result, including Cancel and the two pattern
    // results, so a test can check that the controller drops them when the result isn't OK.
    int RunDrumTrackDialog(TDrumTrackDialog& values) override
    {
        values.pan = 30;
        values.volume = 90;
        values.part = 0;
        // Only the edit result hands a pattern over; for a new pattern handOver is left as the
        // controller passed it.
        if (drumResult == dialogResultEditDrumPattern)
            values.handOver.SetName("Rock 1");
        return drumResult;
    }
    int RunFormatScoreDialog(TFormatScoreDialog& values, bool /*silent*/) override
    {
        shownFormat = values;
        ++calls;
        return format ? format(values) : dialogResultCancel;
    }

    int RunStemDialog(TStemDialog& values) override
    {
        shownStem = values;
        ++calls;
        return stem ? stem(values) : dialogResultCancel;
    }

    // Answers Cancel in each case, so opening it leaves the staff as it is; tests look at
    // staffCalls and shownStaff instead of at a change in the score.
    int RunStaffPropDialog(TStaffPropDialog& values) override
    {
        shownStaff = values;
        ++staffCalls;
        return dialogResultCancel;
    }
    // Returns no result, so the script reports through the transaction: it may edit in the open
    // step and close it with End. With no script the step stays open, which the controller has to
    // deal with.
    void RunMidiEventDialog(CChunk& item, CEditTransaction& transaction) override
    {
        ++calls;
        if (midiEvent)
            midiEvent(item, transaction);
    }

    std::function<void(CChunk&, CEditTransaction&)> midiEvent;
    TStaffPropDialog shownStaff;
    int staffCalls = 0;
    std::function<int(TStemDialog&)> stem;
    TStemDialog shownStem;
    std::function<int(TDynaChunkDialog&)> dyna;
    std::function<int(TKeySignatureDialog&)> key;
    std::function<int(TTupletDialog&)> tuplet;
    std::function<int(TFormatScoreDialog&)> format;
    TDynaChunkDialog shownDyna;
    TKeySignatureDialog shownKey;
    TTupletDialog shownTuplet;
    TFormatScoreDialog shownFormat;
    TScoreHeaderDialog shownHeader;
    TTimeSignatureDialog shownTime;
    TBarlineDialog shownBarline;
    // The header and drum dialogs have fixed answers, so a test varies only the result they
    // return; OK is the preset.
    int headerResult = dialogResultOk;
    int drumResult = dialogResultOk;
    // Counts the dynamics, key, tuplet, format, stem and MIDI event dialogs. The barline and staff
    // dialogs have counters of their own, and the time signature, header and drum dialogs are not
    // counted.
    int calls = 0;
    int barlineCalls = 0;
};

// The line where two dumps part, both ways.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    // Length of the common start of both texts. If one text is the beginning of the other, it
    // stops at the end of the shorter one.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    // The texts agree up to at, so a line start found in a holds for b too. For "x\nab" and
    // "x\nac", at is 3, the newline before it is at 1, line becomes 2 and the result is "ab / ac".
    // On a last line without a newline, substr cuts the oversized count at the end of the text.
    const std::size_t line = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return a.substr(line, a.find('\n', at) - line) + " / " + b.substr(line, b.find('\n', at) - line);
}

// The view's busy calls, in order, and the work it admitted to the MIDI
// model while busy.
class BusyRecordingView : public PointerRecordingView {
public:
    // Keeps the current state for RunAdmittedWorker and the sequence for the tests: {true, false}
    // in calls means the view was busy exactly once and was released again.
    void SetBusy(bool on) override
    {
        busy = on;
        calls.push_back(on);
    }
    // Notes whether the view was busy at the moment the work came in, then runs the body at once
    // on the caller's thread and passes its result on. The edit is therefore done when the call
    // returns.
    bool RunAdmittedWorker(const std::function<bool()>& body) override
    {
        admittedWhileBusy.push_back(busy);
        return body();
    }
    bool IsPrintPreview() const override { return preview; }
    // Stores a copy of the name, so the record doesn't depend on how long the pattern lives. A
    // null pattern becomes nullopt, which keeps a request for a new pattern apart from one for an
    // existing pattern.
    void OpenDrumPatternDocument(const CDrumData* pattern) override
    {
        drumPatterns.push_back(pattern != nullptr ? std::optional<CString>(pattern->GetName()) : std::nullopt);
    }
    bool busy = false;
    std::vector<std::optional<CString>> drumPatterns;
    bool preview = false;
    std::vector<bool> calls;
    std::vector<bool> admittedWhileBusy;
};

// Runs the controller against scripted dialogs, a private set of options and a view that records
// busy calls. A test usually prepares the score with InStep, takes a dump and the step count,
// opens a dialog with OpenProperties and hands both to ExpectOneStep. The snapshots must come
// after the preparation, because that adds undo steps too.
class PropertyDialogs : public ScoreContextPointerFixture {
protected:
    void SetUp() override
    {
        // Must run first: it loads the sample, connects the history and lays out the score, all of
        // which the controller built below relies on.
        ScoreContextPointerFixture::SetUp();
        // Replaces the base fixture's controller by one that talks to busyView. Tests of this
        // class must set up and read busyView; the inherited view member no longer hears from the
        // controller. Zoom, cursor and painting belong to the controller, so they are repeated for
        // the new one.
        context = std::make_unique<CScoreContext>(&score, &transaction, &busyView, &layout);
        context->SetZoom(kZoom);
        ASSERT_TRUE(context->SyncCursor());
        Paint();
        context->SetDialogFactory(&dialogs);
        options.CreateMainSet(false);
        // Puts the entries the dialogs use for their defaults at a known 0, so a test can see
        // which of them a dialog wrote. The test of the unknown dynamic mark counts on the whole
        // range staying 0.
        for (UINT id = 1023; id <= 1070; ++id)
            options.AddInt(id, false, 0);
        // The settings pointer and the progress flag are global and outlive the test, so their old
        // values are kept for TearDown.
        previousOptions = *GetSettingsApp();
        *GetSettingsApp() = &options;
        inline_ = g_bProgressInline;
        g_bProgressInline = true;
    }
    void TearDown() override
    {
        // The options and dialogs are members of this class and are destroyed before the base
        // fixture's members, the controller among them. The global pointer and the controller's
        // factory must let go of them here, or they would be left pointing at destroyed objects.
        g_bProgressInline = inline_;
        *GetSettingsApp() = previousOptions;
        context->SetDialogFactory(nullptr);
        ScoreContextPointerFixture::TearDown();
    }

    // Opens the properties of the item as a double click in Select mode,
    // where most items take the click, would; or a click in another mode.
    bool OpenProperties(CChunk* item, std::uint32_t mode = modeSelect)
    {
        // Painting comes before the lookup because it brings a stale layout up to date and draws
        // the page, so the box found next belongs to the current layout.
        Paint();
        // Looks only in the first strip of the current page; an item without a box there fails the
        // test. EXPECT is used with an explicit return because the ASSERT macros can't be used in
        // a function that returns a value.
        CChunkBox* box = item->FindBox(Strip());
        EXPECT_NE(box, nullptr);
        if (!box)
            return false;
        palette.SetModeFlags(modeGroup, mode);
        context->SetCursorFromBox(box);
        // The point stays at its default: the item comes from the cursor set from the box, not
        // from a hit test.
        TBandPoint record;
        // True means the click was used up, which also holds after Cancel and in print preview;
        // false means it goes on to other handling.
        return context->OpenObjectProperties(record);
    }

    // The accepted dialog made exactly one step of the name; undo and redo
    // give back the dumps before and after it.
    void ExpectOneStep(const std::string& before, std::size_t stepsBefore, const char* name)
    {
        // Must be dumped before the undo below, since the redo is compared with it.
        const std::string after = DumpScoreModel(score);
        // Compared inside EXPECT_TRUE so that a failure prints the short message instead of two
        // whole score dumps.
        EXPECT_TRUE(after != before) << "the dialog changed nothing";
        const std::vector<CString> names = history.GetStepNames(kIdEditUndo);
        // The newest step is at the front of the list. A failing ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_EQ(names.size(), stepsBefore + 1);
        EXPECT_STREQ(static_cast<const char*>(names.front()), name);
        ASSERT_TRUE(history.Undo());
        const std::string undone = DumpScoreModel(score);
        EXPECT_TRUE(undone == before) << "undo differs: " << FirstDifference(undone, before);
        // The redo also leaves the score as the dialog made it, with its step still on the undo
        // list. Callers rely on that when they go on testing or undo further.
        ASSERT_TRUE(history.Redo());
        EXPECT_TRUE(DumpScoreModel(score) == after) << "redo differs";
    }

    // Runs the body as an undo step of its own, then lays out, syncs the cursor and paints, in
    // that order: the cursor needs the new layout, and the boxes come with the drawing. An ASSERT
    // that fails inside the body returns from the body only, so the transaction is still closed.
    template <typename Body>
    void InStep(Body body)
    {
        transaction.Begin(0);
        body();
        transaction.End();
        layout.RelayoutAll();
        context->SyncCursor();
        Paint();
    }

    // Takes the first chords of the measure across all four voices, in event order. A measure with
    // fewer chords than count gives a shorter selection, not a failure.
    std::unique_ptr<CScoreSelection> Chords(CMeasure* measure, std::size_t count)
    {
        auto selection = std::make_unique<CScoreSelection>();
        const std::vector<CStemChunk*> stems = StemsIn(measure);
        for (std::size_t i = 0; i < count && i < stems.size(); ++i)
            selection->AddObject(stems[i]);
        return selection;
    }
    // The vertical events of the measure's chords as a selection.
    std::unique_ptr<CScoreSelection> Events(CMeasure* measure)
    {
        // Selects the events themselves, where Chords selects the stems inside them; the tempo
        // line is inserted from such a selection.
        auto selection = std::make_unique<CScoreSelection>();
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                selection->AddObject(event);
        return selection;
    }
    template <typename Data>
    Data* LastSpan()
    {
        // The last match in the staff's list wins. The tests call this right after inserting a
        // span and take the result to be the new one; null means there is none of that type.
        Data* found = nullptr;
        for (CLongChunkData* data : Strip()->GetStaff()->GetLongChunkData())
            if (auto* typed = dynamic_cast<Data*>(data))
                found = typed;
        return found;
    }
    // The first piece of the span in the first strip.
    CChunk* PieceOf(CLongChunkData* data)
    {
        // Matches by the identity of the data, so two spans of the same type aren't mixed up. Null
        // means the span has no piece in the first strip, and OpenProperties can't take that.
        for (CMeasure* measure : Strip()->GetMeasures())
            for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
                if (auto* piece = dynamic_cast<CLongChunk*>(measure->GetChunk(c)); piece && piece->GetData() == data)
                    return piece;
        return nullptr;
    }

    BusyRecordingView busyView;
    ScriptedDialogs dialogs;
    IPropertiesOwner options;
    IPropertiesOwner* previousOptions = nullptr;
    bool inline_ = false;
};

} // namespace

TEST_F(PropertyDialogs, AKeyOfThreeFlatsShowsPositionFourAndPositionNineGivesTwoSharps)
{
    CKeySignatureChunk* key = Measure(0)->GetKeySignature();
    ASSERT_NE(key, nullptr);
    // The three flats are set in a step of their own before the snapshots, so the check below sees
    // only the dialog's change from three flats to two sharps.
    InStep([&] { key->ChangeKey(transaction, 3, keyFlats, key->GetShowCourtesy()); });
    dialogs.key = [](TKeySignatureDialog& values) {
        values.position = 9;
        return dialogResultOk;
    };
    const std::string before = DumpScoreModel(score);
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(OpenProperties(key));
    // The positions used here fit a scale with 7 in the middle: three flats give 7 - 3 = 4, and
    // two sharps give 7 + 2 = 9.
    EXPECT_EQ(dialogs.shownKey.position, 4);
    EXPECT_EQ(key->GetCount(), 2);
    EXPECT_FALSE(key->IsFlats());
    ExpectOneStep(before, steps, "Properties");

    // Cancelled: nothing changes.
    dialogs.key = nullptr;
    // ExpectOneStep ended with a redo, so the key has two sharps now and the dialog should open at
    // 9. Without a script it answers Cancel.
    const std::string unchanged = DumpScoreModel(score);
    EXPECT_TRUE(OpenProperties(key));
    EXPECT_EQ(dialogs.shownKey.position, 9);
    EXPECT_EQ(DumpScoreModel(score), unchanged);
}

TEST_F(PropertyDialogs, ATimeSignatureTakesTheNewMeterAsOneStep)
{
    ASSERT_NE(Measure(0)->GetSystem(), nullptr);
    // The meter is held by the system, not by the measure of one staff, so it is fetched from
    // there. The sample is in 3/4, which the fixed answer turns into 6/8.
    CTimeSignatureChunk* time = Measure(0)->GetSystem()->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    const std::string before = DumpScoreModel(score);
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(OpenProperties(time));
    EXPECT_EQ(dialogs.shownTime.numerator, 3);
    EXPECT_EQ(dialogs.shownTime.denominator, 4);
    EXPECT_EQ(time->GetNumerator(), 6);
    EXPECT_EQ(time->GetDenominator(), 8);
    ExpectOneStep(before, steps, "Properties");
}

TEST_F(PropertyDialogs, MeasurePropertiesOfABarlineAreOneStep)
{
    CBarlineChunk* barline = Measure(1)->GetSystem()->GetEndBarline();
    ASSERT_NE(barline, nullptr);
    const std::string before = DumpScoreModel(score);
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(OpenProperties(barline, modeProperties));
    EXPECT_TRUE(dialogs.shownBarline.playbackEnabled);
    EXPECT_FALSE(dialogs.shownBarline.repeatEnabled);
    EXPECT_EQ(dialogs.shownBarline.repeatIndex, 0);
    // The dialog's layout answer of 2 ends up in the break mode and its invisible answer in the
    // hidden parameter.
    EXPECT_EQ(barline->GetParam(barlineParamBreakMode), 2);
    EXPECT_EQ(barline->GetParam(barlineParamHidden), 1);
    ExpectOneStep(before, steps, "Properties");
}

TEST_F(PropertyDialogs, ATupletTextKeepsItsFormWithTheNewNumbers)
{
    struct Case {
        const char* text;
        const char* want;
    };
    // Both rounds start from the ratio 3 in 2 and get the same answer, 5 in 4; only the text
    // differs. With a colon "3:2" becomes "5:4", without one "3" becomes "5".
    for (const Case& c : {Case{"3:2", "5:4"}, Case{"3", "5"}}) {
        SCOPED_TRACE(c.text);
        context->InsertTuplet(Chords(Measure(0), 3).get(), 16499, 0, 0, false);
        auto* tuplet = LastSpan<CTupletChunkData>();
        ASSERT_NE(tuplet, nullptr);
        InStep([&] { tuplet->SetRatioEx(transaction, 3, 2, CString(c.text)); });
        dialogs.tuplet = [](TTupletDialog& values) {
            values.number = 5;
            values.inTimeOf = 4;
            return dialogResultOk;
        };
        const std::string before = DumpScoreModel(score);
        const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
        EXPECT_TRUE(OpenProperties(PieceOf(tuplet)));
        // The dialog learns the form from the text: hideNumber is set exactly when the text has no
        // colon.
        EXPECT_EQ(dialogs.shownTuplet.hideNumber, std::string(c.text).find(':') == std::string::npos);
        EXPECT_EQ(dialogs.shownTuplet.number, 3);
        EXPECT_STREQ(static_cast<const char*>(tuplet->GetNumberText()), c.want);
        EXPECT_EQ(tuplet->GetActual(), 5);
        ExpectOneStep(before, steps, "Properties");
        // Takes back the dialog, the ratio and the inserted tuplet, three steps in all, so the
        // second round starts without a tuplet from the first.
        history.Undo();
        history.Undo();
        history.Undo();
    }
}

TEST_F(PropertyDialogs, ATupletCountBelowTwoIsStoredAsOne)
{
    context->InsertTuplet(Chords(Measure(0), 3).get(), 16499, 0, 0, false);
    auto* tuplet = LastSpan<CTupletChunkData>();
    ASSERT_NE(tuplet, nullptr);
    dialogs.tuplet = [](TTupletDialog& values) {
        // One count is zero and the other negative; both must come out as 1. hideNumber is false,
        // so the text shows both numbers, "1:1".
        values.number = 0;
        values.inTimeOf = -3;
        values.hideNumber = false;
        return dialogResultOk;
    };
    EXPECT_TRUE(OpenProperties(PieceOf(tuplet)));
    EXPECT_EQ(tuplet->GetActual(), 1);
    EXPECT_EQ(tuplet->GetNormal(), 1);
    EXPECT_STREQ(static_cast<const char*>(tuplet->GetNumberText()), "1:1");
}

TEST_F(PropertyDialogs, TheLastBarlineOfThePartWritesNoSystemParameter)
{
    CSystemManager* manager = context->GetPart()->GetSystemManager();
    CSystem* last = manager->GetLastSystem();
    CBarlineChunk* barline = last->GetEndBarline();
    ASSERT_NE(barline, nullptr);
    // No right neighbour is what makes this the last barline, the case under test.
    ASSERT_EQ(barline->GetRight(), nullptr);
    // Its boxes come with the drawing of its page, the last one.
    while (context->HasNextPage())
        context->GoNextPage();
    Paint();
    // This box is looked up without a strip, whereas OpenProperties searches the first strip, so
    // the steps of that helper are written out here.
    CChunkBox* box = barline->FindBox(nullptr);
    ASSERT_NE(box, nullptr);
    // The scripted answer asks for playback 1. The value kept here shows that the system's
    // parameter ignores it, while the hidden switch of the same answer is still stored in the
    // barline.
    const std::int32_t meter = last->GetParam(systemParamMeterPlayback);
    palette.SetModeFlags(modeGroup, modeProperties);
    context->SetCursorFromBox(box);
    TBandPoint record;
    EXPECT_TRUE(context->OpenObjectProperties(record));
    EXPECT_EQ(dialogs.barlineCalls, 1);
    EXPECT_TRUE(dialogs.shownBarline.playbackEnabled);
    EXPECT_EQ(dialogs.shownBarline.playback, 0) << "Current Time Signature";
    EXPECT_EQ(last->GetParam(systemParamMeterPlayback), meter);
    EXPECT_EQ(barline->GetParam(barlineParamHidden), 1);
}

TEST_F(PropertyDialogs, ATempoWordWithoutItsOwnDefaultShowsTheScoreTempo)
{
    CTempoSymbolChunk* word = nullptr;
    InStep([&] { word = CTempoSymbolChunk::Insert(transaction, *Measure(1), 4, 1); });
    ASSERT_NE(word, nullptr);
    // A tempo of 0 means the word has none of its own. With option 1056 at 0 as well, the dialog
    // has only the score's tempo to show, and its flag is on.
    InStep([&] { word->ChangeTempo(transaction, 0); });
    options.SetInt(1056, 0);
    dialogs.dyna = [](TDynaChunkDialog& values) {
        values.flag = false;
        values.start = 90;
        values.text = "Lento";
        values.applyToAll = false;
        values.setAsDefault = true;
        return dialogResultOk;
    };
    const std::string before = DumpScoreModel(score);
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(OpenProperties(word));
    EXPECT_EQ(dialogs.shownDyna.defaultStart, score.GetDefaultQuarterTempo());
    EXPECT_EQ(dialogs.shownDyna.start, score.GetDefaultQuarterTempo());
    EXPECT_TRUE(dialogs.shownDyna.flag);
    // The factory value stays 120 and doesn't follow the score's tempo, unlike the default beside
    // it.
    EXPECT_EQ(dialogs.shownDyna.factoryStart, 120);
    EXPECT_EQ(word->GetTempo(), 90);
    // setAsDefault writes the answered 90 to the option, and the word itself takes the same 90.
    EXPECT_EQ(options.GetInt(1056), 90);
    ExpectOneStep(before, steps, "Tempo properties");
}

TEST_F(PropertyDialogs, InPrintPreviewNoDialogOpens)
{
    busyView.preview = true;
    // The script would accept, so a dialog opened by mistake would show up in calls. The click
    // still counts as used up.
    dialogs.key = [](TKeySignatureDialog&) { return dialogResultOk; };
    EXPECT_TRUE(OpenProperties(Measure(0)->GetKeySignature()));
    EXPECT_EQ(dialogs.calls, 0);
}

TEST_F(PropertyDialogs, ResettingTheRitenutoDefaultsRestoresThem)
{
    context->InsertTempoLine(Events(Measure(0)).get(), 16526, false);
    auto* line = LastSpan<CAccelerandoChunkData>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetSubtype(), CAccelerandoChunkData::kindRitenuto);
    // Starts from defaults other than the factory ones, so the reset has something to change: 80
    // and 20 are shown, and 100 and 50 are stored afterwards.
    options.SetInt(1051, 80);
    options.SetInt(1052, 20);
    dialogs.dyna = [](TDynaChunkDialog& values) {
        values.resetDefaults = true;
        values.text = "poco rit.";
        values.start = 90;
        values.end = 40;
        return dialogResultOk;
    };
    const std::string before = DumpScoreModel(score);
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(OpenProperties(PieceOf(line)));
    EXPECT_STREQ(static_cast<const char*>(dialogs.shownDyna.title), "Ritenuto Properties");
    EXPECT_EQ(dialogs.shownDyna.defaultStart, 80);
    EXPECT_EQ(dialogs.shownDyna.defaultEnd, 20);
    EXPECT_EQ(options.GetInt(1051), 100);
    EXPECT_EQ(options.GetInt(1052), 50);
    // The reset concerns only the stored defaults; the line itself takes the answered 90 and 40.
    EXPECT_EQ(line->GetBeginTempo(), 90);
    EXPECT_EQ(line->GetEndTempo(), 40);
    ExpectOneStep(before, steps, "Accelerando/descelerando properties");
}

TEST_F(PropertyDialogs, ADynamicMarkOfAnUnknownKindShowsTheFallbackAndStoresNoDefault)
{
    CDynaSymbolChunk* mark = nullptr;
    InStep([&] {
        mark = CDynaSymbolChunk::Insert(transaction, *Measure(1), 5, 1);
        ASSERT_NE(mark, nullptr);
        mark->SetKind(20);
        mark->UpdateWidth();
    });
    dialogs.dyna = [](TDynaChunkDialog& values) {
        values.start = 64;
        values.text = "mp";
        values.applyToAll = false;
        values.setAsDefault = true;
        return dialogResultOk;
    };
    const std::string before = DumpScoreModel(score);
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(OpenProperties(mark));
    // Both values fall back to 85 although the options hold 0, so the 0 isn't taken for a default
    // here.
    EXPECT_EQ(dialogs.shownDyna.defaultStart, 85);
    EXPECT_EQ(dialogs.shownDyna.factoryStart, 85);
    EXPECT_EQ(mark->GetVolume(), 64);
    // The answer asks to be stored as default, but a kind without an option has no place for it.
    // The whole range is checked so that a write to some other kind's entry is noticed too.
    for (UINT id = 1023; id <= 1070; ++id)
        EXPECT_EQ(options.GetInt(id), 0) << id;
    ExpectOneStep(before, steps, "Dynamic symbol properties");
}

TEST_F(PropertyDialogs, FormatScoreLeavesTheViewAsItWasWhenCancelledAndAfterAFailingWorker)
{
    // No script is set, so this is the cancelled case: the dialog was opened, and the view was
    // never made busy.
    context->FormatScore(false);
    EXPECT_EQ(dialogs.calls, 1);
    EXPECT_TRUE(busyView.calls.empty());
    EXPECT_GT(dialogs.shownFormat.scaleLimit, 0);
    EXPECT_EQ(dialogs.shownFormat.unitsPerUnit, CScoreContext::kPageUnitsPerInch);

    // The exception must reach the caller, and the view must be released on the way out; otherwise
    // it would stay busy after a failed worker.
    EXPECT_THROW(context->RunBusyWorker([](CProgressInterface*) -> bool { throw std::runtime_error("failed"); }),
                 std::runtime_error);
    EXPECT_EQ(busyView.calls, (std::vector<bool>{true, false}));

    // Accepted: one step, the view busy only while the worker ran.
    busyView.calls.clear();
    dialogs.format = [](TFormatScoreDialog& values) {
        values.spacingOn = true;
        values.lineSpaceAbove = 0.5;
        values.staffSpaceAbove = 0.25;
        values.staffSpaceBelow = 0.25;
        return dialogResultOk;
    };
    const std::string before = DumpScoreModel(score);
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    context->FormatScore(false);
    EXPECT_EQ(busyView.calls, (std::vector<bool>{true, false}));
    ExpectOneStep(before, steps, "Format score");
}

// A dropped indent handle changes the score on the progress worker: like the
// format dialogs, only as admitted work while the view is busy, since the
// edit reaches the MIDI rendition.
TEST_F(PropertyDialogs, IndentHandlesChangeTheScoreOnlyAsAdmittedWork)
{
    for (const std::int32_t id : {CScoreContext::kRulerLeftIndent, CScoreContext::kRulerRightIndent}) {
        SCOPED_TRACE(id);
        // The recordings pile up over the test, so they are cleared to let each round expect
        // exactly one busy span and one piece of admitted work.
        busyView.calls.clear();
        busyView.admittedWhileBusy.clear();
        ASSERT_TRUE(context->SyncCursor());
        const std::int32_t left = context->GetLine()->GetLeftIndent();
        const std::int32_t right = context->GetLine()->GetRightIndent();
        const CScorePage& page = *context->GetPage();
        // The position counts from the left edge of the page, so the right indent is subtracted
        // from the page width. Either way the indent grows by 600: with a left margin of 1000 and
        // no indent, the left handle is dropped at 1600.
        const std::int32_t position = id == CScoreContext::kRulerLeftIndent
                                          ? page.m_nLeftMargin + left + 600
                                          : page.m_nWidth - page.m_nRightMargin - right - 600;
        const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
        context->SetRulerHandlePosition(id, position);
        EXPECT_EQ(busyView.admittedWhileBusy, std::vector<bool>{true});
        EXPECT_EQ(busyView.calls, (std::vector<bool>{true, false}));
        // The drop changes the layout, so the line is fetched again after a sync instead of being
        // kept from before the edit.
        ASSERT_TRUE(context->SyncCursor());
        EXPECT_EQ(id == CScoreContext::kRulerLeftIndent ? context->GetLine()->GetLeftIndent()
                                                        : context->GetLine()->GetRightIndent(),
                  (id == CScoreContext::kRulerLeftIndent ? left : right) + 600);
        EXPECT_EQ(history.GetStepNames(kIdEditUndo).size(), steps + 1);
    }
}

TEST_F(PropertyDialogs, ASlurTakesTheExtensionAndItsSwitchTurnedAround)
{
    CSlurChunkData* slur = nullptr;
    InStep([&] { slur = CSlurChunkData::Create(transaction, *Measure(0), 2000, *Measure(0), 22000); });
    ASSERT_NE(slur, nullptr);
    CChunk* piece = PieceOf(slur);
    ASSERT_NE(piece, nullptr);
    // The option packs the duration and a switch into one number: 30 with the bit 0x80 is 158 and
    // is shown as 30. The answer of 40 with the flag on goes back as 168.
    options.SetInt(1027, 30 | 0x80);
    dialogs.dyna = [](TDynaChunkDialog& values) {
        values.start = 40;
        values.flag = true;
        values.applyToAll = false;
        values.setAsDefault = true;
        return dialogResultOk;
    };
    EXPECT_TRUE(OpenProperties(piece));
    EXPECT_EQ(dialogs.shownDyna.defaultStart, 30);
    // The start value comes from the slur itself, which still has its built-in duration, not from
    // the stored default of 30.
    EXPECT_EQ(dialogs.shownDyna.start, kDefaultSlurExtendDuration);
    EXPECT_FALSE(dialogs.shownDyna.flag);
    EXPECT_EQ(slur->GetExtendDuration(), 40);
    EXPECT_TRUE(slur->IsExtendDurationMarked());
    EXPECT_EQ(options.GetInt(1027), 40 | 0x80);
    EXPECT_STREQ(static_cast<const char*>(LastStepName()), "Slur properties");
}

TEST_F(PropertyDialogs, TheScoreHeaderAndTheDrumTrackAreOneStepEach)
{
    const std::string before = DumpScoreModel(score);
    std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    context->EditScoreHeader();
    EXPECT_STREQ(static_cast<const char*>(dialogs.shownHeader.title), "Minuet for Practice");
    // The script added 20 to the height it was shown, so the stored height less 20 must be the
    // shown one.
    EXPECT_EQ(dialogs.shownHeader.titleStyle.height, score.GetTextStyles().GetAt(2).height - 20);
    EXPECT_STREQ(static_cast<const char*>(score.GetTitle()), "Minuet in G");
    ExpectOneStep(before, steps, "Change header");

    const std::string beforeDrums = DumpScoreModel(score);
    // The header's step is on the list by now, so the count is taken again before the drum track
    // is edited.
    steps = history.GetStepNames(kIdEditUndo).size();
    context->EditDrumTrack();
    EXPECT_EQ(score.GetDrumTrack().pan, 30);
    ExpectOneStep(beforeDrums, steps, "Change automatic drum track pattern");
}

TEST_F(PropertyDialogs, ModifyAndNewPatternOpenAPatternDocumentAndLeaveTheScore)
{
    const std::string before = DumpScoreModel(score);
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    dialogs.drumResult = dialogResultEditDrumPattern;
    context->EditDrumTrack();
    dialogs.drumResult = dialogResultNewDrumPattern;
    context->EditDrumTrack();
    dialogs.drumResult = dialogResultCancel;
    context->EditDrumTrack();
    // Three dialogs but two documents: the edit passes the pattern named in the dialog, the new
    // pattern passes null, and Cancel opens nothing.
    ASSERT_EQ(busyView.drumPatterns.size(), 2u);
    EXPECT_EQ(busyView.drumPatterns[0], std::optional<CString>("Rock 1"));
    EXPECT_EQ(busyView.drumPatterns[1], std::nullopt);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).size(), steps);
    // The dialog changed pan and volume in all three calls, yet none of it may reach the score
    // without OK.
    EXPECT_EQ(DumpScoreModel(score), before);
}

TEST_F(PropertyDialogs, PagesWithoutRoomGiveNoScaleLimit)
{
    ASSERT_GT(layout.GetPageCount(), 0);
    const int limit = context->FormatScaleLimit();
    EXPECT_GT(limit, 0);
    std::vector<std::int32_t> margins;
    for (int i = 0; i < layout.GetPageCount(); ++i) {
        CScorePage* page = layout.GetPage(i);
        margins.push_back(page->m_nLeftMargin);
        // A left margin as wide as the page leaves no width for music. Once this holds for each
        // page there is nothing to derive a limit from, and the result is 0.
        page->m_nLeftMargin = page->m_nWidth;
    }
    EXPECT_EQ(context->FormatScaleLimit(), 0);
    // One page with room again sets the limit alone.
    layout.GetPage(0)->m_nLeftMargin = margins[0];
    // Pages without room must be skipped, not counted as 0, or they would pull the limit of the
    // one usable page down with them.
    EXPECT_GT(context->FormatScaleLimit(), 0);
    for (int i = 0; i < layout.GetPageCount(); ++i)
        layout.GetPage(i)->m_nLeftMargin = margins[static_cast<std::size_t>(i)];
    EXPECT_EQ(context->FormatScaleLimit(), limit);
}

TEST_F(PropertyDialogs, AFermataForAllReachesEveryChordInTheOnePropertiesStep)
{
    CStemChunk* chord = StemsIn(Measure(0)).front();
    InStep([&] { chord->SetFermata(transaction, -1); });
    dialogs.stem = [](TStemDialog& values) {
        values.present[TStemDialog::kFermata] = true;
        values.result[TStemDialog::kFermata] = 70;
        // The first flag carries the hold to the other chords; the second stores it in option 1066
        // as the default.
        values.flags[TStemDialog::kFermata][TStemDialog::kApplyToAll] = 1;
        values.flags[TStemDialog::kFermata][TStemDialog::kFutureFiles] = 1;
        values.upIndex = 3;
        return dialogResultOk;
    };
    const std::string before = DumpScoreModel(score);
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    // The click lands on a note, but the dialog works on the chord the note belongs to.
    EXPECT_TRUE(OpenProperties(chord->GetFirstNote(), modeProperties));
    EXPECT_TRUE(dialogs.shownStem.hasChord);
    EXPECT_TRUE(dialogs.shownStem.fermata);
    // The dialog's index starts at 0 and the chord's code at 1, so code 3 is shown as index 2.
    EXPECT_EQ(dialogs.shownStem.durationIndex, chord->GetCode() - 1);
    for (int m = 0; m < 2; ++m)
        for (CStemChunk* other : StemsIn(Measure(m)))
            EXPECT_EQ(other->GetFermataHold(), 70);
    EXPECT_EQ(chord->GetArticulations().Get(articulationUpperOrnamentAccidental), 8) << "Natural above";
    EXPECT_EQ(options.GetInt(1066), 70);
    // Many chords changed, but they share one step, so a single undo takes the fermata back from
    // all of them.
    ExpectOneStep(before, steps, "Properties");
}

TEST_F(PropertyDialogs, ACancelledStemDialogAndATempoResetThatFollowsTheScore)
{
    CStemChunk* chord = StemsIn(Measure(0)).front();
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(OpenProperties(chord->GetFirstNote(), modeProperties));
    EXPECT_EQ(dialogs.calls, 1);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).size(), steps) << "Cancel records nothing";

    // "a tempo" follows the score's tempo by default: a reset stores 0.
    CTempoSymbolChunk* word = nullptr;
    InStep([&] { word = CTempoSymbolChunk::Insert(transaction, *Measure(1), 9, 1); });
    ASSERT_NE(word, nullptr);
    // A stored 100 makes the shown default differ from the factory setting: the default flag is
    // off, the factory flag is on.
    options.SetInt(1067, 100);
    dialogs.dyna = [](TDynaChunkDialog& values) {
        values.resetDefaults = true;
        values.flag = true;
        return dialogResultOk;
    };
    EXPECT_TRUE(OpenProperties(word));
    EXPECT_FALSE(dialogs.shownDyna.defaultFlag);
    EXPECT_TRUE(dialogs.shownDyna.factoryFlag);
    EXPECT_EQ(options.GetInt(1067), 0);
    // The answered flag means "follow the score", which the word stores as tempo 0.
    EXPECT_EQ(word->GetTempo(), 0);
}

TEST_F(PropertyDialogs, AClickOnNothingCarriesTheTempoIntoTheFollowingSystems)
{
    CSystemManager& manager = *context->GetPart()->GetSystemManager();
    InStep([&] {
        CTempoSymbolChunk* word = CTempoSymbolChunk::Insert(transaction, *Measure(0), 5, 400);
        ASSERT_NE(word, nullptr);
        word->ChangeTempo(transaction, 150);
    });
    ASSERT_EQ(Measure(0)->GetSystem(), manager.GetSystem(0));
    // Written straight into the systems, past the transaction, so they hold a tempo that doesn't
    // match the word before them. The click has to replace 77 by the word's 150.
    manager.GetSystem(1)->SetTempo(77);
    manager.GetSystem(2)->SetTempo(77);
    palette.SetModeFlags(modeGroup, modeProperties);
    // No cursor is set from a box and the point is left at its default, so the click meets no
    // item.
    TBandPoint nowhere;
    EXPECT_FALSE(context->OpenObjectProperties(nowhere)) << "no dialog: the click goes on";
    EXPECT_EQ(manager.GetSystem(1)->GetTempo(), 150);
    EXPECT_EQ(manager.GetSystem(2)->GetTempo(), 150);
    EXPECT_EQ(dialogs.calls, 0);
}

TEST_F(PropertyDialogs, AProgramChangeOpensItsEventInsideOnePropertiesStep)
{
    CProgramChangeChunk* program = nullptr;
    InStep([&] { program = CProgramChangeChunk::Insert(transaction, *Measure(1), transaction.NextId(), 0, 0, 41); });
    ASSERT_NE(program, nullptr);
    // The dialog edits inside the step the controller opened, and closes it.
    dialogs.midiEvent = [&](CChunk& item, CEditTransaction& step) {
        EXPECT_EQ(&item, program);
        ASSERT_TRUE(step.IsStepOpen());
        static_cast<CProgramChangeChunk&>(item).SetProgram(step, 56);
        // Closing the step here is what puts it on the undo list; the second half of the test
        // leaves it open and gets no step.
        step.End();
    };
    const std::size_t steps = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(OpenProperties(program, modeProperties));
    EXPECT_EQ(dialogs.calls, 1);
    EXPECT_EQ(program->GetProgram(), 56);
    const std::vector<CString> names = history.GetStepNames(kIdEditUndo);
    ASSERT_EQ(names.size(), steps + 1);
    EXPECT_STREQ(static_cast<const char*>(names.front()), "Properties");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(program->GetProgram(), 41);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(program->GetProgram(), 56);

    // Without a MIDI event the dialog leaves the step open: it is cancelled.
    dialogs.midiEvent = nullptr;
    const std::size_t stepsNow = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(OpenProperties(program, modeProperties));
    EXPECT_FALSE(transaction.IsStepOpen());
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).size(), stepsNow);
}

TEST_F(PropertyDialogs, AClickOnAStaffMarkerOpensThatStaffsProperties)
{
    palette.SetModeFlags(modeGroup, modeProperties);
    // Painted after the mode was set, because the marker rectangles read below come from the
    // drawing in Properties mode.
    Paint();
    CPageLine* line = context->GetLine();
    ASSERT_NE(line, nullptr);
    CMeasureStrip* strip = line->GetRegularStrip(1);
    ASSERT_NE(strip, nullptr) << "the sample's lower staff";
    const CStaffLineRecord* entry = line->FindRecordOfStaff(strip->GetStaff());
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(entry->deviceRect.IsRectEmpty()) << "markers are drawn in Properties mode";
    // Here the point matters: the controller finds the staff by the marker under it, not by a
    // cursor set from a box.
    TBandPoint record;
    record.deviceX = entry->deviceRect.CenterPoint().x;
    record.deviceY = entry->deviceRect.CenterPoint().y;
    EXPECT_TRUE(context->OpenObjectProperties(record));
    EXPECT_EQ(dialogs.staffCalls, 1);
    EXPECT_EQ(dialogs.shownStaff.partName, strip->GetStaff()->GetName());

    // Beside the markers the click goes on.
    record.deviceX = entry->deviceRect.right + 50;
    // 50 to the right of the rectangle no marker is hit, so the result is false and the staff
    // dialog's count stays at 1.
    EXPECT_FALSE(context->OpenObjectProperties(record));
    EXPECT_EQ(dialogs.staffCalls, 1);
}

} // namespace jx::test
