// "Transpose": what changes (clef, key or pitch), how the notes move
// (direction, octaves, half steps, spelling strategy), what else changes
// (rests, stems) and the range (entire score, selected area or measures
// from..through, one staff and one voice). The key and clef are picked with
// a vertical scroll bar beside a preview of the staff. The dialog only
// chooses; the transpose command runs the transposition.
#pragma once

#include "CThumbKey.h"
#include "Controls/CDialog.h"
#include "Controls/CScrollBar.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Controls/CTabCtrl.h"

namespace jx {

class CMeasure;
class CScoreContext;
class CScoreSelection;

class CTransposeDlg : public CDialog {
    DECLARE_DYNAMIC(CTransposeDlg)

public:
    static constexpr UINT kTemplateId = 156;
    static constexpr int kTabId = 2007;
    static constexpr int kTypePageId = 100;
    static constexpr int kLimitsPageId = 101;
    static constexpr int kChangeClefId = 1056;   // the Change group
    static constexpr int kChangeKeyId = 1057;
    static constexpr int kPickerId = 1168;
    static constexpr int kPreviewId = 1088;
    static constexpr int kMajorId = 1089;
    static constexpr int kMinorId = 1090;
    static constexpr int kMoveNotesId = 1040;
    static constexpr int kClosestId = 1061;      // the direction group
    static constexpr int kUpId = 1062;
    static constexpr int kDownId = 1063;
    static constexpr int kOctavesSpinId = 1170;
    static constexpr int kOctavesEditId = 1153;
    static constexpr int kStepsSpinId = 1169;
    static constexpr int kStepsEditId = 1152;
    static constexpr int kEnharmonicId = 1041;
    static constexpr int kStrategyId = 1136;
    static constexpr int kAdjustStemsId = 1042;
    static constexpr int kTransposeSymbolsId = 1043;
    static constexpr int kAskForNewChordId = 1044;
    static constexpr int kMoveRestsId = 1045;
    static constexpr int kEntireId = 1058;
    static constexpr int kSelectedId = 1059;
    static constexpr int kMeasuresId = 1060;
    static constexpr int kFromSpinId = 1171;
    static constexpr int kFromEditId = 1154;
    static constexpr int kThroughSpinId = 1172;
    static constexpr int kThroughEditId = 1155;
    static constexpr int kPartId = 1138;
    static constexpr int kVoiceId = 1137;

    enum RangeKind { kRangeEntire = 0, kRangeSelected = 1, kRangeMeasures = 2 };

    CTransposeDlg(CScoreContext* context, CScoreSelection* selection, bool hasSelection);
    ~CTransposeDlg() override;

    // The dialog that exists now, or null.
    static CTransposeDlg* GetCurrent();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The picked key and clef, the mode and the direction are kept for the
    // command, which reads them after the window is gone.
    void OnOK() override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;

    // The picker in clef range (0..9) gives the clef at its position, in
    // key range (-7..7, the position minus the key) the key; otherwise the
    // stored value.
    int GetClef();
    int GetKey();
    void SetClef(int clef);
    void SetKey(int key);
    static int ClefToPickerPosition(int clef);
    static int PickerPositionToClef(int position);
    void SetPickerRange(bool clefRange);
    bool IsPickerInClefRange() const;
    bool IsPickerInKeyRange() const;
    void UpdateKeyLabels();
    // Key -7..7 as "Cb" .. "C#" and its relative minor.
    static CString MajorKeyName(int key);
    static CString MinorKeyName(int key);

    // While the window exists: read from its controls and stored.
    int GetChangeMode();
    int GetDirection();
    void SetDirection(int direction);
    // The key and clef in force at the start of the working selection, the
    // given measure or the score's first measure.
    void InitFromMeasure(CMeasure* measure);
    int GetCursorStaffNumber();
    void UpdateControls();

    void OnChangeMode();
    void OnRangeRadio(int id);
    void OnPartChanged();
    void OnMoveNotes();
    void OnTransposeSymbols();
    void OnTabChanged(int tab);

    CTabCtrl m_tabs;
    CSpinButtonCtrl m_fromSpin, m_throughSpin, m_stepsSpin, m_octavesSpin;
    CScrollBar m_picker;
    CThumbKey m_preview;

    CScoreContext* m_pContext;
    CScoreSelection* m_pSelection;
    int m_nRangeKind = kRangeEntire;
    int m_nFrom = 1;
    int m_nThrough = 1;
    int m_nFirstSystem = 1;
    int m_nLastSystem = 1;
    int m_nPartIndex = 0;
    int m_nVoiceIndex = 0;
    int m_nHalfSteps = 0;
    int m_nEnharmonic = 0;
    int m_nOctaves = 0;
    int m_nAdjustStems = 1;
    int m_nTransposeSymbols = 1;
    int m_nMoveRests = 0;
    int m_nAskForNewChord = 0;
    int m_nStrategy = 1;
    int m_nMode = 1;
    int m_nDirection = 1;
    int m_nKey = 0;
    int m_nClef = 1;
    int m_nInitialClef = 1;
    int m_nInitialKey = 0;
    int m_nKeyModeKey = 0;
    int m_nClefModeClef = 1;
    int m_nKeyModePart = 0;
    int m_nClefModePart = 0;

private:
    static CTransposeDlg* s_pCurrent;
};

} // namespace jx
