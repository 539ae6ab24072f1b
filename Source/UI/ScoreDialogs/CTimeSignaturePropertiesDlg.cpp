/*
 * Lets the user edit a meter as text in a combo box and hands it back as a numerator and a
 * denominator. OnInitDialog turns the two numbers into text with FormatSignature, and
 * DoDataExchange moves that text between m_strSignature and the combo. OnOK reads it back, and
 * ParseSignature splits it into the numbers again. A denominator of 0 marks the two signs in both
 * directions, so code that uses the numbers must test for it before dividing.
 */
#include "CTimeSignaturePropertiesDlg.h"

#include "CDataExchange.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "SymbolPropertyForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include <cstdlib>

namespace jx {

IMPLEMENT_DYNAMIC(CTimeSignaturePropertiesDlg, CDialog)

namespace {

class TimeSignaturePropertiesForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const SymbolFormBuilder form(widget, "CTimeSignaturePropertiesDlg", 386, 103, "Time Signature properties");
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->addWidget(form.Label(widget, "static0", "Signature type:"), 0, 0);
        // The entries are spelt as FormatSignature spells them, since OnInitDialog looks for the
        // exact text before it adds one.
        grid->addWidget(form.Combo(widget, "combo1", CTimeSignaturePropertiesDlg::kSignatureId,
                                   {"12/8", "2/2", "2/4", "3/4", "3/8", "4/4", "4/8", "6/4", "6/8", "8/8", "9/8", "C",
                                    "C|"}),
                        0, 1);
        grid->addWidget(form.Check(widget, "check1", "Don't show signature change at the end of system.",
                                   CTimeSignaturePropertiesDlg::kNoCourtesyId),
                        1, 0, 1, 2);
        grid->addWidget(form.OkCancel(widget), 2, 0, 1, 2);
    }
};

// Accepts the powers of two from 1 to 128. Zero and negative values fail, so ParseSignature passes
// the absolute value.
bool TimeSignatureDenominatorValid(int value)
{
    for (int power = 1; power <= 128; power *= 2)
        if (value == power)
            return true;
    return false;
}

} // namespace

CTimeSignaturePropertiesDlg::CTimeSignaturePropertiesDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new TimeSignaturePropertiesForm, owner != nullptr ? owner->HandleWidget() : nullptr,
                              this);
    });
}

CString CTimeSignaturePropertiesDlg::FormatSignature(int numerator, int denominator)
{
    // Without a denominator the numerator picks the sign: 2 gives "C|", any other value "C".
    if (denominator == 0)
        return numerator == 2 ? CString("C|") : CString("C");
    CString text;
    text.Format("%i/%i", numerator, denominator);
    return text;
}

bool CTimeSignaturePropertiesDlg::ParseSignature(const CString& original, int& numerator, int& denominator)
{
    CString text = original;
    text.TrimLeft();
    text.TrimRight();
    if (text == "c" || text == "C") {
        numerator = 4;
        denominator = 0;
        return true;
    }
    if (text == "c|" || text == "C|") {
        numerator = 2;
        denominator = 0;
        return true;
    }
    const char* start = static_cast<const char*>(text);
    const int slash = text.Find('/');
    // atoi stops at the first character that is no digit, so "3/4" gives 3 here and 4 from behind
    // the slash. "4" alone becomes 4/4, while "3" alone fails because 3 is no power of two.
    const int count = std::atoi(start);
    // Without a slash the whole text stands for the note value as well.
    const int value = std::atoi(slash < 0 ? start : start + slash + 1);
    // A text without a leading number counts as 0 and is refused; a minus sign is dropped, so
    // "-3/4" is read as 3/4.
    if (count == 0 || slash == 0 || !TimeSignatureDenominatorValid(std::abs(value)))
        return false;
    numerator = std::abs(count);
    denominator = std::abs(value);
    return true;
}

BOOL CTimeSignaturePropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strSignature = FormatSignature(m_nNumerator, m_nDenominator);
    // A meter the list lacks (5/4) joins it, so that the dialog shows the
    // signature it edits and OK without a change keeps it.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kSignatureId) ? GetDlgItem(kSignatureId)->HandleWidget()
                                                                         : nullptr)) {
        const QString text = QString::fromUtf8(static_cast<const char*>(m_strSignature));
        if (combo->findText(text) < 0)
            combo->addItem(text);
    }
    // Runs after the missing entry is added, so that the list already holds the text to be
    // selected.
    UpdateData(FALSE);
    return TRUE;
}

void CTimeSignaturePropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, kSignatureId, m_strSignature);
    DDX_Check(pDX, kNoCourtesyId, m_bDontShow);
}

void CTimeSignaturePropertiesDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    ParseSignature(m_strSignature, m_nNumerator, m_nDenominator);
    EndDialog(IDOK);
}

} // namespace jx
