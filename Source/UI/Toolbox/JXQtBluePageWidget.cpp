/*
 * Sets up a row of contents that scrolls sideways with arrow buttons in place of a scroll bar. The
 * hidden horizontal bar still does the work: its range tells whether the row overflows, and
 * OnScrollRangeChanged() shows or hides both arrows accordingly. Clicks on the arrows go back to
 * the same bar as single steps, so it alone holds the scroll position.
 */
#include "JXQtBluePageWidget.h"

#include "CJXToolBtn.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace jx {

namespace {

// The theme's narrow arrows of the ribbon pages.
constexpr int kBluePageLeftIcon = 647965;
constexpr int kBluePageRightIcon = 647966;
constexpr QSize kBluePageArrowSize(15, 45);

// The arrow starts hidden and appears only once the scroll range reports an overflow.
CJXToolBtn* BluePageArrow(QWidget* parent, const char* name, int icon)
{
    auto* button = new CJXToolBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QString());
    button->setFixedSize(kBluePageArrowSize);
    button->SetIconStyle(icon, false);
    button->hide();
    return button;
}

} // namespace

JXQtBluePageWidget::JXQtBluePageWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("JXQtBluePageWidget"));
    resize(786, 84);
    setWindowTitle(QStringLiteral("Form"));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    const QMargins margins = m_layout->contentsMargins();
    // Only the top and bottom margins are replaced; the sides keep what the layout had.
    m_layout->setContentsMargins(margins.left(), 9, margins.right(), 6);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    // It needs no parent here, since setWidget() below hands it to the scroll area, which then
    // owns it.
    m_contents = new QWidget();
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setGeometry(0, 0, 710, 69);
    m_contentsLayout = new QHBoxLayout(m_contents);
    m_contentsLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_contentsLayout->setSpacing(9);
    m_contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(m_contents);
    m_leftButton = BluePageArrow(this, "leftButton", kBluePageLeftIcon);
    m_rightButton = BluePageArrow(this, "rightButton", kBluePageRightIcon);
    m_layout->addWidget(m_scrollArea);
    m_layout->addWidget(m_leftButton);
    m_layout->addWidget(m_rightButton);

    m_scrollArea->ensureVisible(0, 0);
    m_scrollArea->clearFocus();
    QScrollBar* bar = m_scrollArea->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this](int minimum, int maximum) { OnScrollRangeChanged(minimum, maximum); });
    connect(m_rightButton, &QToolButton::clicked, bar, [bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
    connect(m_leftButton, &QToolButton::clicked, bar, [bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); });
}

void JXQtBluePageWidget::OnScrollRangeChanged(int minimum, int maximum)
{
    // Shown arrows take 2 x 15 pixels from the scroll area, which only enlarges the range, and
    // hiding them only widens the area. Neither change reverses the decision that caused it, so
    // the arrows do not flicker.
    if (minimum < maximum) {
        m_leftButton->show();
        m_rightButton->show();
    } else if (minimum == 0 && maximum == 0) {
        m_leftButton->hide();
        m_rightButton->hide();
    }
}

} // namespace jx
