// "Paste Special": how the MIDI clipboard goes into a part: into new
// tracks, added to the events there, replacing them or moving them out of
// the way; from which track (or all into one track); how many times in a
// row; and from which time on, edited in the part's own time notation and
// snapped to the calling view's grid. It changes no model data.
#pragma once

#include "CString.h"
#include "Controls/CButton.h"
#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CEdit.h"
#include "Controls/CScrollBar.h"

namespace jx {

class CMidiPart;
class CMidiTrack;
class CView;

class CMidiPasteDialog : public CDialog {
    DECLARE_DYNAMIC(CMidiPasteDialog)

public:
    static constexpr UINT kTemplateId = 20610;
    static constexpr int kStartTimeEditId = 20993;
    static constexpr int kStartFromTrackId = 20994;
    static constexpr int kAllToTrackId = 20995;
    static constexpr int kTrackListId = 20996;
    static constexpr int kAddId = 20997;
    static constexpr int kReplaceId = 20998;
    static constexpr int kMoveId = 20999;
    static constexpr int kStartTimeBarId = 21000;
    static constexpr int kRepetitionsEditId = 21001;
    static constexpr int kRepetitionsBarId = 21002;
    static constexpr int kNewTrackId = 21007;
    static constexpr unsigned kMaxArrowRepetitions = 100;

    CMidiPasteDialog(CMidiPart* part, CView* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;

    void OnTrackChoice(UINT id);
    void OnRepetitionsSetFocus();
    void OnStartTimeSetFocus();
    void OnRepetitionsChange();
    void OnStartTimeChange();
    void OnStartTimeKillFocus();

    // The edit service's mode for the chosen kind: 1 replace, 2 make room,
    // else 0 (add, also for new tracks).
    int GetServiceMode() const;

    CScrollBar m_scrollStartTime;
    CScrollBar m_scrollRepetitions;
    CButton m_radioStartFrom;
    CButton m_radioNew;
    CEdit m_editStartTime;
    CEdit m_editRepetitions;
    CComboBox m_comboTrack;
    CString m_strStartTime;
    unsigned m_nRepetitions = 1;
    int m_nStartTime = 0;
    int m_nRefTime = 0;
    int m_nPasteMode = 1;   // 0 new track, 1 add, 2 replace, 3 move
    int m_nTrackMode = 0;   // 0 start from track, 1 all to track
    bool m_bTrackChoice = true;
    CMidiTrack* m_pTrack = nullptr;
    CMidiPart* m_pPart;

private:
    // The time on the calling view's grid, or the proposed time when that
    // lies nearer; unchanged without a MIDI view as parent.
    int SnapToParent(int tick) const;
    void ShowStartTime(int tick);
    // Undo of the last change, a beep and the whole text selected.
    static void Refuse(CEdit& edit);
    CView* m_pParentView;
};

} // namespace jx
