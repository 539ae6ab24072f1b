/*
 * Edits a percussion map one staff kind at a time, from one to five lines, and loads or saves
 * whole maps as named templates. A single view shows the row of the current tab and moves from
 * page to page with it. Edits live in the view's working row until they are copied out: to
 * m_percussionMap, the result, when a tab is left or OK is pressed, and to m_templateMap, which
 * serves the template name and saving, as soon as they happen. Each copy must therefore use the
 * line count the view's row belongs to.
 */
#include "CDrumSetDlg.h"

#include "CDataExchange.h"
#include "CLoadTemplateDlg.h"
#include "CSaveTemplateDlg.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtUI.h"
#include "FormButtons.h"
#include "TemplateFileText.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace jx {

namespace {

constexpr int kDrumSetViewWidth = 460;
constexpr int kDrumSetViewHeight = 400;

// Lays out the tabs, the hint and the template group. Only the first page gets the drawing view;
// CDrumSetDlg::OnTabChanged later moves that widget to the page in front.
class DrumSetForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CDrumSetDlg", text); };
        widget->setObjectName(QStringLiteral("CDrumSetDlg"));
        widget->resize(701, 736);
        widget->setWindowTitle(tr("Percussion map"));
        auto* layout = new QVBoxLayout(widget);
        layout->setObjectName(QStringLiteral("verticalLayout"));

        auto* tabs = new QTabWidget(widget);
        tabs->setObjectName(QStringLiteral("tab1"));
        SetControlID(tabs, CDrumSetDlg::kTabsId, kKindTabs);
        struct Page {
            const char* name;
            const char* layout;
            bool horizontal;
            const char* text;
        };
        // The order matters: the dialog takes the tab index plus one as the number of lines, so "3
        // Lines" has to stay at index 2.
        constexpr Page kPages[] = {{"tab1Line", "verticalLayout_2", false, "1 Line"},
                                   {"tab2Lines", "verticalLayout_3", false, "2 Lines"},
                                   {"tab3Lines", "horizontalLayout_2", true, "3 Lines"},
                                   {"tab4Lines", "verticalLayout_4", false, "4 Lines"},
                                   {"tab5Lines", "verticalLayout_5", false, "5 Lines"}};
        for (const Page& page : kPages) {
            auto* pageWidget = new QWidget(tabs);
            pageWidget->setObjectName(QLatin1String(page.name));
            QBoxLayout* pageLayout = page.horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(pageWidget))
                                                     : static_cast<QBoxLayout*>(new QVBoxLayout(pageWidget));
            pageLayout->setObjectName(QLatin1String(page.layout));
            tabs->addTab(pageWidget, tr(page.text));
        }
        // Made on page 0, which is also the page the form opens on, so the view is in the right
        // place before any tab change.
        auto* view = new JXQtPaintFrame(tabs->widget(0));
        view->setObjectName(QStringLiteral("drumStatic"));
        view->setFixedSize(kDrumSetViewWidth, kDrumSetViewHeight);
        SetControlID(view, CDrumSetDlg::kViewId, kKindStatic);
        tabs->widget(0)->layout()->addWidget(view);
        tabs->widget(0)->layout()->setAlignment(view, Qt::AlignHCenter);
        tabs->setCurrentIndex(0);
        layout->addWidget(tabs);

        auto* hint = new QLabel(
            tr("Drag  drop to reconnect. Right click on the linestaff to delete link. Shift+click to sound."), widget);
        hint->setObjectName(QStringLiteral("label3"));
        SetControlID(hint, CDrumSetDlg::kHintId, kKindStatic);
        layout->addWidget(hint);

        auto* group = new QGroupBox(tr("Template"), widget);
        group->setObjectName(QStringLiteral("static0"));
        auto* row = new QHBoxLayout(group);
        row->setObjectName(QStringLiteral("horizontalLayout"));
        auto* name = new QLabel(tr("template name"), group);
        name->setObjectName(QStringLiteral("templateName"));
        SetControlID(name, CDrumSetDlg::kTemplateNameId, kKindStatic);
        row->addWidget(name);
        row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->addWidget(FormPushButton(group, "pushButton2", tr("Load template"), CDrumSetDlg::kLoadTemplateId));
        row->addWidget(FormPushButton(group, "pushButton3", tr("Save as template"), CDrumSetDlg::kSaveAsTemplateId));
        row->addWidget(FormPushButton(group, "pushButton1", tr("Default"), CDrumSetDlg::kDefaultId));
        layout->addWidget(group);

        layout->addWidget(FormOkCancelBox(widget, Qt::Horizontal));
    }
};

// Copies one working row into the map under the given line count. Column 0 of the row belongs to
// place kPercussionMapFirstPlace, column 1 to the place after it, and so on for
// kPercussionMapColumns places.
void DrumSetWriteRow(CPercussionMap& map, int lines, const std::array<std::uint8_t, kPercussionMapColumns>& row)
{
    for (int p = 0; p < kPercussionMapColumns; ++p)
        map.SetKey(lines, kPercussionMapFirstPlace + p, row[static_cast<std::size_t>(p)]);
}

} // namespace

IMPLEMENT_DYNAMIC(CDrumSetDlg, CDialog)

CDrumSetDlg::CDrumSetDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new DrumSetForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CDrumSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Attached on the first exchange only, since later calls to UpdateData come through here
    // again.
    if (m_view.HandleWidget() == nullptr)
        DDX_Control(pDX, kViewId, m_view);
    // The template name is display only: it goes to the label and is not read back.
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemText(kTemplateNameId, m_strTemplateName);
}

BOOL CDrumSetDlg::OnInitDialog()
{
    // The templates and the matching name are ready before the base call, because its data
    // exchange, as in MFC, fills the label.
    LoadDrumSetTemplates(m_templates);
    m_strTemplateName = FindDrumSetTemplateName(m_templates, m_percussionMap);
    CDialog::OnInitDialog();
    // Holds the caller's line count within the rows of the map, as it also selects the tab: 0
    // becomes 1.
    m_nLines = std::clamp(m_nLines, 1, kPercussionMapRows);
    m_view.SetMap(&m_percussionMap, m_nLines);

    // The form must have a control for each id passed in; one that is not a QPushButton is left
    // unconnected.
    const auto connectButton = [this](int id, void (CDrumSetDlg::*handler)()) {
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(id)->HandleWidget()))
            QObject::connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    connectButton(kDefaultId, &CDrumSetDlg::OnDefault);
    connectButton(kLoadTemplateId, &CDrumSetDlg::OnLoadTemplate);
    connectButton(kSaveAsTemplateId, &CDrumSetDlg::OnSaveAsTemplate);
    if (auto* tabs = qobject_cast<QTabWidget*>(GetDlgItem(kTabsId)->HandleWidget())) {
        // Connected before the tab is selected, so that the selection moves the view. With
        // m_nLines 3, index 2 is set and OnTabChanged runs; with 1 the index stays 0, no signal
        // comes, and the view is already on that page.
        QObject::connect(tabs, &QTabWidget::currentChanged, this, [this] { OnTabChanged(); });
        tabs->setCurrentIndex(m_nLines - 1);
    }
    return TRUE;
}

void CDrumSetDlg::OnTabChanged()
{
    auto* tabs = qobject_cast<QTabWidget*>(GetDlgItem(kTabsId)->HandleWidget());
    QWidget* frame = m_view.HandleWidget();
    if (tabs == nullptr || frame == nullptr)
        return;
    // One view serves all five pages.
    QWidget* page = tabs->currentWidget();
    if (page->layout() == nullptr)
        new QVBoxLayout(page);
    // Adding the view to this layout makes the page its parent and takes it out of the page it was
    // on.
    page->layout()->addWidget(frame);
    page->layout()->setAlignment(frame, Qt::AlignHCenter);

    // The view still has the old line count here, so the row being left is stored under it. Going
    // from "1 Line" to "3 Lines" writes row 1 first, and only then do m_nLines and the view change
    // to 3. After a switch of the view, the old row would land under the wrong count.
    DrumSetWriteRow(m_percussionMap, m_view.GetLines(), m_view.GetWorkingRow());
    m_nLines = tabs->currentIndex() + 1;
    m_view.SetLines(m_nLines);
    m_view.RebuildFields();
    frame->update();
    DrumSetWriteRow(m_templateMap, m_nLines, m_view.GetWorkingRow());
}

void CDrumSetDlg::OnMapChanged(int /*id*/, QWidget* /*widget*/)
{
    // Brings the template map up to date before the lookup, so the name shown fits the edited map.
    DrumSetWriteRow(m_templateMap, m_nLines, m_view.GetWorkingRow());
    ShowTemplateName(m_templateMap);
}

void CDrumSetDlg::ShowTemplateName(const CPercussionMap& map)
{
    m_strTemplateName = FindDrumSetTemplateName(m_templates, map);
    UpdateData(FALSE);
}

// Works on a copy, so the map passed in keeps its own row.
CPercussionMap CDrumSetDlg::WithWorkingRow(const CPercussionMap& map) const
{
    CPercussionMap result = map;
    DrumSetWriteRow(result, m_nLines, m_view.GetWorkingRow());
    return result;
}

void CDrumSetDlg::OnDefault()
{
    // A newly constructed map replaces the template map for all line counts, not just the one
    // shown. m_percussionMap is not written here.
    m_templateMap = CPercussionMap();
    m_view.SetMap(&m_templateMap, m_nLines);
    ShowTemplateName(m_templateMap);
}

void CDrumSetDlg::OnLoadTemplate()
{
    CDrumSetLoadTemplateDlg dialog;
    if (dialog.DoModal() != IDOK || dialog.m_strName.IsEmpty())
        return;
    // Looks the name up in the list the load dialog itself held. A cancelled dialog, an empty name
    // or a name not in that list leaves the map and the label as they were.
    const auto found = dialog.m_templates.find(dialog.m_strName);
    if (found == dialog.m_templates.end())
        return;
    m_templateMap = found->second.m_map;
    m_view.SetMap(&m_templateMap, m_nLines);
    m_strTemplateName = found->second.m_strName;
    UpdateData(FALSE);
}

void CDrumSetDlg::OnSaveAsTemplate()
{
    CDrumSetSaveTemplateDlg dialog;
    if (dialog.DoModal() != IDOK || dialog.m_strName.IsEmpty())
        return;
    const CPercussionMap saved = WithWorkingRow(m_templateMap);
    CDrumSetTemplateMap templates;
    // Starts from the stored templates, not from m_templates, which may be as old as the opening
    // of this dialog. The assignment below replaces a template that has the same key.
    LoadDrumSetTemplates(templates);
    templates[dialog.m_strName] = TDrumSetTemplate{TemplateStoredName(dialog.m_strName), saved};
    SaveDrumSetTemplates(templates);
    // Reloaded so that the name lookup that follows can find the template just saved.
    LoadDrumSetTemplates(m_templates);
    ShowTemplateName(saved);
}

void CDrumSetDlg::OnOK()
{
    // Rows left earlier were stored on each tab change; the row still on show has to be added
    // before the dialog closes.
    DrumSetWriteRow(m_percussionMap, m_nLines, m_view.GetWorkingRow());
    CDialog::OnOK();
}

} // namespace jx
