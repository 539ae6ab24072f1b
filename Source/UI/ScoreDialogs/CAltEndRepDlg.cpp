/*
 * Shows eight check boxes for a bit mask of endings and turns the boxes back into the mask. The
 * form gives box i the control id kFirstEndingId + i, and DoDataExchange uses the same sum to find
 * it, so the ids 1040 to 1047 tie the two together.
 */
#include "CAltEndRepDlg.h"

#include "CDataExchange.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "SymbolPropertyForms.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace jx {

IMPLEMENT_DYNAMIC(CAltEndRepDlg, CDialog)

namespace {

class AltEndRepForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const SymbolFormBuilder form(widget, "CAltEndRepDlg", 332, 95, "Repeats");
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->addWidget(form.Label(widget, "static0", "Select Ending Sequence."), 0, 0, 1, 5);
        static constexpr const char* kCaptions[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
        for (int i = 0; i < CAltEndRepDlg::kEndingCount; ++i) {
            const QByteArray name = "checkBox" + QByteArray::number(i + 1);
            grid->addWidget(form.Check(widget, name.constData(), kCaptions[i], CAltEndRepDlg::kFirstEndingId + i), 1, i);
        }
        grid->addWidget(form.OkCancel(widget), 2, 0, 1, CAltEndRepDlg::kEndingCount);
    }
};

} // namespace

CAltEndRepDlg::CAltEndRepDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        // A dialog without an owner gets a null parent widget.
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new AltEndRepForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CAltEndRepDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kEndingCount; ++i) {
        const std::int32_t bit = std::int32_t{1} << i;
        // On loading, the bit decides the box; on saving, DDX_Check overwrites this value with the
        // state of the box. A mask of 5 ticks 1 and 3; clearing 3 and ticking 2 gives a mask of 3.
        int checked = (m_nEndingMask & bit) != 0 ? 1 : 0;
        DDX_Check(pDX, kFirstEndingId + i, checked);
        if (pDX->m_bSaveAndValidate)
            m_nEndingMask = checked != 0 ? (m_nEndingMask | bit) : (m_nEndingMask & ~bit);
    }
}

} // namespace jx
