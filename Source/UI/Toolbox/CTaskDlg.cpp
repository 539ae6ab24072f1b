/*
 * Builds the start screen from one table of cells and keeps track of which Task Window is open.
 * The constructor stores a widget factory; when that runs, TaskForm lays out the bare widgets, and
 * the factory then finds them by object name and gives them commands, pictures and handlers.
 * OnInitDialog records the dialog in a static pointer, which a cell click, CloseTaskWindow and the
 * destructor clear again. While the window is up, eventFilter switches the footer between a cell's
 * description and the default text.
 */
#include "CTaskDlg.h"

#include "CJXToolBtn.h"
#include "CString.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "StartWindowPlacement.h"
#include "Themes/IconStyleSheets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSvgWidget>
#include <QVBoxLayout>

#include <array>

namespace jx {

namespace {

// Looks the text up in the CTaskDlg translation context; without a translation the source text
// itself comes back.
QString TaskText(const char* text) { return QCoreApplication::translate("CTaskDlg", text); }

// One button of the grid: its place, the object name by which the factory finds it again, the
// command it runs, the untranslated caption and the string resource shown in the footer while it
// is pointed at.
struct TaskCell {
    int row;
    int column;
    const char* button;
    int command;
    const char* caption;
    UINT hoverText;
};

// The form, the constructor and eventFilter all walk this table, so a new row gives a button, its
// wiring and its footer text together. Object names must differ, because findChild answers a
// single match, and commands must differ, because eventFilter finds the description by command and
// a later row would win.
constexpr std::array<TaskCell, 7> kTaskCells = {{
    {0, 0, "btnOpenRecent", 63529, "Open recent", 63534},
    {0, 1, "btnScanMusic", 32867, "Scan Music", 63531},
    {0, 2, "btnBrowseFiles", 32914, "Browse Files", 63535},
    {0, 3, "btnRecognition", 32863, "Recognition", 63532},
    {1, 0, "btnImageEditor", 63528, "Image Editor", 63533},
    {1, 1, "btnNewScore", 57600, "New Score", 63536},
    {1, 2, "btnViewMidi", 63530, "Import MIDI File", 63538},
}};

// The close button's pictures: normal, pressed, hover, disabled.
constexpr int kTaskCloseImages[4] = {64245, 64246, 64247, 64247};

constexpr const char* kTaskTitleBar = ":/icons/task_window/TaskWindowTitleBar.svg";

// Returns a reference, so callers both read and assign the one pointer. It does not own the
// dialog, which is why the destructor has to clear it.
CTaskDlg*& OpenTaskWindow()
{
    static CTaskDlg* open = nullptr;
    return open;
}

// Makes only the layout and the captions. The object names set here are what the constructor's
// findChild calls look for, so a renamed widget must be renamed there too, or it silently stays
// without its handler.
class TaskForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CTaskDlg"));
        widget->resize(658, 460);
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        widget->setWindowTitle(TaskText("Melvane Task Window"));
        // The first rule matches the object name, so only the window gets the white border and its
        // children do not. The second matches frames whose shape is 4, the value of QFrame::HLine,
        // which both frames below use.
        widget->setStyleSheet(QStringLiteral("#CTaskDlg { border: 3px solid white; }\n"
                                             "QFrame[frameShape=\"4\"] { color: #dedede; }"));
        auto* vertical = new QVBoxLayout(widget);
        vertical->setObjectName(QStringLiteral("verticalLayout_9"));
        vertical->setSpacing(3);
        vertical->setContentsMargins(3, 0, 3, 0);

        auto* titleBackground = new QSvgWidget(widget);
        titleBackground->setObjectName(QStringLiteral("titleBarBackgroundWidget"));
        titleBackground->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        titleBackground->setMinimumHeight(77);
        titleBackground->setMaximumHeight(110);
        auto* titleRow = new QHBoxLayout(titleBackground);
        titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
        titleRow->setSpacing(0);
        titleRow->setContentsMargins(0, 0, 0, 0);
        auto* titleBar = new QSvgWidget(titleBackground);
        titleBar->setObjectName(QStringLiteral("titleBarWidget"));
        titleBar->setStyleSheet(QStringLiteral("#titleBarWidget {\nimage: url(:/icons/task_window/TaskWindowLogo.svg);\n"
                                               "border-top: 3px solid white;\n}"));
        auto* titleItems = new QHBoxLayout(titleBar);
        titleItems->setObjectName(QStringLiteral("horizontalLayout"));
        // A margin of -1 leaves that side to the style's default; only the top is fixed, at 8.
        titleItems->setContentsMargins(-1, 8, -1, -1);
        auto* label = new QLabel(TaskText("Task Window"), titleBar);
        label->setObjectName(QStringLiteral("label"));
        label->setStyleSheet(QStringLiteral("color: #ececec"));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        titleItems->addWidget(label, 0, Qt::AlignTop);
        auto* close = new CJXToolBtn(titleBar);
        close->setObjectName(QStringLiteral("btnClose"));
        close->setFixedSize(16, 16);
        titleItems->addWidget(close, 0, Qt::AlignTop);
        titleRow->addWidget(titleBar);
        vertical->addWidget(titleBackground);

        vertical->addItem(new QSpacerItem(20, 27, QSizePolicy::Minimum, QSizePolicy::Fixed));

        auto* frame = new QFrame(widget);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setFrameShape(QFrame::HLine);
        frame->setLineWidth(1);
        frame->setMidLineWidth(0);
        frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setObjectName(QStringLiteral("verticalLayout_11"));
        frameLayout->setSpacing(0);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        // Made without a parent: addLayout below hands it to the frame's layout, which then owns
        // it.
        auto* grid = new QGridLayout();
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->setSpacing(48);
        grid->setContentsMargins(94, 28, 93, 26);
        QFont captionFont;
        captionFont.setPointSize(9);
        for (const TaskCell& cell : kTaskCells) {
            auto* cellLayout = new QVBoxLayout();
            cellLayout->setSpacing(3);
            // This expanding spacer and the one after the caption share the spare height, which
            // keeps the button and its caption together in the middle of the cell.
            cellLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
            auto* button = new CJXToolBtn(frame);
            button->setObjectName(QLatin1String(cell.button));
            button->setFixedSize(70, 70);
            button->setIconSize(QSize(70, 70));
            cellLayout->addWidget(button, 0, Qt::AlignHCenter);
            auto* caption = new QLabel(TaskText(cell.caption), frame);
            caption->setFont(captionFont);
            caption->setAlignment(Qt::AlignHCenter);
            cellLayout->addWidget(caption);
            cellLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
            grid->addLayout(cellLayout, cell.row, cell.column);
        }
        frameLayout->addLayout(grid);
        vertical->addWidget(frame);

        auto* rule = new QFrame(widget);
        rule->setObjectName(QStringLiteral("frame_2"));
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Plain);
        vertical->addWidget(rule);

        auto* footer = new QVBoxLayout();
        footer->setObjectName(QStringLiteral("verticalLayout_10"));
        footer->setContentsMargins(6, 8, 40, 10);
        // The text is a placeholder; the factory replaces it with the default footer text.
        auto* info = new QLabel(TaskText("TextLabel"), widget);
        info->setObjectName(QStringLiteral("labelInfo"));
        info->setStyleSheet(QStringLiteral("color: #a6a6a6"));
        info->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        footer->addWidget(info);
        vertical->addLayout(footer);
    }
};

// Answers null when there is no widget yet or it has no such label, so callers must test the
// result.
QLabel* TaskInfoLabel(QWidget* dialog)
{
    return dialog != nullptr ? dialog->findChild<QLabel*>(QStringLiteral("labelInfo")) : nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CTaskDlg, CDialog)

CTaskDlg::CTaskDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The form is built inside this stored function, with the owner looked up when it runs. Its
    // template number is ignored because the dialog has only one form.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new TaskForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        // The window has no system title bar, so the form brings its own title picture and close
        // button.
        widget->setWindowFlag(Qt::FramelessWindowHint);

        const JXQtAction* taskWindow = JXQtActionManager::Instance()->FindAction(kTaskWindowCommand);
        // Kept in a member because eventFilter puts it back after each hover. With a shortcut of
        // Ctrl+T it would read "Open at any time with Ctrl+T"; when the action is not registered,
        // it ends after "with ".
        m_strDefaultInfo = TaskText("Open at any time with ")
                           + (taskWindow != nullptr ? taskWindow->shortcut().toString(QKeySequence::NativeText)
                                                    : QString());
        if (QLabel* info = TaskInfoLabel(widget))
            info->setText(m_strDefaultInfo);

        for (const TaskCell& cell : kTaskCells) {
            auto* button = widget->findChild<CJXToolBtn*>(QLatin1String(cell.button));
            if (button == nullptr)
                continue;
            button->SetIconVariant(2);
            button->SetCommand(cell.command);
            // Makes Qt send the button HoverEnter and HoverLeave events. The filter installed next
            // depends on them; without them the footer text would not change.
            button->setAttribute(Qt::WA_Hover);
            button->installEventFilter(this);
            connect(button, &CJXToolBtn::clicked, this, [this] { OnCellClicked(); });
        }
        if (auto* close = widget->findChild<CJXToolBtn*>(QStringLiteral("btnClose"))) {
            close->setStyleSheet(ToolButtonIconStyleSheet(kTaskCloseImages[0], kTaskCloseImages[1],
                                                          kTaskCloseImages[2], kTaskCloseImages[3]));
            // Goes through the static function, which closes the recorded window, so it acts only
            // once OnInitDialog has made the record.
            connect(close, &CJXToolBtn::clicked, this, [] { CloseTaskWindow(); });
        }
        if (auto* title = widget->findChild<QSvgWidget*>(QStringLiteral("titleBarBackgroundWidget")))
            title->load(QString::fromLatin1(kTaskTitleBar));
        return widget;
    });
}

CTaskDlg::~CTaskDlg()
{
    // Clears the record only if it still names this dialog; another one may have taken its place
    // since, and that entry must stay.
    if (OpenTaskWindow() == this)
        OpenTaskWindow() = nullptr;
}

BOOL CTaskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CentreOnScreen(*this);
    // Recorded only now, after the base class's initialisation, so a dialog that was constructed
    // but never initialised does not count as open.
    OpenTaskWindow() = this;
    return TRUE;
}

CTaskDlg* CTaskDlg::GetOpenTaskWindow() { return OpenTaskWindow(); }

void CTaskDlg::CloseTaskWindow()
{
    CTaskDlg* open = OpenTaskWindow();
    if (open == nullptr)
        return;
    // Cleared before close(), so that code run by the closing finds no open window and a nested
    // call returns at once.
    OpenTaskWindow() = nullptr;
    if (QWidget* widget = open->HandleWidget())
        widget->close();
}

// Ends the dialog after a cell click. The result is 0 for every cell, so the code that opened the
// window cannot tell from it which one was chosen.
void CTaskDlg::OnCellClicked()
{
    // The button's action has run the command already.
    OpenTaskWindow() = nullptr;
    EndDialog(0);
}

// Receives the events of all cell buttons, since each has this dialog as its filter. Without a
// footer label there is nothing to show, and everything goes on to the base class.
bool CTaskDlg::eventFilter(QObject* watched, QEvent* event)
{
    QLabel* info = TaskInfoLabel(m_pWindowWidget);
    if (info == nullptr)
        return CDialog::eventFilter(watched, event);
    if (event->type() == QEvent::HoverEnter) {
        const auto* button = qobject_cast<CJXToolBtn*>(watched);
        QString text;
        // The row is found by the button's command, not by its name: for New Score, 57600 matches
        // and string 63536 is loaded. With no match the text stays empty and the footer is
        // blanked.
        for (const TaskCell& cell : kTaskCells)
            if (button != nullptr && button->GetCommand() == cell.command) {
                CString hover;
                hover.LoadString(cell.hoverText);
                text = QString::fromUtf8(static_cast<const char*>(hover));
            }
        info->setText(text);
        // Returning true stops the event here, so the button itself does not receive HoverEnter.
        // HoverLeave below is passed on after the footer is restored.
        return true;
    }
    if (event->type() == QEvent::HoverLeave)
        info->setText(m_strDefaultInfo);
    return CDialog::eventFilter(watched, event);
}

} // namespace jx
