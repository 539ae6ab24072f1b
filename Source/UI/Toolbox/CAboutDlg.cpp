/*
 * Builds a fixed-size dialog showing the version, rights notice, logo and contact lines. The
 * constructor only registers a factory; when that runs, AboutForm lays out the widgets and the
 * factory then fills in two labels it finds by object name. OnInitDialog sets the final title and,
 * in start-up mode, starts a timer. That timer's tick goes through OnOK, and both closing handlers
 * stop the timer before handing over to CDialog.
 */
#include "CAboutDlg.h"

#include "AfxState.h"
#include "CWinApp.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "MessageMap.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString AboutText(const char* text) { return QCoreApplication::translate("CAboutDlg", text); }

// Empty when there is no application object or it has no name; the dialog's title is then just
// "About " with nothing after it.
QString AboutProductTitle()
{
    const CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? QString::fromUtf8(app->m_pszAppName) : QString();
}

// Version and rights centred above the makers' logo and contact lines, OK
// below.
class AboutForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CAboutDlg"));
        widget->resize(612, 488);
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        widget->setWindowTitle(AboutText("About Melvane"));
        auto* vertical = new QVBoxLayout(widget);
        vertical->setObjectName(QStringLiteral("verticalLayout"));

        // Two equal expanding spacers, one on each side, keep the version block centred at any
        // width. A margin of -1 leaves that side at the style's default.
        auto* top = new QHBoxLayout();
        top->setObjectName(QStringLiteral("horizontalLayout"));
        top->setContentsMargins(-1, 10, -1, 10);
        top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto* versionSection = new QVBoxLayout();
        versionSection->setObjectName(QStringLiteral("versionSection"));
        auto* version = new QLabel(AboutText("Version"), widget);
        version->setObjectName(QStringLiteral("versionLabel"));
        versionSection->addWidget(version);
        auto* rights = new QLabel(
            AboutText("Free to use, copy and change under the terms the program is distributed with.\n"
                      "It comes with no warranty."),
            widget);
        rights->setObjectName(QStringLiteral("copyrightLabel"));
        versionSection->addWidget(rights);
        top->addLayout(versionSection);
        top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        vertical->addLayout(top);

        auto* middle = new QHBoxLayout();
        middle->setObjectName(QStringLiteral("horizontalLayout_2"));
        middle->setContentsMargins(-1, 10, -1, 10);
        auto* contact = new QVBoxLayout();
        contact->setObjectName(QStringLiteral("contactSection"));
        contact->setContentsMargins(10, -1, 10, -1);
        auto* logo = new QLabel(widget);
        logo->setObjectName(QStringLiteral("halvornLogo"));
        logo->setPixmap(QPixmap(QStringLiteral(":/logo/HALVORN.png")));
        logo->setAlignment(Qt::AlignCenter);
        contact->addWidget(logo);
        auto* lines = new QLabel(AboutText("Halvorn\nThe Melvane developers\nsupport@halvorn.example\n"
                                           "https://halvorn.example"),
                                 widget);
        lines->setObjectName(QStringLiteral("label"));
        lines->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        lines->setAlignment(Qt::AlignCenter);
        contact->addWidget(lines);
        middle->addLayout(contact, 1);
        vertical->addLayout(middle);

        auto* buttons = new QHBoxLayout();
        buttons->setObjectName(QStringLiteral("btnsSection"));
        buttons->setContentsMargins(-1, 10, -1, 10);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        buttons->addWidget(box);
        vertical->addLayout(buttons);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(BOOL bStartupMode, CWnd* pParentWnd)
    : CDialog(kTemplateId, pParentWnd), m_bStartupMode(bStartupMode != FALSE)
{
    // The owner is worked out when the lambda is called, not when the dialog is constructed, so it
    // follows the value m_pParentWnd has at that moment.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new AboutForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        SetSizing(kSizingFixed, kSizingFixed);
        if (auto* version = widget->findChild<QLabel*>(QStringLiteral("versionLabel")))
            version->setText(VersionText());
        if (auto* rights = widget->findChild<QLabel*>(QStringLiteral("copyrightLabel")))
            rights->setText(AboutText("Copyright 2026 the Melvane developers") + QLatin1Char('\n') + rights->text());
        return widget;
    });
}

// MELVANE_VERSION must expand to a string literal, because QStringLiteral builds its data at
// compile time.
QString CAboutDlg::VersionText() { return AboutText("Version") + QLatin1Char(' ') + QStringLiteral(MELVANE_VERSION); }

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Replaces the fixed title from AboutForm with one made from the running application's own
    // name.
    m_pWindowWidget->setWindowTitle(AboutText("About ") + AboutProductTitle());
    if (m_bStartupMode)
        SetTimer(kStartupTimer, kStartupMs);
    return TRUE;
}

// Only the start-up timer closes the box; a tick with any other id gets the default handling.
void CAboutDlg::OnTimer(UINT_PTR id)
{
    if (id == kStartupTimer)
        OnOK();
    else
        Default();
}

// Reached from the timer as well as from the user. The timer is stopped first so that no tick
// arrives while the box is closing; outside start-up mode none was set.
void CAboutDlg::OnOK()
{
    if (m_bStartupMode)
        KillTimer(kStartupTimer);
    CDialog::OnOK();
}

void CAboutDlg::OnCancel()
{
    if (m_bStartupMode)
        KillTimer(kStartupTimer);
    CDialog::OnCancel();
}

} // namespace jx
