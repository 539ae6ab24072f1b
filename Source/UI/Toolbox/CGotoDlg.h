// "Go To ...": where to jump in a score, by page or by measure (a score
// part is a third kind the data keeps, but its button stays hidden), by a
// number within each kind's range, optionally in a new view. The caller
// fills the kinds' ranges and numbers; after OK it reads the remembered
// kind, that kind's number and the new-view flag. The kind last used is
// remembered for the whole process.
#pragma once

#include "CGoToCtrl.h"
#include "Controls/CDialog.h"

namespace jx {

class CGotoDlg : public CDialog {
    DECLARE_DYNAMIC(CGotoDlg)

public:
    static constexpr UINT kTemplateId = 158;
    static constexpr int kNewViewId = 1040;
    static constexpr int kFirstKindId = 1056;   // score part, page, measure: 1056 to 1058
    static constexpr int kLastKindId = 1058;
    static constexpr int kNumberLabelId = 1088;
    static constexpr int kRangeLabelId = 1089;
    static constexpr int kConnectorId = 1090;
    static constexpr int kNumberEditId = 1152;
    static constexpr int kNumberSpinId = 1168;
    enum Kind : int { kindPart = 0, kindPage = 1, kindMeasure = 2 };

    explicit CGotoDlg(CWnd* parent);
    ~CGotoDlg() override;

    // The kind last chosen, shared by all documents; 2 (measure) at start.
    static int GetRememberedKind();
    static void SetRememberedKind(int kind);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // A click on a kind's radio button (control id 1056 to 1058).
    void OnKindChange(int id);

    CGoToCtrl m_connector;
    int m_nMax[3] = {1, 1, 1};
    int m_nMin[3] = {1, 1, 1};
    // Each kind's number; after OK the result for the chosen kind.
    int m_nValue[3] = {1, 1, 1};
    // On entry 0 disables "Open target in new view"; after OK its state.
    int m_nNewView = 1;

private:
    void ShowRange(int kind);
    void StoreNumber(int kind);
    void ShowNumber(int kind);
    // The line from the checked radio button to the number label.
    void PaintKindLine();
};

} // namespace jx
