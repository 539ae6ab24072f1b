#include "CMidiParam.h"

#include "CMidiTrackEvent.h"

namespace jx {

bool CMidiParam::Apply(CEditTransaction& transaction)
{
    if (!m_pEvent || !IsModified())
        return false;
    const bool applied = m_pEvent->ApplyParam(transaction, *this);
    Reload();
    return applied;
}

void CMidiParam::Reload()
{
    if (m_pEvent)
        SetText(m_pEvent->GetParamText(m_nColumn, m_nTimeBasis));
}

bool CMidiParam::AcceptsChar(char ch) const
{
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
        return true;
    const CString accepted = GetAcceptedChars();
    return accepted.IsEmpty() || accepted.Find(ch) >= 0;
}

} // namespace jx
