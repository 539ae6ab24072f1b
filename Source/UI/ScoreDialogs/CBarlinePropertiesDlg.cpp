/*
 * Shows the playback, layout, visibility, repeat and split settings of a measure and greys out the
 * rows the caller does not allow to change. The form creates the controls with fixed ids,
 * DoDataExchange copies the members to and from the controls by those ids and attaches the control
 * objects, and OnInitDialog then uses these objects to disable rows. The combo boxes are exchanged
 * as plain indexes, so the order of the captions in the form fixes what the members mean.
 */
#include "CBarlinePropertiesDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "SymbolPropertyForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace jx {

IMPLEMENT_DYNAMIC(CBarlinePropertiesDlg, CDialog)

namespace {

class BarlinePropertiesForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        using Dlg = CBarlinePropertiesDlg;
        const SymbolFormBuilder form(widget, "CBarlinePropertiesDlg", 508, 297, "Measure Properties");
        auto* outer = new QGridLayout(widget);
        outer->setObjectName(QStringLiteral("gridLayout_2"));

        auto* properties = new QGroupBox(form.Tr("Properties:"), widget);
        properties->setObjectName(QStringLiteral("groupStatic0"));
        auto* grid = new QGridLayout(properties);
        grid->setObjectName(QStringLiteral("gridLayout"));
        // This label has an id, as do the beats and repeat labels, because OnInitDialog greys it
        // together with its combo box.
        grid->addWidget(form.Label(properties, "static2", "Playback:", Dlg::kPlaybackLabelId), 0, 0);
        grid->addWidget(form.Combo(properties, "combo1", Dlg::kPlaybackId, {"Current Time Signature", "As written"}),
                        0, 1);
        grid->addWidget(form.Label(properties, "static3", "(number of beats in measure)", Dlg::kBeatsLabelId), 1, 0);
        grid->addWidget(form.Label(properties, "static0", "Page layout:"), 2, 0);
        grid->addWidget(form.Combo(properties, "combo6", Dlg::kPageLayoutId,
                                   {"Default", "Break page at this barline", "Never break system at this barline"}),
                        2, 1);
        grid->addWidget(form.Check(properties, "check1", "Make invisible", Dlg::kInvisibleId), 3, 1);
        grid->addWidget(form.Label(properties, "static1", "Repeat Section:", Dlg::kRepeatLabelId), 4, 0);
        // The index is two less than the repeat count: 0 stands for 2 and 6 for 8.
        grid->addWidget(
            form.Combo(properties, "combo2", Dlg::kRepeatId, {"2 (Default)", "3", "4", "5", "6", "7", "8"}), 4, 1);
        outer->addWidget(properties, 0, 0);

        auto* actions = new QGroupBox(form.Tr("Actions:"), widget);
        actions->setObjectName(QStringLiteral("groupStatic2"));
        auto* column = new QVBoxLayout(actions);
        column->setObjectName(QStringLiteral("verticalLayout"));
        column->addWidget(form.Check(actions, "check2", "Split Systems", Dlg::kSplitId));
        outer->addWidget(actions, 1, 0);
        outer->addWidget(form.OkCancel(widget), 2, 0);
    }
};

} // namespace

CBarlinePropertiesDlg::CBarlinePropertiesDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // "Split Systems" is a check box.
    m_split.m_nKindTag = kKindCheckBox;
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new BarlinePropertiesForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

BOOL CBarlinePropertiesDlg::OnInitDialog()
{
    // This has to run first: the exchange it makes attaches the six control objects that the calls
    // below disable.
    CDialog::OnInitDialog();
    // Disabling only stops the user from changing a row; DoDataExchange makes no exception for it
    // and still exchanges its member.
    if (!m_bEnableSplit)
        m_split.EnableWindow(FALSE);
    if (!m_bEnableRepeat) {
        m_repeat.EnableWindow(FALSE);
        m_repeatLabel.EnableWindow(FALSE);
    }
    if (!m_bEnablePlayback) {
        m_playback.EnableWindow(FALSE);
        m_playbackLabel.EnableWindow(FALSE);
        m_beatsLabel.EnableWindow(FALSE);
    }
    return TRUE;
}

void CBarlinePropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kPlaybackId, m_nPlayback);
    DDX_CBIndex(pDX, kPageLayoutId, m_nPageLayout);
    DDX_Check(pDX, kInvisibleId, m_bInvisible);
    DDX_Check(pDX, kSplitId, m_bSplitSystems);
    DDX_CBIndex(pDX, kRepeatId, m_nRepeatIndex);
    // m_split stands for all six objects: they are attached together on the first exchange, and
    // later exchanges skip the block. The values above go by id and do not need the objects.
    if (m_split.GetSafeHwnd() == nullptr) {
        DDX_Control(pDX, kSplitId, m_split);
        DDX_Control(pDX, kRepeatId, m_repeat);
        DDX_Control(pDX, kPlaybackId, m_playback);
        DDX_Control(pDX, kRepeatLabelId, m_repeatLabel);
        DDX_Control(pDX, kPlaybackLabelId, m_playbackLabel);
        DDX_Control(pDX, kBeatsLabelId, m_beatsLabel);
    }
}

} // namespace jx
