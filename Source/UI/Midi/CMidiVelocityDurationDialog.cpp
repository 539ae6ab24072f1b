#include "CMidiVelocityDurationDialog.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Controls/LambdaEventFilter.h"
#include "Document/CView.h"
#include "MidiEditDialogText.h"
#include "WinApi/WinApiWindows.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cctype>

namespace jx {

namespace {

class MidiVelocityDurationForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("CMidiVelocityDurationDialog", text);
        };
        widget->setObjectName(QStringLiteral("CMidiVelocityDurationDialog"));
        widget->setWindowTitle(tr("Velocity and Duration"));
        widget->resize(358, 151);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        const auto label = [&](const char* text, const char* name, int row, int column, int span,
                               Qt::Alignment alignment) {
            auto* shown = new QLabel(tr(text), widget);
            shown->setObjectName(QString::fromLatin1(name));
            shown->setAlignment(alignment);
            grid->addWidget(shown, row, column, 1, span);
        };
        const auto field = [&](int row, const char* title, const char* names[5], const char* editName,
                               const char* barName, int editId, int barId) {
            label(title, names[0], row, 0, 2, Qt::AlignLeft);
            label("%", names[1], row, 2, 1, Qt::AlignLeft);
            label("1", names[2], row, 3, 1, Qt::AlignLeft);
            label("100", names[3], row, 5, 1, Qt::AlignHCenter);
            label("200", names[4], row, 7, 1, Qt::AlignRight);
            auto* edit = new QLineEdit(widget);
            edit->setObjectName(QString::fromLatin1(editName));
            SetControlID(edit, editId, kKindEdit);
            grid->addWidget(edit, row + 1, 0, 1, 2);
            auto* bar = new QScrollBar(Qt::Horizontal, widget);
            bar->setObjectName(QString::fromLatin1(barName));
            bar->setRange(0, CMidiVelocityDurationDialog::kBarMaximum);
            SetControlID(bar, barId, kKindScrollBar);
            grid->addWidget(bar, row + 1, 3, 1, 5);
        };
        const char* velocityNames[5] = {"static0", "static1", "static2", "static4", "static6"};
        const char* durationNames[5] = {"static7", "static8", "static9", "static11", "static13"};
        field(0, "Velocity", velocityNames, "editVelocity", "scrollVelocity",
              CMidiVelocityDurationDialog::kVelocityEditId, CMidiVelocityDurationDialog::kVelocityBarId);
        field(2, "Duration", durationNames, "editDuration", "scrollDuration",
              CMidiVelocityDurationDialog::kDurationEditId, CMidiVelocityDurationDialog::kDurationBarId);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        buttons->setOrientation(Qt::Vertical);
        SetControlID(buttons->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(buttons->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(buttons, 0, 8, 5, 1, Qt::AlignTop);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CMidiVelocityDurationDialog, CDialog)

CMidiVelocityDurationDialog::CMidiVelocityDurationDialog(CView* parent) : CDialog(kTemplateId, parent)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new MidiVelocityDurationForm, owner != nullptr ? owner->HandleWidget() : nullptr,
                              this);
    });
}

void CMidiVelocityDurationDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_editVelocity.HandleWidget() == nullptr) {
        DDX_Control(pDX, kVelocityBarId, m_scrollVelocity);
        DDX_Control(pDX, kDurationBarId, m_scrollDuration);
        DDX_Control(pDX, kVelocityEditId, m_editVelocity);
        DDX_Control(pDX, kDurationEditId, m_editDuration);
    }
    DDX_Text(pDX, kDurationEditId, m_nDurationPercent);
    DDX_Text(pDX, kVelocityEditId, m_nVelocityPercent);
}

BOOL CMidiVelocityDurationDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetSizing(kSizingFixed, kSizingFixed);
    m_scrollVelocity.SetScrollRange(0, kBarMaximum, FALSE);
    m_scrollVelocity.SetScrollPos(static_cast<int>(m_nVelocityPercent));
    m_scrollDuration.SetScrollRange(0, kBarMaximum, FALSE);
    m_scrollDuration.SetScrollPos(static_cast<int>(m_nDurationPercent));
    m_editVelocity.EmptyUndoBuffer();
    m_editDuration.EmptyUndoBuffer();

    for (CScrollBar* bar : {&m_scrollVelocity, &m_scrollDuration})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](UINT code, UINT position, CScrollBar* sender) { OnHScroll(code, position, sender); });
    const auto watch = [this](CEdit& edit, Field (CMidiVelocityDurationDialog::*field)()) {
        auto* line = qobject_cast<QLineEdit*>(edit.HandleWidget());
        if (!line)
            return;
        QObject::connect(line, &QLineEdit::textChanged, this, [this, field] { OnTextChanged((this->*field)()); });
        auto* focus = new LambdaEventFilter(line);
        focus->AddHandler(QEvent::FocusIn, [this, field](QObject*, QEvent*) {
            OnFocusIn((this->*field)());
            return false;
        });
        focus->AddHandler(QEvent::FocusOut, [this, field](QObject*, QEvent*) {
            OnFocusOut((this->*field)());
            return false;
        });
        line->installEventFilter(focus);
    };
    watch(m_editVelocity, &CMidiVelocityDurationDialog::VelocityField);
    watch(m_editDuration, &CMidiVelocityDurationDialog::DurationField);
    return TRUE;
}

void CMidiVelocityDurationDialog::Refuse(CEdit& edit, bool emptyUndo)
{
    if (edit.CanUndo()) {
        const QSignalBlocker quiet(edit.HandleWidget());
        edit.Undo();
    }
    MessageBeep(MB_ICONHAND);
    edit.SetSel(0, -1);
    if (emptyUndo)
        edit.EmptyUndoBuffer();
}

void CMidiVelocityDurationDialog::OnFocusIn(Field field)
{
    field.edit.SetSel(0, -1);
}

void CMidiVelocityDurationDialog::OnTextChanged(Field field)
{
    CString text;
    field.edit.GetWindowText(text);
    if (text.IsEmpty())
        return;
    if (IsPositiveNumberText(text))
        field.edit.EmptyUndoBuffer();
    else
        Refuse(field.edit, true);
}

void CMidiVelocityDurationDialog::OnFocusOut(Field field)
{
    CString text;
    field.edit.GetWindowText(text);
    if (text.IsEmpty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        Refuse(field.edit, false);
        return;
    }
    UpdateValue(field, ParseLeadingNumber(text));
}

void CMidiVelocityDurationDialog::UpdateValue(Field field, long long percent)
{
    if (percent == 0)
        percent = 1;
    int minimum = 0;
    int maximum = 0;
    field.bar.GetScrollRange(&minimum, &maximum);
    if (percent < minimum || percent > maximum)
        field.bar.SetScrollRange(std::min<long long>(minimum, percent), std::max<long long>(maximum, percent), FALSE);
    field.percent = static_cast<unsigned>(percent);
    field.bar.SetScrollPos(static_cast<int>(percent));
    if (QWidget* edit = field.edit.HandleWidget()) {
        const QSignalBlocker quiet(edit);
        field.edit.SetWindowText(FormatUnsigned(field.percent));
    }
    field.edit.EmptyUndoBuffer();
}

void CMidiVelocityDurationDialog::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (!bar) {
        CDialog::OnHScroll(code, position, bar);
        return;
    }
    if (bar != &m_scrollVelocity && bar != &m_scrollDuration)
        return;
    Field field = bar == &m_scrollVelocity ? VelocityField() : DurationField();
    int minimum = 0;
    int maximum = 0;
    bar->GetScrollRange(&minimum, &maximum);
    long long percent = field.percent;
    switch (code) {
    case SB_LINELEFT: percent -= 1; break;
    case SB_LINERIGHT: percent += 1; break;
    case SB_PAGELEFT: percent -= 10; break;
    case SB_PAGERIGHT: percent += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: percent = position; break;
    case SB_LEFT: percent = minimum; break;
    case SB_RIGHT: percent = maximum; break;
    default: return;
    }
    UpdateValue(field, std::clamp<long long>(percent, minimum, maximum));
}

} // namespace jx
