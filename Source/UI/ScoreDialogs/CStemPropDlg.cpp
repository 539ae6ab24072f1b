/*
 * Builds the properties window of a note or rest and moves its data between three places: the
 * caller's m_values, one entry per tab, and the members exchanged with the controls. OnInitDialog
 * unpacks the articulation bytes into entries. A single slider, spin box and set of check boxes
 * travels from tab page to tab page and shows the entry at m_nCurrent. Leaving a tab is what
 * stores the controls in its entry, so OnOK first calls OnTabChanged(-1), then packs the entries
 * into result bytes and, where ticked, into the program's options.
 */
#include "CStemPropDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/CSliderCtrl.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "Options/ProgramOptions.h"
#include "TextTable.h"
#include "ValuePairExchange.h"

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
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jx {

namespace {

// Articulation bytes the dialog reads: the marks, the ornament accidentals
// and the amounts of staccato, tenuto and accents.
constexpr int kStemStaccatoByte = 0;
constexpr int kStemAccentByte = 1;
// Either of the two accent marks brings the accent tab into use; both share one amount byte.
constexpr int kStemStrongAccentByte = 2;
constexpr int kStemTurnByte = 3;
constexpr int kStemTenutoByte = 4;
constexpr int kStemUpperOrnamentByte = 5;   // its accidental stands above
constexpr int kStemLowerOrnamentByte = 6;   // its accidental stands below
constexpr int kStemStaccatoAmountByte = 10;
constexpr int kStemTenutoAmountByte = 11;
constexpr int kStemAccentAmountByte = 12;
constexpr int kStemUpperAccidentalByte = 13;
constexpr int kStemLowerAccidentalByte = 14;
// Top bit of an amount byte; the low seven bits keep the amount even while it is switched off. 178
// is 128 + 50: an amount of 50, not used.
constexpr std::uint8_t kStemDontUseBit = 0x80;

// Titles for the accidentals group. A turn shows both combo boxes under its title, a mordent one
// of them.
constexpr UINT kIdsTurnAccidentals = 52038;
constexpr UINT kIdsMordentAccidental = 52039;

// Per kind (staccato, tenuto, fermata, accent): tab text, texts of the info
// line, the don't-use and the apply-to-all boxes, the range shown, what the
// shown value adds to the amount, the option and its built-in amount.
struct TStemKind {
    UINT tabText, infoText, dontUseText, applyToAllText;
    // Shown value = amount + offset. Tenuto's amount 30 appears as 130, and its range 105 to 150
    // stands for amounts 5 to 50. With offset 0 the amount is shown as it is. An amount has to
    // stay below 128 to leave the top bit free; the largest here is 200 - 100 = 100.
    int minimum, maximum, offset;
    UINT option;
    int factory;
};
// Indexed by kind, not by tab: the accent tab is added before the fermata tab, while the fermata
// row stands before the accent row. Go through TEntry::kind to get from a tab to its row.
constexpr TStemKind kStemKinds[TStemDialog::kKinds] = {
    {63010, 63014, 63015, 63016, 25, 90, 0, 1068, 50},
    {63011, 63017, 63018, 63019, 105, 150, 100, 1064, 30},
    {63012, 63020, 63021, 63022, 25, 90, 0, 1066, 50},
    {63013, 63023, 63024, 63025, 110, 200, 100, 1065, 15},
};

// Stored accidental to combo index, the inverse of AccidentalFromIndex. The articulation bytes are
// signed, so a sharp arrives as -128; the mask turns it back into 128 before the comparison.
// Unknown values show as None.
int StemIndexOfAccidental(int value)
{
    switch (value & 0xFF) {
    case 128: return 1;
    case 32: return 2;
    case 8: return 3;
    default: return 0;
    }
}

// Creates the widgets and gives them two kinds of key: control ids for the data exchange and
// GetDlgItem, and object names for StemChild. Changing either one here breaks the lookups in the
// dialog class.
class StemPropForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CStemPropDlg", text); };
        widget->setObjectName(QStringLiteral("CStemPropDlg"));
        widget->resize(977, 390);
        widget->setWindowTitle(tr("Properties"));
        auto* outer = new QGridLayout(widget);
        outer->setObjectName(QStringLiteral("gridLayout"));

        auto* left = new QVBoxLayout;
        outer->addLayout(left, 0, 0);
        auto* lengths = new QGridLayout;
        left->addLayout(lengths);
        auto* durationLabel = Label(widget, "static3", tr("Duration:"), CStemPropDlg::kDurationLabelId);
        lengths->addWidget(durationLabel, 0, 0);
        auto* dotsLabel = Label(widget, "static4", tr("Dots:"), CStemPropDlg::kDotsLabelId);
        lengths->addWidget(dotsLabel, 0, 1);
        // The order of the items carries meaning: the index is the duration code minus one, so
        // code 5 selects index 4, "1/8".
        lengths->addWidget(Combo(widget, "combo7", CStemPropDlg::kDurationId,
                                 {tr("Double"), tr("Whole"), "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128"}),
                           1, 0);
        lengths->addWidget(Combo(widget, "combo8", CStemPropDlg::kDotsId, {tr("None"), "1", "2", "3", "4", "5", "6"}),
                           1, 1);
        left->addWidget(Label(widget, "static2", tr("Default half-beam direction:"), CStemPropDlg::kHalfBeamLabelId));
        left->addWidget(Combo(widget, "combo6", CStemPropDlg::kHalfBeamId, {tr("Left beam"), tr("Right beam")}));

        auto* heads = new QGroupBox(tr("Note head type:"), widget);
        heads->setObjectName(QStringLiteral("static1"));
        SetControlID(heads, CStemPropDlg::kHeadGroupId, kKindGroupBox);
        left->addWidget(heads);
        auto* headColumn = new QVBoxLayout(heads);
        headColumn->addWidget(Combo(heads, "combo1", CStemPropDlg::kHeadTypeId,
                                    {tr("Default"), tr("Full triangle"), tr("Empty Triangle"), tr("Full Diamond"),
                                     tr("Empty Diamond"), "X"}));
        headColumn->addWidget(Check(heads, "check1", tr("Apply to all similar note values"),
                                    CStemPropDlg::kApplySimilarId));
        headColumn->addWidget(Check(heads, "check2", tr("Apply to selected notes"), CStemPropDlg::kApplySelectedId));

        auto* accidentals = new QGroupBox(tr("Static"), widget);
        accidentals->setObjectName(QStringLiteral("staticMordent"));
        SetControlID(accidentals, CStemPropDlg::kAccidentalGroupId, kKindGroupBox);
        left->addWidget(accidentals);
        auto* accidentalGrid = new QGridLayout(accidentals);
        // Same order as in StemIndexOfAccidental and AccidentalFromIndex; the three have to change
        // together.
        const QStringList kinds = {tr("None"), tr("Sharp"), tr("Flat"), tr("Natural")};
        accidentalGrid->addWidget(Label(accidentals, "staticUp", tr("Up:"), CStemPropDlg::kUpLabelId), 0, 0);
        accidentalGrid->addWidget(Combo(accidentals, "combo9", CStemPropDlg::kUpId, kinds), 0, 1);
        accidentalGrid->addWidget(Label(accidentals, "staticDown", tr("Down:"), CStemPropDlg::kDownLabelId), 1, 0);
        accidentalGrid->addWidget(Combo(accidentals, "combo10", CStemPropDlg::kDownId, kinds), 1, 1);
        left->addStretch();
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        left->addWidget(box);
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);

        // Starts without pages; AppendEntry adds one for each entry.
        auto* tabs = new QTabWidget(widget);
        tabs->setObjectName(QStringLiteral("tabWidget"));
        tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        outer->addWidget(tabs, 0, 1);
        outer->setColumnStretch(1, 1);
        SetControlID(tabs, CStemPropDlg::kTabsId, kKindTabs);

        // The page content, moved into the current tab's page.
        auto* content = new QWidget(widget);
        // OnTabChanged finds the shared controls' container by this name and moves it. It belongs
        // to no layout until the first tab is loaded.
        content->setObjectName(QStringLiteral("widgetTabContent"));
        auto* grid = new QGridLayout(content);
        grid->addWidget(Label(content, "infotext", tr("Static"), CStemPropDlg::kInfoId), 0, 0, 1, 3);
        auto* slider = new QSlider(Qt::Horizontal, content);
        slider->setObjectName(QStringLiteral("slider1"));
        slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(slider, 1, 0);
        SetControlID(slider, CStemPropDlg::kSliderId, kKindSlider);
        auto* spin = new JXQtSpinBox(content);
        spin->setObjectName(QStringLiteral("spinBox"));
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        grid->addWidget(spin, 1, 1);
        // The id goes to the inner edit field, not to the spin box itself. That is why the dialog
        // enables the spin box separately through Spin().
        SetControlID(spin->GetEdit(), CStemPropDlg::kSpinId, kKindEdit);
        grid->addWidget(Label(content, "percent", QStringLiteral("%"), CStemPropDlg::kPercentId), 1, 2);
        grid->addWidget(Check(content, "dontuse", tr("Don't use"), CStemPropDlg::kDontUseId), 2, 0, 1, 3);
        grid->addWidget(Check(content, "applytoall", tr("Apply to all"), CStemPropDlg::kApplyToAllId), 3, 0, 1, 3);
        grid->setRowStretch(4, 1);
        auto* buttons = new QHBoxLayout;
        grid->addLayout(buttons, 5, 0, 1, 3);
        buttons->addWidget(Button(content, "btnResetDefaults", tr("Reset defaults"), CStemPropDlg::kResetDefaultsId));
        buttons->addWidget(Button(content, "btnBackToDefault", tr("Back to default"), CStemPropDlg::kBackToDefaultId));
        buttons->addStretch();
        grid->addWidget(Check(content, "applytoall2", tr("Apply these settings for all future files."),
                              CStemPropDlg::kFutureFilesId),
                        6, 0, 1, 3);
    }

private:
    static QLabel* Label(QWidget* parent, const char* name, const QString& text, int id)
    {
        auto* label = new QLabel(text, parent);
        label->setObjectName(QLatin1String(name));
        SetControlID(label, id, kKindStatic);
        return label;
    }
    static QComboBox* Combo(QWidget* parent, const char* name, int id, const QStringList& items)
    {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QLatin1String(name));
        combo->addItems(items);
        SetControlID(combo, id, kKindComboBox);
        return combo;
    }
    static QCheckBox* Check(QWidget* parent, const char* name, const QString& text, int id)
    {
        auto* box = new QCheckBox(text, parent);
        box->setObjectName(QLatin1String(name));
        SetControlID(box, id, kKindCheckBox);
        return box;
    }
    static QPushButton* Button(QWidget* parent, const char* name, const QString& text, int id)
    {
        auto* button = new QPushButton(text, parent);
        button->setObjectName(QLatin1String(name));
        // Qt would otherwise let the focused push button take the Enter key in a dialog.
        button->setAutoDefault(false);
        SetControlID(button, id, kKindButton);
        return button;
    }
};

// Searches by object name through all levels below the dialog's widget, so the shared controls are
// found whichever tab page holds them. Null when there is no widget yet or no child of that type
// and name.
template <class Widget>
Widget* StemChild(const CWnd& dialog, const char* name)
{
    QWidget* widget = dialog.HandleWidget();
    return widget ? widget->findChild<Widget*>(QLatin1String(name)) : nullptr;
}

// Ids without a control are passed over, here and in StemEnable.
void StemShow(CWnd& dialog, std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        if (CWnd* control = dialog.GetDlgItem(id))
            control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void StemEnable(CWnd& dialog, std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (CWnd* control = dialog.GetDlgItem(id))
            control->EnableWindow(enable ? TRUE : FALSE);
}

} // namespace

IMPLEMENT_DYNAMIC(CStemPropDlg, CDialog)

CStemPropDlg::CStemPropDlg() : CDialog(kTemplateId, nullptr)
{
    // The lambda runs when the window is made, so the owner is looked up at that moment and not at
    // construction.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new StemPropForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

QSlider* CStemPropDlg::Slider() const { return StemChild<QSlider>(*this, "slider1"); }
JXQtSpinBox* CStemPropDlg::Spin() const { return StemChild<JXQtSpinBox>(*this, "spinBox"); }
QTabWidget* CStemPropDlg::Tabs() const { return StemChild<QTabWidget>(*this, "tabWidget"); }

// A kind outside the table gives 0, here and in FactoryAmountOfKind, instead of reading past the
// rows.
UINT CStemPropDlg::OptionOfKind(int kind)
{
    return kind >= 0 && kind < TStemDialog::kKinds ? kStemKinds[kind].option : 0;
}

int CStemPropDlg::FactoryAmountOfKind(int kind)
{
    return kind >= 0 && kind < TStemDialog::kKinds ? kStemKinds[kind].factory : 0;
}

int CStemPropDlg::AccidentalFromIndex(int index)
{
    switch (index) {
    case 1: return 128;
    case 2: return 32;
    case 3: return 8;
    default: return 0;
    }
}

// Searches by kind because an entry's position varies: a rest has the fermata at position 0, a
// chord at position 3. The flags of the tab on screen are up to date only once it has been left or
// OK has run.
int CStemPropDlg::GetArticulationFlag(int kind, int flag) const
{
    if (flag < 0 || flag >= TStemDialog::kFlags)
        return 0;
    for (int i = 0; i < m_nEntryCount; ++i)
        if (m_entries[i].kind == kind)
            return m_entries[i].flags[flag];
    return 0;
}

// The upper part goes straight to m_values. The slider, spin box and check box members at the end
// belong to whichever tab is current, and OnTabChanged carries them to and from the entries.
void CStemPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kDurationId, m_values.durationIndex);
    DDX_CBIndex(pDX, kDotsId, m_values.dots);
    DDX_CBIndex(pDX, kHeadTypeId, m_values.headType);
    DDX_CBIndex(pDX, kHalfBeamId, m_values.halfBeamSide);
    DDX_CBIndex(pDX, kUpId, m_values.upIndex);
    DDX_CBIndex(pDX, kDownId, m_values.downIndex);
    DDX_Text(pDX, kAccidentalGroupId, m_strAccidentalTitle);
    DDX_Check(pDX, kApplySimilarId, m_values.applyToSimilar);
    DDX_Check(pDX, kApplySelectedId, m_values.applyToSelected);
    DDX_Text(pDX, kInfoId, m_strInfo);
    DDX_Slider(pDX, kSliderId, m_nSlider);
    DDX_SpinValue(pDX, Spin(), m_nSpin);
    DDX_Check(pDX, kDontUseId, m_nDontUse);
    DDX_Check(pDX, kApplyToAllId, m_nApplyToAll);
    DDX_Check(pDX, kFutureFilesId, m_nFutureFiles);
}

// Adds an entry and its tab together, so that tab index and entry index stay equal. An accent
// amount of 143 (128 + 15) becomes the value 115 with don't-use set. The new page is empty; the
// tab widget owns it.
void CStemPropDlg::AppendEntry(int kind, int amount)
{
    const TStemKind& row = kStemKinds[kind];
    TEntry& entry = m_entries[m_nEntryCount++];
    entry = TEntry{};
    entry.kind = kind;
    entry.value = (amount & 0x7F) + row.offset;
    entry.minimum = row.minimum;
    entry.maximum = row.maximum;
    entry.flags[TStemDialog::kDontUse] = (amount & kStemDontUseBit) != 0 ? 1 : 0;
    if (QTabWidget* tabs = Tabs())
        tabs->addTab(new QWidget, QString::fromUtf8(static_cast<const char*>(GetTextTableEntry(row.tabText))));
}

BOOL CStemPropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nEntryCount = 0;
    // No entry is current yet, so the first OnTabChanged stores nothing from controls that have
    // not been loaded.
    m_nCurrent = -1;
    TStemDialog& v = m_values;
    // Cleared for all kinds because a rest sets only the fermata's below.
    for (bool& present : v.present)
        present = false;

    if (!v.hasNote) {
        StemShow(*this, {kHeadTypeId, kHeadGroupId, kApplySimilarId, kApplySelectedId}, false);
    } else if (v.noteSelected) {
        v.applyToSelected = 1;
    } else {
        StemEnable(*this, {kApplySelectedId}, false);
    }

    if (v.hasChord) {
        const std::int8_t* bytes = v.articulations;
        // Codes below 5 are quarter notes and longer, which carry no beam. For shorter ones the
        // choice stays visible but works only on a beamed chord.
        if (v.durationCode < 5)
            StemShow(*this, {kHalfBeamId, kHalfBeamLabelId}, false);
        else
            StemEnable(*this, {kHalfBeamId}, v.beamed);
        // One case is chosen, in this order: upper ornament, lower ornament, turn. An upper
        // ornament leaves only the Up box, a lower one only the Down box, a turn both; without any
        // of them the whole group disappears.
        if (bytes[kStemUpperOrnamentByte] != 0) {
            m_strAccidentalTitle = GetTextTableEntry(kIdsMordentAccidental);
            StemShow(*this, {kDownLabelId, kDownId}, false);
        } else if (bytes[kStemLowerOrnamentByte] != 0) {
            m_strAccidentalTitle = GetTextTableEntry(kIdsMordentAccidental);
            StemShow(*this, {kUpLabelId, kUpId}, false);
        } else if (bytes[kStemTurnByte] != 0) {
            m_strAccidentalTitle = GetTextTableEntry(kIdsTurnAccidentals);
        } else {
            StemShow(*this, {kAccidentalGroupId, kUpLabelId, kUpId, kDownLabelId, kDownId}, false);
        }
        v.upIndex = StemIndexOfAccidental(bytes[kStemUpperAccidentalByte]);
        v.downIndex = StemIndexOfAccidental(bytes[kStemLowerAccidentalByte]);
        v.present[TStemDialog::kStaccato] = bytes[kStemStaccatoByte] != 0;
        v.present[TStemDialog::kTenuto] = bytes[kStemTenutoByte] != 0;
        v.present[TStemDialog::kAccent] = bytes[kStemAccentByte] != 0 || bytes[kStemStrongAccentByte] != 0;
        // The three entries are made even for marks the chord lacks; their tabs then show disabled
        // controls. The cast makes a byte with the top bit set positive, for example -78 into 178.
        AppendEntry(TStemDialog::kStaccato, static_cast<std::uint8_t>(bytes[kStemStaccatoAmountByte]));
        AppendEntry(TStemDialog::kTenuto, static_cast<std::uint8_t>(bytes[kStemTenutoAmountByte]));
        AppendEntry(TStemDialog::kAccent, static_cast<std::uint8_t>(bytes[kStemAccentAmountByte]));
    } else {
        StemShow(*this, {kHalfBeamId, kHalfBeamLabelId, kAccidentalGroupId, kUpLabelId, kUpId, kDownLabelId, kDownId},
                 false);
    }
    // Done for chords and rests alike, so at least one tab exists. On a rest it is the only one.
    v.present[TStemDialog::kFermata] = v.fermata;
    v.durationIndex = v.durationCode - 1;
    AppendEntry(TStemDialog::kFermata, v.fermataAmount);

    // Has to come before OnTabChanged, which begins by reading every control back and would
    // replace the values just prepared in m_values.
    UpdateData(FALSE);
    int first = 0;
    // Counts down so that the lowest tab in use wins: with tenuto (1) and fermata (3) present,
    // first becomes 3 and then 1. With none in use the first tab opens.
    for (int i = m_nEntryCount - 1; i >= 0; --i)
        if (v.present[m_entries[i].kind])
            first = i;
    if (QTabWidget* tabs = Tabs()) {
        {
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(first);
        }
        OnTabChanged(first);
        // Connected only after the first load, so adding the tabs and selecting one above do not
        // run the handler.
        QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
    }
    // The slider control reports the user's moves; its widget's own
    // value signal stays quiet for them.
    if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(kSliderId)))
        QObject::connect(slider, &CSliderCtrl::sliderActionTriggered, this, [this] { OnSliderMoved(); });
    QObject::connect(Spin(), &QSpinBox::valueChanged, this, [this] { OnSpinChanged(); });
    if (auto* button = StemChild<QPushButton>(*this, "btnBackToDefault"))
        QObject::connect(button, &QPushButton::clicked, this, [this] { OnBackToDefault(); });
    if (auto* button = StemChild<QPushButton>(*this, "btnResetDefaults"))
        QObject::connect(button, &QPushButton::clicked, this, [this] { OnResetDefaults(); });
    // clicked comes from the user's click and not from setChecked, so loading a check box does not
    // start OnDontUse.
    if (auto* box = StemChild<QCheckBox>(*this, "dontuse"))
        QObject::connect(box, &QCheckBox::clicked, this, [this] { OnDontUse(); });
    return TRUE;
}

// Stores the tab being left, then loads the one at index. An index without an entry, such as the
// -1 from OnOK, stops after storing and leaves no entry current.
void CStemPropDlg::OnTabChanged(int index)
{
    QTabWidget* tabs = Tabs();
    auto* content = StemChild<QWidget>(*this, "widgetTabContent");
    if (tabs && content && index >= 0 && index < tabs->count()) {
        QWidget* page = tabs->widget(index);
        if (!page->layout())
            new QVBoxLayout(page);
        if (content->parentWidget() != page) {
            // setParent hides a widget, hence the show() below.
            content->setParent(page);
            page->layout()->addWidget(content);
        }
        content->show();
    }
    // Still reads the old tab's values: only the page has moved so far, and m_nCurrent names the
    // previous entry until the lines below.
    UpdateData(TRUE);
    if (m_nCurrent >= 0) {
        TEntry& entry = m_entries[m_nCurrent];
        entry.value = m_nSpin;
        entry.flags[TStemDialog::kDontUse] = m_nDontUse;
        entry.flags[TStemDialog::kApplyToAll] = m_nApplyToAll;
        entry.flags[TStemDialog::kFutureFiles] = m_nFutureFiles;
    }
    m_nCurrent = index >= 0 && index < m_nEntryCount ? index : -1;
    if (m_nCurrent < 0)
        return;
    const TEntry& entry = m_entries[m_nCurrent];
    const TStemKind& row = kStemKinds[entry.kind];
    m_strInfo = GetTextTableEntry(row.infoText);
    SetDlgItemText(kDontUseId, GetTextTableEntry(row.dontUseText));
    SetDlgItemText(kApplyToAllId, GetTextTableEntry(row.applyToAllText));
    LoadEntry(entry);
    const bool present = m_values.present[entry.kind];
    // Switches the whole page by whether the item has this articulation. That also turns the
    // slider on regardless of don't-use, so EnableValue has to follow for a present one.
    StemEnable(*this,
               {kInfoId, kSliderId, kSpinId, kPercentId, kDontUseId, kBackToDefaultId, kApplyToAllId, kFutureFilesId,
                kResetDefaultsId},
               present);
    if (Spin())
        Spin()->setEnabled(present);
    if (present)
        EnableValue(m_nDontUse == 0);
    UpdateData(FALSE);
    if (content)
        content->update();
}

// Leaves the check boxes and buttons alone, so that don't-use can be cleared again.
void CStemPropDlg::EnableValue(bool enable)
{
    StemEnable(*this, {kSliderId, kPercentId}, enable);
    if (Spin())
        Spin()->setEnabled(enable);
}

// Copies an entry into the exchanged members; the caller follows with UpdateData(FALSE) to show
// them. The range is set first, so a value limited by the new range cannot remain in the members.
void CStemPropDlg::LoadEntry(const TEntry& entry)
{
    QSlider* slider = Slider();
    SetValuePairRange(slider, Spin(), entry.minimum, entry.maximum);
    // The fermata's slider is drawn the other way round (a longer hold to
    // the left); its position is the value itself, so loading, dragging and
    // typing all read it alike.
    if (slider)
        slider->setInvertedAppearance(entry.kind == TStemDialog::kFermata);
    m_nSlider = m_nSpin = entry.value;
    m_nDontUse = entry.flags[TStemDialog::kDontUse];
    m_nApplyToAll = entry.flags[TStemDialog::kApplyToAll];
    m_nFutureFiles = entry.flags[TStemDialog::kFutureFiles];
    EnableValue(m_nDontUse == 0);
}

void CStemPropDlg::OnSliderMoved()
{
    if (QSlider* slider = Slider())
        m_nSlider = m_nSpin = slider->value();
    UpdateData(FALSE);
}

// The slider limits the number to its range, and the result is read back into both members. The
// spin box is kept quiet meanwhile, so a change made to it by the slider's move cannot start this
// handler again.
void CStemPropDlg::OnSpinChanged()
{
    QSlider* slider = Slider();
    JXQtSpinBox* spin = Spin();
    if (!slider || !spin)
        return;
    {
        const QSignalBlocker quiet(spin);
        slider->setValue(spin->value());
    }
    m_nSlider = m_nSpin = slider->value();
    UpdateData(FALSE);
}

// Loads the program option into the current entry, the built-in amount serving as its fallback. A
// tenuto option of 158 (128 + 30) shows 130 with don't-use ticked.
void CStemPropDlg::OnBackToDefault()
{
    if (m_nCurrent < 0)
        return;
    // Picks up the ticks for apply-to-all and future files. They go into the entry below because
    // LoadEntry overwrites the members from it.
    UpdateData(TRUE);
    TEntry& entry = m_entries[m_nCurrent];
    const TStemKind& row = kStemKinds[entry.kind];
    const int stored = GetProgramOption(row.option, row.factory);
    entry.flags[TStemDialog::kApplyToAll] = m_nApplyToAll;
    entry.flags[TStemDialog::kFutureFiles] = m_nFutureFiles;
    entry.value = (stored & 0x7F) + row.offset;
    entry.flags[TStemDialog::kDontUse] = (stored & kStemDontUseBit) != 0 ? 1 : 0;
    LoadEntry(entry);
    UpdateData(FALSE);
}

// A later "Back to default" then loads the built-in amount, while OK with future files ticked
// writes the option anew.
void CStemPropDlg::OnResetDefaults()
{
    // Only the option: the values shown stay.
    if (m_nCurrent >= 0)
        SetProgramOption(OptionOfKind(m_entries[m_nCurrent].kind), FactoryAmountOfKind(m_entries[m_nCurrent].kind));
}

void CStemPropDlg::OnDontUse()
{
    UpdateData(TRUE);
    EnableValue(m_nDontUse == 0);
}

void CStemPropDlg::OnOK()
{
    // Reads all controls and stores the open tab; without it the last edits there would be missing
    // from the loop.
    OnTabChanged(-1);
    for (int i = 0; i < m_nEntryCount; ++i) {
        const TEntry& entry = m_entries[i];
        const TStemKind& row = kStemKinds[entry.kind];
        // Undoes AppendEntry: accent 115 gives 15, or 143 with don't-use. Results are filed by
        // kind, and a kind without an entry keeps what m_values held.
        int amount = (entry.value - row.offset) & 0x7F;
        if (entry.flags[TStemDialog::kDontUse])
            amount |= kStemDontUseBit;
        m_values.result[entry.kind] = static_cast<std::uint8_t>(amount);
        for (int flag = 0; flag < TStemDialog::kFlags; ++flag)
            m_values.flags[entry.kind][flag] = entry.flags[flag];
        // The option takes the amount with its don't-use bit, the form OnBackToDefault unpacks.
        if (entry.flags[TStemDialog::kFutureFiles])
            SetProgramOption(row.option, amount);
    }
    CDialog::OnOK();
}

} // namespace jx
