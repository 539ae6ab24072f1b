/*
 * Asks how a MIDI document is to be turned into a score and hands the answers over as
 * MidiToScoreOptions. Midi2ScoreForm builds the widgets and ties them to control ids; the dialog
 * then reaches them by id, through DoDataExchange or Midi2ScoreChild. OnInitDialog sets the start
 * values and connects the handlers, which keep members and controls in step. The two grid lists
 * depend on each other, so their handlers correct one another until the pair fits. GetOptions
 * reads the members only.
 */
#include "CMidi2ScoreDialog.h"

#include "CDataExchange.h"
#include "CString.h"
#include "CMidi.h"
#include "CMidiQuantizer.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtSignalBlocker.h"
#include "Controls/JXQtUI.h"
#include "MidiToScoreOptions.h"
#include "TextTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kTextNoteOff = 24617;
constexpr UINT kTextNoteDuration = 24618;
// The order of the entries matters: only the index is passed on, to GetGridChoiceTicks,
// IsTripletGridChoice and the options, and the grid handlers step by 1 between a straight value
// and its triplet, as from 1/16 at 6 to 1/16 Triplet at 7.
constexpr const char* kQuantizationList[] = {"1/128", "1/1", "1/2", "1/4", "1/8", "1/8 Triplet",
                                             "1/16", "1/16 Triplet", "1/32", "1/32 Triplet"};

// Lays the dialog out in code. SetControlID ties a widget to the id under which the dialog looks
// it up and exchanges its data, so a control without one cannot be reached from the handlers.
class Midi2ScoreForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CMidi2ScoreDialog", text); };
        widget->setObjectName(QStringLiteral("CMidi2ScoreDialog"));
        widget->setWindowTitle(tr("MIDI To LNF"));
        widget->resize(551, 361);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        const auto combo = [&](QWidget* parent, const char* name, int id, std::initializer_list<const char*> items) {
            auto* box = new QComboBox(parent);
            box->setObjectName(QString::fromLatin1(name));
            for (const char* item : items)
                box->addItem(tr(item));
            SetControlID(box, id, kKindComboBox);
            return box;
        };
        const auto check = [&](QWidget* parent, const char* caption, const char* name, int id) {
            auto* box = new QCheckBox(tr(caption), parent);
            box->setObjectName(QString::fromLatin1(name));
            SetControlID(box, id, kKindCheckBox);
            return box;
        };
        const auto label = [&](QWidget* parent, const char* caption, const char* name) {
            auto* text = new QLabel(tr(caption), parent);
            text->setObjectName(QString::fromLatin1(name));
            return text;
        };
        // The first button of a group stands for the group.
        const auto radios = [&](QWidget* parent, QLayout* layout, const char* groupName,
                                std::initializer_list<std::pair<const char*, int>> buttons, int firstNumber) {
            auto* group = new QButtonGroup(widget);
            group->setObjectName(QString::fromLatin1(groupName));
            int index = 0;
            for (const auto& [caption, id] : buttons) {
                QRadioButton* button = index == 0 ? new JXQtRadioButtonG(tr(caption), parent)
                                                  : new QRadioButton(tr(caption), parent);
                // The names run on from firstNumber: 4 and 5 for the two modes, 6 to 8 for the
                // three length choices.
                button->setObjectName(QStringLiteral("radioButton%1").arg(firstNumber + index));
                SetControlID(button, id, index == 0 ? kKindGroupRadioButton : kKindRadioButton);
                // The position is also the button's id in the group, so idClicked reports 0 for
                // the first button, which OnInitDialog relies on to tell the modes apart.
                group->addButton(button, index++);
                layout->addWidget(button);
            }
        };

        auto* voicing = new QGroupBox(tr("Staff Voicing"), widget);
        voicing->setObjectName(QStringLiteral("static0"));
        auto* voicingLayout = new QGridLayout(voicing);
        voicingLayout->addWidget(label(voicing, "Maximum voices", "static5"), 0, 0);
        voicingLayout->addWidget(combo(voicing, "comboBox5", CMidi2ScoreDialog::kMaxVoicesId, {"1", "2", "3", "4"}),
                                 0, 1);
        voicingLayout->addWidget(check(voicing, "By MIDI Channel", "checkBox3", CMidi2ScoreDialog::kByChannelId), 1,
                                 0, 1, 2);
        grid->addWidget(voicing, 0, 0);

        auto* density = new QGroupBox(tr("Density"), widget);
        density->setObjectName(QStringLiteral("static1"));
        auto* densityLayout = new QGridLayout(density);
        densityLayout->addWidget(label(density, "Measures per System", "static3"), 0, 0);
        // With Auto at 0, the index of each further entry equals its number of measures.
        densityLayout->addWidget(combo(density, "comboBox3", CMidi2ScoreDialog::kMeasuresPerSystemId,
                                       {"Auto", "1", "2", "3", "4", "5", "6"}),
                                 0, 1);
        densityLayout->addWidget(label(density, "Systems per Page", "static4"), 1, 0);
        // Holds just Auto here; OnInitDialog appends the counts, whose limit is a member of the
        // dialog.
        densityLayout->addWidget(combo(density, "comboBox4", CMidi2ScoreDialog::kSystemsPerPageId, {"Auto"}), 1, 1);
        grid->addWidget(density, 1, 0);

        auto* quantization = new QGroupBox(tr("Quantization"), widget);
        quantization->setObjectName(QStringLiteral("static2"));
        auto* quantLayout = new QVBoxLayout(quantization);
        quantLayout->addWidget(check(quantization, "None", "checkBox1", CMidi2ScoreDialog::kNoneId));
        auto* modes = new QHBoxLayout;
        radios(quantization, modes, "buttonGroup_2",
               {{"NoteOn / NoteOff", CMidi2ScoreDialog::kNoteOffModeId},
                {"NoteOn / NoteDuration", CMidi2ScoreDialog::kDurationModeId}},
               4);
        quantLayout->addLayout(modes);
        auto* grids = new QGridLayout;
        auto* noteOn = label(quantization, "NoteOn", "label2");
        // The two grid labels need ids as well: OnNoQuantize enables and disables them, and
        // OnQuantMode gives the second one a new text.
        SetControlID(noteOn, CMidi2ScoreDialog::kNoteOnLabelId, kKindStatic);
        grids->addWidget(noteOn, 0, 0);
        auto* noteOnList = combo(quantization, "comboBox1", CMidi2ScoreDialog::kNoteOnQuantId, {});
        auto* duration = label(quantization, "NoteDuration", "label1");
        SetControlID(duration, CMidi2ScoreDialog::kDurationLabelId, kKindStatic);
        grids->addWidget(duration, 0, 1);
        auto* durationList = combo(quantization, "comboBox2", CMidi2ScoreDialog::kDurationQuantId, {});
        // Both lists get the same entries in the same order, so the handlers can compare their
        // indices and copy one to the other.
        for (const char* item : kQuantizationList) {
            noteOnList->addItem(tr(item));
            durationList->addItem(tr(item));
        }
        grids->addWidget(noteOnList, 1, 0);
        grids->addWidget(durationList, 1, 1);
        quantLayout->addLayout(grids);
        auto* lengths = new QHBoxLayout;
        radios(quantization, lengths, "buttonGroup",
               {{"Shorten", CMidi2ScoreDialog::kShortenId},
                {"Lengthen", CMidi2ScoreDialog::kLengthenId},
                {"Justify", CMidi2ScoreDialog::kJustifyId}},
               6);
        quantLayout->addLayout(lengths);
        quantLayout->addWidget(check(quantization, "Interpret Tuplets", "checkBox2", CMidi2ScoreDialog::kTupletsId));
        quantLayout->addWidget(check(quantization, "Divide by Beats", "checkBox4", CMidi2ScoreDialog::kDivideByBeatsId));
        quantLayout->addWidget(check(quantization, "Smooth Voices", "checkBox5", CMidi2ScoreDialog::kSmoothVoicesId));
        grid->addWidget(quantization, 0, 1, 2, 1);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 2, 0, 1, 2);
    }
};

// Gives null both for a missing control and for a widget of another type, so callers test the
// result before they use it.
template <class Widget>
Widget* Midi2ScoreChild(CWnd& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    return control != nullptr ? qobject_cast<Widget*>(control->HandleWidget()) : nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CMidi2ScoreDialog, CDialog)

CMidi2ScoreDialog::CMidi2ScoreDialog(CMidi* pMidi, CWnd* pParent) : CDialog(kTemplateId, pParent), m_pMidi(pMidi)
{
    // The owner is looked up when the factory runs, not in the constructor; without one the Qt
    // dialog gets no parent.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new Midi2ScoreForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

// Works in both directions, as pDX says. Lists and radio groups travel as 0-based indices, so the
// members hold positions and not the values in the captions. A list without a selection gives -1,
// which GetOptions raises to 0 for the grids and the measures.
void CMidi2ScoreDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kSmoothVoicesId, m_bSmoothVoices);
    DDX_Check(pDX, kByChannelId, m_bByMidiChannel);
    DDX_Check(pDX, kTupletsId, m_bInterpretTuplets);
    DDX_Check(pDX, kDivideByBeatsId, m_bDivideByBeats);
    DDX_Check(pDX, kNoneId, m_bNoQuantize);
    DDX_CBIndex(pDX, kNoteOnQuantId, m_nNoteOnQuant);
    DDX_CBIndex(pDX, kDurationQuantId, m_nDurationQuant);
    DDX_Radio(pDX, kNoteOffModeId, m_nQuantMode);
    DDX_Radio(pDX, kShortenId, m_nLengthMode);
    DDX_CBIndex(pDX, kMeasuresPerSystemId, m_nMeasuresPerSystem);
    DDX_CBIndex(pDX, kSystemsPerPageId, m_nSystemsPerPage);
    DDX_CBIndex(pDX, kMaxVoicesId, m_nMaxVoices);
}

// Sets members and controls side by side, so that they agree without another exchange. The
// handlers called directly on the way read the controls, so a control has to be set before its
// handler is called.
BOOL CMidi2ScoreDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The grids are set without their handlers: they are consistent already.
    m_nDurationQuant = kQuant16th;
    m_nNoteOnQuant = kQuant16th;
    for (const int id : {kNoteOnQuantId, kDurationQuantId})
        if (auto* list = Midi2ScoreChild<QComboBox>(*this, id)) {
            const JXQtSignalBlocker blocker{list};
            list->setCurrentIndex(kQuant16th);
        }
    m_bInterpretTuplets = 0;
    CheckDlgButton(kTupletsId, 0);
    EnableControl(kTupletsId, false);
    m_nQuantMode = 0;
    if (auto* first = Midi2ScoreChild<QAbstractButton>(*this, kNoteOffModeId))
        JXQtRadioButtonG::SetCheckedIndex(first, 0);
    // Reads the mode back from the button just checked, disables the length choice for mode 0 and
    // sets the caption of the second list.
    OnQuantMode(kNoteOffModeId);
    m_nLengthMode = 2;
    if (auto* first = Midi2ScoreChild<QAbstractButton>(*this, kShortenId))
        JXQtRadioButtonG::SetCheckedIndex(first, m_nLengthMode);
    CheckDlgButton(kSmoothVoicesId, m_bSmoothVoices != 0 ? 1 : 0);
    CheckDlgButton(kDivideByBeatsId, m_bDivideByBeats != 0 ? 1 : 0);
    // Only the single track of a format-0 file can be split by channel.
    const bool format0 = m_pMidi != nullptr && m_pMidi->GetFileFormat() == 0;
    m_bByMidiChannel = format0 ? 1 : 0;
    CheckDlgButton(kByChannelId, format0 ? 1 : 0);
    EnableControl(kByChannelId, format0);
    m_nMaxVoices = 0;
    if (auto* voices = Midi2ScoreChild<QComboBox>(*this, kMaxVoicesId))
        voices->setCurrentIndex(m_nMaxVoices);
    // Brings the quantization controls in line with the None box; while that is unticked, both
    // grids go to kQuant16th and OnQuantMode runs once more.
    OnNoQuantize();
    m_nMeasuresPerSystem = 3;
    m_nSystemsPerPage = 0;
    if (auto* measures = Midi2ScoreChild<QComboBox>(*this, kMeasuresPerSystemId))
        measures->setCurrentIndex(m_nMeasuresPerSystem);
    if (auto* systems = Midi2ScoreChild<QComboBox>(*this, kSystemsPerPageId)) {
        systems->setCurrentIndex(m_nSystemsPerPage);
        // Appended behind Auto, so index 4 means 4 systems and 0 stays Auto.
        for (int count = 1; count <= m_nSystemsPerPageMax; ++count)
            systems->addItem(QString::number(count));
    }
    SetTupletCheck(m_nNoteOnQuant);
    // The box is disabled and hidden but still carries a value: the grid handlers tick it for a
    // triplet grid, and DDX_Check brings that into m_bInterpretTuplets.
    EnableControl(kTupletsId, false);
    if (CWnd* tuplets = GetDlgItem(kTupletsId))
        tuplets->ShowWindow(SW_HIDE);
    SetHeightSizing(kSizingFixed);

    // The click signals come from the user alone, while currentIndexChanged also follows a
    // setCurrentIndex in code. Code that moves one of the two grid lists after this point
    // therefore has to block its signals.
    if (auto* none = Midi2ScoreChild<QCheckBox>(*this, kNoneId))
        QObject::connect(none, &QCheckBox::clicked, this, [this] { OnNoQuantize(); });
    if (auto* first = Midi2ScoreChild<QAbstractButton>(*this, kNoteOffModeId))
        QObject::connect(first->group(), &QButtonGroup::idClicked, this,
                         [this](int index) { OnQuantMode(index == 0 ? kNoteOffModeId : kDurationModeId); });
    if (auto* first = Midi2ScoreChild<QAbstractButton>(*this, kShortenId))
        QObject::connect(first->group(), &QButtonGroup::idClicked, this, [this](int) { OnLengthMode(); });
    if (auto* noteOn = Midi2ScoreChild<QComboBox>(*this, kNoteOnQuantId))
        QObject::connect(noteOn, &QComboBox::currentIndexChanged, this, [this](int) { OnNoteOnQuant(); });
    if (auto* duration = Midi2ScoreChild<QComboBox>(*this, kDurationQuantId))
        QObject::connect(duration, &QComboBox::currentIndexChanged, this, [this](int) { OnDurationQuant(); });
    return TRUE;
}

// Turns a list position into ticks of the document, and gives 0 when there is no document.
int CMidi2ScoreDialog::QuantumFromIndex(int index) const
{
    return m_pMidi != nullptr ? GetGridChoiceTicks(*m_pMidi, index) : 0;
}

// Reads the members and not the controls, so an exchange or a handler must have stored the choices
// first.
MidiToScoreOptions CMidi2ScoreDialog::GetOptions() const
{
    MidiToScoreOptions options;
    // A list without a selection stands for its first entry.
    options.noteOnGrid = std::max(m_nNoteOnQuant, kQuant128th);
    options.secondGrid = std::max(m_nDurationQuant, kQuant128th);
    options.noGrid = m_bNoQuantize != 0;
    options.timing = m_nQuantMode != 0 ? 1 : 0;
    options.rounding = m_nLengthMode;
    options.interpretTuplets = m_bInterpretTuplets != 0;
    // The list position goes over unchanged: 0 for the caption 1, 3 for the caption 4. For the
    // measures position and number are the same, since Auto takes 0.
    options.maxVoices = m_nMaxVoices;
    options.measuresPerSystem = std::max(m_nMeasuresPerSystem, 0);
    options.byChannel = m_bByMidiChannel != 0;
    return options;
}

void CMidi2ScoreDialog::EnableControl(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

void CMidi2ScoreDialog::SetTupletCheck(int index) { CheckDlgButton(kTupletsId, IsTripletGridChoice(index) ? 1 : 0); }

// Runs on a click on None, from OnInitDialog and from OnNoteOnQuant. Both grids are reset each
// time, to kQuant128th without quantizing and to kQuant16th with it, so earlier picks are not
// kept.
void CMidi2ScoreDialog::OnNoQuantize()
{
    m_bNoQuantize = IsDlgButtonChecked(kNoneId) == 1 ? 1 : 0;
    const bool quantize = m_bNoQuantize == 0;
    for (const int id :
         {kNoteOffModeId, kShortenId, kNoteOnQuantId, kDurationQuantId, kDurationLabelId, kNoteOnLabelId})
        EnableControl(id, quantize);
    CheckDlgButton(kTupletsId, m_bInterpretTuplets != 0 ? 1 : 0);
    const int index = quantize ? kQuant16th : kQuant128th;
    m_nNoteOnQuant = index;
    m_nDurationQuant = index;
    for (const int id : {kNoteOnQuantId, kDurationQuantId})
        if (auto* list = Midi2ScoreChild<QComboBox>(*this, id)) {
            // Without the block, moving the note-on list to kQuant128th would run OnNoteOnQuant,
            // which calls back into this method.
            const JXQtSignalBlocker blocker{list};
            list->setCurrentIndex(index);
        }
    // The loop above has enabled the length choice along with the rest; OnQuantMode disables it
    // again when the mode is 0.
    if (quantize)
        if (auto* first = Midi2ScoreChild<QAbstractButton>(*this, kNoteOffModeId))
            OnQuantMode(JXQtRadioButtonG::GetCheckedIndex(first) == 0 ? kNoteOffModeId : kDurationModeId);
}

// Ignores the id and reads the mode from the group: 0 for the first button, 1 for the other one or
// when the button is missing. The length choice is enabled in mode 1 only, and the caption of the
// second list follows the mode.
void CMidi2ScoreDialog::OnQuantMode(UINT /*id*/)
{
    const auto* first = Midi2ScoreChild<QAbstractButton>(*this, kNoteOffModeId);
    m_nQuantMode = first != nullptr && JXQtRadioButtonG::GetCheckedIndex(first) == 0 ? 0 : 1;
    EnableControl(kShortenId, m_nQuantMode == 1);
    SetDlgItemText(kDurationLabelId, GetTextTableEntry(m_nQuantMode == 0 ? kTextNoteOff : kTextNoteDuration));
}

void CMidi2ScoreDialog::OnLengthMode()
{
    // With neither of the first two buttons checked the result is 2, the position of Justify,
    // which is also the start value.
    m_nLengthMode = IsDlgButtonChecked(kShortenId) == 1 ? 0 : IsDlgButtonChecked(kLengthenId) == 1 ? 1 : 2;
}

// Moves the list silently and then calls the handler itself. That way it runs once for the call,
// even when the index was selected already and Qt would send no signal.
void CMidi2ScoreDialog::SetNoteOnQuant(int index)
{
    if (auto* list = Midi2ScoreChild<QComboBox>(*this, kNoteOnQuantId)) {
        const JXQtSignalBlocker blocker{list};
        list->setCurrentIndex(index);
    }
    OnNoteOnQuant();
}

// Counterpart of SetNoteOnQuant. The two grid handlers call each other through these setters, and
// the chain ends when the pair needs no further change.
void CMidi2ScoreDialog::SetDurationQuant(int index)
{
    if (auto* list = Midi2ScoreChild<QComboBox>(*this, kDurationQuantId)) {
        const JXQtSignalBlocker blocker{list};
        list->setCurrentIndex(index);
    }
    OnDurationQuant();
}

// Fits the duration grid to the note-on grid: both are to be triplets or both straight, and the
// duration must not stand further down the list than the note-on.
void CMidi2ScoreDialog::OnNoteOnQuant()
{
    const auto* list = Midi2ScoreChild<QComboBox>(*this, kNoteOnQuantId);
    m_nNoteOnQuant = list != nullptr ? list->currentIndex() : kQuant128th;
    // The 1/128 entry counts as no quantizing. OnNoQuantize then puts both grids on kQuant128th,
    // so the comparisons below find an equal pair and change nothing.
    if (m_nNoteOnQuant == kQuant128th) {
        CheckDlgButton(kNoneId, 1);
        OnNoQuantize();
    }
    SetTupletCheck(m_nNoteOnQuant);
    const bool onTriplet = IsTripletGridChoice(m_nNoteOnQuant);
    const bool durationTriplet = IsTripletGridChoice(m_nDurationQuant);
    // Note-on 1/16 Triplet (7) with duration 1/16 (6) gives min(7, 7) = 7, a triplet for both.
    // Note-on 1/8 (4) with duration 1/16 Triplet (7) gives min(4, 6) = 4, so both become 1/8.
    if (onTriplet && !durationTriplet)
        SetDurationQuant(std::min(m_nNoteOnQuant, m_nDurationQuant + 1));
    else if (durationTriplet && !onTriplet)
        SetDurationQuant(std::min(m_nNoteOnQuant, m_nDurationQuant - 1));
    else if (m_nNoteOnQuant < m_nDurationQuant)
        SetDurationQuant(m_nNoteOnQuant);
}

// Mirror of OnNoteOnQuant that moves the note-on grid instead. Choosing kQuant128th here does not
// tick None.
void CMidi2ScoreDialog::OnDurationQuant()
{
    const auto* list = Midi2ScoreChild<QComboBox>(*this, kDurationQuantId);
    m_nDurationQuant = list != nullptr ? list->currentIndex() : kQuant128th;
    SetTupletCheck(m_nDurationQuant);
    const bool onTriplet = IsTripletGridChoice(m_nNoteOnQuant);
    const bool durationTriplet = IsTripletGridChoice(m_nDurationQuant);
    // Note-on 1/16 Triplet (7) with duration 1/8 (4) gives max(6, 4) = 6, a straight 1/16. Note-on
    // 1/16 (6) with duration 1/8 Triplet (5) gives max(5, 7) = 7, the 1/16 Triplet. The max keeps
    // the note-on from standing above the duration in the list.
    if (onTriplet && !durationTriplet)
        SetNoteOnQuant(std::max(m_nNoteOnQuant - 1, m_nDurationQuant));
    else if (durationTriplet && !onTriplet)
        SetNoteOnQuant(std::max(m_nDurationQuant, m_nNoteOnQuant + 1));
    else if (m_nDurationQuant > m_nNoteOnQuant)
        SetNoteOnQuant(m_nDurationQuant);
}

} // namespace jx
