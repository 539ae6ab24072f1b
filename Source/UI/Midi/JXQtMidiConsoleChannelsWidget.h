// The console's track list: a header row of twelve column titles over a
// scroll area whose content is a twelve-column grid, one grid row per
// console row, painted in alternating stripes. The header keeps the grid's
// column widths.
#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QToolButton;

namespace jx {

class JXQtMidiConsoleChannelsScrollAreaWidget : public QWidget {
public:
    explicit JXQtMidiConsoleChannelsScrollAreaWidget(QWidget* parent = nullptr);

    // Keeps the address, not the number: a later change of the int is seen without another call,
    // and the int must live as long as this pointer is used.
    void SetRowCount(const int* rowCount) { m_pRowCount = rowCount; }
    const QColor& GetEvenColor() const { return m_evenColor; }
    const QColor& GetOddColor() const { return m_oddColor; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Not owned, and null until SetRowCount() is called, so a reader has to allow for null.
    const int* m_pRowCount = nullptr;
    QColor m_evenColor{255, 255, 255};
    QColor m_oddColor{236, 236, 236};
};

class JXQtMidiConsoleChannelsWidget : public QWidget {
public:
    static constexpr int kColumns = 12;
    static constexpr int kLockColumn = 5;
    static constexpr int kRowMinimumHeight = 37;

    explicit JXQtMidiConsoleChannelsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void SetColumnWidths(bool lockShown);
    void AlignHeader();
    void InsertRow(int index);
    void PlaceWidget(QWidget* widget, int row, int column, Qt::Alignment alignment);
    void ClearRows();
    int GetRowCount() const { return m_nRowCount; }
    // Not QWidget::updateGeometry(), whose name differs only in its first letter; calling the
    // wrong one still compiles.
    void UpdateGeometry();

    QWidget* labelChannel() const { return m_pLabelChannel; }
    QWidget* labelMute() const { return m_pLabelMute; }
    QToolButton* btnLock() const { return m_pBtnLock; }
    QToolButton* btnPort() const { return m_pBtnPort; }
    QWidget* frameLock() const { return m_pFrameLock; }
    // The index is not checked: column must be 0 to kColumns - 1, that is 0 to 11.
    QWidget* HeaderWidget(int column) const { return m_headers[static_cast<std::size_t>(column)]; }
    QGridLayout* Grid() const { return m_pGrid; }
    QScrollArea* ScrollArea() const { return m_pScrollArea; }
    JXQtMidiConsoleChannelsScrollAreaWidget* Content() const { return m_pContent; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupForm();

    // The braces null every entry, so HeaderWidget() returns null for a column until its widget is
    // stored.
    std::array<QWidget*, kColumns> m_headers{};
    QWidget* m_pLabelChannel = nullptr;
    QWidget* m_pLabelMute = nullptr;
    QToolButton* m_pBtnLock = nullptr;
    QToolButton* m_pBtnPort = nullptr;
    QToolButton* m_pBtnPartName = nullptr;
    QWidget* m_pFrameLock = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    JXQtMidiConsoleChannelsScrollAreaWidget* m_pContent = nullptr;
    QGridLayout* m_pGrid = nullptr;
    // A QSpacerItem is no QObject and has no parent; the layout it is added to owns and deletes
    // it, so this pointer is good only while the item stays in that layout.
    QSpacerItem* m_pSpacer = nullptr;
    int m_nRowCount = 0;
};

} // namespace jx
