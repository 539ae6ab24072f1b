/*
 * Puts up a frameless dialog with three buttons, each ending it with its own result. PostScanForm
 * creates and names the widgets; the factory set in the constructor then finds them by those
 * names, moves the buttons into the button box and gives them their control ids. The object names
 * tie the two halves together, so a name has to change in both.
 */
#include "CPostScanDlg.h"

#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

namespace jx {

namespace {

class PostScanForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CPostScanDlg", text); };
        widget->setObjectName(QStringLiteral("CPostScanDlg"));
        widget->resize(511, 427);
        widget->setWindowTitle(tr("Dialog"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* box = new QDialogButtonBox(Qt::Vertical, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        grid->addWidget(box, 0, 0);
        // Object name and untranslated text of each button; tr looks the text up under
        // "CPostScanDlg".
        const char* const kButtons[][2] = {{"btnSaveAs", "Save As and Begin Recognition"},
                                           {"btnOpen", "Open Pages in Image Editor"},
                                           {"btnCancel", "Cancel"}};
        int row = 1;
        // Row 0 holds the button box. These grid places are provisional, as the dialog's factory
        // moves the buttons into the box.
        for (const auto& [name, text] : kButtons) {
            auto* button = new QPushButton(tr(text), widget);
            button->setObjectName(QLatin1String(name));
            grid->addWidget(button, row++, 0);
        }
        QMetaObject::connectSlotsByName(widget);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CPostScanDlg, CDialog)

CPostScanDlg::CPostScanDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new PostScanForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        widget->setWindowFlag(Qt::FramelessWindowHint, true);
        // The three buttons stand in the button box in the form's order, the
        // save first and the default: a box orders buttons of different
        // roles by the platform's rule, which put "Open" above the save.
        // Their control ids give the results.
        auto* box = widget->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // The lookups below use these names without a null check, so each must match one set in
        // SetupForm.
        const struct {
            const char* name;
            int id;
        } kButtons[] = {{"btnSaveAs", IDOK}, {"btnOpen", kOpenId}, {"btnCancel", IDCANCEL}};
        for (const auto& entry : kButtons) {
            auto* button = widget->findChild<QPushButton*>(QLatin1String(entry.name));
            box->addButton(button, QDialogButtonBox::ActionRole);
            SetControlID(button, entry.id, kKindButton);
        }
        widget->findChild<QPushButton*>(QStringLiteral("btnSaveAs"))->setDefault(true);
        // Only kOpenId gets a handler of its own here; IDOK and IDCANCEL rest on their control
        // ids.
        QObject::connect(widget->findChild<QPushButton*>(QStringLiteral("btnOpen")), &QPushButton::clicked, this,
                         [this] { EndDialog(kOpenId); });
        return widget;
    });
}

} // namespace jx
