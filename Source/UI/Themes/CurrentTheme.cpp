#include "CurrentTheme.h"

#include "CDarkTheme.h"
#include "CLightTheme.h"
#include "ContextMenuTitleStyle.h"
#include "Controls/SliderImageStyle.h"
#include "IconStyleSheets.h"

#include <QApplication>
#include <QPalette>

#include <memory>
#include <utility>

namespace jx {

namespace {

std::unique_ptr<CTheme>& InstalledTheme()
{
    static std::unique_ptr<CTheme> theme;
    return theme;
}

} // namespace

CTheme* GetCurrentTheme() { return InstalledTheme().get(); }

COLORREF GetThemeColor(const int& id)
{
    // Tools and tests may draw before any theme is installed: the light
    // theme's colours then, as the program starts with.
    static const CLightTheme fallback;
    const CTheme* theme = GetCurrentTheme();
    const QColor& colour = (theme != nullptr ? theme : &fallback)->GetColor(id);
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()))
           | (static_cast<COLORREF>(255 - colour.alpha()) << 24);
}

bool IsDarkModeEnabled() { return false; }

void InstallApplicationTheme()
{
    std::unique_ptr<CTheme> theme;
    if (IsDarkModeEnabled())
        theme = std::make_unique<CDarkTheme>();
    else
        theme = std::make_unique<CLightTheme>();
    // The old theme goes only once nobody can reach it any more.
    std::unique_ptr<CTheme> previous = std::exchange(InstalledTheme(), std::move(theme));
    previous.reset();

    QPalette palette = QGuiApplication::palette();
    GetCurrentTheme()->FillPalette(palette);
    QApplication::setPalette(palette);

    SetContextMenuTitleStyleProvider([] {
        const CTheme* current = GetCurrentTheme();
        return current != nullptr ? current->TitleLabelStyleSheet() : QString();
    });
    SetSliderImageStyleBuilder(SliderIconStyleSheet);
}

void ReleaseApplicationTheme()
{
    SetContextMenuTitleStyleProvider(nullptr);
    SetSliderImageStyleBuilder(nullptr);
    InstalledTheme().reset();
}

} // namespace jx
