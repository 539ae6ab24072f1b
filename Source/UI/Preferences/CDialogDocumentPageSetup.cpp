/*
 * Lets the user pick a page layout mode and the default templates it uses, and edit the collection
 * of page templates. The mode decides which boxes apply; the chosen paper and orientation then
 * filter the collection into the list and the four default boxes. Choices are resolved by their
 * displayed text, because box rows do not match the stored values. Selections made in code are
 * signal-blocked, so each handler refreshes the lists and then the button states itself. Template
 * edits stay in m_templates until StoreChoices saves them, which OK and Apply both call.
 */
#include "CDialogDocumentPageSetup.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CDataExchange.h"
#include "CPageTemplateSettings.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSignalBlocker.h"
#include "DocumentPageSetupForm.h"
#include "Options/ProgramOptions.h"
#include "Tables/PageFormatOptions.h"
#include "TextTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

#include <utility>

namespace jx {

namespace {

constexpr UINT kSetupTitle = 46027;
constexpr UINT kSetupRemoveQuestion = 46026;
constexpr UINT kSetupNewLayout = 46034;
constexpr UINT kSetupSeparator = 46036;
constexpr UINT kSetupCustom = 46021;
constexpr UINT kSetupPortrait = 46005;
constexpr UINT kSetupLandscape = 46006;
constexpr UINT kSetupFormatScoreCommand = 32947;
// The type box's choice, kept for the next run.
constexpr UINT kSetupOptionLastType = 1536;

// Layout modes by value and their texts.
constexpr UINT kSetupModeTexts[] = {46000, 46001, 46002, 46003, 46004, 46032};
// Modes 0 and 5 are offered only when there are recognized pages, and neither of them uses the
// template list or the default boxes.
constexpr int kSetupModeRecognition = 0;
constexpr int kSetupModeCenter = 5;

// Paper types in the type box's order (A4, Letter, Legal, Custom) with the
// value each stands for.
struct SetupPaper {
    UINT text;
    int value;
};
// The row and the value differ: Letter is row 1 but stands for value 0, so a box index must not be
// stored as a paper kind.
constexpr SetupPaper kSetupPapers[] = {{46007, 1}, {46008, 0}, {46009, 2}, {kSetupCustom, 3}};
// The available-layouts group's title by type box index.
constexpr UINT kSetupAvailableTitles[] = {46022, 46023, 46024, 46025};
// Texts of the captions by control id.
struct SetupCaption {
    int id;
    UINT text;
};
constexpr SetupCaption kSetupCaptions[] = {
    {CDialogDocumentPageSetup::kMarginsGroupId, 46017}, {CDialogDocumentPageSetup::kAvailableGroupId, 46019},
    {CDialogDocumentPageSetup::kTypesGroupId, 46018},   {CDialogDocumentPageSetup::kLayoutGroupId, 46020},
    {CDialogDocumentPageSetup::kFrontLabelId, 46013},   {CDialogDocumentPageSetup::kCenterLabelId, 46014},
    {CDialogDocumentPageSetup::kLeftLabelId, 46015},    {CDialogDocumentPageSetup::kRightLabelId, 46016}};

// The four default boxes by slot: centred, front, left, right; and the item
// the refresh selects in each (front first, alignment second, left third,
// right fourth).
constexpr int kSetupDefaultCombos[] = {CDialogDocumentPageSetup::kCenterComboId,
                                       CDialogDocumentPageSetup::kFrontComboId,
                                       CDialogDocumentPageSetup::kLeftComboId, CDialogDocumentPageSetup::kRightComboId};
constexpr int kSetupDefaultItems[] = {1, 0, 2, 3};

// A mode outside 0 to 5 gives an empty text, which SelectText turns into no selection.
CString SetupModeText(int mode)
{
    return mode >= 0 && mode < 6 ? GetTextTableEntry(kSetupModeTexts[mode]) : CString();
}

// Goes by text because the rows of the mode box shift: mode 1 is row 0 without recognized pages,
// but row 3 with them, after two extra modes and the separator. The separator and an empty
// selection give -1.
int SetupModeOfText(const CString& text)
{
    for (int mode = 0; mode < 6; ++mode)
        if (text == GetTextTableEntry(kSetupModeTexts[mode]))
            return mode;
    return -1;
}

int SetupPaperOfText(const CString& text)
{
    for (const SetupPaper& paper : kSetupPapers)
        if (text == GetTextTableEntry(paper.text))
            return paper.value;
    return -1;
}

CString SetupPaperText(int value)
{
    for (const SetupPaper& paper : kSetupPapers)
        if (paper.value == value)
            return GetTextTableEntry(paper.text);
    return CString();
}

int SetupOrientationOfText(const CString& text)
{
    if (text == GetTextTableEntry(kSetupPortrait))
        return 0;
    if (text == GetTextTableEntry(kSetupLandscape))
        return 1;
    return -1;
}

// Values other than 0 and 1, such as the unset value 2, give an empty text and so no selection.
CString SetupOrientationText(int value)
{
    return value == 0 ? GetTextTableEntry(kSetupPortrait) : value == 1 ? GetTextTableEntry(kSetupLandscape) : CString();
}

// Reads the bytes as UTF-8, the same encoding SelectedText writes, so a text survives the trip
// through a box and still compares equal to its table entry.
QString SetupQt(const CString& text) { return QString::fromUtf8(static_cast<const char*>(text)); }

} // namespace

IMPLEMENT_DYNAMIC(CDialogDocumentPageSetup, CDialog)

CDialogDocumentPageSetup::CDialogDocumentPageSetup(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // The owner is looked up when the factory runs, not when the dialog is constructed; without
    // one the form gets no parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(MakeDocumentPageSetupForm(), owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CDialogDocumentPageSetup::~CDialogDocumentPageSetup() = default;

// Null both when the control is missing and when its widget is not a combo box, so callers test
// the result once.
QComboBox* CDialogDocumentPageSetup::Combo(int id)
{
    CWnd* window = GetDlgItem(id);
    return window != nullptr ? dynamic_cast<QComboBox*>(window->HandleWidget()) : nullptr;
}

CString CDialogDocumentPageSetup::SelectedText(int id)
{
    QComboBox* combo = Combo(id);
    if (combo == nullptr || combo->currentIndex() < 0)
        return CString();
    return CString(combo->currentText().toUtf8().constData());
}

// An empty text, or one the box does not hold, clears the selection. As signals are blocked,
// neither OnModeChange nor OnTypeChange runs; a caller that needs their effects must call them or
// refresh the lists.
void CDialogDocumentPageSetup::SelectText(int id, const CString& text)
{
    if (QComboBox* combo = Combo(id)) {
        JXQtSignalBlocker blocker{combo};
        combo->setCurrentIndex(text.IsEmpty() ? -1 : combo->findText(SetupQt(text)));
    }
}

// Both results are nonzero, so the answer has to be compared with 2 and not used as a truth value.
int CDialogDocumentPageSetup::HasRecognizedPages() const { return m_formats.GetPageFormatCount() > 0 ? 2 : 1; }

void CDialogDocumentPageSetup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kAllPartsId, m_nAllParts);
}

BOOL CDialogDocumentPageSetup::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(GetTextTableEntry(kSetupTitle));
    if (CWnd* allParts = GetDlgItem(kAllPartsId))
        allParts->ShowWindow(m_nPartCount >= 2 ? SW_SHOW : SW_HIDE);
    for (const SetupCaption& caption : kSetupCaptions)
        SetDlgItemText(caption.id, GetTextTableEntry(caption.text));

    if (QComboBox* modes = Combo(kModeComboId)) {
        JXQtSignalBlocker blocker{modes};
        modes->clear();
        if (HasRecognizedPages() == 2)
            for (UINT text : {kSetupModeTexts[kSetupModeRecognition], kSetupModeTexts[kSetupModeCenter], kSetupSeparator})
                modes->addItem(SetupQt(GetTextTableEntry(text)));
        for (int mode = 1; mode <= 4; ++mode)
            modes->addItem(SetupQt(SetupModeText(mode)));
        // A stored mode that is not on offer, such as 5 without recognized pages, leaves the box
        // without a selection; StoreChoices then keeps the stored mode.
        modes->setCurrentIndex(modes->findText(SetupQt(SetupModeText(m_formats.GetMode()))));
        QObject::connect(modes, &QComboBox::currentIndexChanged, m_pWindowWidget, [this] { OnModeChange(); });
    }
    for (int id : {kTypeComboId, kOrientationComboId})
        if (QComboBox* combo = Combo(id))
            QObject::connect(combo, &QComboBox::currentIndexChanged, m_pWindowWidget, [this] { OnTypeChange(); });
    if (auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kListId)->HandleWidget()))
        QObject::connect(list, &QListWidget::currentRowChanged, m_pWindowWidget, [this] { UpdateEditRemove(); });
    const std::pair<int, void (CDialogDocumentPageSetup::*)()> buttons[] = {
        {kAddId, &CDialogDocumentPageSetup::OnAdd},
        {kEditId, &CDialogDocumentPageSetup::OnEdit},
        {kRemoveId, &CDialogDocumentPageSetup::OnRemove}};
    for (const auto& entry : buttons) {
        const auto handler = entry.second;
        // The member pointer is captured by value because the buttons table is gone once this
        // method returns.
        if (auto* button = dynamic_cast<QPushButton*>(GetDlgItem(entry.first)->HandleWidget()))
            QObject::connect(button, &QPushButton::clicked, m_pWindowWidget, [this, handler] { (this->*handler)(); });
    }
    if (auto* box = m_pWindowWidget->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        QObject::connect(box->button(QDialogButtonBox::Apply), &QPushButton::clicked, m_pWindowWidget,
                         [this] { OnApply(); });
    if (auto* fit = m_pWindowWidget->findChild<QPushButton*>(QStringLiteral("btnFitToPage")))
        QObject::connect(fit, &QPushButton::clicked, m_pWindowWidget, [this] { OnFitToPage(); });
    if (auto* format = m_pWindowWidget->findChild<QPushButton*>(QStringLiteral("btnFormatScore")))
        QObject::connect(format, &QPushButton::clicked, m_pWindowWidget, [this] { OnFormatScore(); });

    // The templates must be loaded before the two handlers run, since both fill the list and the
    // default boxes from m_templates.
    LoadPageTemplates(m_templates);
    OnModeChange();
    OnTypeChange();
    // The stored defaults are selected last because the handlers above rebuild these boxes and
    // choose items by position. A default whose name is not in its box keeps that positional
    // choice.
    for (int slot = 0; slot < kDefaultPageFormatCount; ++slot) {
        QComboBox* combo = Combo(kSetupDefaultCombos[slot]);
        const int found = combo != nullptr ? combo->findText(SetupQt(m_formats.GetDefaultFormat(slot).GetDisplayName()))
                                           : -1;
        if (found >= 0) {
            JXQtSignalBlocker blocker{combo};
            combo->setCurrentIndex(found);
        }
    }
    UpdateEditRemove();
    return TRUE;
}

void CDialogDocumentPageSetup::OnModeChange()
{
    QComboBox* modes = Combo(kModeComboId);
    if (modes != nullptr && modes->currentIndex() >= 0 && SelectedText(kModeComboId) == GetTextTableEntry(kSetupSeparator)) {
        // The separator never stays chosen.
        JXQtSignalBlocker blocker{modes};
        // The separator is only added after the two recognized-page modes, so row 0 exists here
        // and is mode 0.
        modes->setCurrentIndex(0);
    }
    const CString mode = SelectedText(kModeComboId);
    const bool recognition = mode == SetupModeText(kSetupModeRecognition);
    const bool center = mode == SetupModeText(kSetupModeCenter);
    if (QComboBox* types = Combo(kTypeComboId)) {
        // Unblocked, clearing and refilling the box would run OnTypeChange on half-filled boxes
        // and store a passing index as the last type.
        JXQtSignalBlocker blocker{types};
        types->clear();
        // Mode 0 leaves both paper boxes empty, and mode 5 offers every paper but Custom.
        if (!recognition)
            for (const SetupPaper& paper : kSetupPapers)
                if (paper.text != kSetupCustom || !center)
                    types->addItem(SetupQt(GetTextTableEntry(paper.text)));
    }
    if (QComboBox* orientations = Combo(kOrientationComboId)) {
        JXQtSignalBlocker blocker{orientations};
        orientations->clear();
        if (!recognition) {
            orientations->addItem(SetupQt(GetTextTableEntry(kSetupPortrait)));
            orientations->addItem(SetupQt(GetTextTableEntry(kSetupLandscape)));
        }
    }
    // Unset values take the program's default paper and orientation.
    if (m_formats.GetPaperKind() == 4)
        m_formats.SetPaperKind(GetProgramOption(kPageFormatOptionDefaultPaper, 0));
    if (m_formats.GetOrientation() == 2)
        m_formats.SetOrientation(GetProgramOption(kPageFormatOptionDefaultOrientation, 0));
    // The rebuilt boxes show the values held in m_formats, not what was picked in them before the
    // mode changed. A stored Custom paper has no row in mode 5 and leaves the type box without a
    // selection.
    SelectText(kTypeComboId, SetupPaperText(m_formats.GetPaperKind()));
    SelectText(kOrientationComboId, SetupOrientationText(m_formats.GetOrientation()));
    SetVisibility();
    // Reads the paper and orientation boxes, so it has to come after both are selected.
    RefreshTemplateLists();
    UpdateEditRemove();
}

void CDialogDocumentPageSetup::SetVisibility()
{
    const int switched[] = {kTypeComboId, kOrientationComboId, kTypesGroupId, kOrientationGroupId,
                            kAvailableGroupId, kLayoutGroupId, kListId, kAddId, kEditId, kRemoveId};
    // Everything is enabled first so that leaving mode 0 or 5 brings back the controls those modes
    // disabled. This also enables Edit, Remove and Add regardless of the list, which is why
    // OnModeChange calls UpdateEditRemove afterwards.
    for (int id : switched)
        if (CWnd* window = GetDlgItem(id))
            window->EnableWindow(TRUE);
    // Without a recognizable mode the label and box pairs keep their present visibility.
    const int mode = SetupModeOfText(SelectedText(kModeComboId));
    if (mode < 0)
        return;
    // Which pairs show: front, alignment, left, right.
    static constexpr bool kShown[6][4] = {{false, false, false, false}, {false, true, false, false},
                                          {true, true, false, false},   {false, false, true, true},
                                          {true, false, true, true},    {false, false, false, false}};
    const int pairs[4][2] = {{kFrontLabelId, kFrontComboId},
                             {kCenterLabelId, kCenterComboId},
                             {kLeftLabelId, kLeftComboId},
                             {kRightLabelId, kRightComboId}};
    for (int k = 0; k < 4; ++k)
        for (int id : pairs[k])
            if (CWnd* window = GetDlgItem(id))
                window->ShowWindow(kShown[mode][k] ? SW_SHOW : SW_HIDE);
    // Mode 0 disables all ten controls; mode 5 spares the four for paper type and orientation,
    // which still matter there.
    if (mode == kSetupModeRecognition || mode == kSetupModeCenter) {
        for (int id : switched) {
            const bool paperControl = id == kTypeComboId || id == kOrientationComboId || id == kTypesGroupId ||
                                      id == kOrientationGroupId;
            if (mode == kSetupModeRecognition || !paperControl)
                if (CWnd* window = GetDlgItem(id))
                    window->EnableWindow(FALSE);
        }
    }
}

// Serves the orientation box as well as the type box. The option stores the row of the type box,
// not the paper value.
void CDialogDocumentPageSetup::OnTypeChange()
{
    if (QComboBox* types = Combo(kTypeComboId))
        SetProgramOption(kSetupOptionLastType, types->currentIndex());
    RefreshTemplateLists();
    UpdateEditRemove();
}

// Rebuilds the list and the four default boxes from the templates of the chosen paper and
// orientation. Earlier picks in the default boxes are replaced by positional ones, so a caller
// that wants particular defaults must select them afterwards, as OnInitDialog does.
void CDialogDocumentPageSetup::RefreshTemplateLists()
{
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kListId)->HandleWidget());
    if (list == nullptr)
        return;
    // Keeps clear and addItem from running UpdateEditRemove on a partly filled list; callers run
    // it once at the end.
    JXQtSignalBlocker listBlocker{list};
    list->clear();
    for (int id : kSetupDefaultCombos)
        if (QComboBox* combo = Combo(id)) {
            JXQtSignalBlocker blocker{combo};
            combo->clear();
        }
    const CString mode = SelectedText(kModeComboId);
    const int paper = SetupPaperOfText(SelectedText(kTypeComboId));
    const int orientation = SetupOrientationOfText(SelectedText(kOrientationComboId));
    // The boxes are already empty at this point, so a mode without templates or an incomplete
    // paper choice shows none.
    if (mode.IsEmpty() || mode == SetupModeText(kSetupModeRecognition) || mode == SetupModeText(kSetupModeCenter) ||
        paper < 0 || orientation < 0)
        return;
    QComboBox* types = Combo(kTypeComboId);
    // The paper was resolved from this box's text, so a row is selected. The titles follow the row
    // and not the paper value: Letter uses entry 1 although its value is 0.
    SetDlgItemText(kAvailableGroupId, GetTextTableEntry(kSetupAvailableTitles[types->currentIndex()]));
    for (const CPageFormat& format : m_templates) {
        if (format.m_nPaperKind != paper || format.m_nOrientation != orientation)
            continue;
        const QString text = SetupQt(format.GetDisplayName());
        list->addItem(text);
        for (int id : kSetupDefaultCombos)
            if (QComboBox* combo = Combo(id)) {
                JXQtSignalBlocker blocker{combo};
                combo->addItem(text);
            }
    }
    for (int slot = 0; slot < kDefaultPageFormatCount; ++slot)
        if (QComboBox* combo = Combo(kSetupDefaultCombos[slot])) {
            JXQtSignalBlocker blocker{combo};
            // With only three matching templates, slot 3 wants item 3, which does not exist, and
            // falls back to item 0. With no templates nothing is selected.
            combo->setCurrentIndex(kSetupDefaultItems[slot] < combo->count() ? kSetupDefaultItems[slot]
                                                                             : (combo->count() > 0 ? 0 : -1));
        }
}

void CDialogDocumentPageSetup::UpdateEditRemove()
{
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kListId)->HandleWidget());
    const int row = list != nullptr ? list->currentRow() : -1;
    const bool custom = SelectedText(kTypeComboId) == GetTextTableEntry(kSetupCustom);
    // The first four rows of a standard paper are the built-in templates.
    const BOOL editable = row >= 0 && (row >= 4 || custom);
    GetDlgItem(kEditId)->EnableWindow(editable);
    GetDlgItem(kRemoveId)->EnableWindow(editable);
    // The file counts its templates in one byte: a full collection takes
    // no more, or the next save would lose them all.
    const int mode = SetupModeOfText(SelectedText(kModeComboId));
    const bool modeAdds = mode != kSetupModeRecognition && mode != kSetupModeCenter;
    GetDlgItem(kAddId)->EnableWindow(modeAdds && m_templates.size() < kPageTemplatesMax);
}

// Returns the first match in collection order. The pointer leads into m_templates and is only good
// until that collection changes.
const CPageFormat* CDialogDocumentPageSetup::FindTemplate(const CString& text) const
{
    for (const CPageFormat& format : m_templates)
        if (format.GetDisplayName() == text)
            return &format;
    return nullptr;
}

// The margins dialog works on its own copy, so a cancel leaves the format untouched. The name is
// taken from the dialog's separate m_strName and has to be assigned after the template, which
// would otherwise overwrite it.
bool CDialogDocumentPageSetup::EditTemplate(CPageFormat& format)
{
    CPageTemplateSettings margins(this);
    margins.m_template = format;
    if (margins.DoModal() != IDOK)
        return false;
    format = margins.m_template;
    format.m_strName = margins.m_strName;
    return true;
}

// Moves the boxes to the template's paper so that the next refresh lists it. The selection fires
// no signal, so the caller does that refresh.
void CDialogDocumentPageSetup::SelectPaperOf(const CPageFormat& format)
{
    SelectText(kTypeComboId, SetupPaperText(format.m_nPaperKind));
    SelectText(kOrientationComboId, SetupOrientationText(format.m_nOrientation));
}

void CDialogDocumentPageSetup::OnAdd()
{
    if (m_templates.size() >= kPageTemplatesMax)
        return;
    CPageTemplateSettings margins(this);
    CPageFormat& format = margins.m_template;
    const int paper = SetupPaperOfText(SelectedText(kTypeComboId));
    const int orientation = SetupOrientationOfText(SelectedText(kOrientationComboId));
    // A box without a selection leaves the new template's own value in place. Both values are set
    // before ApplyPaperSize and before the dialog opens.
    if (paper >= 0)
        format.m_nPaperKind = paper;
    if (orientation >= 0)
        format.m_nOrientation = orientation;
    margins.ApplyPaperSize();
    format.m_strName = GetTextTableEntry(kSetupNewLayout);
    if (margins.DoModal() == IDOK) {
        format.m_strName = margins.m_strName;
        m_templates.push_back(format);
        // The paper may have been changed in the margins dialog; without this the new template
        // could be filtered out of the list.
        SelectPaperOf(format);
    }
    RefreshTemplateLists();
    UpdateEditRemove();
}

void CDialogDocumentPageSetup::OnEdit()
{
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kListId)->HandleWidget());
    if (list == nullptr || list->currentItem() == nullptr)
        return;
    const CPageFormat* found = FindTemplate(CString(list->currentItem()->text().toUtf8().constData()));
    if (found == nullptr)
        return;
    // The position is kept instead of the pointer, and the edit is made on a copy, so the
    // collection changes only after the margins dialog was confirmed.
    const std::size_t index = static_cast<std::size_t>(found - m_templates.data());
    CPageFormat copy = *found;
    if (EditTemplate(copy)) {
        SelectPaperOf(copy);
        m_templates[index] = copy;
    }
    RefreshTemplateLists();
    UpdateEditRemove();
}

void CDialogDocumentPageSetup::OnRemove()
{
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kListId)->HandleWidget());
    if (list == nullptr || list->currentItem() == nullptr)
        return;
    const CString text(list->currentItem()->text().toUtf8().constData());
    const CPageFormat* found = FindTemplate(text);
    if (found == nullptr)
        return;
    CString question;
    // The table text serves as the format string and receives one string argument, the display
    // name.
    question.Format(static_cast<const char*>(GetTextTableEntry(kSetupRemoveQuestion)), static_cast<const char*>(text));
    if (MessageBox(question, GetTextTableEntry(kSetupTitle), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // A copy is needed because erase_if shifts elements while it compares, and a reference into
    // the collection would change underneath it. Every template equal to the removed one goes, not
    // just the first.
    const CPageFormat removed = *found;
    std::erase_if(m_templates, [&](const CPageFormat& format) { return format == removed; });
    RefreshTemplateLists();
    UpdateEditRemove();
}

// Writes the shown default boxes to m_formats, then mode, paper and orientation, and saves the
// template collection. Slots whose box is hidden keep their stored format: mode 1 shows only the
// alignment box, so only slot 0 is written.
void CDialogDocumentPageSetup::StoreChoices()
{
    bool found = true;
    for (int slot = 0; slot < kDefaultPageFormatCount; ++slot) {
        CWnd* window = GetDlgItem(kSetupDefaultCombos[slot]);
        // Shown by the mode's rules, also while the dialog itself is unseen.
        if (window == nullptr || window->HandleWidget() == nullptr || window->HandleWidget()->isHidden())
            continue;
        const CString text = SelectedText(kSetupDefaultCombos[slot]);
        if (text.IsEmpty())
            continue;
        const CPageFormat* format = FindTemplate(text);
        if (format == nullptr) {
            // A name with no template behind it ends the loop and keeps mode, paper and
            // orientation as stored; the templates are saved all the same.
            found = false;
            break;
        }
        m_formats.SetDefaultFormat(slot, *format);
    }
    if (found) {
        // Each choice that cannot be resolved leaves its stored value alone, as paper and
        // orientation do in mode 0, where their boxes are empty.
        if (const int mode = SetupModeOfText(SelectedText(kModeComboId)); mode >= 0)
            m_formats.SetMode(mode);
        const int paper = SetupPaperOfText(SelectedText(kTypeComboId));
        const int orientation = SetupOrientationOfText(SelectedText(kOrientationComboId));
        if (paper >= 0)
            m_formats.SetPaperKind(paper);
        if (orientation >= 0)
            m_formats.SetOrientation(orientation);
    }
    SavePageTemplates(m_templates);
}

void CDialogDocumentPageSetup::OnOK()
{
    StoreChoices();
    CDialog::OnOK();
}

void CDialogDocumentPageSetup::OnApply()
{
    StoreChoices();
    // UpdateData fetches the all-parts check box. If it fails the dialog stays open, with the
    // choices already stored. The separate result lets the caller tell Apply from OK.
    if (UpdateData(TRUE))
        EndDialog(static_cast<int>(kApplyResult));
}

// Closes without StoreChoices, so template edits made in this dialog are not saved.
void CDialogDocumentPageSetup::OnFitToPage() { EndDialog(static_cast<int>(kFitToPageResult)); }

void CDialogDocumentPageSetup::OnFormatScore()
{
    // SendMessage returns only after the command was handled, so the dialog is still open while it
    // runs. It is then cancelled, and StoreChoices is not called.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_COMMAND, kSetupFormatScoreCommand);
    OnCancel();
}

// Drives the dialog without the user: chooses mode 5 and an orientation, then confirms. The
// controls must already exist, and mode 5 is in the box only when there are recognized pages. The
// handlers are called by hand because SelectText fires no signals.
int CDialogDocumentPageSetup::AutoCenterOnPage()
{
    // Read first, before OnModeChange fills unset values in m_formats and OnOK stores the new
    // choices.
    const CPageFormat first = m_formats.GetFormatForPage(0);
    SelectText(kModeComboId, SetupModeText(kSetupModeCenter));
    OnModeChange();
    // An unset orientation, 2, is judged by size: 297 by 210 counts as landscape, and so does a
    // square page.
    const bool landscape =
        first.m_nOrientation == 1 || (first.m_nOrientation == 2 && first.m_nWidth >= first.m_nHeight);
    // Has to follow OnModeChange, which rebuilds this box and selects the stored orientation.
    SelectText(kOrientationComboId, GetTextTableEntry(landscape ? kSetupLandscape : kSetupPortrait));
    OnTypeChange();
    OnOK();
    return 1;
}

} // namespace jx
