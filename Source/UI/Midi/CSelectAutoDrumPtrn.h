// "Automatic Drum Track": edits a working copy of a score's automatic drum
// track (patterns and silences over measure ranges, moved, resized and
// swapped), shows every pattern of the three pattern folders in a table,
// clones built-in patterns into the user folder and deletes user patterns,
// and chooses the part that carries the drums. OK asks the caller to apply
// the copy; 2125 hands the chosen pattern to the pattern editor, 2126 asks
// for a new pattern.
#pragma once

#include "CString.h"
#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CListBox.h"
#include "Controls/CListCtrl.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Tables/CDrumData.h"
#include "Tables/CDrumTrackArrangement.h"

#include <vector>

namespace jx {

class CPart;
class CScore;

class CSelectAutoDrumPtrn : public CDialog {
    DECLARE_DYNAMIC(CSelectAutoDrumPtrn)

public:
    static constexpr UINT kTemplateId = 275;
    static constexpr int kTableId = 1173;
    static constexpr int kModifyId = 2125;
    static constexpr int kNewPatternId = 2126;
    static constexpr int kPartComboId = 2076;
    static constexpr int kPartLabelId = 2077;
    static constexpr int kInsertId = 2012;
    static constexpr int kInsertSilentsId = 2015;
    static constexpr int kMeasureEditId = 2022;
    static constexpr int kMeasureSpinId = 2026;
    static constexpr int kRangeListId = 2019;
    static constexpr int kSilenceId = 3;
    static constexpr int kSwapPrevId = 2016;
    static constexpr int kSwapNextId = 2017;
    static constexpr int kBeginEditId = 2027;
    static constexpr int kEndEditId = 2028;
    static constexpr int kBeginSpinId = 2029;
    static constexpr int kEndSpinId = 2030;
    static constexpr int kDeleteAllId = 1306;

    struct LibraryEntry {
        CString name;
        int beats = 1;
        int measures = 1;
        int category = 0;
        bool builtIn = false;
    };

    CSelectAutoDrumPtrn(const CScore* score, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // ---- Handlers --------------------------------------------------------------------
    void OnInsert();
    void OnInsertSilents();
    void OnSilence();
    void OnDeleteAll();
    void OnSwapPrevious();
    void OnSwapNext();
    void OnModify();
    void OnNewPattern();
    void OnClone();
    void OnDelete();
    void OnTableSelectionChanged();
    void OnRangeSelectionChanged();
    void OnBeginChanged();
    void OnEndChanged();
    void OnPartChanged();

    // The list shows the working track again; the line to select moves by
    // the offset.
    void RefreshRanges(int offset);
    void UpdateRangeControls();
    void FillTable();
    // The name in the selected table row, empty without one.
    CString GetSelectedPatternName() const;
    CPart* GetChosenPart() const { return m_pChosenPart; }

    CDrumTrackArrangement m_drumTrack;
    CListCtrl m_table;
    std::vector<LibraryEntry> m_library;
    const CScore* m_pScore;
    CPart* m_pChosenPart = nullptr;
    CSpinButtonCtrl m_beginSpin;
    CSpinButtonCtrl m_endSpin;
    CListBox m_rangeList;
    CDrumData m_handOver;
    CSpinButtonCtrl m_measureSpin;
    int m_nMeasureNo = 1;
    int m_nBegin = 1;
    int m_nEnd = 1;
    CComboBox m_partCombo;
    bool m_bInitialised = false;

private:
    void BuildLibrary();
    const LibraryEntry* FindEntry(const CString& name) const;
    void ShowSpin(CSpinButtonCtrl& spin, bool shown);
    bool m_bUpdating = false;
};

} // namespace jx
