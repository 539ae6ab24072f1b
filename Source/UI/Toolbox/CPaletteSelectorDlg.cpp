/*
 * Shows the palette commands in groups, with a list on the left that picks the page on the right.
 * One table drives it all: the form makes a row and a page from each entry, and OnInitDialog then
 * fills the pages with buttons. Row, page and table index are therefore the same number, and the
 * code relies on that throughout. The controls are found again by object name, and the window's
 * geometry is saved on hiding and restored on showing.
 */
#include "CPaletteSelectorDlg.h"

#include "Controls/JXQtAutoSizeWidgets.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "JXQtPageWidget.h"
#include "Options/IPropertiesOwner.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>

namespace jx {

namespace {

// Commands whose buttons share one size; a page that mixes sizes needs several runs.
struct SelectorRun {
    QSize size;
    std::vector<int> commands;
};

struct SelectorPage {
    // The untranslated text; the form translates it when it is built, so the table itself does not
    // depend on the language.
    const char* text;
    const char* name;
    int showCommand;
    // Added in this order: the barlines page gets its 8 tall buttons first, then its 12 wide ones.
    std::vector<SelectorRun> runs;
};

const QSize kSelectorSquare(31, 31);
const QSize kSelectorTall(31, 46);
const QSize kSelectorWide(69, 31);
// The nudge mode shares the text page with the text tools.
constexpr int kSelectorNudgeMode = 32957;

// The order of the entries fixes the page numbers, from 0 for accidentals to 13 for tuplets.
// ShowPageOfTool searches kPageCount pages, so that constant must change together with the table.
// A command may stand on several pages, as 16416 does on those of accidentals and notes.
const std::vector<SelectorPage>& SelectorPages()
{
    static const std::vector<SelectorPage> pages = {
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Accidentals"), "pageAccidentals", 64759,
         {{kSelectorSquare, {16416, 16417, 16418, 16419, 16420, 16421}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Articulations"), "pageArticulations", 64760,
         {{kSelectorSquare, {16436, 16548, 16439, 16434, 16435, 16437, 16438, 16440, 16441, 16442, 16443, 16444,
                             16445, 16446, 16564, 16565, 16566, 16567, 16556, 16557}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Barlines & Repeats"), "pageBarlinesAndRepeats", 64761,
         {{kSelectorTall, {16456, 16457, 16459, 16460, 16461, 16458, 16468, 16469}},
          {kSelectorWide, {16473, 16465, 16463, 16470, 16462, 16464, 16559, 16560, 16467, 16466, 16471, 16472}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Clefs"), "pageClefs", 64762,
         {{kSelectorTall, {16447, 16452, 16453, 16448, 16454, 16455, 16578, 16449, 16450, 16451}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Dynamics"), "pageDynamics", 64763,
         {{kSelectorWide, {16504, 16505, 16506, 16507, 16555, 16515, 16514, 16513, 16512, 16558, 16511, 16510, 16509,
                           16508, 16554, 16516, 16517}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Expressions"), "pageExpressions", 64764,
         {{kSelectorSquare, {16563, 16534, 16535, 16532, 16533, 16549, 16550}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Key Signatures"), "pageKeySignatures", 64765,
         {{kSelectorTall, {16482, 16483, 16484, 16485, 16486, 16487, 16488, 16489, -1, 16490, 16491, 16492, 16493,
                           16494, 16495, 16496}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Notes"), "pageNotes", 64766,
         {{kSelectorSquare, {16400, 16401, 16402, 16403, 16404, 16405, 16406, 16407, 16408, 16409, 16414, 16415, 16432,
                             16433, 16575, 16574, 16416, 16417, 16418, 16419, 16420, 16410, 16412, 16411, 16421}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Ottavas"), "pageOttavas", 64767, {{kSelectorTall, {16546, 16547}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Rests"), "pageRests", 64768,
         {{kSelectorSquare, {16422, 16423, 16424, 16425, 16426, 16427, 16428, 16429, 16430, 16431}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Tempo"), "pageTempo", 64769,
         {{kSelectorWide, {16528, 16518, 16519, 16520, 16521, 16522, 16523, 16524, 16525, 16562, 16527, 16552, 16526}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Text & Tools"), "pageTextAndTools", 64770,
         {{kSelectorSquare, {16529, 16577, 16551, kSelectorNudgeMode}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Time Signatures"), "pageTimeSignatures", 64771,
         {{kSelectorTall, {16474, 16475, 16476, 16477, 16478, 16479, 16480, 16481, 16497}}}},
        {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Tuplets"), "pageTuplets", 64772,
         {{kSelectorSquare, {16498, 16499, 16500, 16501, 16502, 16561, 16503}}}},
    };
    return pages;
}

// The dialog's form: the group list, the stacked pages and a Close button.
class SelectorForm : public JXQtUI {
protected:
    // The object names set here are the keys by which the dialog finds the list, the stack and the
    // button box; a name changed here must be changed there too.
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CPaletteSelectorDlg", text); };
        widget->setObjectName(QStringLiteral("CPaletteSelectorDlg"));
        widget->resize(810, 502);
        widget->setWindowTitle(tr("Symbol Selection"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* stack = new QStackedWidget(widget);
        stack->setObjectName(QStringLiteral("stackedWidget"));
        stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Pages go in by table order and stay empty for now; OnInitDialog adds their buttons.
        for (const SelectorPage& page : SelectorPages()) {
            auto* pageWidget = new JXQtPageWidget(stack);
            pageWidget->setObjectName(QLatin1String(page.name));
            pageWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            stack->addWidget(pageWidget);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        auto* list = new JXQtAutoSizeListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
        // Sorting is off while the rows go in, so that each lands at its table index: "Clefs" is
        // row 3 and its page is page 3. A sorted list would open the wrong pages.
        const bool sorting = list->isSortingEnabled();
        list->setSortingEnabled(false);
        for (const SelectorPage& page : SelectorPages())
            list->addItem(tr(page.text));
        list->setSortingEnabled(sorting);
        // The list spans both grid rows at the left; the stack and the button box share the right
        // column.
        grid->addWidget(list, 0, 0, 2, 1);
        grid->addWidget(stack, 0, 1);
        grid->addWidget(buttons, 1, 1);
        stack->setCurrentIndex(0);
    }
};

// The QPointer turns null by itself when the dialog is destroyed, so a caller gets null and not a
// dangling pointer.
QPointer<QObject>& SelectorInstance()
{
    static QPointer<QObject> instance;
    return instance;
}

} // namespace

IMPLEMENT_DYNAMIC(CPaletteSelectorDlg, CDialog)

CPaletteSelectorDlg* GetPaletteSelector() { return static_cast<CPaletteSelectorDlg*>(SelectorInstance().data()); }

// GetPaletteSelector casts back without a check, so nothing but a selector may be stored; null
// clears the entry.
void SetPaletteSelector(CPaletteSelectorDlg* selector) { SelectorInstance() = selector; }

CPaletteSelectorDlg::CPaletteSelectorDlg(CWnd* pParentWnd) : CDialog(pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new SelectorForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        auto* list = widget->findChild<JXQtAutoSizeListWidget*>(QStringLiteral("listWidget"));
        auto* stack = widget->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        // The only link between list and stack: it runs from row to page, so changing the stack
        // directly would leave the list behind.
        connect(list, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
        // The form has filled the list by now, so the count covers every group.
        list->SetMaximumRows(list->count());
        // Close has the reject role in Qt, so pressing it arrives as rejected and takes the cancel
        // path.
        if (auto* buttons = widget->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
        return widget;
    });
}

BOOL CPaletteSelectorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pWindowWidget->setWindowFlag(Qt::Tool);
    SetWidthSizing(kSizingFixed);
    SetHeightSizing(kSizingFixed);
    // Showing and hiding have to reach OnShowWindow, which restores and saves the geometry.
    FilterQtEvents({QEvent::Show, QEvent::Hide});
    const std::vector<SelectorPage>& pages = SelectorPages();
    // The pages are reached through m_pWindowWidget, so this has to wait until the window exists.
    // The result of GetPage is used unchecked: the form must have made a page for each table
    // entry.
    for (std::size_t i = 0; i < pages.size(); ++i)
        for (const SelectorRun& run : pages[i].runs)
            GetPage(static_cast<int>(i))->AddButtons(run.commands, run.size);
    return TRUE;
}

void CPaletteSelectorDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    IPropertiesOwner* options = *GetSettingsApp();
    // Without a settings owner the window works as usual but its geometry is neither restored nor
    // saved.
    if (options == nullptr)
        return;
    if (bShow) {
        // Nothing is stored before the first hide; the window then keeps the geometry it has.
        const std::vector<BYTE>& saved = options->GetBinary(kOptionGeometry);
        if (!saved.empty())
            RestoreGeometry(QByteArray(reinterpret_cast<const char*>(saved.data()), static_cast<qsizetype>(saved.size())));
    } else {
        // Saved at each hide, so the place is kept even if the dialog lives on and is only shown
        // again.
        const QByteArray geometry = SaveGeometry();
        options->SetBinary(kOptionGeometry, std::vector<BYTE>(geometry.begin(), geometry.end()));
    }
}

// The first page with the command wins: for 16416 that is the accidentals page, though the notes
// page has it too. If no page has it, the current one stays.
void CPaletteSelectorDlg::ShowPageOfTool(int command)
{
    for (int i = 0; i < kPageCount; ++i)
        if (JXQtPageWidget* page = GetPage(i); page != nullptr && page->FindButton(command) != nullptr) {
            SetCurrentPage(i);
            return;
        }
}

int CPaletteSelectorDlg::GetCurrentPage() const
{
    // -1 means either that there is no window yet or that no row is current.
    QListWidget* list = GetList();
    return list != nullptr ? list->currentRow() : -1;
}

// Sets the row and not the page; the list's signal then turns the stack, so both stay together.
void CPaletteSelectorDlg::SetCurrentPage(int row)
{
    if (QListWidget* list = GetList())
        list->setCurrentRow(row);
}

JXQtPageWidget* CPaletteSelectorDlg::GetPage(int index) const
{
    // QStackedWidget returns null for an index out of range, and the cast passes that on, so any
    // index may be asked for.
    QStackedWidget* stack = GetStack();
    return stack != nullptr ? dynamic_cast<JXQtPageWidget*>(stack->widget(index)) : nullptr;
}

QListWidget* CPaletteSelectorDlg::GetList() const
{
    // Null until the window has been created; callers have to check.
    return m_pWindowWidget != nullptr ? m_pWindowWidget->findChild<QListWidget*>(QStringLiteral("listWidget")) : nullptr;
}

QStackedWidget* CPaletteSelectorDlg::GetStack() const
{
    return m_pWindowWidget != nullptr ? m_pWindowWidget->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))
                                      : nullptr;
}

} // namespace jx
