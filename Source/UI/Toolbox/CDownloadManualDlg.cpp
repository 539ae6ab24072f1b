/*
 * Hands the dialog's template id and parent to CDialog, nothing more.
 */
#include "CDownloadManualDlg.h"

namespace jx {

IMPLEMENT_DYNAMIC(CDownloadManualDlg, CDialog)

CDownloadManualDlg::CDownloadManualDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

} // namespace jx
