/*
 * Builds a table of track rows under a fixed line of titles and keeps the two aligned. Rows are
 * opened with InsertRow and then filled cell by cell with PlaceWidget; ClearRows deletes them
 * along with their widgets. The titles' size hints set the least column widths of the grid, and
 * once the grid is laid out its actual cell widths are given back to the titles. A spacer below
 * the last row takes up spare height. The content widget reads the shared row count to paint
 * alternating row colours and to take no height when empty.
 */
#include "JXQtMidiConsoleChannelsWidget.h"

#include "Themes/CTheme.h"
#include "Controls/JXQtAutoSizeWidgets.h"
#include "ConsoleThemeImages.h"
#include "Themes/CurrentTheme.h"
#include "Themes/ThemeIds.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace jx {

namespace {

constexpr int kHeaderButtonStyleSet = 647970;
constexpr int kLockButtonStyleSet = 647988;
constexpr int kGridSpacing = 3;

QString ChannelsText(const char* text) { return QCoreApplication::translate("JXQtMidiConsoleChannelsWidget", text); }

QFrame* ChannelsLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(2);
    line->setStyleSheet(QStringLiteral("color: grey;"));
    return line;
}

QLabel* ChannelsHeaderLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(ChannelsText(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::NoFrame);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A header cell of a label and a small tool button.
QFrame* ChannelsHeaderFrame(QWidget* parent, const char* name, const char* layoutName, int spacing, QLabel* label,
                            QToolButton*& button, const char* buttonName)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(frame);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    label->setParent(frame);
    layout->addWidget(label);
    // Handed back through the reference; the frame owns the button.
    button = new QToolButton(frame);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setMinimumSize(26, 18);
    layout->addWidget(button);
    return frame;
}

} // namespace

// ---- Content ----------------------------------------------------------------------------------

JXQtMidiConsoleChannelsScrollAreaWidget::JXQtMidiConsoleChannelsScrollAreaWidget(QWidget* parent) : QWidget(parent)
{
    if (const CTheme* theme = GetCurrentTheme()) {
        m_evenColor = theme->GetColor(THEME_COLOR_ROW_EVEN);
        m_oddColor = theme->GetColor(THEME_COLOR_ROW_ODD);
    }
}

QSize JXQtMidiConsoleChannelsScrollAreaWidget::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    // The grid still holds the spacer when there are no rows, so the height is set to 0
    // explicitly. The count pointer is null until the channels widget sets it.
    if (m_pRowCount != nullptr && *m_pRowCount == 0)
        size.setHeight(0);
    return size;
}

void JXQtMidiConsoleChannelsScrollAreaWidget::paintEvent(QPaintEvent* event)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (grid != nullptr && m_pRowCount != nullptr) {
        QPainter painter(this);
        // Each cell is widened by half the spacing to carry the row colour into the gaps. With a
        // spacing of 3 this is 1 pixel per side, which leaves a line of 1 pixel between
        // neighbours.
        const int dx = grid->horizontalSpacing() / 2;
        const int dy = grid->verticalSpacing() / 2;
        for (int row = 0; row < *m_pRowCount; ++row)
            for (int column = 0; column < JXQtMidiConsoleChannelsWidget::kColumns; ++column)
                painter.fillRect(grid->cellRect(row, column).adjusted(-dx, -dy, dx, dy),
                                 row % 2 == 0 ? m_evenColor : m_oddColor);
    }
    QWidget::paintEvent(event);
}

// ---- Channels widget --------------------------------------------------------------------------

JXQtMidiConsoleChannelsWidget::JXQtMidiConsoleChannelsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Must come first, as it creates the buttons, titles, grid and content used below.
    SetupForm();
    m_pBtnPartName->setStyleSheet(ConsoleThemeButtonStyleSheet(kHeaderButtonStyleSet));
    m_pBtnPort->setStyleSheet(ConsoleThemeButtonStyleSheet(kHeaderButtonStyleSet));
    m_pBtnLock->setStyleSheet(ConsoleThemeButtonStyleSheet(kLockButtonStyleSet));
    SetColumnWidths(true);
    // Hidden only after the column widths were measured, because a hidden widget takes no room in
    // its layout; the name column thus keeps space for the button.
    m_pBtnPartName->hide();
    // The content keeps a pointer to the count, so it follows InsertRow and ClearRows without
    // being told.
    m_pContent->SetRowCount(&m_nRowCount);
}

void JXQtMidiConsoleChannelsWidget::SetupForm()
{
    setObjectName(QStringLiteral("JXQtMidiConsoleChannelsWidget"));
    setWindowTitle(ChannelsText("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ChannelsLine(this, "frame_4"));

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("widgetHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setObjectName(QStringLiteral("headerLayout"));
    // The titles stand over the grid's columns: they start where the grid
    // starts and are as far apart as its cells.
    headerLayout->setSpacing(kGridSpacing);
    const QMargins margins = headerLayout->contentsMargins();
    headerLayout->setContentsMargins(0, margins.top(), 0, margins.bottom());
    auto* partName = ChannelsHeaderFrame(header, "framePartName", "horizontalLayout_7", 3,
                                         ChannelsHeaderLabel(header, "labelPartName", "Part Name"), m_pBtnPartName,
                                         "btnPartName");
    auto* port = ChannelsHeaderFrame(header, "framePort", "horizontalLayout", 2,
                                     ChannelsHeaderLabel(header, "labelPort", "Port"), m_pBtnPort, "btnPort");
    m_pFrameLock = ChannelsHeaderFrame(header, "frameLock", "horizontalLayout_5", 2,
                                       ChannelsHeaderLabel(header, "labelLock", "Lock"), m_pBtnLock, "btnLock");
    m_pLabelChannel = ChannelsHeaderLabel(header, "labelChannel", "Chan.");
    m_pLabelMute = ChannelsHeaderLabel(header, "labelMute", "Mute");
    // Listed in grid column order, because SetColumnWidths and AlignHeader use the column number
    // as index. A new column needs its title at the same place here.
    m_headers = {ChannelsHeaderLabel(header, "labelTrack", "Track"),
                 ChannelsHeaderLabel(header, "labelVoice", "Voice"),
                 partName,
                 m_pLabelChannel,
                 port,
                 m_pFrameLock,
                 ChannelsHeaderLabel(header, "labelInstrument", "Instrument"),
                 m_pLabelMute,
                 ChannelsHeaderLabel(header, "labelSolo", "Solo"),
                 ChannelsHeaderLabel(header, "labelVolume", "Volume"),
                 ChannelsHeaderLabel(header, "labelPan", "Balance"),
                 ChannelsHeaderLabel(header, "labelTransposition", "Transp.")};
    for (QWidget* widget : m_headers)
        headerLayout->addWidget(widget);
    // Room left over goes after the last title, not between the titles.
    headerLayout->addStretch();
    layout->addWidget(header);
    layout->addWidget(ChannelsLine(this, "frame_3"));

    auto* area = new JXQtAutoSizeScrollArea(this);
    m_pScrollArea = area;
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    // A bar that is always shown keeps the width left for the columns the same, whether or not the
    // rows fit.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Made without a parent; setWidget below hands it to the scroll area, after its layout is in
    // place as Qt requires.
    m_pContent = new JXQtMidiConsoleChannelsScrollAreaWidget();
    m_pContent->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_pContent->setGeometry(0, 0, 797, 0);
    m_pGrid = new QGridLayout(m_pContent);
    m_pGrid->setObjectName(QStringLiteral("scrollLayout"));
    m_pGrid->setSpacing(kGridSpacing);
    m_pGrid->setContentsMargins(0, 0, 0, 0);
    // Expands downwards, so spare height gathers below the rows instead of spreading them apart.
    // It always sits in the row after the last one.
    m_pSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_pGrid->addItem(m_pSpacer, 0, 0);
    area->setWidget(m_pContent);
    layout->addWidget(area);
}

// Keeps every column at least as wide as its title. The lock column drops to a minimum of 0 when
// it is not shown.
void JXQtMidiConsoleChannelsWidget::SetColumnWidths(bool lockShown)
{
    for (int column = 0; column < kColumns; ++column) {
        const int width = column == kLockColumn ? (lockShown ? m_pFrameLock->sizeHint().width() : 0)
                                                : m_headers[static_cast<std::size_t>(column)]->sizeHint().width();
        m_pGrid->setColumnMinimumWidth(column, width);
    }
}

// Copies the widths of the first row's cells to the titles. Without rows there is nothing to
// measure, and a column with no item in row 0 leaves its title alone.
void JXQtMidiConsoleChannelsWidget::AlignHeader()
{
    if (m_nRowCount == 0)
        return;
    for (int column = 0; column < kColumns; ++column)
        if (m_pGrid->itemAtPosition(0, column) != nullptr)
            m_headers[static_cast<std::size_t>(column)]->setFixedWidth(m_pGrid->cellRect(0, column).width());
}

// Opens an empty row at the index by moving the later ones down; an index equal to the row count
// appends. The caller fills the row through PlaceWidget.
void JXQtMidiConsoleChannelsWidget::InsertRow(int index)
{
    if (index < 0 || index > m_nRowCount)
        return;
    // The spacer occupies column 0 of the row after the last, which is about to become a real row,
    // so it is taken out first and put back one row lower.
    m_pGrid->removeItem(m_pSpacer);
    // Runs from the bottom up, so that each target row is already empty. Inserting at 1 among
    // three rows moves row 2 to 3, then row 1 to 2.
    for (int row = m_nRowCount - 1; row >= index; --row)
        for (int column = 0; column < kColumns; ++column)
            if (QLayoutItem* item = m_pGrid->itemAtPosition(row, column)) {
                const Qt::Alignment alignment = item->alignment();
                QWidget* widget = item->widget();
                m_pGrid->removeItem(item);
                // Taking an item out of the layout leaves it to the caller to delete. This does
                // not delete the widget, which gets a new item in the next row; the alignment had
                // to be read before.
                delete item;
                if (widget != nullptr)
                    m_pGrid->addWidget(widget, row + 1, column, alignment);
            }
    // The rows in use before already have this height, so only the row that now becomes the last
    // needs it.
    m_pGrid->setRowMinimumHeight(m_nRowCount, kRowMinimumHeight);
    ++m_nRowCount;
    m_pGrid->addItem(m_pSpacer, m_nRowCount, 0);
}

// Ignores a null widget and cells outside the inserted rows, so InsertRow has to come first. The
// grid makes the content the widget's parent, and ClearRows later deletes it.
void JXQtMidiConsoleChannelsWidget::PlaceWidget(QWidget* widget, int row, int column, Qt::Alignment alignment)
{
    if (widget == nullptr || row < 0 || row >= m_nRowCount || column < 0 || column >= kColumns)
        return;
    m_pGrid->addWidget(widget, row, column, alignment);
}

// Deletes the placed widgets themselves, so pointers to them held elsewhere are no longer valid
// afterwards.
void JXQtMidiConsoleChannelsWidget::ClearRows()
{
    for (int row = 0; row < m_nRowCount; ++row) {
        for (int column = 0; column < kColumns; ++column)
            if (QLayoutItem* item = m_pGrid->itemAtPosition(row, column)) {
                // The item leaves the grid before its widget is deleted, as a layout otherwise
                // drops and deletes the item of a vanishing child by itself. The item goes last
                // because the widget is reached through it.
                m_pGrid->removeItem(item);
                delete item->widget();
                delete item;
            }
        // A grid layout does not give up rows once used, so a minimum height left behind would
        // keep taking space.
        m_pGrid->setRowMinimumHeight(row, 0);
    }
    m_nRowCount = 0;
    m_pGrid->removeItem(m_pSpacer);
    m_pGrid->addItem(m_pSpacer, 0, 0);
}

void JXQtMidiConsoleChannelsWidget::UpdateGeometry()
{
    m_pContent->updateGeometry();
    m_pScrollArea->updateGeometry();
}

// Rows can be added while the widget is hidden, so the titles are aligned again when it appears.
void JXQtMidiConsoleChannelsWidget::showEvent(QShowEvent* event)
{
    AlignHeader();
    QWidget::showEvent(event);
}

void JXQtMidiConsoleChannelsWidget::resizeEvent(QResizeEvent* event)
{
    AlignHeader();
    QWidget::resizeEvent(event);
}

} // namespace jx
