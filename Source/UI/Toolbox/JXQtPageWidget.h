// One page of the symbol selection dialog: tool buttons placed in a grid of
// 31-pixel cells, eight columns wide, in the order they are added. A button
// larger than a cell spans as many cells as it needs.
#pragma once

#include <QSize>
#include <QWidget>

#include <vector>

class QGridLayout;

namespace jx {

class CJXToolBtn;

class JXQtPageWidget : public QWidget {
public:
    explicit JXQtPageWidget(QWidget* parent = nullptr);

    // Adds one run of buttons of one size, continuing where the last run
    // ended; -1 leaves its cells empty.
    void AddButtons(const std::vector<int>& commands, QSize buttonSize);
    // The page's first button of the command, or null.
    CJXToolBtn* FindButton(int command) const;
    QGridLayout* GetGrid() const { return m_grid; }

    static constexpr int kColumns = 8;
    static constexpr int kCellSize = 31;

private:
    QWidget* m_container = nullptr;
    QGridLayout* m_grid = nullptr;
    QSize m_cellSize{kCellSize, kCellSize};
    int m_nColumns = kColumns;
    int m_nNextRow = 0;
    int m_nNextColumn = 0;
};

} // namespace jx
