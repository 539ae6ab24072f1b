/*
 * Drives one row of the MIDI console, which shows an instrument and its track and turns the user's
 * input into score edits and output messages. Init builds the widgets on a form, binds them to
 * controls, hands them to the channel grid, fills the lists and shows the current values. Connect
 * then routes the Qt signals into OnChange, which picks the handler for the control that changed.
 * Handlers work on the shared instrument, refresh rows by ranges of control kinds, and resend the
 * sound where the output has to follow at once. Live rows form one linked list, which ChangeSolo
 * walks to reach the other channels.
 */
#include "CTrPlRow.h"

#include "AfxMessageBox.h"
#include "CJXColorDlg.h"
#include "CMidi.h"
#include "CMidiInstrumentRef.h"
#include "CMidiOutputRouter.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "CTrPlDlg.h"
#include "Commands/JXQtActionManager.h"
#include "ConsoleThemeImages.h"
#include "ConsoleFormWidgets.h"
#include "ConsoleRowComboBox.h"
#include "ControlID.h"
#include "Controls/JXQtFormWidgets.h"
#include "Controls/LambdaEventFilter.h"
#include "Core/CScoreDocumentCore.h"
#include "Document/CDocument.h"
#include "JXQtMidiConsoleChannelsWidget.h"
#include "MidiStepNames.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpPartScoreValue.h"
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"
#include "Playback/CMidiPlayer.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/CScoreVoiceTable.h"
#include "Tables/InstrumentNameSets.h"
#include "Tables/TListedInstrument.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QWidget>

#include <algorithm>
#include <array>

namespace jx {

namespace {

// String shown when a voice colour can't be changed in the current colour mode.
constexpr UINT kIdsVoiceColourMode = 126;
// Option whose low two bits hold the colour mode; RowVoiceColor and ChangeVoiceColor both mask it
// with 3, and they have to agree on its meaning.
constexpr UINT kOptionColourMode = 160;
// First of a run of options, one for each voice: the voice number is added, so voice 2 reads
// option 1556.
constexpr UINT kOptionVoiceColours = 1554;
// "Color": the name of the undo step of a voice colour.
constexpr UINT kIdsColourStep = 55001;
// Image set shared by the mute, lock and solo boxes; Init picks the single pictures by index 0 to
// 3.
constexpr int kCheckBoxImages = 647968;
constexpr int kRowFaderImages = 647997;
// Controller numbers of the MIDI standard: 7 is channel volume, 10 is pan.
constexpr int kControllerVolume = 7;
constexpr int kControllerPan = 10;
// Largest shift offered up or down, in semitones; the list runs from 24 to -24 and so has 49
// items.
constexpr int kRowTranspositionRange = 24;
// The two name sets whose drum tables are found by arithmetic in RowProgramNameSet, so their
// values must stay consecutive and in this order.
constexpr int kRowNameSetGs = 2;
constexpr int kRowNameSetXg = 3;

// Head of the doubly linked list of live rows. The constructor and destructor keep it up to date,
// and it is null when no row exists.
CTrPlRow* g_firstRow = nullptr;

// Looks a text up under the context "CTrPlayCtrls". Translations are keyed by context and source
// text together, so changing either one loses the translation.
QString RowText(const char* text) { return QCoreApplication::translate("CTrPlayCtrls", text); }

// Makes a horizontal slider between 80 and 130 pixels wide and at most 16 high. The object name
// matters: RowBind finds the slider by it later.
JXQtScrollBar* RowFader(QWidget* parent, const char* name)
{
    auto* slider = new JXQtScrollBar(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setMinimumWidth(80);
    slider->setMaximumSize(130, 16);
    return slider;
}

// A fader with its value text beside it.
QWidget* RowFaderBox(QWidget* form, const char* name, const char* layoutName, const char* sliderName,
                     const char* labelName, const char* text, int labelWidth)
{
    // The box, not the slider or the label, is what Init places in the grid, so the two move
    // together into one cell.
    auto* box = MakeConsoleWidget<QWidget>(form, name);
    auto* layout = new QHBoxLayout(box);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RowFader(box, sliderName));
    auto* label = new QLabel(RowText(text), box);
    label->setObjectName(QString::fromLatin1(labelName));
    // Reserves room for the longest value, so the fader doesn't change width as the number gains
    // or loses digits.
    label->setMinimumWidth(labelWidth);
    layout->addWidget(label);
    return box;
}

// Makes a frameless pick list that can't be typed into. A minimumWidth of 0 leaves the widget's
// own minimum in force.
QComboBox* RowCombo(QWidget* form, const char* name, int minimumWidth)
{
    auto* combo = MakeConsoleWidget<ConsoleRowComboBox>(form, name);
    combo->setFrame(false);
    combo->setEditable(false);
    if (minimumWidth > 0)
        combo->setMinimumWidth(minimumWidth);
    return combo;
}

// The widgets of one row, children of one form widget until the grid takes
// them.
QWidget* BuildRowForm()
{
    // Has no parent: the row owns the form through its form member, and the widgets below are its
    // children. Their object names are the link to Init, which looks them up by the same strings
    // in RowBind and place, so a name changed here must change there too.
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("CTrPlayCtrls"));
    form->setWindowTitle(RowText("Form"));
    auto* track = new QLabel(RowText("1"), form);
    track->setObjectName(QStringLiteral("labelTrack"));
    track->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* voice = new QPushButton(RowText("..."), form);
    voice->setObjectName(QStringLiteral("btnVoice"));
    MakeConsoleWidget<QLabel>(form, "labelPartName");
    // Must be made editable before its line edit is styled further down, since a QComboBox has no
    // line edit until then.
    auto* names = MakeConsoleWidget<QComboBox>(form, "cbPartName");
    names->setEditable(true);
    names->setFrame(false);
    names->addItem(RowText("1"));
    RowCombo(form, "cbChan", 35);
    RowCombo(form, "cbPort", 35);
    MakeConsoleWidget<QCheckBox>(form, "checkBoxLock");
    RowCombo(form, "cbInstrument", 0);
    MakeConsoleWidget<QCheckBox>(form, "checkBoxMute");
    MakeConsoleWidget<QCheckBox>(form, "checkBoxSolo");
    RowFaderBox(form, "widgetVolume", "horizontalLayout_2", "sliderVolume", "labelVolume", "100", 26);
    RowFaderBox(form, "widgetPanorama", "horizontalLayout_3", "sliderPan", "labelPan", "-63", 22);
    RowCombo(form, "cbTransp", 35);
    MakeConsoleWidget<QLineEdit>(form, "lineEditPartName");
    names->lineEdit()->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    for (const char* name : {"cbChan", "cbPort", "cbTransp", "cbInstrument"})
        form->findChild<ConsoleRowComboBox*>(QString::fromLatin1(name))->SetShowArrow(false);
    // The lock box only shows the flag: the user's clicks and keys stop here.
    auto* lock = form->findChild<QCheckBox*>(QStringLiteral("checkBoxLock"));
    // A child of the box, so Qt deletes the filter with it. Returning true from a handler ends the
    // event there, and the box never gets to toggle; Update still sets the flag from code.
    auto* swallow = new LambdaEventFilter(lock);
    for (int type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::KeyPress, QEvent::KeyRelease})
        swallow->AddHandler(type, [](QObject*, QEvent* event) {
            event->accept();
            return true;
        });
    lock->installEventFilter(swallow);
    return form;
}

// Finds a widget by object name below the form, gives it its control ID and kind, and attaches the
// control to it. It must run before the grid takes the widgets, because findChild searches only
// below the form.
void RowBind(CWnd& control, QWidget* form, const char* name, int id, UINT kind)
{
    QWidget* widget = form->findChild<QWidget*>(QString::fromLatin1(name));
    SetControlID(widget, id, kind);
    control.Attach(widget);
}

// Formats one int, so the format must hold exactly one conversion that takes an int, such as %d or
// %c.
CString RowFormat(const char* format, int value) { return CString(QString::asprintf(format, value).toUtf8().constData()); }

// The colour of a voice as the console shows it: the preference colour of
// the voice or the staff's part colour by the colour mode, the channel's
// colour for an instrument without staff.
COLORREF RowVoiceColor(const TListedInstrument& instrument)
{
    if (instrument.GetStaff() == nullptr)
        return static_cast<COLORREF>(CMidiOutputRouter::GetChannelColour(instrument.GetChannel()));
    // Modes other than 1 and 2, and mode 2 without a table entry, fall through to 0, which is
    // black.
    const int mode = GetProgramOption(kOptionColourMode, 0) & 3;
    if (mode == 1) {
        const IPropertiesOwner* options = *GetSettingsApp();
        // A negative voice counts as voice 0; cast to UINT as it is, it would wrap to a huge
        // option number.
        return options ? options->GetPrefDWord(kOptionVoiceColours + static_cast<UINT>(std::max(instrument.voice, 0)))
                       : 0;
    }
    if (mode == 2)
        if (const ScoreVoiceEntry* entry = instrument.GetVoiceEntry())
            return entry->colour;
    return 0;
}

// The score's naming of programs; a percussion channel's programs choose
// drum kits, named from the drum table of the same family.
int RowProgramNameSet(const TListedInstrument& instrument)
{
    // An instrument outside a list has no naming to ask for and gets the General MIDI names.
    const int set = instrument.list != nullptr ? instrument.list->GetProgramNameSet() : kNameSetGeneralMidi;
    if (!instrument.IsPercussion())
        return set;
    switch (set) {
    case kRowNameSetGs:
    case kRowNameSetXg:
        // Their drum tables follow the General MIDI one in the same order.
        return kNameSetGeneralMidiDrums + set - kRowNameSetGs + 1;
    // The numeric set has no drum table of its own: the added flag keeps the numbers and marks
    // that there are no drum names.
    case kNameSetNumeric:
        return kNameSetNumeric + kNameSetNoDrums;
    case kNameSetCustomPrograms:
        return kNameSetCustomDrums;
    default:
        return kNameSetGeneralMidiDrums;
    }
}

// Returns the list of program names for one naming, built once for each keeper. The object name,
// such as "programNames2", is the cache key, and the keeper owns the model as its child, so the
// list lives as long as the keeper. The search covers direct children only, which is where the new
// model is put.
QStringListModel* RowProgramNames(QObject* keeper, int set)
{
    const QString name = QStringLiteral("programNames%1").arg(set);
    if (auto* names = keeper->findChild<QStringListModel*>(name, Qt::FindDirectChildrenOnly))
        return names;
    QStringList texts;
    for (int program = 0; program < kMidiNameCount; ++program)
        texts.append(static_cast<QString>(GetMidiProgramName(program, set)));
    auto* names = new QStringListModel(texts, keeper);
    names->setObjectName(name);
    return names;
}

// Another staff of the score than the given one that has the name in any
// letter case, or null.
const CStaff* RowOtherStaffNamed(const CScore& score, const CStaff* own, const CString& name)
{
    // Goes through parts and staves in score order and returns the first match. A part without a
    // system manager is skipped. With a null own no staff is left out.
    for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
        const CSystemManager* manager = score.GetPart(p)->GetSystemManager();
        for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s)
            if (const CStaff* staff = manager->GetStaff(static_cast<int>(s));
                staff != own && staff->GetName().CompareNoCase(name) == 0)
                return staff;
    }
    return nullptr;
}

// The transposition of the staff's voice-table entry; 0 without one.
int RowEntryTransposition(CScore& score, const CStaff& staff)
{
    const CScoreVoiceTable& table = score.GetVoiceTable();
    // The index may lie outside the table, for instance when the staff uses no entry; such a staff
    // counts as not transposed.
    const int index = staff.GetVoiceTableIndex();
    return index >= 0 && index < table.GetCount() ? table.GetEntry(index).transposition : 0;
}

// The transposition a voice of the staff plays, in semitones.
int RowVoiceTransposition(CScore& score, const CStaff& staff, int voice)
{
    // Resolves the "as the staff" marker to real semitones, so the result can be compared with or
    // copied to a staff that uses another table entry.
    const std::int32_t own = staff.VoiceInstrument(voice).m_nTransposition;
    return own != CMidiInstrument::kTranspositionAsStaff ? own : RowEntryTransposition(score, staff);
}

// The staff's voices play the given transpositions (the entry's is kept as
// "as the staff"); the instruments that stand for them tell their output
// channels, and forget the program in force when the sound was reset.
void RowSetVoiceTranspositions(CScore& score, CStaff& staff, CMidiInstrumentList* list,
                               const std::array<int, CStaff::kVoiceCount>& semitones, bool resetProgram)
{
    // A value equal to the entry's is stored as the marker and any other as a number. With an
    // entry of -2, a voice given -2 is stored as "as the staff", while a voice given 0 keeps 0 and
    // stays untransposed. The entry is read from the staff's current table index, so a new
    // template has to be set before this call.
    const int asStaff = RowEntryTransposition(score, staff);
    for (int v = 0; v < CStaff::kVoiceCount; ++v) {
        const int value = semitones[static_cast<std::size_t>(v)];
        staff.VoiceInstrument(v).m_nTransposition = value == asStaff ? CMidiInstrument::kTranspositionAsStaff : value;
    }
    // A null list skips the whole loop; the staff's own records above are written either way.
    for (std::size_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
        TListedInstrument& voice = list->GetAt(i);
        // The range check protects the array index below as well as picking the instruments that
        // stand for this staff's voices.
        if (voice.GetStaff() != &staff || voice.voice < 0 || voice.voice >= CStaff::kVoiceCount)
            continue;
        if (resetProgram)
            voice.currentProgram = TListedInstrument::kNoCurrentProgram;
        // The instrument is given the real semitones, not the marker that the staff's record may
        // hold.
        CMidiInstrumentRef(voice).SetTransposition(semitones[static_cast<std::size_t>(voice.voice)]);
    }
}

// The number on the voice button: the voice for an instrument on a staff, the zero-based channel
// for one without.
int RowVoiceNumber(const TListedInstrument& instrument)
{
    return instrument.GetStaff() != nullptr ? instrument.voice : instrument.GetChannel();
}

} // namespace

// Works out the new level, 0 to 127, from a scroll code. Codes 0 and 1 step by one, 2 and 3 by up
// to ten without passing the ends: code 2 takes 7 to 0 and code 3 takes 120 to 127. Codes 4 and 5
// return the position just as given, so the caller must keep it in range. Codes 6 and 7 jump to
// the ends, and an unknown code leaves the value as it was.
int ConsoleStepValue(int value, int code, int position)
{
    switch (code) {
    case 0:
        return value > 0 ? value - 1 : value;
    case 1:
        return value < 127 ? value + 1 : value;
    case 2:
        return value > 0 ? value - std::min(value, 10) : value;
    case 3:
        return value <= 126 ? value + std::min(127 - value, 10) : value;
    case 4:
    case 5:
        return position;
    case 6:
        return 0;
    case 7:
        return 127;
    default:
        return value;
    }
}

// ---- Life -------------------------------------------------------------------------------------

CTrPlRow::CTrPlRow()
{
    // New rows go in at the head, so First returns the row built last, and walking by next goes
    // from newest to oldest.
    next = g_firstRow;
    if (g_firstRow)
        g_firstRow->prev = this;
    g_firstRow = this;
}

CTrPlRow::~CTrPlRow()
{
    // Only the head has no prev. The test against g_firstRow keeps a row that isn't the head from
    // replacing it.
    if (prev)
        prev->next = next;
    else if (g_firstRow == this)
        g_firstRow = next;
    if (next)
        next->prev = prev;
    // The controls only wrap widgets that belong to the form or the grid. They let go here, before
    // the members themselves are destroyed.
    for (CWnd* control : std::initializer_list<CWnd*>{
             &labelTrack, &btnVoice, &labelPartName, &lineEditPartName, &cbPartName, &checkBoxMute, &checkBoxSolo,
             &checkBoxLock, &sliderVolume, &sliderPan, &labelVolume, &labelPan, &cbPort, &cbChan, &cbInstrument,
             &cbTransp})
        control->Detach();
}

// Start of the list of live rows; follow next until null.
CTrPlRow* CTrPlRow::First() { return g_firstRow; }

// Null until Init has set an owner, and null when the owner has no MIDI document. The helpers
// below test for this, so they can be called at either time.
CMidi* CTrPlRow::Midi() const { return owner ? owner->GetMidi() : nullptr; }

bool CTrPlRow::IsScoreLinked() const { return Midi() != nullptr && Midi()->GetScore() != nullptr; }

bool CTrPlRow::IsPlaying() const { return Midi() != nullptr && Midi()->IsPlaying(); }

void CTrPlRow::UpdateViews() const
{
    // The MIDI object hands out the document's core type, and only a CDocument has views to
    // refresh. With no document, or one of another type, nothing happens.
    if (auto* document = dynamic_cast<CDocument*>(Midi() ? Midi()->GetDocument() : nullptr))
        document->UpdateAllViews(nullptr);
}

// ---- Building ---------------------------------------------------------------------------------

void CTrPlRow::Init(CMidiTrack* rowTrack, TListedInstrument* rowInstrument, CTrPlDlg* rowOwner, int number, int id)
{
    // The owner and the instrument must not be null here: both are used below without a test,
    // though Update and OnChange do check the instrument and the track. No signal is connected
    // yet, so filling the lists and showing the first values doesn't reach OnChange. Connect has
    // to come afterwards, since it reads the widgets through the controls attached here.
    track = rowTrack;
    instrument = rowInstrument;
    owner = rowOwner;
    rowNumber = number;
    baseId = id;
    fields = owner->GetFields();
    form.reset(BuildRowForm());
    QWidget* f = form.get();
    // Each control's ID is the row's base ID plus its kind, so the base IDs of two rows must lie
    // further apart than the highest kind.
    RowBind(labelTrack, f, "labelTrack", id + trplTrack, kKindStatic);
    RowBind(btnVoice, f, "btnVoice", id + trplVoice, kKindButton);
    RowBind(labelPartName, f, "labelPartName", id + trplNameLabel, kKindStatic);
    RowBind(lineEditPartName, f, "lineEditPartName", id + trplNameEdit, kKindEdit);
    RowBind(cbPartName, f, "cbPartName", id + trplNameCombo, kKindEditComboBox);
    RowBind(cbChan, f, "cbChan", id + trplChannel, kKindComboBox);
    RowBind(cbPort, f, "cbPort", id + trplPort, kKindComboBox);
    RowBind(checkBoxLock, f, "checkBoxLock", id + trplLock, kKindCheckBox);
    RowBind(cbInstrument, f, "cbInstrument", id + trplProgram, kKindComboBox);
    RowBind(checkBoxMute, f, "checkBoxMute", id + trplMute, kKindCheckBox);
    RowBind(checkBoxSolo, f, "checkBoxSolo", id + trplSolo, kKindCheckBox);
    RowBind(sliderVolume, f, "sliderVolume", id + trplVolume, kKindScrollBar);
    RowBind(labelVolume, f, "labelVolume", id + trplVolumeText, kKindStatic);
    RowBind(sliderPan, f, "sliderPan", id + trplPan, kKindScrollBar);
    RowBind(labelPan, f, "labelPan", id + trplPanText, kKindStatic);
    RowBind(cbTransp, f, "cbTransp", id + trplTransposition, kKindComboBox);

    JXQtMidiConsoleChannelsWidget* channels = owner->GetChannels();
    const bool linked = IsScoreLinked();
    if (channels != nullptr) {
        // The grid row has to exist before widgets can be placed in it.
        channels->InsertRow(number);
        const auto place = [&](const char* name, int column) {
            QWidget* widget = f->findChild<QWidget*>(QString::fromLatin1(name));
            // Columns 9 and 10 hold the volume and pan boxes, which are left-aligned; the other
            // columns are centred.
            const Qt::Alignment alignment = column == 9 || column == 10 ? Qt::AlignLeft : Qt::AlignHCenter;
            channels->PlaceWidget(widget, number, column, alignment);
            widget->show();
        };
        place("labelTrack", 0);
        place("btnVoice", 1);
        // A row tied to a score offers the staff and instrument names in a list; without a score
        // the name is plain text. Only the field that applies gets the cell, and the other one is
        // hidden below.
        place(linked ? "cbPartName" : "lineEditPartName", 2);
        place("cbChan", 3);
        place("cbPort", 4);
        // The lock column stays empty without a score.
        if (linked)
            place("checkBoxLock", 5);
        place("cbInstrument", 6);
        place("checkBoxMute", 7);
        place("checkBoxSolo", 8);
        place("widgetVolume", 9);
        place("widgetPanorama", 10);
        place("cbTransp", 11);
        // Reaches the widgets that are still direct children of the form, such as the name field
        // that wasn't placed.
        for (QWidget* widget : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            widget->setFont(channels->font());
    }
    static_cast<CWnd&>(linked ? static_cast<CWnd&>(lineEditPartName) : static_cast<CWnd&>(cbPartName))
        .ShowWindow(SW_HIDE);
    // Hidden in either case, yet still in use: its text is the last name shown, and OnChange
    // compares new input with it to tell a real change from a repeat.
    labelPartName.ShowWindow(SW_HIDE);
    if (!linked)
        checkBoxLock.ShowWindow(SW_HIDE);

    btnVoice.SetNumber(RowVoiceNumber(*instrument));
    BuildPortList();
    // The text counts from 1 but the item index is the zero-based channel, which is what Update
    // selects and OnChange reads.
    for (int channel = 0; channel < 16; ++channel)
        cbChan.AddString(RowFormat("%2d", channel + 1));
    // Runs from the highest shift down. The semitones are kept as item data, because the index
    // isn't the value: 0 stands at index 24. Negative values survive the unsigned type since
    // readers cast back through intptr_t.
    for (int value = kRowTranspositionRange; value >= -kRowTranspositionRange; --value)
        cbTransp.SetItemData(cbTransp.AddString(RowFormat("%d", value)), static_cast<DWORD_PTR>(value));
    BuildInstrumentList();
    // Must follow the filling of the lists, as the hints are measured from their items.
    ShareComboHints();
    for (CMCCheckBox* box : {&checkBoxMute, &checkBoxLock, &checkBoxSolo}) {
        box->SetHoverImages(ConsoleThemeImage(kCheckBoxImages, 1), 0, 0);
        // The disabled solo box uses picture 0, which is also its first normal picture; mute and
        // lock have a separate one, picture 3.
        box->SetDisabledImages(ConsoleThemeImage(kCheckBoxImages, box == &checkBoxSolo ? 0 : 3), 0, 0);
        box->SetImages(ConsoleThemeImage(kCheckBoxImages, 0), ConsoleThemeImage(kCheckBoxImages, 2), 0, 0, 0, 0);
    }
    // The range must be in place before the Update call below, so that levels up to 127 can be
    // shown.
    for (auto [slider, fader] : {std::pair{&sliderVolume, &faderVolume}, std::pair{&sliderPan, &faderPan}}) {
        fader->Attach(slider);
        ApplyConsoleFaderImages(*fader, kRowFaderImages);
        fader->SetScrollRange(0, 127);
    }
    Update(trplTrack, trplTransposition);
}

// Lets rows share the measured sizes of their combo boxes, since a QComboBox works out its hint by
// looking through its items. The first row to ask measures and stores the result with the owner;
// later rows with the same kind and list take it over. Where items is null, one size serves the
// whole kind, which holds as long as the rows fill that list alike.
void CTrPlRow::ShareComboHints()
{
    for (auto [control, kind] : {std::pair{&cbChan, trplChannel}, std::pair{&cbPort, trplPort},
                                 std::pair{&cbInstrument, trplProgram}, std::pair{&cbTransp, trplTransposition}}) {
        auto* combo = dynamic_cast<ConsoleRowComboBox*>(control->HandleWidget());
        if (combo == nullptr)
            continue;
        // The program lists differ by naming; each naming has its one list.
        const void* items = kind == trplProgram ? combo->model() : nullptr;
        if (const CTrPlDlg::ComboHints* known = owner->FindComboHints(kind, items))
            combo->SetSizeHints(known->hint, known->minimum);
        else
            owner->StoreComboHints(kind, items, {combo->sizeHint(), combo->minimumSizeHint()});
    }
}

void CTrPlRow::BuildPortList()
{
    cbPort.ResetContent();
    const CMidiOutputRouter& router = CMidiOutputRouter::Get();
    const std::vector<CMidiPortInfo>& devices = router.GetDevices();
    for (std::size_t number = 0; number < devices.size(); ++number) {
        // The default device gets no item, so an item's index can differ from its device number.
        // The number is therefore kept as item data, and the readers must take it from there.
        if (devices[number].GetDeviceNumber() == CMidiPortInfo::kDefaultDevice)
            continue;
        // Device 1 gives character 65 and so shows as "A", device 2 as "B".
        const int item = cbPort.AddString(RowFormat("%c", 64 + static_cast<int>(number)));
        cbPort.SetItemData(item, number);
        cbPort.SetItemEnabled(item, ((router.GetEnabledMask() >> number) & 1) != 0);
    }
}

void CTrPlRow::BuildInstrumentList()
{
    // A new model resets the combo's current item, so the selection is noted first and restored at
    // the end; -1 means there was none.
    const int selected = cbInstrument.GetCurSel();
    // The rows of one naming share one list of names, kept with the grid.
    auto* combo = static_cast<QComboBox*>(cbInstrument.HandleWidget());
    JXQtMidiConsoleChannelsWidget* channels = owner->GetChannels();
    // With a grid, the grid keeps the list and rows of the same naming share it. Without one, the
    // combo keeps its own.
    combo->setModel(RowProgramNames(channels != nullptr ? static_cast<QObject*>(channels) : combo,
                                    RowProgramNameSet(*instrument)));
    if (selected >= 0)
        cbInstrument.SetCurSel(selected);
}

// Refills the name list with the names of the score's staves in score order, followed by those of
// the instrument table. Empty staff names are left out and repeated ones are entered once; table
// names are added as they come. The caller has to set the edit text again, because the content is
// reset.
void CTrPlRow::BuildNameList()
{
    CScore* score = Midi() ? Midi()->GetScore() : nullptr;
    if (score == nullptr)
        return;
    std::vector<CString> names;
    for (std::size_t p = 0; p < score->GetPartCount(); ++p) {
        const CSystemManager* manager = score->GetPart(p)->GetSystemManager();
        for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s) {
            const CString name = manager->GetStaff(static_cast<int>(s))->GetName();
            if (!name.IsEmpty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    const CScoreVoiceTable& table = score->GetVoiceTable();
    for (int i = 0; i < table.GetCount(); ++i)
        names.push_back(table.GetEntry(i).GetName());
    cbPartName.ResetContent();
    for (const CString& name : names)
        cbPartName.AddString(name);
}

void CTrPlRow::Connect()
{
    // The grid holds the widgets now: they are reached through their controls.
    const auto widget = [](const CWnd& control) { return control.HandleWidget(); };
    // The lock box is missing from these connections, as its clicks are swallowed in BuildRowForm
    // and it only shows a flag.
    QObject::connect(static_cast<QPushButton*>(widget(btnVoice)), &QPushButton::clicked,
                     [this] { OnChange(trplVoice, 0, 0, true); });
    QObject::connect(static_cast<QLineEdit*>(widget(lineEditPartName)), &QLineEdit::textChanged,
                     [this] { OnChange(trplNameEdit, 0, 0, true); });
    auto* names = static_cast<QComboBox*>(widget(cbPartName));
    // The two signals of the name list are told apart by code: 5 only looks for a matching item
    // while the user types, 9 applies the name.
    QObject::connect(names, &QComboBox::editTextChanged, [this] { OnChange(trplNameCombo, 5, 0, true); });
    QObject::connect(names, &QComboBox::currentTextChanged, [this](const QString& text) {
        if (!text.isEmpty())
            lineEditPartName.SetWindowText(text.toUtf8().constData());
        OnChange(trplNameCombo, 9, 0, true);
    });
    // The init capture gives each lambda its own copy of the kind. It also avoids naming a
    // structured binding directly in a capture, which C++ before C++20 doesn't allow.
    for (auto [combo, kind] : {std::pair{&cbChan, trplChannel}, std::pair{&cbPort, trplPort},
                               std::pair{&cbInstrument, trplProgram}, std::pair{&cbTransp, trplTransposition}})
        QObject::connect(static_cast<QComboBox*>(widget(*combo)), &QComboBox::currentTextChanged,
                         [this, kind = kind] { OnChange(kind, 1, 0, true); });
    QObject::connect(static_cast<QCheckBox*>(widget(checkBoxMute)), &QCheckBox::clicked,
                     [this] { OnChange(trplMute, 0, 0, true); });
    QObject::connect(static_cast<QCheckBox*>(widget(checkBoxSolo)), &QCheckBox::clicked,
                     [this] { OnChange(trplSolo, 0, 0, true); });
    // Code 4 makes ConsoleStepValue take the slider's value as the new level instead of stepping
    // from the old one.
    QObject::connect(static_cast<QSlider*>(widget(sliderVolume)), &QSlider::valueChanged,
                     [this](int value) { OnChange(trplVolume, 4, value, true); });
    QObject::connect(static_cast<QSlider*>(widget(sliderPan)), &QSlider::valueChanged,
                     [this](int value) { OnChange(trplPan, 4, value, true); });
}

// ---- Showing ----------------------------------------------------------------------------------

void CTrPlRow::ShowPort()
{
    // Refreshes which devices can be picked and selects the instrument's own if it is enabled.
    // Otherwise the first enabled one listed before it is selected: with A off, B on and the own
    // device C off, the list shows B. This changes only the display, not the instrument's port.
    const std::uint32_t mask = CMidiOutputRouter::Get().GetEnabledMask();
    int own = -1, before = -1;
    for (int item = 0; item < cbPort.GetCount(); ++item) {
        const auto number = static_cast<int>(cbPort.GetItemData(item));
        // The mask has 32 bits, and shifting by 32 or more is undefined, so higher numbers count
        // as disabled before the shift is tried.
        const bool enabled = number < 32 && ((mask >> number) & 1) != 0;
        cbPort.SetItemEnabled(item, enabled);
        if (number == instrument->GetPort())
            own = item;
        else if (own < 0 && enabled && before < 0)
            before = item;   // the first enabled device before the instrument's own
    }
    const bool ownEnabled = own >= 0 && instrument->GetPort() < 32 && ((mask >> instrument->GetPort()) & 1) != 0;
    // With nothing enabled before it, the own item is selected even when disabled. If the device
    // isn't in the list at all, own is -1 and nothing is selected.
    cbPort.SetCurSel(ownEnabled || before < 0 ? own : before);
}

// Shows the instrument's state in the controls whose kinds run from first to last, both included.
// Callers pass ranges such as trplMute to trplSolo, so the order of the kinds matters: a kind
// inserted between two others is refreshed along with them. Bounds outside 0 to 15 are cut off,
// and nothing happens before Init.
void CTrPlRow::Update(int first, int last)
{
    if (instrument == nullptr || track == nullptr)
        return;
    CMidi* midi = Midi();
    for (int kind = std::max(first, 0); kind <= std::min(last, 15); ++kind) {
        switch (kind) {
        case trplTrack: {
            const CMidiPart* part = track->GetPart();
            const int index = part ? part->GetTrackIndex(track) : 0;
            // The part is named only when the score has three or more: track 4 of the second part
            // shows as "2:4", otherwise just as "4". A track without a part shows 0.
            labelTrack.SetWindowText(midi && midi->GetPartCount() >= 3 && part
                                         ? CString(QString::asprintf("%d:%d", part->GetPartIndex() + 1, index)
                                                       .toUtf8()
                                                       .constData())
                                         : RowFormat("%d", index));
            break;
        }
        case trplVoice:
            btnVoice.Init(RowVoiceNumber(*instrument), RowVoiceColor(*instrument));
            break;
        case trplNameLabel:
            labelPartName.SetWindowText(track->GetName());
            break;
        case trplNameEdit:
            if (!IsScoreLinked()) {
                CString shown;
                lineEditPartName.GetWindowText(shown);
                // Writing only a differing text leaves the caret and selection alone when this
                // refresh comes from the user's own typing.
                if (shown != track->GetName())
                    lineEditPartName.SetWindowText(track->GetName());
            }
            break;
        case trplNameCombo:
            if (IsScoreLinked()) {
                // Refilling the list disturbs the edit text, so the track's name is written after
                // it.
                BuildNameList();
                cbPartName.SetWindowText(track->GetName());
            }
            break;
        case trplChannel:
            cbChan.SetCurSel(instrument->GetChannel());
            break;
        case trplPort:
            ShowPort();
            break;
        case trplLock:
            checkBoxLock.SetCheck(instrument->IsFixed() ? 1 : 0);
            break;
        case trplProgram:
            cbInstrument.SetCurSel(instrument->GetProgram());
            break;
        case trplMute:
            checkBoxMute.SetCheck(instrument->IsMuted() ? 1 : 0);
            break;
        case trplSolo:
            checkBoxSolo.SetCheck(instrument->IsSolo() ? 1 : 0);
            break;
        case trplVolume:
            faderVolume.SetScrollPos(instrument->GetVolume());
            break;
        case trplVolumeText:
            labelVolume.SetWindowText(RowFormat("%d", instrument->GetVolume()));
            break;
        case trplPan:
            faderPan.SetScrollPos(instrument->GetPan());
            break;
        case trplPanText:
            // Pan is stored as 0 to 127 and shown around the centre: 64 reads 0, 0 reads -64 and
            // 127 reads 63.
            labelPan.SetWindowText(RowFormat("%d", instrument->GetPan() - 64));
            break;
        case trplTransposition: {
            const int value = instrument->HasOwnTransposition() ? instrument->GetTransposition() : 0;
            // Searches by item data, not by index. A shift beyond 24 semitones has no item, and
            // the former selection then stays.
            for (int item = 0; item < cbTransp.GetCount(); ++item)
                if (static_cast<int>(static_cast<std::intptr_t>(cbTransp.GetItemData(item))) == value)
                    cbTransp.SetCurSel(item);
            break;
        }
        default:
            break;
        }
    }
}

// ---- Changes ----------------------------------------------------------------------------------

void CTrPlRow::OnChange(int kind, int code, int position, bool apply)
{
    // Entry point for changes from the connected signals. Without an instrument, a track or a MIDI
    // object nothing is done, so the handlers called below may use Midi() and instrument without
    // testing them again.
    if (instrument == nullptr || track == nullptr || Midi() == nullptr)
        return;
    CEditTransaction* transaction = Midi()->GetOperationManager();
    switch (kind) {
    case trplVoice:
        ChangeVoiceColor();
        break;
    case trplNameEdit: {
        CString text, shown;
        lineEditPartName.GetWindowText(text);
        labelPartName.GetWindowText(shown);
        // The hidden label still holds the last name shown. Equal text means there is nothing to
        // change, and no empty undo step is made.
        if (text == shown || transaction == nullptr)
            break;
        transaction->Begin(kIdsChangeStaffName);
        track->SetName(text);
        transaction->End();
        UpdateConsoleRows(nullptr, trplNameLabel, trplNameCombo);
        UpdateViews();
        break;
    }
    case trplNameCombo: {
        // While typing, only a matching item is looked up, from the top of the list. The name
        // isn't applied until code 9 arrives.
        if (code == 5) {
            CString typed;
            cbPartName.GetWindowText(typed);
            cbPartName.SelectString(-1, typed);
            break;
        }
        CString text, shown;
        cbPartName.GetWindowText(text);
        labelPartName.GetWindowText(shown);
        if (text != shown)
            ApplyTrackName(text);
        // The range reaches as far as the program because a name that matches an instrument or
        // another staff can bring a new sound with it.
        UpdateConsoleRows(nullptr, trplNameLabel, trplProgram);
        UpdateViews();
        break;
    }
    case trplChannel:
        ChangeOutput(instrument->GetPort(), cbChan.GetCurSel());
        break;
    case trplPort:
        // Reads the device number from the item data, since the list leaves out the default device
        // and the index would point to the wrong one.
        if (const int item = cbPort.GetCurSel(); item >= 0)
            ChangeOutput(static_cast<int>(cbPort.GetItemData(item)), instrument->GetChannel());
        break;
    case trplProgram: {
        const int program = cbInstrument.GetCurSel();
        if (program < 0 || transaction == nullptr)
            break;
        CMidiInstrumentRef ref(*instrument);
        // The edit is made only for a different program, but the output is brought up to date
        // below in any case.
        if (program != instrument->GetProgram())
            ref.ChangeProgram(*transaction, program);
        // When stopped, the program in force is worked out for the player's current position, or
        // for 0 if there is no player or its time is negative. During playback the chosen program
        // is set directly, and sounding notes are ended before the new setup goes out.
        if (!IsPlaying()) {
            const auto* player = dynamic_cast<const CMidiPlayer*>(Midi()->FindPlayer());
            ref.UpdateCurrentProgram(track, player ? std::max(player->GetPlayTime(), 0) : 0);
        } else {
            ref.SetCurrentProgram(program);
            ref.SendAllNotesOff();
            ref.SendSetup();
        }
        UpdateConsoleRows(instrument, trplChannel, trplProgram);
        UpdateViews();
        break;
    }
    case trplMute:
        ChangeMute();
        break;
    case trplSolo:
        ChangeSolo();
        break;
    case trplVolume:
    case trplPan:
        ChangeFader(kind, code, position, apply);
        break;
    case trplTransposition: {
        const int item = cbTransp.GetCurSel();
        if (item < 0)
            break;
        CMidiInstrumentRef ref(*instrument);
        ref.SetTransposition(static_cast<int>(static_cast<std::intptr_t>(cbTransp.GetItemData(item))));
        // Sounding notes were started with the old shift; they are ended before the setup is sent,
        // so that none carries on at the old pitch.
        if (IsPlaying()) {
            ref.SendAllNotesOff();
            ref.SendSetup();
        }
        UpdateConsoleRows(instrument, trplTransposition, trplTransposition);
        break;
    }
    default:
        break;
    }
    // The console's controls are not the program's windows, whose input
    // refreshes the commands: a step made here must enable Undo at once.
    JXQtActionManager::Instance()->UpdateAllActions();
}

void CTrPlRow::ChangeVoiceColor()
{
    CScore* score = Midi()->GetScore();
    CStaff* staff = instrument->GetStaff();
    auto* entry = const_cast<ScoreVoiceEntry*>(instrument->GetVoiceEntry());
    // Only in mode 2 does the console take its colour from the voice table, so only then would an
    // edit of the entry be visible. In any other case the user gets a message instead of a dialog.
    if (score == nullptr || staff == nullptr || entry == nullptr || (GetProgramOption(kOptionColourMode, 0) & 3) != 2) {
        CString text;
        text.LoadString(kIdsVoiceColourMode);
        AfxMessageBox(text, MB_ICONERROR);
        return;
    }
    const COLORREF current = RowVoiceColor(*instrument);
    CJXColorDlg dialog(current);
    if (dialog.DoModal() != IDOK || dialog.GetColor() == current)
        return;
    // An undoable step that marks the document changed, as every edit of the
    // score is: the voice table with the entry's new colour.
    CEditTransaction* transaction = Midi()->GetOperationManager();
    // The change is made on a copy of the table, which the operation then applies as a whole. The
    // entry's index has to be found by address in the score's own table, because the copy's
    // entries lie elsewhere. If the entry isn't found, index ends up at the count and the method
    // leaves without opening a step.
    CScoreVoiceTable voices = score->GetVoiceTable();
    int index = 0;
    while (index < voices.GetCount() && &score->GetVoiceTable().GetEntry(index) != entry)
        ++index;
    if (transaction == nullptr || index == voices.GetCount())
        return;
    voices.EntryAt(index).colour = dialog.GetColor();
    transaction->Begin(kIdsColourStep);
    transaction->Execute(std::make_unique<COpScoreVoicesChange>(*score, voices));
    transaction->End();
    JXQtActionManager::Instance()->UpdateAllActions();
    UpdateViews();
    UpdateConsoleRows(nullptr, trplVoice, trplVoice);
}

void CTrPlRow::ApplyTrackName(const CString& typed)
{
    // Gives the track a new name and, where the name is known, the sound that belongs to it, all
    // within one undo step. The instrument table is searched first, then the other staves; a name
    // found in neither changes only the name.
    CEditTransaction* transaction = Midi()->GetOperationManager();
    CScore* score = Midi()->GetScore();
    if (transaction == nullptr || score == nullptr)
        return;
    CString name = typed;
    CStaff* staff = track->GetStaff();
    transaction->Begin(kIdsChangeStaffName);
    const CScoreVoiceTable& table = score->GetVoiceTable();
    int entry = -1;
    // Stops at the first match, ignoring letter case, so of two entries with the same name the
    // upper one counts.
    for (int i = 0; i < table.GetCount() && entry < 0; ++i)
        if (table.GetEntry(i).GetName().CompareNoCase(name) == 0)
            entry = i;
    if (entry >= 0) {
        // The instrument table's spelling wins, and the staff takes its sound:
        // every voice plays the entry's program and transposition again.
        name = table.GetEntry(entry).GetName();
        cbPartName.SetWindowText(name);
        if (staff != nullptr) {
            // Comes before the transpositions are set, because RowSetVoiceTranspositions compares
            // them with the entry at the staff's table index.
            staff->SetTemplate(*transaction, entry);
            std::array<int, CStaff::kVoiceCount> semitones{};
            for (int v = 0; v < CStaff::kVoiceCount; ++v) {
                staff->SetVoiceInstrument(*transaction, v, table.GetEntry(entry).program);
                semitones[static_cast<std::size_t>(v)] = table.GetEntry(entry).transposition;
            }
            RowSetVoiceTranspositions(*score, *staff, instrument->list, semitones, true);
        }
    } else if (const CStaff* model = RowOtherStaffNamed(*score, staff, name); model != nullptr && staff != nullptr) {
        // The name of another staff: its voices' sound comes along.
        std::array<int, CStaff::kVoiceCount> semitones{};
        for (int v = 0; v < CStaff::kVoiceCount; ++v) {
            staff->SetVoiceInstrument(*transaction, v, model->GetVoiceProgram(v));
            // Takes the semitones the model really plays. Its marker "as the staff" would mean
            // something else here: if the model's entry says -2 and this staff's says 0, the voice
            // must receive -2.
            semitones[static_cast<std::size_t>(v)] = RowVoiceTransposition(*score, *model, v);
        }
        RowSetVoiceTranspositions(*score, *staff, instrument->list, semitones, false);
    }
    // A staff keeps its short name and changes only the full one; a track without a staff carries
    // the name itself.
    if (staff != nullptr)
        staff->SetNames(*transaction, name, staff->GetShortName());
    else
        track->SetName(name);
    transaction->End();
}

// Moves the instrument to another device or channel. A channel of -1, meaning no selection, and an
// unchanged pair are ignored, so a refresh that selects the current values again does no harm.
void CTrPlRow::ChangeOutput(int device, int channel)
{
    if (channel < 0 || (device == instrument->GetPort() && channel == instrument->GetChannel()))
        return;
    // Noted before the assignment, so the refresh at the end depends on the state the user started
    // from.
    const bool solo = instrument->list && instrument->list->GetSolo() == instrument;
    // When the router refuses, the lists still show the user's choice; Update puts them back to
    // the instrument's real channel and port.
    if (!CMidiOutputRouter::Get().AssignInstrument(instrument, device, channel)) {
        Update(trplChannel, trplPort);
        return;
    }
    // The next Play assigns channels again: the user's choice stays, unless
    // the device it names does not play then. A staff voice keeps it in its
    // record, so the document has changed.
    instrument->SetPinned(true);
    if (CScoreDocumentCore* document = Midi() ? Midi()->GetDocument() : nullptr)
        document->MarkModified();
    UpdateViews();
    // The rows of the old channel and of the new one.
    UpdateTrackRows(track, nullptr, trplNameLabel, trplTransposition);
    if (solo)
        UpdateConsoleRows(nullptr, trplMute, trplSolo);
}

void CTrPlRow::ChangeMute()
{
    // Mutes or unmutes the instrument. This also ends a solo, since the two can't both decide what
    // is heard.
    CEditTransaction* transaction = Midi()->GetOperationManager();
    if (transaction == nullptr)
        return;
    // Moves the seven-bit level into the upper half of a 14-bit controller value: a volume of 100
    // is written as 12800.
    CMidiInstrumentRef(*instrument).SetControllerAt(*transaction, 0, kControllerVolume,
                                                    (instrument->GetVolume() & 0x7F) << 7);
    const bool muted = checkBoxMute.GetCheck() != 0;
    instrument->SetMute(muted);
    CMidiInstrumentList* list = instrument->list;
    if (list != nullptr && list->GetSolo() != nullptr) {
        // Leaving solo: everything off the former solo's channel stays silent.
        const TListedInstrument* former = list->GetSolo();
        // Port and channel are copied before the solo is cleared, because the loop below needs
        // them to spare the former solo's channel.
        const int formerPort = former->GetPort();
        const int formerChannel = former->GetChannel();
        list->SetSolo(nullptr);
        for (std::size_t i = 0; i < list->GetCount(); ++i) {
            TListedInstrument& other = list->GetAt(i);
            // The loop can also mute the instrument the user has just clicked, so its own state is
            // set again afterwards. With channel 3 solo and channel 5 being unmuted, the loop
            // mutes the used instruments off channel 3, 5 included; the repeated call then unmutes
            // 5, and 3 is left untouched.
            if (other.eventUses > 0 && (other.GetPort() != formerPort || other.GetChannel() != formerChannel))
                other.Sound().m_bMuted = true;
        }
        instrument->SetMute(muted);
    }
    // A running playback has to hear the change at once: muted instruments in use have their notes
    // ended, and the clicked one is set up again if it is now audible.
    if (IsPlaying() && list != nullptr) {
        for (std::size_t i = 0; i < list->GetCount(); ++i) {
            TListedInstrument& other = list->GetAt(i);
            if (other.eventUses > 0 && other.IsMuted()) {
                CMidiInstrumentRef(other).SendAllNotesOff();
                CMidiInstrumentRef(other).SendChannelFlags();
            }
        }
        if (!instrument->IsMuted())
            CMidiInstrumentRef(*instrument).SendSetup();
    }
    UpdateConsoleRows(nullptr, trplMute, trplSolo);
}

void CTrPlRow::ChangeSolo()
{
    const bool on = checkBoxSolo.GetCheck() != 0;
    // Must come first, because the IsMuted tests further down depend on the new solo state.
    instrument->SetSolo(on);
    // Goes through the live rows and writes the current volume for those on other outputs. Rows
    // that share this instrument's channel and port, its own row among them, are passed over.
    for (CTrPlRow* row = First(); row != nullptr; row = row->next) {
        if (row->instrument == nullptr || TListedInstrument::SameChannelAndPort(*row->instrument, instrument))
            continue;
        CEditTransaction* transaction =
            row->track && row->Midi() && row->Midi()->GetDocument() ? row->Midi()->GetOperationManager() : nullptr;
        if (transaction == nullptr)
            break;
        CMidiInstrumentRef(*row->instrument)
            .SetControllerAt(*transaction, 0, kControllerVolume, (row->instrument->GetVolume() & 0x7F) << 7);
    }
    if (CMidiInstrumentList* list = instrument->list; IsPlaying() && list != nullptr) {
        for (std::size_t i = 0; i < list->GetCount(); ++i) {
            TListedInstrument& other = list->GetAt(i);
            if (other.eventUses <= 0)
                continue;
            if (other.IsMuted()) {
                CMidiInstrumentRef(other).SendAllNotesOff();
                CMidiInstrumentRef(other).SendChannelFlags();
            } else if (!on && &other != instrument) {
                // Only when solo is switched off do the others become audible again and need their
                // setup. The instrument itself is left to the call after the loop, so that it
                // isn't sent twice.
                CMidiInstrumentRef(other).SendSetup();
            }
        }
        if (!instrument->IsMuted())
            CMidiInstrumentRef(*instrument).SendSetup();
    }
    UpdateConsoleRows(nullptr, trplMute, trplSolo);
}

void CTrPlRow::ChangeFader(int kind, int code, int position, bool apply)
{
    // Serves both faders. The new level comes from ConsoleStepValue and is shown at once; with
    // apply false, or without a transaction, it stays at this display and nothing is stored.
    // Setting the slider to the value it already has doesn't start another round, as Qt signals
    // only real changes of value.
    const bool volume = kind == trplVolume;
    const int value = ConsoleStepValue(volume ? instrument->GetVolume() : instrument->GetPan(), code, position);
    (volume ? faderVolume : faderPan).SetScrollPos(value);
    (volume ? labelVolume : labelPan).SetWindowText(RowFormat("%d", volume ? value : value - 64));
    CEditTransaction* transaction = Midi()->GetOperationManager();
    if (!apply || transaction == nullptr)
        return;
    // One step: undoing it gives the instrument its former level as well as
    // the controller, so the console and the output show the undone value.
    const int controller = volume ? kControllerVolume : kControllerPan;
    // ref works on the row's own instrument, so the level it changes is the one that Update reads
    // back for the fader and its text.
    CMidiInstrumentRef ref(*instrument);
    transaction->Begin(CMidiInstrumentRef::kIdsChangeControllerValue);
    ref.SetControllerAt(*transaction, 0, controller, (value & 0x7F) << 7);
    ref.ChangeLevel(*transaction, controller, value);
    transaction->End();
    ref.SendSetup();
    // Refreshes the fader together with its number, so the two kinds must stay next to each other
    // in the order of kinds.
    UpdateConsoleRows(instrument, volume ? trplVolume : trplPan, volume ? trplVolumeText : trplPanText);
    UpdateViews();
}

} // namespace jx
