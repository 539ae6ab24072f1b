// The print preview's own toolbar, above the panes of the score frame while
// the view shows its preview: print, turn the pages, switch between whole
// pages and full size, and close the preview. Esc closes it as well.
#include "CFrameWnd.h"
#include "CMelvane4View.h"
#include "Controls/CommandText.h"

#include <QAction>
#include <QBoxLayout>
#include <QMdiSubWindow>
#include <QToolBar>

#include <cmath>

namespace jx {

namespace {

constexpr UINT kPreviewBarWholePages = 40278;   // 50 %
constexpr UINT kPreviewBarFullSize = 40279;     // 100 %
constexpr double kPreviewBarWholePagesPercent = 50.0;
// The commands whose texts caption the buttons.
constexpr UINT kPreviewBarPrint = 57607;
constexpr UINT kPreviewBarNextPage = 32808;
constexpr UINT kPreviewBarPreviousPage = 32807;
constexpr UINT kPreviewBarZoom = 375;
constexpr UINT kPreviewBarMainView = 33199;

} // namespace

void CMelvane4View::OnPreviewZoom()
{
    const bool wholePages = std::lround(GetZoomPercent()) <= kPreviewBarWholePagesPercent;
    OnZoomCommand(wholePages ? kPreviewBarFullSize : kPreviewBarWholePages);
}

// The bar lives in the frame's content, above the splitter; the frame's
// widget takes it along when it goes.
void CMelvane4View::ShowPreviewBar(bool show)
{
    if (m_pPreviewBar == nullptr) {
        if (!show)
            return;
        CFrameWnd* frame = GetParentFrame();
        auto* sub = frame != nullptr ? qobject_cast<QMdiSubWindow*>(frame->HandleWidget()) : nullptr;
        QWidget* content = sub != nullptr ? sub->widget() : nullptr;
        auto* layout = content != nullptr ? qobject_cast<QBoxLayout*>(content->layout()) : nullptr;
        if (layout == nullptr)
            return;
        auto* bar = new QToolBar(content);
        bar->setObjectName("printPreviewBar");
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const std::weak_ptr<CMelvane4View> self = m_weakSelf;
        // Each button is captioned with the tip text of the command it does.
        const auto add = [bar, self](UINT command, void (CMelvane4View::*handler)()) {
            QAction* action =
                bar->addAction(QString::fromUtf8(static_cast<const char*>(SplitCommandText(command).second)));
            QObject::connect(action, &QAction::triggered, bar, [self, handler] {
                if (const std::shared_ptr<CMelvane4View> view = self.lock())
                    (view.get()->*handler)();
            });
        };
        add(kPreviewBarPrint, &CMelvane4View::OnFilePrint);
        add(kPreviewBarNextPage, &CMelvane4View::OnNextPage);
        add(kPreviewBarPreviousPage, &CMelvane4View::OnPrevPage);
        add(kPreviewBarZoom, &CMelvane4View::OnPreviewZoom);
        add(kPreviewBarMainView, &CMelvane4View::OnReturnToMainView);
        layout->insertWidget(0, bar);
        m_pPreviewBar = bar;
    }
    m_pPreviewBar->setVisible(show);
}

} // namespace jx
