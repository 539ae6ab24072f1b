/*
 * Shows a measure's tempo, meter and key in a dialog laid out as a grid. The constructor copies
 * the values out of the given system, and OnInitDialog passes control to the column dialog it
 * derives from to set up the controls. The base also receives a callback that selects the tempo
 * text in a posted task, which must cope with the dialog being gone by then.
 */
#include "CMidiSystemDialog.h"

#include "CMidiSystem.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "JXQtTaskEvent.h"
#include "MidiColumnForm.h"
#include "WinApi/WinApiWindows.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpacerItem>

namespace jx {

namespace {

// Takes the ready-made widgets from MakeMidiColumnForm and only places them in the grid.
class MidiSystemForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CMidiSystemDialog"));
        widget->setWindowTitle(QCoreApplication::translate("CMidiSystemDialog", "Measure Properties"));
        widget->resize(400, 107);
        widget->setMinimumWidth(400);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        const MidiColumnForm form =
            MakeMidiColumnForm(widget, {"CMidiSystemDialog", "label_4", "horizontalLayout", "horizontalLayout_2"});
        grid->addWidget(form.tempoLabel, 0, 0);
        grid->addWidget(form.tempo, 0, 1);
        grid->addWidget(form.tempoBar, 0, 2, 1, 2);
        grid->addWidget(form.buttons, 0, 4, 2, 1, Qt::AlignTop);
        grid->addWidget(form.meterLabel, 1, 0);
        grid->addLayout(form.meter, 1, 1, 1, 2);
        grid->addItem(new QSpacerItem(50, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
        grid->addWidget(form.keyLabel, 2, 0);
        grid->addWidget(form.key, 2, 1, 1, 2);
        grid->addLayout(form.modes, 2, 3, 1, 2);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CMidiSystemDialog, CMidiColumnDialog)

CMidiSystemDialog::CMidiSystemDialog(CMidiSystem* pSystem, CWnd* pParent)
    : CMidiColumnDialog(kTemplateId, pParent, [this] { SelectTempoLater(); }),
      m_self(this, [](CMidiSystemDialog*) {})
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new MidiSystemForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
    // Without a system the members keep their defaults and the dialog can still be opened.
    if (!pSystem)
        return;
    m_nTimeSigNum = pSystem->GetNumerator();
    m_nTimeSigDen = pSystem->GetDenominator();
    m_nTempo = TempoAt(*pSystem);
    TakeKeyOf(*pSystem);
}

CMidiSystemDialog::~CMidiSystemDialog() = default;

BOOL CMidiSystemDialog::OnInitDialog()
{
    CMidiColumnDialog::OnInitDialog();
    InitColumnControls();
    SetWidthSizing(kSizingFixed);
    return TRUE;
}

// Posts the selection instead of making it at once, so that it follows whatever handling is still
// under way.
void CMidiSystemDialog::SelectTempoLater()
{
    // m_self has a deleter that does nothing, so it does not own the dialog. It only lets the task
    // notice the end: once the dialog is destroyed, lock() gives null and the task does nothing.
    PostTask([weak = std::weak_ptr<CMidiSystemDialog>(m_self)] {
        // The dialog object can outlive its window, so the edit is checked as well.
        if (const auto dialog = weak.lock(); dialog && IsWindow(dialog->m_editTempo.m_hWnd))
            dialog->m_editTempo.SetSel(0, -1);
    });
}

} // namespace jx
