/*
 * Runs the preferences dialog over one CPropertySet and brings the program in line with what was
 * chosen. InstallPreferencesDialog registers the runner, which lends a modal dialog the set and
 * its item map; OnInitDialog then builds the pages, binds the items to the controls and fills
 * them. DoDataExchange moves values between the controls and the items' edit copies, and only
 * Apply, reached from OK and the Apply button, makes those copies live. Code that changes an edit
 * copy must refresh the controls afterwards, and m_behavior gets Update followed by Sync when
 * values have changed.
 */
#include "CDialogPropertiesManager.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CDataExchange.h"
#include "CFrameWnd.h"
#include "CJXColorDlg.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "ControlID.h"
#include "Controls/CFontDialog.h"
#include "Controls/CListBox.h"
#include "Controls/CSliderCtrl.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Controls/CScrollBar.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtFileDialog.h"
#include "Controls/JXQtUI.h"
#include "Document/CView.h"
#include "JXQtPropertiesAutosavePage.h"
#include "JXQtPropertiesChordSymbolsPage.h"
#include "JXQtPropertiesColorPage.h"
#include "JXQtPropertiesDisplayPage.h"
#include "JXQtPropertiesDynamicsPage.h"
#include "JXQtPropertiesLnf2PdfPage.h"
#include "JXQtPropertiesMP3ExportPage.h"
#include "JXQtPropertiesMidiPage.h"
#include "JXQtPropertiesNotificationsPage.h"
#include "JXQtPropertiesPageNumPage.h"
#include "JXQtPropertiesPageTypePage.h"
#include "JXQtPropertiesPlaybackPage.h"
#include "JXQtPropertiesScanningPage.h"
#include "JXQtPropertiesScorePage.h"
#include "JXQtPropertiesSystemPage.h"
#include "JXQtPropertiesTextSymbolsPage.h"
#include "JXQtPropertiesUIPage.h"
#include "Options/CPropertyItem.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"
#include "PreferencesHost.h"
#include "ScoreContext/CScoreContext.h"
#include "ScoreContext/CScoreLayout.h"
#include "Skeleton/CScore.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

namespace jx {

namespace {

// The context string is the lookup key for translations, so a renamed context would leave these
// messages in their source text.
QString ManagerText(const char* text) { return QCoreApplication::translate("CDialogPropertiesManager", text); }

// The calibration length: the views divide their scale by it.
constexpr UINT kManagerCalibrationOption = 49;

// Builds the fixed frame of the dialog: the list fills column 0 over three rows, and column 1
// holds the title, the page stack and the buttons. The stack starts empty, because OnInitDialog
// has the set fill it.
class PropertiesManagerForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CPropertiesManagerDlg"));
        widget->resize(860, 554);
        widget->setWindowTitle(QCoreApplication::translate("CPropertiesManagerDlg", "Dialog"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* list = new QListWidget(widget);
        // OnInitDialog finds this widget by its object name, as it does "stackedWidget" and
        // "buttonBox". A name changed here alone would leave the page switching or the buttons
        // unconnected.
        list->setObjectName(QStringLiteral("listWidget"));
        list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // The control id is the second way to the list: GetDlgItem(kPageListId) returns the same
        // widget as a CListBox for filling and reading rows.
        SetControlID(list, CDialogPropertiesManager::kPageListId, 0);
        grid->addWidget(list, 0, 0, 3, 1);
        auto* title = new QLabel(QCoreApplication::translate("CPropertiesManagerDlg", "Page text"), widget);
        title->setObjectName(QStringLiteral("label"));
        title->setStyleSheet(QStringLiteral(
            "QLabel { background-color : rgb(0,0,168); color: rgb(255,255,255); border: 2px solid rgb(0,0,0); "
            "padding-top: 8px; padding-bottom: 8px; padding-left: 9px;}"));
        SetControlID(title, CDialogPropertiesManager::kPageTitleId, 0);
        grid->addWidget(title, 0, 1);
        auto* stack = new QStackedWidget(widget);
        stack->setObjectName(QStringLiteral("stackedWidget"));
        grid->addWidget(stack, 1, 1);
        // Only Apply and RestoreDefaults are connected by hand in OnInitDialog.
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                                 QDialogButtonBox::Apply | QDialogButtonBox::RestoreDefaults,
                                             widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        buttons->setCenterButtons(false);
        buttons->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(buttons, 2, 1);
    }
};

// The one host shared by the getter and the installer. As a local static it is made on first use,
// so it does not depend on the start-up order of other globals. Until a host is installed its
// callbacks are unset, which is why each caller below tests a callback before using it.
PreferencesHost& InstalledPreferencesHost()
{
    static PreferencesHost languages;
    return languages;
}

} // namespace

const PreferencesHost& GetPreferencesHost() { return InstalledPreferencesHost(); }

// The host is stored before the runner is registered, so a dialog opened through the runner finds
// its callbacks in place. A second call replaces the earlier host.
void InstallPreferencesDialog(PreferencesHost host)
{
    InstalledPreferencesHost() = std::move(host);
    SetPreferencesRunner(&RunPreferencesDialog);
}

// An owner without a preferences set gets IDCANCEL and no dialog appears. The dialog only borrows
// the set and points into its item map, so the set has to stay alive until DoModal returns.
INT_PTR RunPreferencesDialog(IPropertiesOwner& owner, CWnd* view, bool document, int initialPage)
{
    CPropertySet* set = owner.GetPrefSet();
    if (set == nullptr)
        return IDCANCEL;
    CDialogPropertiesManager dialog(document, initialPage, nullptr);
    dialog.m_pSet = set;
    dialog.m_pView = view;
    dialog.m_pItems = &set->m_items;
    dialog.m_strTitle = set->m_strTitle;
    return dialog.DoModal();
}

IMPLEMENT_DYNAMIC(CPropertiesManagerCtrl, CStatic)
IMPLEMENT_DYNAMIC(CDialogPropertiesManager, CDialog)

CDialogPropertiesManager::CDialogPropertiesManager(bool document, int initialPage, CWnd* parent)
    : CDialog(kResourceId, parent), m_bDocument(document), m_nInitialPage(initialPage), m_behavior(this)
{
    // By the Windows font convention a negative height asks for the height of the characters, not
    // of the whole line cell: -18 gives letters of 18 units.
    m_titleFont.CreateFont(-18, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Geneva");
    // The factory runs when the window is made, so it reads m_pParentWnd at that time. With no
    // owner window the dialog gets a null parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new PropertiesManagerForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
    // In the order of the page table; the pages that report clicks know
    // the dialog.
    m_pages[pageAutosave] = new JXQtPropertiesAutosavePage(this, nullptr);
    m_pages[pageColors] = new JXQtPropertiesColorPage(this, nullptr);
    m_pages[pageChordSymbols] = new JXQtPropertiesChordSymbolsPage(this, nullptr);
    m_pages[pageUnits] = new JXQtPropertiesDisplayPage(this, nullptr);
    m_pages[pageDynamics] = new JXQtPropertiesDynamicsPage(nullptr);
    m_pages[pageLnfPdf] = new JXQtPropertiesLnf2PdfPage(this, nullptr);
    m_pages[pageMidi] = new JXQtPropertiesMidiPage(this, nullptr);
    m_pages[pageNotifications] = new JXQtPropertiesNotificationsPage(nullptr);
    m_pages[pagePageNumbers] = new JXQtPropertiesPageNumPage(nullptr);
    m_pages[pagePageType] = new JXQtPropertiesPageTypePage(nullptr);
    m_pages[pagePlayback] = new JXQtPropertiesPlaybackPage(this, nullptr);
    m_pages[pageScanning] = new JXQtPropertiesScanningPage(this, nullptr);
    m_pages[pageScore] = new JXQtPropertiesScorePage(nullptr);
    m_pages[pageSystems] = new JXQtPropertiesSystemPage(nullptr);
    m_pages[pageTextSymbols] = new JXQtPropertiesTextSymbolsPage(this, nullptr);
    // OnInitDialog and Apply cast the page under this key to JXQtPropertiesUIPage without a check,
    // so no other class may be stored here.
    m_pages[pageUserInterface] = new JXQtPropertiesUIPage(nullptr);
    m_pages[pageMp3Export] = new JXQtPropertiesMP3ExportPage(nullptr);
}

CDialogPropertiesManager::~CDialogPropertiesManager()
{
    // The items belong to the set and outlive the dialog. Bindings left in them would point at
    // controls that are gone the next time the set is used.
    if (m_pItems != nullptr)
        for (auto& [id, item] : *m_pItems)
            item->m_boundControls.clear();
    // A page that Qt has already deleted reads as null through its QPointer, and deleting null
    // does nothing, so no page is deleted twice.
    for (auto& [key, page] : m_pages)
        delete page.data();
}

QWidget* CDialogPropertiesManager::GetPage(int key) const
{
    const auto found = m_pages.find(key);
    return found != m_pages.end() ? found->second.data() : nullptr;
}

CPropertyItem* CDialogPropertiesManager::FindItem(UINT id) const
{
    if (m_pItems == nullptr)
        return nullptr;
    // The map is searched with find and not with operator[], which would add an empty item for an
    // unknown id.
    const auto found = m_pItems->find(id);
    return found != m_pItems->end() ? found->second.get() : nullptr;
}

// ---- Opening ------------------------------------------------------------------------------

BOOL CDialogPropertiesManager::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* languagePage = static_cast<JXQtPropertiesUIPage*>(GetPage(pageUserInterface));
    // The language is not an item of the set. It comes from the host's callback here and goes back
    // through Apply, so the data exchange does not touch it.
    if (const PreferencesHost& languages = GetPreferencesHost(); languages.current && languagePage)
        languagePage->SetLanguageName(languages.current());
    SetWindowText(m_strTitle);
    m_titleCtrl.SetFont(&m_titleFont);

    auto* list = static_cast<CListBox*>(GetDlgItem(kPageListId));
    auto* stack = m_pWindowWidget->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    std::map<int, QWidget*> designed;
    for (const auto& [key, page] : m_pages)
        designed[key] = page.data();
    // The pages have to be in the dialog before the items are bound, because binding looks the
    // controls up by id.
    if (m_pSet != nullptr && list != nullptr && stack != nullptr)
        m_pSet->BuildPages(list, stack, designed);
    if (m_pItems != nullptr)
        for (auto& [id, item] : *m_pItems)
            item->BindControls(this);

    if (list != nullptr) {
        int row = 0;
        // The initial page is given as the id of its title string, not as a row. For example,
        // 50005 loads the title of the MIDI page, and the row with the same text is selected.
        // Zero, a negative value or a title not in the list selects row 0.
        if (m_nInitialPage > 0) {
            CString wanted;
            wanted.LoadString(static_cast<UINT>(m_nInitialPage));
            for (int k = 0; k < list->GetCount(); ++k) {
                CString text;
                list->GetText(k, text);
                if (text == wanted) {
                    row = k;
                    break;
                }
            }
        }
        list->SetCurSel(row);
    }
    // Connected after the row has been selected, so that selection does not reach OnPageChanged;
    // the explicit ShowCurrentPage call below shows the first page.
    if (auto* rows = m_pWindowWidget->findChild<QListWidget*>(QStringLiteral("listWidget")))
        QObject::connect(rows, &QListWidget::currentRowChanged, this, [this] { OnPageChanged(); });
    if (auto* box = m_pWindowWidget->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        QObject::connect(box->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
                         [this] { OnApplyClicked(); });
        QObject::connect(box->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
                         [this] { OnRestoreDefaultsClicked(); });
    }

    ShowCurrentPage();
    UpdateColorSwatches();
    UpdateData(FALSE);
    // Called with true so that the rules take the values just loaded as their starting point, not
    // as a change made by the user.
    m_behavior.Update(true);
    m_behavior.Sync();
    return TRUE;
}

void CDialogPropertiesManager::OnPageChanged() { ShowCurrentPage(); }

void CDialogPropertiesManager::ShowCurrentPage()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kPageListId));
    const int row = list != nullptr ? list->GetCurSel() : -1;
    if (row >= 0 && m_titleCtrl.HandleWidget() != nullptr) {
        CString text;
        list->GetText(row, text);
        m_titleCtrl.SetWindowText(text);
    }
    // The list row serves directly as the stack index, so both must hold the pages in the same
    // order. With no row selected the index is -1, which QStackedWidget ignores, and the page
    // shown stays.
    if (auto* stack = m_pWindowWidget->findChild<QStackedWidget*>(QStringLiteral("stackedWidget")))
        stack->setCurrentIndex(row);
    Invalidate();
}

// ---- Exchange ------------------------------------------------------------------------------

void CDialogPropertiesManager::DoDataExchange(CDataExchange* pDX)
{
    // The exchange runs many times while the dialog is open, but the title control may be attached
    // only once.
    if (m_titleCtrl.HandleWidget() == nullptr)
        DDX_Control(pDX, kPageTitleId, m_titleCtrl);
    if (m_pItems == nullptr)
        return;
    for (auto& [id, item] : *m_pItems) {
        // Only reading the calibration length out of its control needs the check below; all other
        // items, and the filling of controls, take the plain path. The 'd' test also makes the
        // cast to CPropertyItem_double valid.
        if (id != kManagerCalibrationOption || item->GetType() != 'd' || !pDX->m_bSaveAndValidate) {
            item->ExchangeControl(pDX);
            continue;
        }
        // A length of 0 or less would leave the views no scale: it is
        // refused and the length before it kept.
        auto* length = static_cast<CPropertyItem_double*>(item.get());
        const double before = length->m_edit;
        item->ExchangeControl(pDX);
        // Without a control on a page nothing was typed, so a stored value is not refused. The
        // negated comparison also catches a NaN, which "<= 0.0" would let through. Example: with
        // 2.5 before and 0 typed, m_edit returns to 2.5, the message appears and the exchange
        // fails.
        if (GetDlgItem(static_cast<int>(id)) != nullptr && !(length->m_edit > 0.0)) {
            length->m_edit = before;
            AfxMessageBox(CString(ManagerText("Please enter a length above 0.")), MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
}

void CDialogPropertiesManager::UpdateColorSwatches()
{
    if (m_pSet != nullptr)
        m_pSet->RefreshLinkedControls(this);
}

// ---- What the pages report -------------------------------------------------------------------

void CDialogPropertiesManager::OnItemCommand(UINT id)
{
    // An item's second button has the id after the item's own. If an item has id 1200 and no item
    // has 1201, a click on 1201 finds nothing at first, then finds item 1200 through id - 1 and
    // sets second.
    CPropertyItem* item = FindItem(id);
    bool second = false;
    if (item == nullptr) {
        item = FindItem(id - 1);
        second = item != nullptr;
    }
    if (item == nullptr) {
        // Neither id belongs to an item, so the message is marked as not handled.
        SetMessageHandled(FALSE);
        return;
    }
    if (second) {
        if (item->GetType() == 'p' && item->m_nMainKind == kPropEdit) {
            const QString chosen = JXQtFileDialog::GetOpenFileName(
                JXQtFileDialog::kPlugins | JXQtFileDialog::kAllFiles, JXQtFileDialog::kPlugins, QString());
            // A cancelled dialog leaves the path as it was.
            if (!chosen.isEmpty())
                static_cast<CPropertyItem_string*>(item)->m_edit = CString(chosen);
            UpdateColorSwatches();
            // The chosen path is only in the edit copy so far; this exchange puts it into the edit
            // control.
            UpdateData(FALSE);
        }
    } else if (item->m_nMainKind == kPropComboBox) {
        // The combo box message is marked as not handled, yet the swatches are still refreshed at
        // the end.
        SetMessageHandled(FALSE);
    } else if (item->m_nMainKind == kPropButton) {
        // The type letter decides which class the item is cast to, so each case must match the
        // class registered for its letter.
        switch (item->GetType()) {
        case 'f': {
            auto* font = static_cast<CPropertyItem_font*>(item);
            CFontDialog dialog(&font->m_edit, CF_SCREENFONTS, nullptr, this);
            dialog.DoModal();   // an accepted dialog writes into the edit copy
            break;
        }
        case '2': {
            auto* colour = static_cast<CPropertyItem_dword*>(item);
            CJXColorDlg dialog(static_cast<COLORREF>(colour->m_edit));
            // A cancelled colour dialog leaves the edit copy unchanged. An accepted colour shows
            // once the swatches are refreshed below.
            if (dialog.DoModal() == IDOK)
                colour->m_edit = static_cast<int>(dialog.GetColor());
            break;
        }
        case 'c': {
            UpdateColorSwatches();
            // Reads the controls into the edit copies before the action is triggered. A command id
            // without an action does nothing more.
            UpdateData(TRUE);
            const int command = static_cast<CPropertyItem_command*>(item)->m_nCommand;
            if (JXQtAction* action = JXQtActionManager::Instance()->FindAction(command))
                action->trigger();
            break;
        }
        default:
            break;
        }
    }
    UpdateColorSwatches();
    Invalidate(TRUE);
}

void CDialogPropertiesManager::OnSpinDelta(UINT id, NMUPDOWN* step)
{
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(id)));
    if (spin == nullptr || step == nullptr)
        return;
    int lower = 0;
    int upper = 0;
    spin->GetRange(lower, upper);
    // The range may be given with its ends swapped, and std::clamp needs the lower bound first,
    // hence min and max. Example: with the range 100 to 0, position 100 and a step of 1, the sum
    // 101 is held at 100.
    const int value = std::clamp(step->iPos + step->iDelta, std::min(lower, upper), std::max(lower, upper));
    if (CWnd* buddy = spin->GetBuddy()) {
        CString text;
        text.Format("%d", value);
        buddy->SetWindowText(text);
    }
    // The spin control has the id after its item's, so the step is reported under the item's id.
    OnItemCommand(id - 1);
}

void CDialogPropertiesManager::OnItemChanged()
{
    m_behavior.Update(false);
    m_behavior.Sync();
}

void CDialogPropertiesManager::OnItemClicked(UINT id)
{
    // The command runs first, so the rules that follow work on the values the click has left
    // behind.
    OnItemCommand(id);
    m_behavior.Update(false);
    m_behavior.Sync();
}

void CDialogPropertiesManager::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    // As in MFC, a slider's scroll message carries the slider in the scroll bar pointer. Going
    // through CWnd lets dynamic_cast find out which it is; a null or real scroll bar goes on to
    // the base class.
    if (!UpdateSliderText(dynamic_cast<CSliderCtrl*>(static_cast<CWnd*>(bar))))
        CWnd::OnHScroll(code, position, bar);
}

bool CDialogPropertiesManager::UpdateSliderText(CSliderCtrl* slider)
{
    if (slider == nullptr)
        return false;
    const int id = slider->GetDlgCtrlID();
    CPropertyItem* item = FindItem(static_cast<UINT>(id));
    if (item == nullptr)
        return false;
    // An item can have several controls, so the one belonging to this slider is picked by id.
    for (const auto& control : item->m_controls) {
        if (control->m_nControlID != id)
            continue;
        if (control->m_nStyle != kPropSliderWithText || control->m_texts.empty())
            return false;
        CWnd* text = GetDlgItem(id + 1);
        if (text == nullptr)
            return false;
        CString shown;
        // The control's first text is the format and must take exactly one int. For example, "%d
        // %%" at position 40 shows "40 %" in the control with the next id.
        shown.Format(static_cast<const char*>(control->m_texts.front()), slider->GetPos());
        text->SetWindowText(shown);
        return true;
    }
    return false;
}

// ---- Buttons -------------------------------------------------------------------------------

void CDialogPropertiesManager::OnOK()
{
    UpdateColorSwatches();
    if (!UpdateData(TRUE))
        return;
    Apply();
    // The dialog is ended directly because the controls have already been read above.
    EndDialog(IDOK);
}

void CDialogPropertiesManager::OnApplyClicked()
{
    UpdateColorSwatches();
    // What could be read is applied, also when a later control failed.
    UpdateData(TRUE);
    Apply();
}

void CDialogPropertiesManager::OnRestoreDefaultsClicked()
{
    if (m_pSet == nullptr)
        return;
    // Only the edit copies are reset here. The live options keep their values until Apply or OK,
    // so Cancel drops the reset.
    m_pSet->ResetEditCopies();
    // A document returns to the program-wide values of the same options.
    if (m_bDocument)
        m_pSet->LoadEditCopies(true);
    UpdateColorSwatches();
    UpdateData(FALSE);
    // The values were set quietly: the rules take the restored unit and
    // autosave rule as their own, or the next unit change would convert
    // from the wrong unit.
    m_behavior.Update(true);
    m_behavior.Sync();
    Invalidate(TRUE);
}

void CDialogPropertiesManager::Apply()
{
    const PreferencesHost& host = GetPreferencesHost();
    auto* languagePage = static_cast<JXQtPropertiesUIPage*>(GetPage(pageUserInterface));
    if (host.current && host.choose && languagePage != nullptr) {
        const CString before = host.current();
        host.choose(languagePage->GetLanguageName());
        // Compares what the host reports before and after the choice, so the restart message
        // appears only when the language really changed.
        if (host.current() != before)
            AfxMessageBox(CString(ManagerText("The language change will take effect after restart.")), MB_OK);
    }
    if (m_pSet != nullptr) {
        // The edit copies become live before they are saved and before the score is refreshed,
        // since both of those steps work from the live options.
        m_pSet->ExchangeAll(true);
        m_pSet->SaveAll();
    }
    RefreshActiveScore();
    if (host.applied)
        host.applied();
    if (CWnd* main = AfxGetMainWnd())
        main->Invalidate(TRUE);
}

void CDialogPropertiesManager::RefreshActiveScore()
{
    // Each step of the way from the main window to the score may be missing, for instance when the
    // active view is not a score view. In that case there is nothing to refresh.
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main != nullptr ? main->GetActiveFrame() : nullptr;
    auto* view = frame != nullptr ? dynamic_cast<CMelvane4View*>(frame->GetActiveView()) : nullptr;
    CMelvane4Doc* document = view != nullptr ? view->GetDocument() : nullptr;
    if (document == nullptr || document->GetScore() == nullptr)
        return;
    // The document's options reach its score model; the measures are
    // numbered again from the starting number, and the measure columns play
    // as written or by their meter as the options now say.
    document->ApplyOptionsToScore();
    document->RetimeForPlayback();
    if (CScoreLayout* layout = document->GetLayout())
        layout->RelayoutAll();
    // The cursor is placed after the new layout, because the layout can move the notes it stands
    // at.
    if (CScoreContext* context = view->GetContext())
        context->SyncCursor();
    // A null sender means that no view is left out, so the active view is updated too.
    document->UpdateAllViews(nullptr, 0, nullptr);
}

} // namespace jx
