// The score document's side of autosave and recovery.
#include "CMelvane4Doc.h"

#include "base/Logging.h"

namespace jx {

void CMelvane4Doc::CountAutosaveEdit()
{
    CScoreDocumentCore::CountAutosaveEdit();
    m_autosave.CountAction();
}

void CMelvane4Doc::OnViewTimer(UINT timerId)
{
    if (timerId == 1)
        m_autosave.CountMinute();
}

bool CMelvane4Doc::SaveAutosaveCopy(const CString& path)
{
    return WriteLnf(path) != FALSE;
}

void CMelvane4Doc::AdoptRecoveredFile(const CString& copyPath)
{
    m_strPathName.Empty();
    SetModifiedFlag(TRUE);
    m_bFromRecovery = true;
    // The crashed run's copy is the only place the work lives until this
    // document has written its own.
    if (m_autosave.Save())
        CAutosave::ReleaseRecoveredFile(copyPath);
    else
        LOG(WARNING) << "autosave: the reopened work could not be written; " << static_cast<const char*>(copyPath)
                     << " stays for the next start";
}

} // namespace jx
