// "Select": selects the MIDI events of the chosen tracks, voices (or MIDI
// channels) and time range in one go. OK clears every selection of the
// model, selects the chosen events and lets the views redraw; no undo step
// is recorded, as selecting is no edit.
#pragma once

#include "CColorListBox.h"
#include "Controls/CButton.h"
#include "Controls/CDialog.h"
#include "Controls/CEdit.h"
#include "Controls/CListBox.h"
#include "Controls/CScrollBar.h"

#include <cstdint>

namespace jx {

class CMidi;
class CView;

class CMidiSelectionDialog : public CDialog {
    DECLARE_DYNAMIC(CMidiSelectionDialog)

public:
    static constexpr UINT kTemplateId = 20611;
    static constexpr int kAllButtonId = 20483;
    static constexpr int kFromEditId = 21006;
    static constexpr int kToEditId = 21007;
    static constexpr int kFromBarId = 21008;
    static constexpr int kToBarId = 21009;
    static constexpr int kTrackListId = 21010;
    static constexpr int kFullTimeId = 21011;
    static constexpr int kTracksAllId = 21012;
    static constexpr int kVoicesAllId = 21013;
    static constexpr int kVoiceListId = 21014;

    CMidiSelectionDialog(CMidi* pMidi, CView* pParent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;

    void OnVoicesAll();
    void OnVoiceSelChange();
    void OnTracksAll();
    void OnTrackSelChange();
    void OnFullTime();
    void OnAllButton();

    CButton m_btnVoicesAll;
    CColorListBox m_listVoices;
    CScrollBar m_scrollFrom;
    CScrollBar m_scrollTo;
    CButton m_btnTracksAll;
    CButton m_btnFullTime;
    CEdit m_editFrom;
    CEdit m_editTo;
    CListBox m_listTracks;
    CMidi* m_pMidi;
    int m_nFrom = -1;
    int m_nTo = -1;
    int m_nMin = -1;
    int m_nMax = -1;
    std::uint32_t m_nVoiceMask = 0xFFFFFFFFu;

private:
    // One time bound with its edit.
    struct Bound {
        CEdit& edit;
        int& value;
        bool isFrom;
    };
    Bound From() { return {m_editFrom, m_nFrom, true}; }
    Bound To() { return {m_editTo, m_nTo, false}; }
    void OnEditFocus(Bound bound);
    void OnEditChange(Bound bound);
    void OnEditKillFocus(Bound bound);
    // The edit shows its bound; then "Full" and the track rows follow the
    // range.
    void UpdateEdit(Bound bound);
    void ApplyRangeRule();
    // The view's grid, or the tick itself when the parent is no MIDI view.
    int SnapTime(int tick, int reference) const;
    bool AllTracksSelected() const;
};

} // namespace jx
