// The drawn staff of the percussion map dialog: a staff of 1 to 5 lines with
// its 25 positions between two columns of General MIDI drum names, a line
// from each position to the drum it plays. A drag from a name to a position
// (or back) connects them, a right click on a position removes its drum, and
// Shift with the left button sounds the drum under the pointer. Edits go to
// a working row, which the dialog writes back into its maps.
#pragma once

#include "CString.h"
#include "Controls/CStatic.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"
#include "Tables/CPercussionMap.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace jx {

class JXQtPaintFrame;
struct TListedInstrument;

// One hit area: a drum name (one anchor, where links attach) or a staff
// position (an anchor at each end). An anchor with a negative coordinate is
// absent.
struct CDrumField {
    static constexpr int kName = 0;
    static constexpr int kPosition = 1;

    CRect m_rect{0, 0, 0, 0};
    int m_nKey = 0;     // drum key; for a position 0 when it plays nothing
    int m_nIndex = 0;   // a name's index among the names, a position 0 to 24
    int m_nKind = kName;
    CPoint m_anchor1{-1, -1};
    CPoint m_anchor2{-1, -1};

    bool IsSameField(const CDrumField& other) const { return m_nKind == other.m_nKind && m_nIndex == other.m_nIndex; }
};

class CDrumStatic : public CStatic {
    DECLARE_DYNAMIC(CDrumStatic)

public:
    static constexpr int kFirstKey = 35;
    static constexpr int kLastKey = 81;
    static constexpr int kNameCount = kLastKey - kFirstKey + 1;
    static constexpr int kPositions = kPercussionMapColumns;
    static constexpr COLORREF kBackgroundColour = 0xFFFFFF;
    static constexpr COLORREF kLineColour = 0x000000;
    static constexpr COLORREF kTextColour = 0x000000;
    static constexpr COLORREF kHighlightColour = 0xFF0000;

    CDrumStatic();
    ~CDrumStatic() override;

    // The map whose row (lines - 1) is edited; rebuilds the fields.
    BOOL SetMap(CPercussionMap* map, int lines);
    // The fields again from the data map's row for the current lines.
    void RebuildFields();
    int GetLines() const { return m_nLines; }
    void SetLines(int lines) { m_nLines = lines; }
    const std::array<std::uint8_t, kPositions>& GetWorkingRow() const { return m_workingRow; }

    // The field under the point, names first, later fields before earlier.
    bool HitTest(CPoint point, CDrumField& field) const;
    // The pair of present anchors of the two fields with the smallest
    // horizontal distance; false when either has none.
    static bool FindAnchorPair(const CDrumField& a, const CDrumField& b, CPoint& fromA, CPoint& fromB);

    const std::vector<CDrumField>& GetNameFields() const { return m_names; }
    const std::vector<CDrumField>& GetPositionFields() const { return m_positions; }
    bool IsDragging() const { return m_bDragging; }
    bool HasTarget() const { return m_bHasTarget; }
    const CDrumField& GetDragSource() const { return m_dragSource; }
    const CDrumField& GetDragTarget() const { return m_dragTarget; }
    int GetSoundingKey() const { return m_nSoundingKey; }

    void PreSubclassWindow() override;
    void OnDraw(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnDestroy() override;

private:
    bool IsHighlighted(const CDrumField& field) const;
    void DrawField(CDC& dc, const CDrumField& field);
    void DrawStaff(CDC& dc) const;
    void DrawLink(CDC& dc, const CDrumField& a, const CDrumField& b);
    const CDrumField* NameFieldOf(int key) const;
    void Connect();
    void CancelDrag();
    void PreviewAt(CPoint point);
    void StopSound();
    void NotifyMapChanged();
    void Repaint();

    QPointer<JXQtPaintFrame> m_pFrame;
    CPercussionMap* m_pMap = nullptr;
    CRect m_staffArea{162, 12, 297, 388};
    int m_nLines = 5;
    std::vector<CDrumField> m_names;
    std::vector<CDrumField> m_positions;
    std::map<int, int> m_nameIndex;   // drum key -> index of its name field
    std::array<std::uint8_t, kPositions> m_workingRow{};
    std::array<CString, kNameCount> m_drumNames;
    bool m_bDragging = false;
    CDrumField m_dragSource;
    bool m_bHasTarget = false;
    CDrumField m_dragTarget;
    int m_nSoundingKey = 0;
    CFont m_font;
    CPen m_linePen;
    CPen m_highlightPen;
    bool m_bDrawObjects = false;
    TListedInstrument* m_pPreviewInstrument = nullptr;
};

} // namespace jx
