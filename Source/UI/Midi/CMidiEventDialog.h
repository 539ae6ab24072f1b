// The dialog that edits one MIDI event: one editor per value the event lets
// the user change, each under its caption, in a fixed grid of slots; OK
// writes every value back as one undo step "Change midi event". It knows no
// kinds of event: the event names its values and makes their editors. A
// "Delete" button, when the caller allows it, ends the dialog with 2016 and
// leaves the deletion to the caller.
#pragma once

#include "Controls/CButton.h"
#include "Controls/CDialog.h"

#include <vector>

namespace jx {

class CMidiParam;
class CMidiTrackEvent;

class CMidiEventDialog : public CDialog {
    DECLARE_DYNAMIC(CMidiEventDialog)

public:
    static constexpr UINT kTemplateId = 20600;
    static constexpr int kDeleteId = 2016;
    static constexpr int kSlotCount = 10;

    CMidiEventDialog(CMidiTrackEvent* pEvent, CWnd* pParent, bool bAllowDelete);
    ~CMidiEventDialog() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDelete();

    // The frame and caption control ids of the slot of a value; 0 for a
    // value without a slot (the status).
    static int FrameId(int index);
    static int LabelId(int index);

    CMidiTrackEvent* m_pEvent;
    // Written times and lengths: the only ones the event rows edit.
    int m_nTimeMode = 1;
    std::vector<CWnd*> m_controls;
    std::vector<CMidiParam*> m_params;
    bool m_bAllowDelete;
    CButton m_btnDelete;

private:
    // Editors first (they point at their values), then the values.
    void ReleaseEditors();
};

} // namespace jx
