// The bar at the top of a score view whose part is one percussion staff:
// shortcuts to the percussion map and to an automatic drum pattern, and a
// button that puts the bar away for this view.
#include "CMelvane4View.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtFormWidgetBase.h"
#include "Controls/JXQtUI.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

constexpr int kBannerPercussionMap = 22446;
constexpr int kBannerDrumPattern = 22466;

// Returns a new spacer that the caller must hand to a layout, which then owns it.
QSpacerItem* BannerSpacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

// Builds the bar's widgets. The object names given to the buttons are a contract:
// ShowDrumPatternBanner finds the buttons by them, so a renamed button would no longer be found.
class DrumPatternBannerForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CDrumPatternBanner", text); };
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("CDrumPatternBanner"));
        widget->resize(459, 149);
        widget->setAutoFillBackground(true);
        widget->setWindowTitle(tr("Form"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        // Each button gets the form widget as parent, which deletes it; the name stays
        // untranslated and only the text is translated.
        const auto button = [&](const char* name, const char* text) {
            auto* push = new QPushButton(widget);
            push->setObjectName(QLatin1String(name));
            push->setText(tr(text));
            return push;
        };
        // Spacers fill the even columns and buttons columns 1, 3 and 5, so spare width is spread
        // around the buttons instead of stretching them.
        grid->addItem(BannerSpacer(), 0, 0);
        grid->addWidget(button("btnOpenMap", "Open Map"), 0, 1);
        grid->addItem(BannerSpacer(), 0, 2);
        grid->addWidget(button("btnSavePattern", "Save Pattern"), 0, 3);
        grid->addItem(BannerSpacer(), 0, 4);
        grid->addWidget(button("btnCancel", "Cancel"), 0, 5);
        grid->addItem(BannerSpacer(), 0, 6);
    }
};

// QWidget comes first among the bases, so it is already constructed when the form base receives
// this.
class CDrumPatternBanner : public QWidget, public JXQtFormWidgetBase {
public:
    explicit CDrumPatternBanner(QWidget* parent) : QWidget(parent), JXQtFormWidgetBase(new DrumPatternBannerForm, this) {}
};

} // namespace

// Ties a button to a command in both directions: a click triggers the action, and a change of the
// action updates the button. The action is looked up once, so the command must be registered
// before this call.
void BindButtonToCommand(QAbstractButton* button, int command)
{
    JXQtAction* action = JXQtActionManager::Instance()->FindAction(command);
    // A command nobody handles leaves its button disabled.
    button->setEnabled(action != nullptr && action->isEnabled());
    if (action == nullptr)
        return;
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
    // The button is the context object, so Qt drops this connection when the button is destroyed,
    // and the action can outlive the banner.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
}

// True only for a part with exactly one staff, and that a percussion staff; a percussion staff
// beside a second staff gives false. A missing context, part, manager or staff also gives false.
bool CMelvane4View::WantsDrumPatternBanner() const
{
    const CPart* part = m_pContext != nullptr ? m_pContext->GetPart() : nullptr;
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    return manager != nullptr && manager->GetStaffCount() == 1 && manager->GetStaff(0) != nullptr &&
           manager->GetStaff(0)->IsPercussion();
}

// Makes a new banner on each call; the viewport owns it, and m_pDrumBanner points to the latest
// one.
QWidget* CMelvane4View::ShowDrumPatternBanner()
{
    auto* area = qobject_cast<QAbstractScrollArea*>(HandleWidget());
    QWidget* viewport = area != nullptr ? area->viewport() : HandleWidget();
    auto* column = qobject_cast<QVBoxLayout*>(viewport->layout());
    if (column == nullptr) {
        column = new QVBoxLayout(viewport);
        column->setContentsMargins(0, 0, 0, 0);
    }
    auto* banner = new CDrumPatternBanner(viewport);
    BindButtonToCommand(banner->findChild<QPushButton*>(QStringLiteral("btnSavePattern")), kBannerDrumPattern);
    BindButtonToCommand(banner->findChild<QPushButton*>(QStringLiteral("btnOpenMap")), kBannerPercussionMap);
    // Cancel only hides the banner. The widget lives on, so m_pDrumBanner stays valid, and a
    // hidden widget takes no room in the layout.
    QObject::connect(banner->findChild<QPushButton*>(QStringLiteral("btnCancel")), &QPushButton::clicked, banner,
                     &QWidget::hide);
    column->addWidget(banner, 0);
    // The expanding spacer takes the height left below the banner and so holds it at the top.
    column->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_pDrumBanner = banner;
    return banner;
}

} // namespace jx
