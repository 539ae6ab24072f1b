/*
 * Builds the start dialog's widgets in code and connects them to the dialog object. WelcomeForm
 * lays out and names the widgets; the factory set in the constructor wraps that form in a
 * JXQtDialog, then finds the banner and the help buttons by object name to fill and connect them.
 * OnInitDialog() sizes and places the result, and OnOK() finds the check box the same way. The
 * object names are therefore the only link between form and dialog, and a name changed on one side
 * alone leaves its widget silently without effect.
 */
#include "CWelcomeDlg.h"

#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "StartWindowPlacement.h"
#include "StartWindowServices.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace jx {

namespace {

// The context is part of the lookup key, so translations must be filed under this name; a text
// without one comes back unchanged.
QString WelcomeText(const char* text) { return QCoreApplication::translate("CWelcomeDlg", text); }

// Renders the SVG at its own default size. A path that does not exist gives a null pixmap, which
// leaves the banner label empty.
QPixmap WelcomeBanner(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    QPixmap banner(renderer.defaultSize());
    // A new pixmap's pixels are uninitialised, so they are cleared before the picture is drawn
    // over them.
    banner.fill(Qt::transparent);
    QPainter painter(&banner);
    renderer.render(&painter);
    return banner;
}

class WelcomeForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CWelcomeDlg"));
        widget->resize(605, 514);
        widget->setWindowTitle(WelcomeText("Welcome"));
        auto* vertical = new QVBoxLayout(widget);
        vertical->setObjectName(QStringLiteral("verticalLayout"));

        auto* banner = new QLabel(widget);
        banner->setObjectName(QStringLiteral("welcomeBannerLabel"));
        banner->setAlignment(Qt::AlignCenter);
        vertical->addWidget(banner);
        // A label without text takes a row of its own, as a gap below the banner.
        vertical->addWidget(new QLabel(widget));

        auto* welcome = new QLabel(WelcomeText("<b>Welcome to Melvane!</b>"), widget);
        welcome->setTextFormat(Qt::RichText);
        welcome->setAlignment(Qt::AlignCenter);
        vertical->addWidget(welcome);

        auto* help = new QHBoxLayout();
        help->setObjectName(QStringLiteral("horizontalLayout_2"));
        // Margins of -1 stay unset, which counts as zero in a nested layout, so only the 20 pixels
        // below add space.
        help->setContentsMargins(-1, -1, -1, 20);
        auto* prompt = new QLabel(WelcomeText("For Melvane\u2019s Online Help system, choose an option:"), widget);
        prompt->setAlignment(Qt::AlignCenter);
        help->addWidget(prompt);
        for (const auto& [name, text] : {std::pair{"gettingStartedButton", "Getting started"},
                                         std::pair{"tableOfContentsButton", "Table of Contents"},
                                         std::pair{"keyboardShortcutsButton", "Keyboard Shortcuts"}}) {
            auto* button = new QPushButton(WelcomeText(text), widget);
            button->setObjectName(QLatin1String(name));
            // Push buttons in a QDialog are auto-default, so Enter could otherwise open a help
            // page instead of pressing OK.
            button->setAutoDefault(false);
            help->addWidget(button);
        }
        vertical->addLayout(help);

        auto* tipRow = new QHBoxLayout();
        tipRow->setObjectName(QStringLiteral("horizontalLayout_3"));
        tipRow->setContentsMargins(-1, 20, -1, 15);
        auto* tip = new QLabel(WelcomeText("TIP: Go to HELP menu for these and other options."), widget);
        tip->setAlignment(Qt::AlignCenter);
        tipRow->addWidget(tip);
        vertical->addLayout(tipRow);

        auto* line = new QFrame(widget);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        vertical->addWidget(line);

        auto* again = new QCheckBox(WelcomeText("Don\u2019t show this window again"), widget);
        again->setObjectName(QStringLiteral("dontShowAgainCheckbox"));
        vertical->addWidget(again);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        vertical->addWidget(box);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CWelcomeDlg, CDialog)

CWelcomeDlg::CWelcomeDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The parent is read when the factory runs, not when it is set. Without an owner window the
    // dialog widget gets no parent.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new WelcomeForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        if (auto* banner = widget->findChild<QLabel*>(QStringLiteral("welcomeBannerLabel")))
            banner->setPixmap(WelcomeBanner(BannerPath(QString::fromUtf8(static_cast<const char*>(GetStartLanguageCode())))));
        // Functions are kept rather than addresses, so the address is looked up at each click and
        // follows links installed later.
        const std::pair<const char*, CString (*)()> links[] = {{"gettingStartedButton", &GetHelpStartUrl},
                                                               {"tableOfContentsButton", &GetHelpContentsUrl},
                                                               {"keyboardShortcutsButton", &GetHelpShortcutsUrl}};
        for (const auto& [name, link] : links)
            if (auto* button = widget->findChild<QPushButton*>(QLatin1String(name)))
                connect(button, &QPushButton::clicked, this, [link = link] { OpenUrlAddress(link()); });
        return widget;
    });
}

QString CWelcomeDlg::BannerPath(const QString& languageCode)
{
    // For example, "eng" gives ":/logo/WelcomeBanner_eng.svg".
    return QStringLiteral(":/logo/WelcomeBanner_") + languageCode + QStringLiteral(".svg");
}

BOOL CWelcomeDlg::OnInitDialog()
{
    // The sizing is fixed before centring, because CentreOnScreen() adjusts the widget to its
    // contents and works out the position from the resulting frame.
    CDialog::OnInitDialog();
    SetSizing(kSizingFixed, kSizingFixed);
    CentreOnScreen(*this);
    return TRUE;
}

void CWelcomeDlg::OnOK()
{
    // The answer is read before the base class ends the dialog. A missing check box counts as
    // unchecked, so the window shows again.
    auto* again = m_pWindowWidget->findChild<QCheckBox*>(QStringLiteral("dontShowAgainCheckbox"));
    m_bShowAgain = again == nullptr || !again->isChecked();
    CDialog::OnOK();
}

} // namespace jx
