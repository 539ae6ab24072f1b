/*
 * Shows two percentages, each held by an edit and a scroll bar that follow one another, and leaves
 * the results in two public members for the caller. The form sets up the widgets and their control
 * IDs, DoDataExchange binds them to members, and OnInitDialog connects each edit and bar pair
 * through a MidiNumberField. From then on typing goes through the field's callback and bar
 * movement through OnHScroll; both store the value the field reports as shown.
 */
#include "CMidiVelocityDurationDialog.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Document/CView.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <utility>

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
        // Builds one percentage on two grid rows: labels on the given row, edit and bar on the
        // next, which is why the calls below pass rows 0 and 2. The bar spans columns 3 to 7, so
        // the labels 1, 100 and 200 in columns 3, 5 and 7 stand over its left end, middle and
        // right end. The five names belong to the title, the percent sign and those three labels,
        // in that order.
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
        // Column 8 is the first one free, as the bars end in column 7.
        grid->addWidget(buttons, 0, 8, 5, 1, Qt::AlignTop);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CMidiVelocityDurationDialog, CDialog)

CMidiVelocityDurationDialog::CMidiVelocityDurationDialog(CView* parent) : CDialog(kTemplateId, parent)
{
    // The owner window is looked up when the factory runs, so m_pParentWnd is read at that time.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new MidiVelocityDurationForm, owner != nullptr ? owner->HandleWidget() : nullptr,
                              this);
    });
}

void CMidiVelocityDurationDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Attaches the four controls once, with m_editVelocity standing for all of them. Later
    // exchanges only move the two numbers between the edits and the members.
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
    // The base call has to come first: as in MFC it performs the exchange that attaches the
    // controls, and the scroll bars and edits are used directly below.
    CDialog::OnInitDialog();
    SetSizing(kSizingFixed, kSizingFixed);
    // The range is set before the position, because a scroll bar limits its position to the range
    // it has at that moment.
    m_scrollVelocity.SetScrollRange(0, kBarMaximum, FALSE);
    m_scrollVelocity.SetScrollPos(static_cast<int>(m_nVelocityPercent));
    m_scrollDuration.SetScrollRange(0, kBarMaximum, FALSE);
    m_scrollDuration.SetScrollPos(static_cast<int>(m_nDurationPercent));
    // Clears what filling the edits left behind, so that Undo cannot step back past the initial
    // percentages.
    m_editVelocity.EmptyUndoBuffer();
    m_editDuration.EmptyUndoBuffer();

    // Bar movement reported by a field takes the same path as a scroll message, so OnHScroll is
    // the one place that turns it into a percentage.
    const auto scroll = [this](UINT code, UINT position, CScrollBar* bar) { OnHScroll(code, position, bar); };
    // The fields are connected last, after the initial positions are set, so setting those does
    // not run the callbacks. The text callback copies the two pointers out of the pair, because
    // the list being looped over is gone when the callback runs. They point at members, so the
    // callbacks depend on this dialog being alive.
    for (const auto& pair : {std::pair{&m_velocityField, &m_nVelocityPercent},
                             std::pair{&m_durationField, &m_nDurationPercent}})
        pair.first->Connect(this, [field = pair.first, percent = pair.second] {
            if (const auto value = field->TakeText())
                *percent = static_cast<unsigned>(field->Show(*value));
        }, scroll);
    return TRUE;
}

void CMidiVelocityDurationDialog::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    // As in MFC, a null bar means the window's own scroll bar rather than a control, and that is
    // left to the base class.
    if (!bar) {
        CDialog::OnHScroll(code, position, bar);
        return;
    }
    if (bar != &m_scrollVelocity && bar != &m_scrollDuration)
        return;
    const bool velocity = bar == &m_scrollVelocity;
    // Picks the field and the percentage together, by reference, so the assignment below changes
    // the member itself. When Scroll yields no value, both the shown number and the member stay as
    // they were.
    const MidiNumberField& field = velocity ? m_velocityField : m_durationField;
    unsigned& percent = velocity ? m_nVelocityPercent : m_nDurationPercent;
    // Stores what Show returns, not what Scroll proposed, so the member agrees with the display.
    if (const auto value = field.Scroll(code, position, percent))
        percent = static_cast<unsigned>(field.Show(*value));
}

} // namespace jx
