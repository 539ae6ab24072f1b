// The event list in a plain host window: which events get rows (note-offs
// filtered out at first, a tie chain as one row, the "Control" box's five
// kinds), note and end rows selecting each other, in-place edits opened by
// a single selected row and applied, cancelled or refused in the playback
// mode, "New" with its defaults as one undoable step, scrolling to a time,
// the row height and cell alignment, copy as text, track stepping and the
// hints of playback, synchronisation and track removal.
#include "CMidiEditService.h"
#include "CMidiEventList.h"
#include "CMidiMetaNumber.h"
#include "CMidiParam.h"
#include "CMidiProgramChange.h"
#include "CMidiTimeSignature.h"
#include "CNewEventDialog.h"
#include "CSynchronizeHint.h"
#include "ClipboardText.h"
#include "DialogDriver.h"
#include "MidiEventEdits.h"
#include "MidiEventListForm.h"
#include "MidiHints.h"
#include "Playback/PlayHints.h"
#include "Support/MidiEditFixture.h"
#include "MidiViewTestHosts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <string>

namespace jx::test {
namespace {

// Drives an event list view over a small MIDI model and reads the result back from its rows,
// selection and open editors. The fixture's model calls views.onHint, which passes rebuild and
// track removal hints to the view; playback and synchronisation hints are handed to the view by
// the tests themselves. Show picks the track and has to come before rows are read. Notes added to
// the model after that are followed by an explicit update, since the list would otherwise still
// hold the old rows. Rows are addressed by index, so the expected numbers depend on the filter in
// force.
class MidiEventListView : public MidiEditFixture {
protected:
    MidiEventListView()
    {
        // The service is registered for the whole application before the view is made, and the
        // destructor takes it out again, so no later test can reach this fixture's service.
        SetAppMidiEditService(&service);
        // Every view rebuild the model asks for reaches the list.
        views.onHint = [this](int code, CObject* hint) {
            // The callback is set before the view exists, so hints that arrive while it is being
            // made find a null pointer and are dropped.
            if (view && (code == 0 || code == 4))
                view->OnUpdate(nullptr, code, hint);
        };
        host.m_widget->resize(926, 444);
        host.m_widget->show();
        view = MakeEventListView(host, &midi, 926, 444);
    }
    ~MidiEventListView() override
    {
        // The callback captures this, and views belongs to the base fixture, which outlives the
        // members here. It is cleared first so that nothing calls into a view being destroyed. The
        // view then goes while the service is still registered.
        views.onHint = nullptr;
        view.reset();
        SetAppMidiEditService(nullptr);
    }

    void Show(int track)
    {
        view->SetTrack(&Track(track));
        QApplication::processEvents();
    }
    QListWidget* List() { return view->form->list; }
    CMidiEventListBox& Box() { return view->listBox; }
    int Rows() { return List()->count(); }
    // Undo and redo in the fixture's history make new events: the list is
    // built again as after any step.
    void StepUndoneAndRedone(unsigned name, const std::function<void()>& command)
    {
        ExpectOneUndoableStep(name, command);
        view->OnUpdate(nullptr, 0, nullptr);
    }
    std::string RowKinds()
    {
        // The status values are joined in row order, so one string checks both the filter and the
        // sorting. In MIDI terms 144 is a note-on, 128 a note-off and 255 a meta event.
        std::string kinds;
        for (int row = 0; row < Rows(); ++row)
            kinds += (kinds.empty() ? "" : " ") + std::to_string(Box().RowEvent(row)->GetStatusValue());
        return kinds;
    }
    // A mouse click on the row, with the modifier.
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // visualItemRect answers in viewport coordinates, so the click goes to the viewport and
        // not to the list itself. The row has to be scrolled into view, or its centre lies outside
        // the widget.
        const QRect rect = List()->visualItemRect(List()->item(row));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, rect.center());
        QApplication::processEvents();
    }
    int OpenEditors()
    {
        // The editors array has a slot per parameter, and a slot without an editor is null, so the
        // non-null ones are counted.
        return static_cast<int>(std::count_if(Box().editors.begin(), Box().editors.end(), [](CWnd* e) { return e; }));
    }
    // Runs "New" choosing the kind (and subtype) in the dialog.
    void NewEvent(int kind, int subtype = -1)
    {
        // The command blocks in a modal dialog, so the answers are handed over beforehand as a
        // step that runs while the dialog is open.
        driver.RunCommand([&] { view->OnNewEvent(); },
                          {[&] {
                              auto* dialog = dynamic_cast<CNewEventDialog*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr);
                              // Entries are found by their item data, which keeps the choice
                              // independent of their text and order. The kind is set before the
                              // subtype box is searched, so the search sees that box as the chosen
                              // kind leaves it.
                              for (int row = 0; row < dialog->m_comboType.GetCount(); ++row)
                                  if (static_cast<int>(dialog->m_comboType.GetItemData(row)) == kind)
                                      qobject_cast<QComboBox*>(dialog->m_comboType.HandleWidget())
                                          ->setCurrentIndex(row);
                              // With the default subtype of -1 the loop ends before its first
                              // round and the dialog's own choice stays.
                              for (int row = 0; subtype >= 0 && row < dialog->m_comboSubtype.GetCount(); ++row)
                                  if (static_cast<int>(dialog->m_comboSubtype.GetItemData(row)) == subtype)
                                      qobject_cast<QComboBox*>(dialog->m_comboSubtype.HandleWidget())
                                          ->setCurrentIndex(row);
                              DialogDriver::Click(*dialog, IDOK);
                          }});
        QApplication::processEvents();
    }

    CMidiEditService service;
    TimelineHost host;
    // Declared after host, so even without the reset in the destructor the view would be destroyed
    // before its host window.
    MidiViewPtr<EventListTestView> view;
    DialogDriver driver;
};

TEST_F(MidiEventListView, RowsFollowTheFilterAndATieChainIsOneRow)
{
    AddNote(1, 0, 120, 60);
    AddNote(1, 360, 240, 62);   // tied over the barline at 480
    // At 240 the meta event lies between the end of the first note at 120 and the start of the
    // second at 360, so its row shows whether the list is in time order.
    auto* prefix = new CMidiMetaNumber(midi.NewObjectId(), -1, 32);
    Track(1).PlaceEvent(prefix, 240, false);
    Show(1);
    EXPECT_EQ(RowKinds(), "144 255 144") << "note-offs hidden; the tie chain's second note has no row";
    const std::array<QCheckBox*, 5>& boxes = view->form->filters;
    EXPECT_TRUE(boxes[0]->isChecked());
    EXPECT_FALSE(boxes[1]->isChecked()) << "Notes Off";
    EXPECT_TRUE(boxes[2]->isChecked() && boxes[3]->isChecked() && boxes[4]->isChecked());

    boxes[1]->setChecked(true);
    EXPECT_EQ(Box().filter, 0x7FFFu);
    // In time order the rows are the note at 0, its end at 120, the meta event at 240, the chain
    // at 360 and its end at 600. The tie at 480 adds neither a start nor an end row.
    EXPECT_EQ(RowKinds(), "144 128 255 144 128") << "one end row per chain";
    boxes[2]->setChecked(false);
    EXPECT_EQ(Box().filter, 0x7FFFu & ~CMidiEventList::kControlBits) << "Control clears its five kinds together";
    boxes[2]->setChecked(true);
    EXPECT_EQ(Box().filter & CMidiEventList::kControlBits, CMidiEventList::kControlBits);
    // Box 2 is on again by now, so the missing 255 row is the effect of box 3 alone.
    boxes[3]->setChecked(false);
    EXPECT_EQ(RowKinds(), "144 128 144 128");
}

TEST_F(MidiEventListView, NoteAndEndRowsSelectEachOtherAndOneRowOpensItsEditors)
{
    CMidiNote* first = AddNote(1, 0, 120, 60);
    AddNote(1, 360, 240, 62);
    Show(1);
    view->form->filters[1]->setChecked(true);
    ASSERT_EQ(RowKinds(), "144 128 144 128");
    // The rows are now note, end, note, end. Clicking row 0 leaves rows 0 and 1 selected, yet both
    // stand for one note, so the edit still opens.
    Click(0);
    EXPECT_TRUE(List()->item(1)->isSelected()) << "the note's end row";
    EXPECT_EQ(Box().editedEvent, first) << "one row clicked opens its editors, partner row or not";
    EXPECT_GT(OpenEditors(), 0);
    Click(3);
    EXPECT_TRUE(List()->item(2)->isSelected()) << "the end row selects the chain's first note";
    EXPECT_TRUE(first->IsSelected() == false);
    // Rows 2 and 3 are still selected from the click before. Adding row 0 makes two different
    // notes, and there is no longer a single event to edit.
    Click(0, Qt::ControlModifier);
    EXPECT_EQ(Box().editedEvent, nullptr) << "more rows close the edit";
    EXPECT_EQ(OpenEditors(), 0);
}

TEST_F(MidiEventListView, CancelLeavesTheEventApplyWritesItAsOneStep)
{
    CMidiNote* note = AddNote(1, 0, 120, 60);
    Show(1);
    // The field is looked up afresh at each use because editors come and go with each edit; a
    // pointer kept from the first edit would dangle after the cancel. It gives null when no editor
    // is open.
    const auto velocityField = [&] {
        CWnd* editor = Box().editors[midiParamP1];
        return editor ? qobject_cast<QLineEdit*>(editor->HandleWidget()) : nullptr;
    };
    Click(0);
    ASSERT_NE(velocityField(), nullptr);
    velocityField()->setText("33");
    view->OnCancelEdit();
    // 100 is the velocity the note had before the edit, so the typed 33 was dropped.
    EXPECT_EQ(note->GetWrittenVelocity(), 100);
    EXPECT_EQ(OpenEditors(), 0);

    // The edit is opened by a direct call, which does not depend on the row's selection changing.
    view->listBox.BeginEdit(0);
    ASSERT_NE(velocityField(), nullptr);
    velocityField()->setText("33");
    StepUndoneAndRedone(44143, [&] { view->OnApplyEdit(); });
    // Undo and redo have replaced the events, so the note is fetched from the track again; the
    // pointer in note must not be used from here on.
    EXPECT_EQ(Track(1).GetFirstNote()->GetWrittenVelocity(), 33);

    // Another single row applies the open edit and opens its own.
    CMidiNote* second = AddNote(1, 480, 120, 62);
    // Clearing the selection and rebuilding brings the added note into the list and makes the next
    // click on row 0 a fresh single selection.
    DeselectAll();
    view->OnUpdate(nullptr, 0, nullptr);
    Click(0);
    ASSERT_NE(velocityField(), nullptr);
    velocityField()->setText("44");
    // The click first writes 44 to the first note and then opens the second one's editors. No undo
    // runs in between, so second still points to a live event.
    Click(Box().FindRow(second, 0));
    EXPECT_EQ(Track(1).GetFirstNote()->GetWrittenVelocity(), 44);
    EXPECT_EQ(Box().editedEvent, second);
}

TEST_F(MidiEventListView, APitchChosenFromItsListIsOneStepAtOnce)
{
    AddNote(1, 0, 120, 60);
    Show(1);
    Click(0);
    CWnd* editor = Box().editors[midiParamPitch];
    auto* combo = editor ? qobject_cast<QComboBox*>(editor->HandleWidget()) : nullptr;
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->parentWidget(), List()->parentWidget()) << "editors float above the list";
    StepUndoneAndRedone(137, [&] {
        // The list runs from pitch 127 downwards, so a pitch sits at index 127 minus its value: 62
        // is at index 65.
        combo->setCurrentIndex(127 - 62);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
        // sent by hand. No apply call follows, as the choice itself has to make the step.
        emit combo->activated(127 - 62);
    });
    EXPECT_EQ(Track(1).GetFirstNote()->GetPitch(), 62);
}

// Each command on the selected row of the later note (at 965, 110 long).
struct StepCase {
    const char* name;
    unsigned step;
    // A plain function pointer, so the lambdas in the table cannot capture; all they need comes in
    // as the view.
    void (*command)(EventListTestView&);
    // The track's notes after the command, each as start+length:pitch, so "0+120:60" is pitch 60
    // from 0 for 120 ticks.
    const char* notes;
};

class MidiEventListSteps : public MidiEventListView, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MidiEventListSteps, EachCommandIsOneStep)
{
    AddNote(1, 0, 120, 60);
    AddNote(1, 965, 110, 62);
    Show(1);
    const int row = Box().FindRow(Track(1).GetLastNote(), 0);
    Click(row);
    // Paste needs something to paste, so the track is copied first and outside the counted step.
    // The expected text has one extra note at 965, the same time as the selected row.
    if (GetParam().step == kIdsMidiPaste)
        ASSERT_TRUE(view->CopyTrack());
    StepUndoneAndRedone(GetParam().step, [&] { GetParam().command(*view); });
    EXPECT_EQ(Notes(1), GetParam().notes);
}

// Delete and Cut share one step name. Snap moves the start from 965 to 960 and stretches the
// length from 110 to 120, while the unselected note stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Commands, MidiEventListSteps,
    ::testing::Values(StepCase{"Delete", kIdsMidiCut, [](EventListTestView& v) { v.OnDeleteButton(); }, "0+120:60"},
                      StepCase{"Cut", kIdsMidiCut, [](EventListTestView& v) { v.OnEditCut(); }, "0+120:60"},
                      StepCase{"Paste", kIdsMidiPaste, [](EventListTestView& v) { v.OnEditPaste(); },
                               "0+120:60 965+110:62 965+110:62"},
                      StepCase{"Snap", 44198, [](EventListTestView& v) { v.SetSnap(22406); }, "0+120:60 960+120:62"}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(MidiEventListView, ThePlaybackModeSelectsButNeverEdits)
{
    CMidiNote* note = AddNote(1, 0, 120, 60);
    // The mode is set before Show, so the rows are built in it from the start.
    view->displayMode = 0;
    Show(1);
    Click(0);
    EXPECT_TRUE(note->IsSelected()) << "the model follows the rows";
    EXPECT_EQ(Box().editedEvent, nullptr);
    const int steps = history.GetUndoCount();
    // Called without the driver because no dialog may open here; a modal one would have nobody to
    // answer it.
    view->OnNewEvent();
    EXPECT_EQ(DialogDriver::ModalDialog(), nullptr);
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(MidiEventListView, NewEventsTakeTheCaretTimeAndTheirDefaults)
{
    Show(1);
    StepUndoneAndRedone(kIdsInsertMidiEvent, [&] { NewEvent(midiNoteOn); });
    const CMidiNote* note = Track(1).GetFirstNote();
    ASSERT_NE(note, nullptr);
    EXPECT_GE(Box().FindRow(note, 0), 0);
    EXPECT_EQ(note->GetWrittenTime(), 0) << "an empty list inserts at 0";
    EXPECT_EQ(note->GetPitch(), 60);
    EXPECT_EQ(note->GetWrittenVelocity(), 85);
    EXPECT_EQ(note->GetWrittenDuration(), midi.GetDivision()) << "one beat in 4/4";

    AddNote(1, 960, 120, 64);
    view->OnUpdate(nullptr, 0, nullptr);
    // The note at 960 becomes the caret row, which gives the new events below their time.
    Click(Box().FindRow(Track(1).GetLastNote(), 0));
    for (int type : {32, 33}) {
        const int rows = Rows();
        StepUndoneAndRedone(kIdsInsertMidiEvent, [&] { NewEvent(midiMeta, type); });
        EXPECT_EQ(Rows(), rows + 1) << type;
        bool found = false;
        // Several rows share the time 960, so the new event is found by its subtype and not by an
        // assumed position.
        for (int row = 0; row < Rows(); ++row)
            if (Box().RowEvent(row)->GetSubType() == type) {
                EXPECT_EQ(Box().RowEvent(row)->GetWrittenTime(), 960) << "at the caret row's time";
                found = true;
            }
        EXPECT_TRUE(found) << type;
        // Inserting and rebuilding change the selection and the rows, so the caret is put back on
        // the last note before the next round.
        Click(Box().FindRow(Track(1).GetLastNote(), 0));
    }

    // A column that has its time signature takes no second one.
    NewEvent(midiMeta, 88);
    const int steps = history.GetUndoCount();
    NewEvent(midiMeta, 88);
    EXPECT_EQ(history.GetUndoCount(), steps);
    EXPECT_EQ(transaction.GetNesting(), 0) << "the step is ended all the same";
}

TEST_F(MidiEventListView, ScrollingToATimePastTheEndShowsTheLastRow)
{
    // This gives 48 notes with one row each, and since they are 60 ticks apart a row's index is
    // its time divided by 60. The list has to overflow its window for the scroll checks to mean
    // anything.
    for (int tick = 0; tick < 480 * 6; tick += 60)
        AddNote(1, tick, 60, 60);
    Show(1);
    QScrollBar* bar = List()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The negative time -2 is handled like one past the end. The bar goes back to 0 in each round,
    // so the second result cannot be left over from the first.
    for (std::int64_t tick : {std::int64_t{100000}, std::int64_t{-2}}) {
        bar->setValue(0);
        Box().ScrollToTime(tick);
        EXPECT_EQ(bar->value(), bar->maximum()) << tick;
    }
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_LT(bar->value(), bar->maximum()) << "scrolling still works";
    Box().ScrollToTime(960);
    const int top = List()->indexAt(QPoint(1, 1)).row();
    const QRect last = List()->visualItemRect(List()->item(960 / 60));
    EXPECT_TRUE(List()->viewport()->rect().intersects(last)) << "the row at the time is in view, top " << top;
}

// Performed times need not follow the rows: a note played late stands
// among earlier ones. Scrolling to a time shows the first row that is due
// then, in row order.
TEST_F(MidiEventListView, ScrollingToAPerformedTimeFindsTheFirstRowDueInRowOrder)
{
    std::vector<CMidiNote*> notes;
    for (int tick = 0; tick < 480; tick += 10)
        notes.push_back(AddNote(1, tick, 10, 60));
    // The note keeps its written place at 30, and so row 3, but is now performed at 400.
    notes[3]->SetTimes(400, 30);
    Show(1);
    view->displayMode = 0;
    // The list was built in the other mode by Show, so it is rebuilt for the performed times to
    // take effect.
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    ASSERT_EQ(Box().RowEvent(3), notes[3]) << "the rows keep the measure's order";
    QScrollBar* bar = List()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // The performed times begin 0, 10, 20, 400, 40, so the first row at or after 300 is row 3,
    // although row 30 is due at exactly 300. A binary search would go wrong here, as the times are
    // not sorted. Starting from the bottom keeps row 3 out of view until the scroll.
    Box().ScrollToTime(300);
    const QRect row = List()->visualItemRect(List()->item(3));
    EXPECT_TRUE(List()->viewport()->rect().intersects(row)) << "the late note's row, due at 400, is in view";
}

TEST_F(MidiEventListView, RowsAreTheFontsHeightWithLeadingAndTwo)
{
    CFont arial;
    arial.CreateFont(12, 0, 0, 0, 300, 0, 0, 0, 1, 2, 1, 2, 0, "Arial");
    const QFontMetrics metrics(arial.ToQFont(List()));
    // The height is the larger of 12 and ascent plus descent, then leading and 2 more. An ascent
    // of 11, a descent of 3 and no leading would give 12 + 2 + 0 + 2 = 16.
    EXPECT_EQ(Box().itemHeight, 12 + std::max(metrics.ascent() + metrics.descent() - 12, 0) + metrics.leading() + 2);
    AddNote(1, 0, 120, 60);
    Show(1);
    EXPECT_EQ(List()->visualItemRect(List()->item(0)).height(), Box().itemHeight);
    EXPECT_EQ(QFontInfo(arial.ToQFont(List())).family().toStdString(), "Liberation Sans")
        << "Arial's metric twin from the set-up packages";
}

TEST_F(MidiEventListView, CopyPutsTheHeaderAndTheSelectedRowsAsText)
{
    AddNote(1, 0, 120, 60);
    AddNote(1, 480, 120, 62);
    Show(1);
    Click(0);
    Click(1, Qt::ShiftModifier);
    ASSERT_EQ(Box().GetSelCount(), 2);
    view->OnEditCopy();
    const std::string text = static_cast<const char*>(GetClipboardText());
    // The header and the two rows each end in a single carriage return, with no line feed.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\r'), 3);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.substr(0, text.find('\r')), "Type\tVoice\tTime\tDuration\tPitch\tVelocity");
    // Cuts out the text between the first and the second carriage return, which is the first
    // event's row. It has nine tabs where the header has five.
    const std::string row = text.substr(text.find('\r') + 1, text.find('\r', text.find('\r') + 1) - text.find('\r') - 1);
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 9) << row;
    EXPECT_EQ(row.substr(0, row.find('\t')), "Note On");
}

TEST_F(MidiEventListView, TracksStepRoundAndFollowARemovedTrack)
{
    Show(2);
    view->OnNextTrack();
    EXPECT_EQ(view->GetTrack(), &Track(0)) << "after the model's last track its first";
    view->OnPrevTrack();
    EXPECT_EQ(view->GetTrack(), &Track(2));

    // The hints are sent without removing anything, so Track(2) is still in the model and can be
    // chosen again further down.
    CMidiTrackRemoveHint removing(4, &Track(2));
    view->OnUpdate(nullptr, 4, &removing);
    EXPECT_EQ(view->GetTrack(), &Track(1)) << "the last track gives way to the previous one";
    CMidiTrackRemoveHint other(4, &Track(0));
    view->OnUpdate(nullptr, 4, &other);
    EXPECT_EQ(view->GetTrack(), &Track(1)) << "another track's removal changes nothing";
    CMidiTrackRemoveHint first(4, &Track(1));
    view->OnUpdate(nullptr, 4, &first);
    EXPECT_EQ(view->GetTrack(), &Track(2)) << "the next track where there is one";
}

TEST_F(MidiEventListView, PlayTimesScrollOnlyWhenAskedAndSyncHintsOfOtherPartsAreIgnored)
{
    for (int tick = 0; tick < 480 * 6; tick += 60)
        AddNote(1, tick, 60, 60);
    Show(1);
    QScrollBar* bar = List()->verticalScrollBar();
    const auto playAt = [&](std::int32_t tick) {
        CPlayTimeHint hint(&midi, {tick}, tick, true);
        view->OnUpdate(nullptr, 2, &hint);
    };
    playAt(2400);
    EXPECT_EQ(bar->value(), 0) << "without Scroll when playing the list stays";
    view->form->scroll->setChecked(true);
    playAt(2400);
    EXPECT_GT(bar->value(), 0);

    bar->setValue(0);
    // The first pair names another part and the second has a negative time. The call after the
    // loop uses part 0 and a valid time, which shows that the list does react to this hint.
    for (const auto& [partIndex, tick] : {std::pair{1, 2400}, std::pair{0, -5}}) {
        CSynchronizeHint hint(partIndex, tick);
        view->OnUpdate(nullptr, 11, &hint);
        EXPECT_EQ(bar->value(), 0) << partIndex << " " << tick;
    }
    CSynchronizeHint ours(0, 2400);
    view->OnUpdate(nullptr, 11, &ours);
    EXPECT_GT(bar->value(), 0);
}

TEST_F(MidiEventListView, CellsAlignRightOnlyForMiddleColumnsThatFit)
{
    struct Case {
        int column;
        int count;
        bool lyric;
        int textWidth;
        bool right;
    };
    // The column is 100 wide. The first and last columns stay left, as does text of 200 that does
    // not fit. Column 5 is the last of 6 but not of 7, so it turns right there, except in a lyric
    // row; column 3 is not affected by the lyric flag.
    for (const Case& c : {Case{0, 6, false, 10, false}, Case{2, 6, false, 10, true}, Case{2, 6, false, 200, false},
                          Case{5, 6, false, 10, false}, Case{5, 7, false, 10, true}, Case{5, 7, true, 10, false},
                          Case{3, 7, true, 10, true}}) {
        EXPECT_EQ(CMidiEventListBox::AlignsRight(c.column, c.count, c.lyric, c.textWidth, 100), c.right)
            << c.column << "/" << c.count << (c.lyric ? " lyric" : "") << " width " << c.textWidth;
    }
}

// A narrow event list (a window beside two others) still names every kind whole.
TEST_F(MidiEventListView, TheTypeColumnHoldsTheLongestKindNameInANarrowWindow)
{
    auto* change = new CMidiProgramChange(midi.NewObjectId());
    Track(1).PlaceEvent(change, 0, false);
    Show(1);
    view->HandleWidget()->setGeometry(0, 0, 430, 444);
    QApplication::processEvents();
    const QLabel* type = view->form->headers[0];
    for (const char* name : {"Program Change", "Pitch Bend Change"})
        EXPECT_GE(type->contentsRect().width(), type->fontMetrics().horizontalAdvance(QString::fromLatin1(name)))
            << name;
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        view->HandleWidget()->grab().save(folder + "/midi-event-list-narrow.png", "PNG");
}

TEST_F(MidiEventListView, ScreenshotWithAnOpenEdit)
{
    AddNote(1, 0, 120, 60);
    AddNote(1, 360, 240, 62);
    auto* prefix = new CMidiMetaNumber(midi.NewObjectId(), -1, 32);
    Track(1).PlaceEvent(prefix, 120, false);
    Show(1);
    // Row 2 is the tied note at 360, after the note at 0 and the meta event at 120. The picture is
    // saved when the folder variable is set; otherwise the open edit is all that is checked.
    Click(2);
    ASSERT_NE(Box().editedEvent, nullptr);
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        host.m_widget->grab().save(folder + "/midi-event-list.png", "PNG");
}

} // namespace
} // namespace jx::test
