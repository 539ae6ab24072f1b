/*
 * Fills a grid of fixed cells with tool buttons, row by row. AddButtons() turns the button size
 * into a span of cells and keeps the next free position in members, so that successive calls
 * continue one another. FindButton() keeps no index but searches the grid's items.
 */
#include "JXQtPageWidget.h"

#include "CJXToolBtn.h"

#include <QGridLayout>
#include <QSpacerItem>

namespace jx {

namespace {

// Cells a length of pixels needs, each cell followed by the grid's spacing.
int PageCellSpan(int length, int cell, int spacing)
{
    // Rounds up to whole steps. With 31-pixel cells and a spacing of 6 a step is 37, so 31 pixels
    // give (31 + 36) / 37 = 1 cell and 62 give 98 / 37 = 2.
    const int step = cell + spacing;
    return (length + step - 1) / step;
}

} // namespace

JXQtPageWidget::JXQtPageWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("JXQtPaletteSelectorPage"));
    resize(388, 283);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("widget"));
    m_container->setMinimumSize(0, 0);
    m_grid = new QGridLayout(m_container);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(6);
    m_grid->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_container, 0, 0);
    // The spacers push the buttons into the top-left corner.
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    outer->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
}

void JXQtPageWidget::AddButtons(const std::vector<int>& commands, QSize buttonSize)
{
    const int columnSpan = PageCellSpan(buttonSize.width(), m_cellSize.width(), m_grid->horizontalSpacing());
    const int rowSpan = PageCellSpan(buttonSize.height(), m_cellSize.height(), m_grid->verticalSpacing());
    for (int command : commands) {
        if (command != -1) {
            auto* button = new CJXToolBtn(buttonSize, command, m_container, 1, true);
            m_grid->addWidget(button, m_nNextRow, m_nNextColumn, rowSpan, columnSpan);
        }
        // The position advances for -1 as well, which is what leaves the gap. With a span of 2,
        // buttons start at columns 0, 2, 4 and 6; the next position, 8, wraps to column 0, as many
        // rows down as this run's buttons span.
        m_nNextColumn += columnSpan;
        if (m_nNextColumn >= m_nColumns) {
            m_nNextColumn = 0;
            m_nNextRow += rowSpan;
        }
    }
}

CJXToolBtn* JXQtPageWidget::FindButton(int command) const
{
    // Items come in the order they were added. A gap adds no item, so only buttons are met here.
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto* button = qobject_cast<CJXToolBtn*>(m_grid->itemAt(i)->widget()); button != nullptr && button->GetCommand() == command)
            return button;
    return nullptr;
}

} // namespace jx
