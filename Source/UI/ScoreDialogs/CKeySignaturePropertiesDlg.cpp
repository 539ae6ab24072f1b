/*
 * Lets the user pick a key signature from a fixed list and set a flag about showing the key
 * change, with the data exchange moving both between the controls and two members.
 */
#include "CKeySignaturePropertiesDlg.h"

#include "CDataExchange.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "SymbolPropertyForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace jx {

IMPLEMENT_DYNAMIC(CKeySignaturePropertiesDlg, CDialog)

namespace {

class KeySignaturePropertiesForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const SymbolFormBuilder form(widget, "CKeySignaturePropertiesDlg", 329, 103, "Key Signature properties");
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->addWidget(form.Label(widget, "static0", "Signature type:"), 0, 0);
        // The position in this list is the stored value, since DDX_CBIndex exchanges the index and
        // not the text. Position minus 7 gives the number of sharps, negative for flats: "2#" is
        // at 9, so 9 - 7 = 2, and "3b" is at 4, so -3. Inserting or moving an entry would shift
        // the meaning of m_nSignature.
        grid->addWidget(form.Combo(widget, "combo1", CKeySignaturePropertiesDlg::kSignatureId,
                                   {"7b", "6b", "5b", "4b", "3b", "2b", "1b", "-", "1#", "2#", "3#", "4#", "5#",
                                    "6#", "7#"}),
                        0, 1);
        grid->addWidget(form.Check(widget, "check1", "Don't show key change at the end of staff.",
                                   CKeySignaturePropertiesDlg::kNoCourtesyId),
                        1, 0, 1, 2);
        grid->addWidget(form.OkCancel(widget), 2, 0, 1, 2);
    }
};

} // namespace

CKeySignaturePropertiesDlg::CKeySignaturePropertiesDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The parent is looked up when the factory runs, not when the dialog object is constructed;
    // without an owner the dialog gets no parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new KeySignaturePropertiesForm, owner != nullptr ? owner->HandleWidget() : nullptr,
                              this);
    });
}

void CKeySignaturePropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kNoCourtesyId, m_bDontShow);
    DDX_CBIndex(pDX, kSignatureId, m_nSignature);
}

} // namespace jx
