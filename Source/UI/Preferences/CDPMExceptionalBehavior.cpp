/*
 * Compares what the unit and rule controls show now with the values last remembered, and acts on
 * the difference. Update applies the effects but remembers nothing; Sync does that. Sync therefore
 * has to follow an Update, or the next Update would convert the same length a second time.
 */
#include "CDPMExceptionalBehavior.h"

#include "CDialogPropertiesManager.h"
#include "Controls/CButton.h"
#include "Controls/CComboBox.h"

#include <cstdlib>

namespace jx {

namespace {

constexpr double kBehaviorCentimetresPerInch = 2.54;
// The count fields of the autosave rule: minutes (edit and spin), actions.
constexpr int kBehaviorMinuteFields[] = {116, 117};
constexpr int kBehaviorActionFields[] = {118, 119};

} // namespace

int CDPMExceptionalBehavior::CurrentUnits() const
{
    auto* units = dynamic_cast<CComboBox*>(m_pDialog->GetDlgItem(kUnitsControl));
    return units != nullptr ? units->GetCurSel() : -1;
}

int CDPMExceptionalBehavior::CurrentRule() const
{
    int rule = -1;
    for (int k = 0; k < kRuleControls; ++k)
        if (auto* radio = dynamic_cast<CButton*>(m_pDialog->GetDlgItem(kFirstRuleControl + k)))
            if (radio->GetCheck() != 0)
                rule = k;
    return rule;
}

void CDPMExceptionalBehavior::ConvertLength(int from, int to) const
{
    CWnd* length = m_pDialog->GetDlgItem(kLengthControl);
    if (length == nullptr)
        return;
    CString text;
    length->GetWindowText(text);
    double value = std::strtod(static_cast<const char*>(text), nullptr);
    // Only a switch between indices 0 and 1 scales the number: 10.00 becomes 25.40 from 0 to 1,
    // and 25.40 goes back to 10.00. Any other pair just rewrites the value with two decimals.
    if (from == 0 && to == 1)
        value *= kBehaviorCentimetresPerInch;
    else if (from == 1 && to == 0)
        value /= kBehaviorCentimetresPerInch;
    CString converted;
    converted.Format("%.2lf", value);
    length->SetWindowText(converted);
}

void CDPMExceptionalBehavior::EnableCounts(int rule) const
{
    // Rule 2 enables both groups, and rule 3 neither.
    const bool minutes = rule == 0 || rule == 2;
    const bool actions = rule == 1 || rule == 2;
    for (int id : kBehaviorMinuteFields)
        if (CWnd* field = m_pDialog->GetDlgItem(id))
            field->EnableWindow(minutes ? TRUE : FALSE);
    for (int id : kBehaviorActionFields)
        if (CWnd* field = m_pDialog->GetDlgItem(id))
            field->EnableWindow(actions ? TRUE : FALSE);
}

void CDPMExceptionalBehavior::Update(bool force)
{
    if (!force) {
        const int units = CurrentUnits();
        if (units >= 0 && units != m_nLastUnits)
            ConvertLength(m_nLastUnits, units);
    }
    const int rule = CurrentRule();
    // With no rule button checked the fields keep their state, even when forced.
    if (rule < 0 || (!force && rule == m_nLastRule))
        return;
    EnableCounts(rule);
}

void CDPMExceptionalBehavior::Sync()
{
    if (m_pDialog->GetDlgItem(kUnitsControl) != nullptr)
        m_nLastUnits = CurrentUnits();
    // A missing choice does not overwrite the remembered rule.
    if (const int rule = CurrentRule(); rule >= 0)
        m_nLastRule = rule;
}

} // namespace jx
