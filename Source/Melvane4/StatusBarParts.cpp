#include "StatusBarParts.h"

#include "AfxState.h"
#include "CJXToolBtn.h"
#include "CMainFrame.h"
#include "CStatusBarMac.h"
#include "CToolSearchWidget.h"
#include "DocumentRequests.h"

namespace jx {

namespace {

constexpr QSize kStatusToolButtonSize(30, 20);

} // namespace

void InstallStatusBarParts()
{
    StatusBarServices services;
    // Themed icons with the command's tooltip; a plain button would show the
    // command's name cut to the pane's width.
    services.m_makeToolButton = [](int commandId, QWidget* parent) -> QToolButton* {
        return new CJXToolBtn(kStatusToolButtonSize, commandId, parent, 0, true);
    };
    services.m_makeSearchBox = [](QWidget* parent) -> QWidget* {
        auto* search = new CToolSearchWidget(parent);
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            search->SetModel(frame->GetToolSearchModel());
        return search;
    };
    // The Go To buttons ask for the kind the dialog opens on.
    services.m_requestGoTo = [](UINT bits, UINT mask) {
        ApplicationRequests() = (ApplicationRequests() & ~mask) | (bits & mask);
    };
    SetStatusBarServices(std::move(services));
}

} // namespace jx
