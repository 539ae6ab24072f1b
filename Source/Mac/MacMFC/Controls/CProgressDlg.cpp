/*
 * Builds the form of a progress dialog and refreshes it from a timer while a task runs elsewhere.
 * Each tick goes through OnTimer to UpdateProgress, which reads the shared position, works out the
 * times and pushes them to the labels through DoDataExchange. Cancelling only raises a flag; the
 * dialog ends on the first tick that finds m_bFinished set. The variant for several workers
 * fetches the position from its runner before the same refresh and passes a cancel on to it.
 */
#include "Controls/CProgressDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "MessageMap.h"
#include "Threads/CMProgressThread.h"
#include "WinApi/WinApiSystem.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace jx {

namespace {

// The dialog's form: the message, the bar, three time rows and a Cancel box.
class ProgressDlgForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CProgressDlg", text); };
        widget->setObjectName(QStringLiteral("CProgressDlg"));
        widget->setFixedSize(508, 166);
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        widget->setWindowTitle(tr("Please wait"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* message = new QLabel(widget);
        message->setObjectName(QStringLiteral("messageLabel"));
        message->setAlignment(Qt::AlignCenter);
        grid->addWidget(message, 0, 0, 1, 2);
        // The ids given to the controls here are the ones DoDataExchange looks up, so the two must
        // change together.
        SetControlID(message, CProgressDlg::kMessageId, kKindStatic);

        auto* bar = new QProgressBar(widget);
        bar->setObjectName(QStringLiteral("progressBar"));
        bar->setMinimumWidth(490);
        bar->setValue(0);
        grid->addWidget(bar, 1, 0, 1, 2);
        SetControlID(bar, CProgressDlg::kProgressBarId, kKindProgressBar);

        static constexpr struct {
            const char* caption;
            const char* captionName;
            const char* valueName;
            int id;
        } kTimeRows[] = {{"Current", "label", "time1Label", CProgressDlg::kElapsedId},
                         {"Remaining", "label_2", "time2Label", CProgressDlg::kRemainingId},
                         {"Total", "label_3", "time3Label", CProgressDlg::kTotalId}};
        // The three time rows take grid rows 2 to 4 and the button box sits at a fixed row 5, so a
        // further time row means moving the box.
        int row = 2;
        for (const auto& time : kTimeRows) {
            auto* caption = new QLabel(tr(time.caption), widget);
            caption->setObjectName(QLatin1String(time.captionName));
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto* value = new QLabel(widget);
            value->setObjectName(QLatin1String(time.valueName));
            value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            grid->addWidget(caption, row, 0);
            grid->addWidget(value, row, 1);
            SetControlID(value, time.id, kKindStatic);
            ++row;
        }

        auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Horizontal, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        grid->addWidget(box, 5, 0, 1, 2);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        QMetaObject::connectSlotsByName(widget);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CProgressDlg, CDialog)

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd), m_dwStartTime(GetTickCount())
{
    // The dialog's Cancel button reaches OnCancel through the dialog layer,
    // which wires the button box's standard buttons.
    SetUIFactory([this](UINT) {
        // The owner is looked up when the factory runs, not when the dialog is constructed.
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new ProgressDlgForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetTimer(kTimerId, kRefreshPeriod);
    // SetRange has no effect until m_progress has its bar, so it follows the base initialisation.
    // The upper bound of 1000 matches the factor in UpdateProgress.
    m_progress.SetRange(0, 1000);
    return TRUE;
}

void CProgressDlg::OnCancel()
{
    // The base OnCancel is not called, so the dialog stays open. The disabled button shows that
    // the request was taken and stops a second one.
    m_bCancelled = true;
    if (m_btnCancel.GetSafeHwnd() != nullptr)
        m_btnCancel.EnableWindow(FALSE);
}

BOOL CProgressDlg::DestroyWindow()
{
    // The timer is stopped while the window it belongs to still exists.
    KillTimer(kTimerId);
    return CDialog::DestroyWindow();
}

void CProgressDlg::OnTimer(UINT_PTR)
{
    UpdateProgress();
    Default();
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kProgressBarId, m_progress);
    DDX_Text(pDX, kElapsedId, m_strElapsed);
    DDX_Text(pDX, kRemainingId, m_strRemaining);
    DDX_Text(pDX, kTotalId, m_strTotal);
    // DDX_Text works on a local copy, because the member may only be touched under its lock. The
    // copy is written back only when data moves from the controls to the dialog.
    CString message = GetMessage();
    DDX_Text(pDX, kMessageId, message);
    if (pDX->m_bSaveAndValidate)
        SetMessage(message);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

CString CProgressDlg::FormatSeconds(int seconds)
{
    const int hours = seconds / 3600;
    const int minutes = (seconds - hours * 3600) / 60;
    CString text;
    // 3725 seconds give 1 hour, (3725 - 3600) / 60 = 2 minutes and 3725 - 62 * 60 = 5 seconds:
    // "01:02:05".
    text.Format("%02i:%02i:%02i", hours, minutes, seconds - (seconds / 60) * 60);
    return text;
}

void CProgressDlg::UpdateProgress()
{
    // A tick already on its way when the window went is dropped.
    if (m_hWnd == nullptr)
        return;
    // Read once, so that the bar and the times of one tick agree even if the worker moves the
    // position meanwhile.
    const double position = m_dPosition;
    m_progress.SetPos(static_cast<int>(position * 1000.0));
    // The unsigned subtraction survives a wrap of the tick count: from 0xFFFFFC00 to 0x00000400 is
    // 0x800, or 2048 ms, which gives 2 seconds.
    const int elapsed = static_cast<int>(static_cast<DWORD>(GetTickCount() - m_dwStartTime) / 1000);
    m_strElapsed = FormatSeconds(elapsed);
    // Below one percent an estimate would mean nothing: the old texts stay.
    if (position > 0.01) {
        // Assumes an even pace: 30 seconds at position 0.25 give a total of 120 and 90 remaining.
        const int total = static_cast<int>(elapsed / position);
        m_strTotal = FormatSeconds(total);
        m_strRemaining = FormatSeconds(total - elapsed);
    }
    UpdateData(FALSE);
    // Tested after the update, so the last position and times are written before the dialog ends.
    if (m_bFinished)
        EndDialog(0);
    else
        ShowWindow(SW_SHOW);
}

void CProgressDlg::SetMessage(const CString& message)
{
    std::lock_guard<std::mutex> lock(m_messageLock);
    m_strMessage = message;
}

CString CProgressDlg::GetMessage() const
{
    std::lock_guard<std::mutex> lock(m_messageLock);
    // The returned copy is made before the lock is released.
    return m_strMessage;
}

// ---- Several workers ----------------------------------------------------------

IMPLEMENT_DYNAMIC(CMultithreadProgressDlg, CProgressDlg)

CMultithreadProgressDlg::CMultithreadProgressDlg(int, CWnd* pParentWnd) : CProgressDlg(pParentWnd) {}

void CMultithreadProgressDlg::OnCancel()
{
    CProgressDlg::OnCancel();
    // The flag is already set by the base call when the workers are told. The pointer is null
    // until a runner has been assigned.
    if (m_pRunner != nullptr)
        m_pRunner->CancelAll();
}

void CMultithreadProgressDlg::UpdateProgress()
{
    // Without a runner the position keeps whatever was last stored in it.
    if (m_pRunner != nullptr)
        m_dPosition = m_pRunner->GetOverallPosition();
    CProgressDlg::UpdateProgress();
}

void CMultithreadProgressDlg::RestartClock()
{
    m_dwStartTime = GetTickCount();
    // Reset together with the clock: 2 new seconds over an old position of 0.8 would give a total
    // of 2 seconds.
    m_dPosition = 0.0;
}

} // namespace jx
