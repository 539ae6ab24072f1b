// The modal "Select Source" dialog: the scanners the device manager lists,
// refreshed on request or when the list is stale, with an animated status
// line while a refresh runs. OK remembers the chosen device in the program
// options; connecting it is the caller's business.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

namespace jx {

class CScannerDeviceManager;

// A text ending in "." loses every dot and gets (dots + 1) modulo cycle
// back at its end, at least one: successive calls count the trailing dots
// up and round. Other texts come back unchanged.
CString AnimateEllipsis(const CString& text, int cycle);

class CScanSelectSourceDlg : public CDialog {
    DECLARE_DYNAMIC(CScanSelectSourceDlg)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT_PTR kTimerId = 8;
    static constexpr UINT kTimerPeriod = 500;   // milliseconds
    static constexpr int kEllipsisCycle = 6;

    // Over the process's device manager unless a test gives one.
    explicit CScanSelectSourceDlg(CWnd* pParentWnd = nullptr, CScannerDeviceManager* manager = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void Refresh();
    void FillList();

    CScannerDeviceManager* m_manager;
};

} // namespace jx
