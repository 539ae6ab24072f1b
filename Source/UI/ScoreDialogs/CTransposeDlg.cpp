/*
 * Collects the settings of a transposition: what changes (clef, key or pitch), how notes move, and
 * which measures, part and voice it covers. TransposeForm builds the widgets and gives them
 * control ids, by which the dialog finds them. One scroll bar serves as picker for clefs and keys,
 * and its range tells which of the two it holds; OnChangeMode saves the clef or key being left and
 * loads the one of the new mode. The fields, not the widgets, carry the result, so InitFromMeasure
 * comes before the dialog opens and OnOK copies picker, mode and direction into them.
 */
#include "CTransposeDlg.h"

#include "CDataExchange.h"
#include "CMeasureStrip.h"
#include "CScoreContext.h"
#include "CScoreSelection.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtSignalBlocker.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace jx {

IMPLEMENT_DYNAMIC(CTransposeDlg, CDialog)

CTransposeDlg* CTransposeDlg::s_pCurrent = nullptr;

namespace {

// Text table entries that UpdateKeyLabels puts directly after the key name. No space is added
// there, so any gap has to come from the entry itself.
constexpr UINT kTransposeTextMinor = 24692;
constexpr UINT kTransposeTextMajor = 24693;
// Indexed by picker position. ClefToPickerPosition is the inverse and kTransposeLastClefPosition
// the last index, so a new clef needs a change in all three places.
constexpr int kTransposeClefPositions[] = {clefTreble,          clefBass,          clefSoprano, clefMezzoSoprano,
                                           clefAlto,            clefTenor,         clefTrebleOttavaAlta,
                                           clefTrebleOttavaBassa, clefBassOttavaAlta, clefBassOttavaBassa};
constexpr int kTransposeLastClefPosition = 9;
// Indexed by key + 7, from seven flats (-7) to seven sharps (7): key 2 reads entry 9, "D", and key
// -3 reads entry 4, "Eb".
constexpr const char* kTransposeMajorNames[] = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                                "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
// The relative minors under the same index, so one key number serves both labels: key 2 reads
// entry 9 here too, "B".
constexpr const char* kTransposeMinorNames[] = {"Ab", "Eb", "Bb", "F",  "C",  "G",  "D", "A",
                                                "E",  "B",  "F#", "C#", "G#", "D#", "A#"};

// Builds the two tab pages. The dialog's GetDlgItem and DDX calls depend on the ids given here
// through SetControlID. The first button of the change and direction groups is a JXQtRadioButtonG,
// through which the dialog asks for the checked index of the whole group.
class TransposeForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CTransposeDlg", text); };
        widget->setObjectName(QStringLiteral("CTransposeDlg"));
        widget->resize(502, 448);
        widget->setWindowTitle(tr("Transpose"));
        auto* layout = new QVBoxLayout(widget);

        auto* tabs = new QTabWidget(widget);
        tabs->setObjectName(QStringLiteral("tabWidget"));
        SetControlID(tabs, CTransposeDlg::kTabId, kKindTabs);
        layout->addWidget(tabs, 1);

        auto* type = new QWidget;
        type->setObjectName(QStringLiteral("pageType"));
        SetControlID(type, CTransposeDlg::kTypePageId, kKindWidget);
        auto* typeLayout = new QGridLayout(type);
        tabs->addTab(type, tr("Type"));

        // Change: clef, key or pitch.
        auto* change = new QGroupBox(tr("Change"), type);
        change->setObjectName(QStringLiteral("groupBox_5"));
        auto* changeLayout = new QVBoxLayout(change);
        auto* changeGroup = new QButtonGroup(widget);
        changeGroup->setObjectName(QStringLiteral("buttonGroupChange"));
        auto* clef = new JXQtRadioButtonG(tr("Clef"), change);
        clef->setObjectName(QStringLiteral("radioButtonChangeClef"));
        clef->setChecked(true);
        SetControlID(clef, CTransposeDlg::kChangeClefId, kKindGroupRadioButton);
        auto* key = new QRadioButton(tr("Key"), change);
        key->setObjectName(QStringLiteral("radioButtonChangeKey"));
        SetControlID(key, CTransposeDlg::kChangeKeyId, kKindRadioButton);
        auto* pitch = new QRadioButton(tr("Pitch"), change);
        pitch->setObjectName(QStringLiteral("radioButtonChangePitch"));
        int index = 0;
        // The order is the mode number: OnChangeMode and UpdateControls take 0 as clef, 1 as key
        // and 2 as pitch. The pitch button has no control id, because the dialog reaches it only
        // through its group.
        for (QRadioButton* button : {static_cast<QRadioButton*>(clef), key, pitch}) {
            changeGroup->addButton(button, index++);
            changeLayout->addWidget(button);
        }
        changeLayout->addStretch(1);
        typeLayout->addWidget(change, 0, 0);

        // Clef / Key: the picker, the preview and the key names.
        auto* clefKey = new QGroupBox(tr("Clef / Key"), type);
        clefKey->setObjectName(QStringLiteral("groupBox_3"));
        auto* clefKeyLayout = new QGridLayout(clefKey);
        auto* picker = new QScrollBar(Qt::Vertical, clefKey);
        picker->setObjectName(QStringLiteral("scrollBar"));
        SetControlID(picker, CTransposeDlg::kPickerId, kKindScrollBar);
        clefKeyLayout->addWidget(picker, 0, 0, 4, 1);
        auto* preview = new JXQtPaintFrame(clefKey);
        preview->setObjectName(QStringLiteral("framePreview"));
        preview->setFrameShape(QFrame::StyledPanel);
        preview->setMinimumSize(190, 120);
        SetControlID(preview, CTransposeDlg::kPreviewId, kKindStatic);
        clefKeyLayout->addWidget(preview, 0, 1);
        // Only a start text; UpdateKeyLabels overwrites both labels while the dialog is
        // initialised.
        auto* major = new QLabel(tr("D Major"), clefKey);
        major->setObjectName(QStringLiteral("labelMajor"));
        SetControlID(major, CTransposeDlg::kMajorId, kKindStatic);
        clefKeyLayout->addWidget(major, 1, 1);
        auto* minor = new QLabel(tr("D Minor"), clefKey);
        minor->setObjectName(QStringLiteral("labelMinor"));
        SetControlID(minor, CTransposeDlg::kMinorId, kKindStatic);
        clefKeyLayout->addWidget(minor, 2, 1);
        clefKeyLayout->setRowStretch(3, 1);
        typeLayout->addWidget(clefKey, 0, 1, 2, 1);

        // How the notes move.
        auto* move = new QWidget(type);
        auto* moveLayout = new QVBoxLayout(move);
        moveLayout->setContentsMargins(0, 0, 0, 0);
        auto* moveNotes = new QCheckBox(tr("Move notes"), move);
        moveNotes->setObjectName(QStringLiteral("checkBoxMoveNotes"));
        SetControlID(moveNotes, CTransposeDlg::kMoveNotesId, kKindCheckBox);
        moveLayout->addWidget(moveNotes);
        auto* directionGroup = new QButtonGroup(widget);
        directionGroup->setObjectName(QStringLiteral("buttonGroupMoveNotes"));
        auto* closest = new JXQtRadioButtonG(tr("Closest"), move);
        closest->setObjectName(QStringLiteral("radioButtonMoveClosest"));
        closest->setChecked(true);
        SetControlID(closest, CTransposeDlg::kClosestId, kKindGroupRadioButton);
        auto* up = new QRadioButton(tr("Up"), move);
        up->setObjectName(QStringLiteral("radioButtonMoveUp"));
        SetControlID(up, CTransposeDlg::kUpId, kKindRadioButton);
        auto* down = new QRadioButton(tr("Down"), move);
        down->setObjectName(QStringLiteral("radioButtonMoveDown"));
        SetControlID(down, CTransposeDlg::kDownId, kKindRadioButton);
        index = 0;
        // Closest, Up and Down get 0, 1 and 2, which GetDirection turns into 2, 1 and -1. A new
        // order here needs the same change there.
        for (QRadioButton* button : {static_cast<QRadioButton*>(closest), up, down}) {
            directionGroup->addButton(button, index++);
            moveLayout->addWidget(button);
        }
        auto* octavesLabel = new QLabel(tr("No. of Octaves\n(from -2 to 2)"), move);
        octavesLabel->setObjectName(QStringLiteral("label_9"));
        moveLayout->addWidget(octavesLabel);
        moveLayout->addWidget(Spin(move, "spinBoxNOctaves", CTransposeDlg::kOctavesSpinId,
                                   CTransposeDlg::kOctavesEditId));
        typeLayout->addWidget(move, 1, 0);

        // Pitch.
        auto* pitchBox = new QGroupBox(tr("Pitch"), type);
        pitchBox->setObjectName(QStringLiteral("groupBox_4"));
        auto* pitchLayout = new QGridLayout(pitchBox);
        auto* stepsLabel = new QLabel(tr("No. of 1/2 Steps\n(from -12 to 12)"), pitchBox);
        stepsLabel->setObjectName(QStringLiteral("label_6"));
        pitchLayout->addWidget(stepsLabel, 0, 0);
        pitchLayout->addWidget(Spin(pitchBox, "spinBoxNSteps", CTransposeDlg::kStepsSpinId,
                                    CTransposeDlg::kStepsEditId),
                               0, 1);
        auto* enharmonic = new QCheckBox(tr("Enharmonically"), pitchBox);
        enharmonic->setObjectName(QStringLiteral("checkBoxEnharmonic"));
        SetControlID(enharmonic, CTransposeDlg::kEnharmonicId, kKindCheckBox);
        pitchLayout->addWidget(enharmonic, 1, 0, 1, 2);
        typeLayout->addWidget(pitchBox, 2, 0);

        // What else changes.
        auto* other = new QWidget(type);
        auto* otherLayout = new QGridLayout(other);
        otherLayout->setContentsMargins(0, 0, 0, 0);
        auto* strategyLabel = new QLabel(tr("Strategy"), other);
        strategyLabel->setObjectName(QStringLiteral("label_5"));
        otherLayout->addWidget(strategyLabel, 0, 0);
        auto* strategy = new QComboBox(other);
        strategy->setObjectName(QStringLiteral("comboBoxStrategy"));
        strategy->addItems({tr("Keep Line-Space"), tr("Link Accidentals")});
        SetControlID(strategy, CTransposeDlg::kStrategyId, kKindComboBox);
        otherLayout->addWidget(strategy, 0, 1);
        const struct {
            const char* caption;
            const char* name;
            int id;
        } checks[] = {
            {"Adjust Stems", "checkBoxAdjustStems", CTransposeDlg::kAdjustStemsId},
            {"Transpose Symbols", "checkBoxTransposeSymbols", CTransposeDlg::kTransposeSymbolsId},
            {"Ask for New Chord Symbol", "checkBoxAskForNewChord", CTransposeDlg::kAskForNewChordId},
            {"Move rests", "checkBoxMoveRests", CTransposeDlg::kMoveRestsId},
        };
        int row = 1;
        for (const auto& check : checks) {
            auto* box = new QCheckBox(tr(check.caption), other);
            box->setObjectName(QLatin1String(check.name));
            SetControlID(box, check.id, kKindCheckBox);
            otherLayout->addWidget(box, row++, 0, 1, 2);
        }
        typeLayout->addWidget(other, 2, 1);

        auto* limits = new QWidget;
        limits->setObjectName(QStringLiteral("pageLimits"));
        SetControlID(limits, CTransposeDlg::kLimitsPageId, kKindWidget);
        auto* limitsLayout = new QVBoxLayout(limits);
        tabs->addTab(limits, tr("Limits"));

        auto* range = new QGroupBox(tr("Range"), limits);
        range->setObjectName(QStringLiteral("groupBox"));
        auto* rangeLayout = new QGridLayout(range);
        auto* rangeGroup = new QButtonGroup(widget);
        rangeGroup->setObjectName(QStringLiteral("buttonGroupRange"));
        const struct {
            const char* caption;
            const char* name;
            int id;
        } radios[] = {
            {"Entire Score", "radioButtonEntire", CTransposeDlg::kEntireId},
            {"Selected Area", "radioButtonSelected", CTransposeDlg::kSelectedId},
            {"Measure", "radioButtonMeasure", CTransposeDlg::kMeasuresId},
        };
        row = 0;
        for (const auto& radio : radios) {
            auto* button = new QRadioButton(tr(radio.caption), range);
            button->setObjectName(QLatin1String(radio.name));
            button->setChecked(row == 0);
            SetControlID(button, radio.id, kKindRadioButton);
            // This group uses the control ids as button ids, not a running index like the other
            // two: idClicked hands the number to OnRangeRadio, which compares it with control ids.
            rangeGroup->addButton(button, radio.id);
            rangeLayout->addWidget(button, row++, 0);
        }
        auto* from = new QLabel(tr("from"), range);
        from->setObjectName(QStringLiteral("label"));
        rangeLayout->addWidget(from, 2, 1);
        rangeLayout->addWidget(Spin(range, "spinBoxMeasureFrom", CTransposeDlg::kFromSpinId,
                                    CTransposeDlg::kFromEditId),
                               2, 2);
        auto* through = new QLabel(tr("through"), range);
        through->setObjectName(QStringLiteral("label_2"));
        rangeLayout->addWidget(through, 2, 3);
        rangeLayout->addWidget(Spin(range, "spinBoxMeasureThrough", CTransposeDlg::kThroughSpinId,
                                    CTransposeDlg::kThroughEditId),
                               2, 4);
        limitsLayout->addWidget(range);

        auto* partVoice = new QGroupBox(tr("Part / Voice"), limits);
        partVoice->setObjectName(QStringLiteral("groupBox_2"));
        auto* partLayout = new QGridLayout(partVoice);
        auto* partLabel = new QLabel(tr("Part"), partVoice);
        partLabel->setObjectName(QStringLiteral("label_3"));
        partLayout->addWidget(partLabel, 0, 0);
        auto* part = new QComboBox(partVoice);
        part->setObjectName(QStringLiteral("comboBoxPart"));
        SetControlID(part, CTransposeDlg::kPartId, kKindComboBox);
        partLayout->addWidget(part, 0, 1);
        auto* voiceLabel = new QLabel(tr("Part Voice"), partVoice);
        voiceLabel->setObjectName(QStringLiteral("label_4"));
        partLayout->addWidget(voiceLabel, 1, 0);
        auto* voice = new QComboBox(partVoice);
        voice->setObjectName(QStringLiteral("comboBoxPartVoice"));
        // Entry 0 stands for all voices, the value UpdateControls falls back to; voice n is at
        // index n.
        voice->addItems({tr("All Voices"), tr("Voice 1"), tr("Voice 2"), tr("Voice 3"), tr("Voice 4")});
        SetControlID(voice, CTransposeDlg::kVoiceId, kKindComboBox);
        partLayout->addWidget(voice, 1, 1);
        limitsLayout->addWidget(partVoice);
        limitsLayout->addStretch(1);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        layout->addWidget(box);
    }

private:
    // Makes a spin box with two ids: one for the edit inside it, which DoDataExchange reads and
    // writes as text, and one for the spin box itself, which the dialog's spin members bind to for
    // range and buddy.
    static JXQtSpinBox* Spin(QWidget* parent, const char* name, int spinId, int editId)
    {
        auto* spin = new JXQtSpinBox(parent);
        spin->setObjectName(QLatin1String(name));
        SetControlID(spin->GetEdit(), editId, kKindEdit);
        SetControlID(spin, spinId, kKindSpin);
        return spin;
    }
};

// Finds the Qt widget behind a control id. The result is null when the id has no control or the
// widget is of another type, so callers test it before use.
template <class Widget>
Widget* TransposeChild(CWnd& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    return control ? qobject_cast<Widget*>(control->HandleWidget()) : nullptr;
}

// One button's id is enough to reach its whole group and connect to its signal. Null when the
// button is missing or belongs to no group.
QButtonGroup* TransposeGroupOf(CWnd& dialog, int id)
{
    auto* button = TransposeChild<QAbstractButton>(dialog, id);
    return button ? button->group() : nullptr;
}

void TransposeEnable(CWnd& dialog, int id, bool enable)
{
    if (CWnd* control = dialog.GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

} // namespace

// Takes the measure limits from the system manager of the context's part, if there is one. The
// range starts as the selection only when hasSelection is set and a selection object exists;
// otherwise From and Through span the whole score. No widget is built here: the factory does that
// when the window is created, and only then looks up the owner.
CTransposeDlg::CTransposeDlg(CScoreContext* context, CScoreSelection* selection, bool hasSelection)
    : CDialog(kTemplateId, nullptr), m_preview(*this), m_pContext(context), m_pSelection(selection)
{
    const CPart* part = context ? context->GetPart() : nullptr;
    const CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (manager) {
        m_nFirstSystem = manager->GetFirstMeasureNumber();
        m_nLastSystem = manager->GetLastSystemNumber();
    }
    if (hasSelection && selection) {
        m_nRangeKind = kRangeSelected;
        m_nFrom = selection->GetFirstMeasureNumber();
        m_nThrough = selection->GetLastMeasureNumber();
    } else {
        m_nRangeKind = kRangeEntire;
        m_nFrom = m_nFirstSystem;
        m_nThrough = m_nLastSystem;
    }
    s_pCurrent = this;
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new TransposeForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CTransposeDlg::~CTransposeDlg()
{
    // The constructor makes the newest dialog the current one. Clearing the pointer only when it
    // still names this object keeps a newer dialog registered when an older one is destroyed.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

CTransposeDlg* CTransposeDlg::GetCurrent()
{
    return s_pCurrent;
}

void CTransposeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The control members are bound once, on the first exchange, with m_tabs standing for all of
    // them. UpdateData runs again at changes of mode, range and part, and must not bind them a
    // second time.
    if (m_tabs.HandleWidget() == nullptr) {
        DDX_Control(pDX, kTabId, m_tabs);
        DDX_Control(pDX, kPickerId, m_picker);
        DDX_Control(pDX, kPreviewId, m_preview);
        DDX_Control(pDX, kStepsSpinId, m_stepsSpin);
        DDX_Control(pDX, kOctavesSpinId, m_octavesSpin);
        DDX_Control(pDX, kFromSpinId, m_fromSpin);
        DDX_Control(pDX, kThroughSpinId, m_throughSpin);
    }
    DDX_Text(pDX, kStepsEditId, m_nHalfSteps);
    DDX_Text(pDX, kOctavesEditId, m_nOctaves);
    DDX_Text(pDX, kFromEditId, m_nFrom);
    DDV_MinMaxInt(pDX, m_nFrom, m_nFirstSystem, m_nLastSystem);
    DDX_Text(pDX, kThroughEditId, m_nThrough);
    // The lower limit is the From value exchanged just above, so the two fields have to stay in
    // this order. With From 5 and a last measure of 20, Through may be 5 to 20.
    DDV_MinMaxInt(pDX, m_nThrough, m_nFrom, m_nLastSystem);
    DDX_Check(pDX, kEnharmonicId, m_nEnharmonic);
    DDX_Check(pDX, kAdjustStemsId, m_nAdjustStems);
    DDX_Check(pDX, kTransposeSymbolsId, m_nTransposeSymbols);
    DDX_Check(pDX, kAskForNewChordId, m_nAskForNewChord);
    DDX_Check(pDX, kMoveRestsId, m_nMoveRests);
    DDX_CBIndex(pDX, kStrategyId, m_nStrategy);
    DDX_CBIndex(pDX, kPartId, m_nPartIndex);
    DDX_CBIndex(pDX, kVoiceId, m_nVoiceIndex);
    // The range radios stand in one group without a group control.
    const int ids[] = {kEntireId, kSelectedId, kMeasuresId};
    // ids is indexed by the range kind, so its order must follow the constants from kRangeEntire
    // to kRangeMeasures. When saving, a group with no radio checked leaves m_nRangeKind as it was.
    for (int kind = kRangeEntire; kind <= kRangeMeasures; ++kind) {
        if (pDX->m_bSaveAndValidate) {
            if (IsDlgButtonChecked(ids[kind]) == 1)
                m_nRangeKind = kind;
        } else {
            CheckDlgButton(ids[kind], m_nRangeKind == kind ? 1 : 0);
        }
    }
}

// Fills lists and ranges, enters key mode and connects the handlers. The base call comes first
// because the spin and picker members used below get their windows in DoDataExchange. The signals
// are connected after the starting values are set, so that setting them does not run the handlers.
BOOL CTransposeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_fromSpin.SetBuddy(GetDlgItem(kFromEditId));
    m_throughSpin.SetBuddy(GetDlgItem(kThroughEditId));
    m_stepsSpin.SetBuddy(GetDlgItem(kStepsEditId));
    m_octavesSpin.SetBuddy(GetDlgItem(kOctavesEditId));
    m_fromSpin.SetRange32(m_nFirstSystem, m_nLastSystem);
    // The spin box allows the whole score here; that Through is not below From is checked only in
    // DoDataExchange.
    m_throughSpin.SetRange32(m_nFirstSystem, m_nLastSystem);

    if (auto* part = TransposeChild<QComboBox>(*this, kPartId)) {
        JXQtSignalBlocker blocker{part};
        part->clear();
        part->addItem(QCoreApplication::translate("CTransposeDlg", "All Parts"));
        const CPart* owner = m_pContext ? m_pContext->GetPart() : nullptr;
        const CSystemManager* manager = owner ? owner->GetSystemManager() : nullptr;
        // Staff s becomes entry s + 1, behind "All Parts" at 0. GetCursorStaffNumber counts the
        // same way.
        for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s)
            part->addItem(QString(manager->GetStaff(static_cast<int>(s))->GetName()));
    }
    SetDirection(m_nDirection);
    if (auto* key = TransposeChild<QAbstractButton>(*this, kChangeKeyId)) {
        JXQtSignalBlocker blocker{key};
        key->setChecked(true);
    }
    // The dialog opens in key mode whatever m_nMode held before. SetPickerRange places the picker
    // from m_nKey, so the measure's key must already be in that field.
    m_nMode = 1;
    SetPickerRange(false);
    m_stepsSpin.SetRange32(-12, 12);
    m_octavesSpin.SetRange32(-2, 2);
    UpdateKeyLabels();
    UpdateControls();
    m_nKeyModeKey = m_nKey;
    m_nClefModeClef = m_nClef;
    m_nKeyModePart = 0;
    m_nClefModePart = GetCursorStaffNumber();
    // GetCursorStaffNumber has just stored the cursor's staff in m_nPartIndex as a side effect.
    // Key mode starts with all parts, so the index goes back to 0 and only m_nClefModePart keeps
    // the staff.
    m_nPartIndex = 0;
    // Chord symbols are never transposed from here.
    if (CWnd* symbols = GetDlgItem(kTransposeSymbolsId))
        symbols->ShowWindow(SW_HIDE);
    // The 0 reaches the hidden box through the UpdateData(FALSE) in OnChangeMode below, so a later
    // exchange reads 0 back.
    m_nTransposeSymbols = 0;

    if (auto* tabs = TransposeChild<QTabWidget>(*this, kTabId)) {
        QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
        // currentChanged reports only later switches, so the page visible at the start is set by
        // hand.
        OnTabChanged(tabs->currentIndex());
    }
    // idClicked comes from clicks and not from setChecked, so checking a radio in code does not
    // start a mode change. That is also why OnChangeMode is called directly below.
    if (QButtonGroup* change = TransposeGroupOf(*this, kChangeClefId))
        QObject::connect(change, &QButtonGroup::idClicked, this, [this](int) { OnChangeMode(); });
    if (QButtonGroup* direction = TransposeGroupOf(*this, kClosestId))
        QObject::connect(direction, &QButtonGroup::idClicked, this, [this](int) { OnMoveNotes(); });
    if (QButtonGroup* range = TransposeGroupOf(*this, kEntireId))
        QObject::connect(range, &QButtonGroup::idClicked, this, [this](int id) { OnRangeRadio(id); });
    if (auto* moveNotes = TransposeChild<QCheckBox>(*this, kMoveNotesId))
        QObject::connect(moveNotes, &QCheckBox::clicked, this, [this] { OnMoveNotes(); });
    if (auto* symbols = TransposeChild<QCheckBox>(*this, kTransposeSymbolsId))
        QObject::connect(symbols, &QCheckBox::clicked, this, [this] { OnTransposeSymbols(); });
    if (auto* part = TransposeChild<QComboBox>(*this, kPartId))
        QObject::connect(part, &QComboBox::currentIndexChanged, this, [this](int) { OnPartChanged(); });
    QObject::connect(&m_picker, &CScrollBar::scrollActionTriggered, this,
                     [this](UINT code, UINT position, CScrollBar* bar) { OnVScroll(code, position, bar); });
    // Old and new mode are both key here, so the call stores key and part and puts the same values
    // back. Its UpdateData(FALSE) then writes the fields set above into the controls, among them
    // the part index into the list just filled.
    OnChangeMode();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetFocus();
    return TRUE;
}

void CTransposeDlg::OnOK()
{
    // Picker, mode and direction are not part of DoDataExchange, so they are read into their
    // fields here, before the base class ends the dialog. Of GetKey and GetClef, only the one that
    // matches the picker's range reads the picker; the other returns its stored value.
    GetKey();
    GetClef();
    GetChangeMode();
    GetDirection();
    CDialog::OnOK();
}

// ---- Picker and preview ------------------------------------------------------------------------------

int CTransposeDlg::PickerPositionToClef(int position)
{
    // A position outside 0 to 9 gives the treble clef, which keeps the table index in bounds.
    return position >= 0 && position <= kTransposeLastClefPosition ? kTransposeClefPositions[position] : clefTreble;
}

// The inverse of PickerPositionToClef. The clefs from mezzo-soprano on are returned unchanged,
// which is right only while their enum values equal their index in kTransposeClefPositions. A clef
// that is not listed goes to 0, so the next GetClef in clef mode reads it back as treble.
int CTransposeDlg::ClefToPickerPosition(int clef)
{
    switch (clef) {
    case clefBass: return 1;
    case clefSoprano: return 2;
    case clefMezzoSoprano:
    case clefAlto:
    case clefTenor:
    case clefTrebleOttavaAlta:
    case clefTrebleOttavaBassa:
    case clefBassOttavaAlta:
    case clefBassOttavaBassa: return clef;
    default: return 0;
    }
}

// The minimum of the range marks what the picker holds: 0 for clefs, -7 for keys, as
// SetPickerRange sets it. While the picker has no window, both tests answer false, and the getters
// and setters below then work on the fields alone.
bool CTransposeDlg::IsPickerInClefRange() const
{
    int minimum = 0;
    int maximum = 0;
    if (m_picker.HandleWidget() == nullptr)
        return false;
    m_picker.GetScrollRange(&minimum, &maximum);
    return minimum == 0;
}

bool CTransposeDlg::IsPickerInKeyRange() const
{
    int minimum = 0;
    int maximum = 0;
    if (m_picker.HandleWidget() == nullptr)
        return false;
    m_picker.GetScrollRange(&minimum, &maximum);
    return minimum == -7;
}

int CTransposeDlg::GetClef()
{
    if (IsPickerInClefRange())
        m_nClef = PickerPositionToClef(m_picker.GetScrollPos());
    return m_nClef;
}

int CTransposeDlg::GetKey()
{
    // Positions grow downwards while sharps should grow upwards, so the position is the negated
    // key: key 2 stands at -2, and one step up to -3 gives key 3.
    if (IsPickerInKeyRange())
        m_nKey = -m_picker.GetScrollPos();
    return m_nKey;
}

void CTransposeDlg::SetClef(int clef)
{
    m_nClef = clef;
    if (IsPickerInClefRange())
        m_picker.SetScrollPos(ClefToPickerPosition(clef));
}

void CTransposeDlg::SetKey(int key)
{
    m_nKey = key;
    if (IsPickerInKeyRange())
        m_picker.SetScrollPos(-key);
}

// Switches the picker between clef positions 0 to 9 and key positions -7 to 7 and places it from
// m_nClef or m_nKey. The field must hold the wanted value before the call, because afterwards the
// getter overwrites it with what the picker shows.
void CTransposeDlg::SetPickerRange(bool clefRange)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = clefRange ? 0 : -7;
    info.nMax = clefRange ? kTransposeLastClefPosition : 7;
    // In the Win32 scroll bar model the last reachable position is nMax - nPage + 1, so a page of
    // 1 keeps positions 9 and 7 within reach.
    info.nPage = 1;
    info.nPos = clefRange ? ClefToPickerPosition(m_nClef) : -m_nKey;
    m_picker.SetScrollInfo(&info, TRUE);
}

CString CTransposeDlg::MajorKeyName(int key)
{
    // A key beyond seven accidentals is read as the nearest end, so the index stays within the 15
    // names.
    return kTransposeMajorNames[std::clamp(key, -7, 7) + 7];
}

CString CTransposeDlg::MinorKeyName(int key)
{
    return kTransposeMinorNames[std::clamp(key, -7, 7) + 7];
}

void CTransposeDlg::UpdateKeyLabels()
{
    // GetKey also refreshes m_nKey while the picker holds keys. In clef mode it returns the stored
    // key, so the labels do not follow the clef position.
    const int key = GetKey();
    SetDlgItemText(kMajorId, MajorKeyName(key) + GetTextTableEntry(kTransposeTextMajor));
    SetDlgItemText(kMinorId, MinorKeyName(key) + GetTextTableEntry(kTransposeTextMinor));
}

// Moves the picker by one step for line and page codes alike, or to the dragged position, and
// clamps the result to the current range. That makes it work for clefs and keys without knowing
// the mode. Other scroll codes change nothing.
void CTransposeDlg::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (bar != &m_picker)
        return;
    int minimum = 0;
    int maximum = 0;
    m_picker.GetScrollRange(&minimum, &maximum);
    int target = m_picker.GetScrollPos();
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP: --target; break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: ++target; break;
    // Key positions can be negative but arrive unsigned; the cast restores the sign, turning
    // 4294967293 into -3.
    case SB_THUMBTRACK: target = static_cast<int>(position); break;
    default: return;
    }
    m_picker.SetScrollPos(std::clamp(target, minimum, maximum));
    UpdateKeyLabels();
    m_preview.Invalidate(FALSE);
}

// ---- Mode, direction and measures ---------------------------------------------------------------------

int CTransposeDlg::GetChangeMode()
{
    // Without a window there are no radios to ask, and the mode stored last is the answer.
    if (HandleWidget() != nullptr)
        if (CWnd* group = GetDlgItem(kChangeClefId))
            m_nMode = JXQtRadioButtonG::GetCheckedIndex(qobject_cast<QAbstractButton*>(group->HandleWidget()));
    return m_nMode;
}

// Folds the "Move notes" box and its radios into one number: 0 when the box is off, otherwise 2
// for closest, 1 for up and -1 for down. If the box is on but no radio is checked, Closest gets
// checked and 2 is returned, so 0 always means that the box is off while the window exists.
int CTransposeDlg::GetDirection()
{
    if (HandleWidget() == nullptr)
        return m_nDirection;
    if (IsDlgButtonChecked(kMoveNotesId) != 1) {
        m_nDirection = 0;
        return m_nDirection;
    }
    auto* closest = TransposeChild<QAbstractButton>(*this, kClosestId);
    switch (closest ? JXQtRadioButtonG::GetCheckedIndex(closest) : -1) {
    case 1: m_nDirection = 1; break;
    case 2: m_nDirection = -1; break;
    case 0: m_nDirection = 2; break;
    default:
        m_nDirection = 2;
        CheckDlgButton(kClosestId, 1);
        break;
    }
    return m_nDirection;
}

// Takes the same numbers as GetDirection returns. A direction of 0 sets only the field and touches
// neither the box nor the radios.
void CTransposeDlg::SetDirection(int direction)
{
    if (HandleWidget() != nullptr) {
        if (direction != 0)
            CheckDlgButton(kMoveNotesId, 1);
        const int id = direction == 1 ? kUpId : direction == 2 ? kClosestId : direction == -1 ? kDownId : 0;
        if (id != 0)
            CheckDlgButton(id, 1);
    }
    m_nDirection = direction;
}

// Picks the measure whose clef and key the dialog starts from: the first selected one, else the
// one passed in, else the first measure of the part. It writes only the fields and not the picker,
// so it has to run before OnInitDialog places the picker from them.
void CTransposeDlg::InitFromMeasure(CMeasure* measure)
{
    m_nKey = 0;
    m_nClef = clefTreble;
    CMeasure* used = nullptr;
    if (m_pSelection && !m_pSelection->GetMeasures().empty())
        used = m_pSelection->GetMeasures().front();
    else if (measure)
        used = measure;
    else if (const CPart* part = m_pContext ? m_pContext->GetPart() : nullptr)
        used = part->GetSystemManager() ? part->GetSystemManager()->GetFirstMeasure() : nullptr;
    if (used) {
        // A measure without a key signature keeps key 0, and one without a start clef keeps the
        // treble clef set above.
        if (const CKeySignatureChunk* key = used->GetKeySignature())
            m_nKey = key->GetKey();
        if (const CClefChunk* clef = used->GetStartClef())
            m_nClef = clef->GetKind();
    }
    // The starting pair is kept apart from the edited one, because OnChangeMode puts back the
    // value that the new mode does not edit.
    m_nInitialClef = m_nClef;
    m_nInitialKey = m_nKey;
}

// Returns the cursor's staff as an index into the part list, where 0 is "All Parts": staff index 2
// gives 3. Without a strip it answers 1, and with a negative staff index the present part. The
// result is also stored in m_nPartIndex, so a caller that wants to keep its part must restore it.
int CTransposeDlg::GetCursorStaffNumber()
{
    const CMeasureStrip* strip = m_pContext ? m_pContext->GetStrip() : nullptr;
    if (!strip) {
        m_nPartIndex = 1;
        return m_nPartIndex;
    }
    const int index = strip->GetStaffIndex();
    if (index >= 0)
        m_nPartIndex = index + 1;
    return m_nPartIndex;
}

// Enables the controls that fit the current mode and range. It relies on m_nMode and m_nRangeKind,
// so handlers refresh those first; the part is read from the combo box itself, not from
// m_nPartIndex.
void CTransposeDlg::UpdateControls()
{
    const bool measures = m_nRangeKind == kRangeMeasures;
    for (int id : {kFromEditId, kThroughEditId, kFromSpinId, kThroughSpinId})
        TransposeEnable(*this, id, measures);
    auto* part = TransposeChild<QComboBox>(*this, kPartId);
    const bool onePart = part && part->currentIndex() > 0;
    // A single voice can be chosen only for one part in pitch mode. In all other cases field and
    // list both go back to all voices, so that a voice picked earlier does not stay in force
    // behind a disabled list.
    if (!(onePart && m_nMode == 2)) {
        m_nVoiceIndex = 0;
        if (auto* voice = TransposeChild<QComboBox>(*this, kVoiceId)) {
            JXQtSignalBlocker blocker{voice};
            voice->setCurrentIndex(0);
        }
        TransposeEnable(*this, kVoiceId, false);
    } else {
        TransposeEnable(*this, kVoiceId, true);
    }
    TransposeEnable(*this, kSelectedId, m_pSelection != nullptr);
    TransposeEnable(*this, kPartId, m_nRangeKind != kRangeSelected);
    for (int id : {kMajorId, kMinorId, kPickerId})
        TransposeEnable(*this, id, m_nMode != 2);
    TransposeEnable(*this, kOctavesEditId, m_nMode == 0);
    TransposeEnable(*this, kOctavesSpinId, m_nMode == 0);
    TransposeEnable(*this, kMoveNotesId, m_nMode == 1);
    // In key mode GetDirection also brings m_nDirection up to date with the box.
    TransposeEnable(*this, kClosestId, m_nMode == 1 && GetDirection() != 0);
    for (int id : {kStepsEditId, kStepsSpinId, kEnharmonicId})
        TransposeEnable(*this, id, m_nMode == 2);
    TransposeEnable(*this, kAskForNewChordId, IsDlgButtonChecked(kTransposeSymbolsId) == 1);
}

// ---- Handlers ------------------------------------------------------------------------------------------

void CTransposeDlg::OnChangeMode()
{
    // The mode being left must be noted before GetChangeMode overwrites it further down. Its clef
    // or key is fetched while the picker still has the old range; after SetPickerRange the old
    // position would be gone. Pitch mode has no picker value to save.
    const int previous = m_nMode;
    auto* first = TransposeChild<QAbstractButton>(*this, kChangeClefId);
    const int mode = first ? JXQtRadioButtonG::GetCheckedIndex(first) : m_nMode;
    if (previous == 0) {
        m_nClefModeClef = GetClef();
        m_nClefModePart = m_nPartIndex;
    } else if (previous == 1) {
        m_nKeyModeKey = GetKey();
        m_nKeyModePart = m_nPartIndex;
    }
    // Clef and key mode each remember their own part, while pitch mode starts from all parts every
    // time it is entered.
    m_nPartIndex = mode == 0 ? m_nClefModePart : mode == 1 ? m_nKeyModePart : 0;
    if (mode == 0) {
        // Clef mode leaves the key alone, so the measure's own key returns to the preview, and the
        // clef chosen earlier in this mode comes back. Both fields are set before SetPickerRange
        // places the picker from m_nClef. Key mode below does the same with the roles swapped.
        SetKey(m_nInitialKey);
        SetClef(m_nClefModeClef);
        SetPickerRange(true);
    } else if (mode == 1) {
        SetClef(m_nInitialClef);
        SetKey(m_nKeyModeKey);
        SetPickerRange(false);
    }
    m_nMode = GetChangeMode();
    m_preview.Invalidate(FALSE);
    UpdateKeyLabels();
    UpdateControls();
    // The first UpdateControls still saw the old entry in the part list. UpdateData(FALSE) selects
    // the part of the new mode there, and the second pass decides from it whether the voice list
    // is open.
    if (HandleWidget() != nullptr) {
        UpdateData(FALSE);
        UpdateControls();
    }
}

void CTransposeDlg::OnRangeRadio(int id)
{
    // Sets all three buttons from the clicked id, so that exactly one is checked when the exchange
    // below derives m_nRangeKind from them. UpdateControls needs that new kind to switch the
    // measure fields and the part list.
    for (int other : {kEntireId, kSelectedId, kMeasuresId})
        CheckDlgButton(other, other == id ? 1 : 0);
    UpdateData(TRUE);
    UpdateControls();
}

void CTransposeDlg::OnPartChanged()
{
    // Brings the chosen entry into m_nPartIndex, which OnChangeMode saves when the mode is left.
    // UpdateControls then opens or closes the voice list to match.
    UpdateData(TRUE);
    UpdateControls();
}

void CTransposeDlg::OnMoveNotes()
{
    // Called for its effect on the fields and buttons: ticking the box while no radio is checked
    // also checks Closest.
    GetDirection();
    UpdateControls();
}

void CTransposeDlg::OnTransposeSymbols()
{
    // The same rule as at the end of UpdateControls, applied alone because no other control
    // depends on this box.
    TransposeEnable(*this, kAskForNewChordId, IsDlgButtonChecked(kTransposeSymbolsId) == 1);
}

// Shows the window object of the chosen page and hides the other. Tab 0 is Type and tab 1 Limits,
// the order in which TransposeForm adds them.
void CTransposeDlg::OnTabChanged(int tab)
{
    if (CWnd* type = GetDlgItem(kTypePageId))
        type->ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
    if (CWnd* limits = GetDlgItem(kLimitsPageId))
        limits->ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
}

} // namespace jx
