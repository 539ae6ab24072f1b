/*
 * Builds a dialog with an angle field and a choice of two modes, and copies both to and from
 * members. The form class creates the Qt widgets and tags them with control numbers, by which
 * DoDataExchange names them. The caller reads m_dAngle and m_nMode after the dialog is accepted;
 * turning the image is left to it.
 */
#include "CRotateDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtUI.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jx {

namespace {

class RotateForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CRotateDlg", text); };
        widget->setObjectName(QStringLiteral("CRotateDlg"));
        widget->resize(249, 168);
        widget->setWindowTitle(tr("Rotate"));
        auto* layout = new QVBoxLayout(widget);

        auto* caption = new QLabel(tr("Angle in degrees"), widget);
        caption->setObjectName(QStringLiteral("label"));
        layout->addWidget(caption);
        auto* angle = new QLineEdit(widget);
        angle->setObjectName(QStringLiteral("lineEdit"));
        SetControlID(angle, CRotateDlg::kAngleId, kKindEdit);
        layout->addWidget(angle);

        auto* modeBox = new QGroupBox(tr("Mode"), widget);
        modeBox->setObjectName(QStringLiteral("groupBox"));
        auto* modeLayout = new QVBoxLayout(modeBox);
        // The button group makes the two buttons exclusive and numbers them; the group box and its
        // layout only place them.
        auto* group = new QButtonGroup(widget);
        group->setObjectName(QStringLiteral("buttonGroup"));
        auto* clip = new JXQtRadioButtonG(tr("Clip image"), modeBox);
        clip->setObjectName(QStringLiteral("radioButtonClip"));
        SetControlID(clip, CRotateDlg::kModeId, kKindGroupRadioButton);
        auto* expand = new QRadioButton(tr("Expand image"), modeBox);
        expand->setObjectName(QStringLiteral("radioButtonExpand"));
        // The ids 0 and 1 are the values m_nMode takes. Neither button is checked here: the first
        // mark comes from m_nMode, 1 by default, through DDX_Radio.
        group->addButton(clip, CRotateDlg::kModeClip);
        group->addButton(expand, CRotateDlg::kModeExpand);
        modeLayout->addWidget(clip);
        modeLayout->addWidget(expand);
        layout->addWidget(modeBox);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        // The box creates its buttons itself, so they are fetched from it to receive the numbers
        // for accepting and cancelling.
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        layout->addWidget(box);
        QMetaObject::connectSlotsByName(widget);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CRotateDlg, CDialog)

CRotateDlg::CRotateDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The parent is read when the factory runs, and a missing owner leaves the Qt dialog without a
    // parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new RotateForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CRotateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The member is a double, so fractions such as 2.5 can be entered. No range is checked here.
    DDX_Text(pDX, kAngleId, m_dAngle);
    DDX_Radio(pDX, kModeId, m_nMode);
}

} // namespace jx
