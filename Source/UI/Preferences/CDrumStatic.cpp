/*
 * Draws the percussion staff between two columns of drum names and turns mouse input into edits of
 * one variant's row. RebuildFields lays out name and position fields from the map, and drawing,
 * hit testing and the mouse handlers work from those fields. A drag keeps copies of its source and
 * target; on release Connect writes the drum key to both the position field and the working row,
 * then NotifyMapChanged tells the dialog. Until the fields are built there is nothing to hit.
 * Views share one counted preview instrument.
 */
#include "CDrumStatic.h"

#include "CDrumSetDlg.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/LambdaEventFilter.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "Playback/MidiNotePreview.h"
#include "Tables/InstrumentNameSets.h"
#include "Tables/TListedInstrument.h"

#include <QEvent>

#include <cstdlib>

namespace jx {

namespace {

// Names and positions share one grid of 15-pixel rows: 25 rows need 375 of the staff area's 376
// pixels, from y 12 to 388.
constexpr int kDrumNameRowHeight = 15;
constexpr int kDrumRightNames = 25;   // keys 35 to 59 on the right
constexpr int kDrumLeftNames = CDrumStatic::kNameCount - kDrumRightNames;
constexpr int kDrumRightNameLeft = 358;
constexpr int kDrumRightNameRight = 458;
constexpr int kDrumLeftNameLeft = 2;
constexpr int kDrumLeftNameRight = 102;
// The left column's y values are absolute, while the right names follow m_staffArea.bottom; moving
// the area means changing these and kDrumPositionAnchor too.
constexpr int kDrumLeftNameTop = 351;
constexpr int kDrumLeftNameBottom = 364;
constexpr int kDrumLeftNameAnchor = 357;
constexpr int kDrumPositionAnchor = 380;
constexpr int kDrumStaffInset = 6;
constexpr int kDrumOffStaffInset = 46;
constexpr int kDrumLineSpace = 30;
constexpr int kDrumLineBar = 6;
constexpr int kDrumFontHeight = 12;
constexpr int kDrumFontWeight = 400;   // normal
constexpr COLORREF kDrumRailPen = 0xAAAAAA;
constexpr COLORREF kDrumRailBrush = 0xDDDDDD;

// One instrument sounds every view's previews; the first view makes it and
// the last one deletes it.
struct DrumPreviewInstrument {
    TListedInstrument* instrument = nullptr;
    int uses = 0;
};

DrumPreviewInstrument& SharedPreview()
{
    static DrumPreviewInstrument shared;
    return shared;
}

// Each call must be matched by one ReleasePreviewInstrument. The shared record owns the
// instrument, so a view must not delete the pointer it gets.
TListedInstrument* AcquirePreviewInstrument()
{
    DrumPreviewInstrument& shared = SharedPreview();
    if (shared.uses++ == 0) {
        shared.instrument = new TListedInstrument;
        shared.instrument->SetProgram(0);
        shared.instrument->Sound().m_nTransposition = 0;
        // Drum keys must reach the drum channel, not a piano.
        shared.instrument->SetPercussion(true);
    }
    return shared.instrument;
}

void ReleasePreviewInstrument()
{
    DrumPreviewInstrument& shared = SharedPreview();
    if (--shared.uses == 0) {
        delete shared.instrument;
        shared.instrument = nullptr;
    }
}

// Two lines are drawn as lines 1 and 3 of three.
int DrumStaffUnits(int lines) { return lines == 2 ? 3 : lines; }

} // namespace

IMPLEMENT_DYNAMIC(CDrumStatic, CStatic)

CDrumStatic::CDrumStatic() : m_pPreviewInstrument(AcquirePreviewInstrument()) {}

CDrumStatic::~CDrumStatic()
{
    // The note was started with the shared instrument, so it is stopped before the release below
    // can delete that instrument.
    if (m_nSoundingKey != 0)
        StopPreviewNote();
    // A frame that outlives this view must not keep a pointer to it; an owner set since then is
    // left alone.
    if (m_pFrame != nullptr && m_pFrame->GetOwner() == this)
        m_pFrame->SetOwner(nullptr);
    ReleasePreviewInstrument();
}

void CDrumStatic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // A window on another widget type stays without a frame: no mouse or focus events are hooked
    // up here, and Repaint does nothing.
    m_pFrame = dynamic_cast<JXQtPaintFrame*>(HandleWidget());
    if (m_pFrame == nullptr)
        return;
    m_pFrame->SetOwner(this);
    m_pFrame->setFocusPolicy(Qt::ClickFocus);
    m_pFrame->setMouseTracking(true);
    FilterQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                    QEvent::MouseMove});
    // The event bridge has no focus events: losing the focus cancels a drag here.
    auto* focus = new LambdaEventFilter(m_pFrame);
    focus->AddHandler(QEvent::FocusOut, [this](QObject*, QEvent*) {
        OnKillFocus(nullptr);
        return false;
    });
    m_pFrame->installEventFilter(focus);
}

// The map is kept by pointer, so it must stay alive while the view can rebuild. Row lines - 1 is
// read, so lines must be 1 to 5. An unfinished drag is dropped because its field copies belong to
// the old layout.
BOOL CDrumStatic::SetMap(CPercussionMap* map, int lines)
{
    m_nLines = lines;
    m_pMap = map;
    for (int k = 0; k < kNameCount; ++k)
        m_drumNames[static_cast<std::size_t>(k)] = GetMidiProgramName(kFirstKey + k, kNameSetGeneralMidiDrums);
    m_staffArea = CRect(162, 12, 297, 388);
    m_bDragging = false;
    m_bHasTarget = false;
    m_nSoundingKey = 0;
    RebuildFields();
    return TRUE;
}

// Overwrites the working row from the map, so edits not yet written back to the map are lost;
// without a map every position becomes 0. Push order matters: key 35 gets name index 0 and key 81
// index 46, and m_positions[p] is position p.
void CDrumStatic::RebuildFields()
{
    m_nameIndex.clear();
    m_names.clear();
    m_positions.clear();
    for (int p = 0; p < kPositions; ++p)
        m_workingRow[static_cast<std::size_t>(p)] =
            static_cast<std::uint8_t>(m_pMap != nullptr ? m_pMap->GetColumnKey(m_nLines - 1, p) : 0);
    // update() only queues a paint, so the fields below are in place before OnDraw reads them.
    Repaint();

    const int left = m_staffArea.left;
    const int bottom = m_staffArea.bottom;
    const int u = DrumStaffUnits(m_nLines);
    const auto addName = [this](int key, const CRect& rect, CPoint anchor) {
        CDrumField field;
        field.m_rect = rect;
        field.m_nKey = key;
        field.m_nIndex = static_cast<int>(m_names.size());
        field.m_nKind = CDrumField::kName;
        field.m_anchor1 = anchor;
        m_nameIndex[key] = field.m_nIndex;
        m_names.push_back(field);
    };
    for (int k = 0; k < kDrumRightNames; ++k) {
        const int step = kDrumNameRowHeight * k;
        addName(kFirstKey + k,
                CRect(kDrumRightNameLeft, bottom - 15 - step, kDrumRightNameRight, bottom - 2 - step),
                CPoint(kDrumRightNameLeft, (2 * bottom - 17) / 2 - step));
    }
    for (int p = 0; p < kPositions; ++p) {
        const int step = kDrumNameRowHeight * p;
        // Position 12 is the middle, and the staff covers 2u - 1 positions around it: five lines
        // give 8 to 16, one line just 12. Two lines count as three units and give 10 to 14.
        const bool onStaff = 13 - u <= p && p <= 11 + u;
        CDrumField field;
        field.m_rect = CRect(left + (onStaff ? kDrumStaffInset : kDrumOffStaffInset), bottom - 15 - step,
                             m_staffArea.right - kDrumStaffInset, bottom - 1 - step);
        field.m_nKey = m_workingRow[static_cast<std::size_t>(p)];
        field.m_nIndex = p;
        field.m_nKind = CDrumField::kPosition;
        field.m_anchor1 = CPoint(field.m_rect.left, kDrumPositionAnchor - step);
        field.m_anchor2 = CPoint(field.m_rect.right, kDrumPositionAnchor - step);
        m_positions.push_back(field);
    }
    for (int k = 0; k < kDrumLeftNames; ++k) {
        const int step = kDrumNameRowHeight * k;
        addName(kFirstKey + kDrumRightNames + k,
                CRect(kDrumLeftNameLeft, kDrumLeftNameTop - step, kDrumLeftNameRight, kDrumLeftNameBottom - step),
                CPoint(kDrumLeftNameRight, kDrumLeftNameAnchor - step));
    }
}

bool CDrumStatic::HitTest(CPoint point, CDrumField& field) const
{
    for (const auto* fields : {&m_names, &m_positions})
        for (auto it = fields->rbegin(); it != fields->rend(); ++it)
            if (it->m_rect.PtInRect(point)) {
                field = *it;
                return true;
            }
    return false;
}

// Only x counts, so a link leaves a position from the end facing the name's column. For an
// off-staff position with ends at x 208 and 291, a right name at 358 is 150 and 67 away and takes
// the right end; a left name at 102 is 106 and 189 away and takes the left. Ties keep the first
// pair, and false leaves the outputs unwritten.
bool CDrumStatic::FindAnchorPair(const CDrumField& a, const CDrumField& b, CPoint& fromA, CPoint& fromB)
{
    const auto present = [](CPoint anchor) { return anchor.x >= 0 && anchor.y >= 0; };
    bool found = false;
    int best = 0;
    for (const CPoint& anchorA : {a.m_anchor1, a.m_anchor2}) {
        if (!present(anchorA))
            continue;
        for (const CPoint& anchorB : {b.m_anchor1, b.m_anchor2}) {
            if (!present(anchorB))
                continue;
            const int distance = std::abs(anchorA.x - anchorB.x);
            if (!found || distance < best) {
                found = true;
                best = distance;
                fromA = anchorA;
                fromB = anchorB;
            }
        }
    }
    return found;
}

// ---- Drawing --------------------------------------------------------------------------------

bool CDrumStatic::IsHighlighted(const CDrumField& field) const
{
    return (m_bDragging && field.IsSameField(m_dragSource)) || (m_bHasTarget && field.IsSameField(m_dragTarget));
}

// Null for a key without a name field, such as 0. The pointer goes stale when the fields are
// rebuilt.
const CDrumField* CDrumStatic::NameFieldOf(int key) const
{
    const auto found = m_nameIndex.find(key);
    return found != m_nameIndex.end() ? &m_names[static_cast<std::size_t>(found->second)] : nullptr;
}

void CDrumStatic::OnDraw(CDC* dc)
{
    if (dc == nullptr)
        return;
    // Font and pens are made at the first paint and kept; OnDestroy deletes them and clears the
    // flag, so a later paint makes them again.
    if (!m_bDrawObjects) {
        m_font.CreateFont(kDrumFontHeight, 0, 0, 0, kDrumFontWeight, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        m_linePen.CreatePen(PS_SOLID, 1, kLineColour);
        m_highlightPen.CreatePen(PS_SOLID, 1, kHighlightColour);
        m_bDrawObjects = true;
    }
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kBackgroundColour);
    DrawStaff(*dc);

    for (auto it = m_names.rbegin(); it != m_names.rend(); ++it)
        if (!(m_bDragging && IsHighlighted(*it)))
            DrawField(*dc, *it);

    CPen* previous = dc->SelectObject(&m_linePen);
    for (auto it = m_positions.rbegin(); it != m_positions.rend(); ++it) {
        const CDrumField* name = it->m_nKey != 0 ? NameFieldOf(it->m_nKey) : nullptr;
        if (name == nullptr)
            continue;
        // This link already joins the dragged pair, so the highlighted one drawn last takes its
        // place.
        if (m_bDragging && IsHighlighted(*it) && IsHighlighted(*name))
            continue;
        DrawLink(*dc, *name, *it);
    }
    dc->SelectObject(previous);

    if (m_bDragging) {
        DrawField(*dc, m_dragSource);
        if (m_bHasTarget) {
            DrawField(*dc, m_dragTarget);
            previous = dc->SelectObject(&m_highlightPen);
            DrawLink(*dc, m_dragSource, m_dragTarget);
            dc->SelectObject(previous);
        }
    }
}

void CDrumStatic::DrawLink(CDC& dc, const CDrumField& a, const CDrumField& b)
{
    CPoint fromA;
    CPoint fromB;
    if (!FindAnchorPair(a, b, fromA, fromB))
        return;
    dc.MoveTo(fromA);
    dc.LineTo(fromB);
}

void CDrumStatic::DrawStaff(CDC& dc) const
{
    const int left = m_staffArea.left;
    const int cy = (m_staffArea.top + m_staffArea.bottom) / 2;
    const int u = DrumStaffUnits(m_nLines);

    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&black);
    CBrush* oldBrush = dc.SelectObject(&white);
    dc.Rectangle(left + 31, cy - 47, left + 43, cy + 47);

    CPen railPen(PS_SOLID, 1, kDrumRailPen);
    CBrush railBrush(kDrumRailBrush);
    dc.SelectObject(&railPen);
    dc.SelectObject(&railBrush);
    // An even staff has its centre in a space, so its lines shift by half a line space. Four lines
    // give d = 15 and h = 45, from y 155 to 245; five give d = 0 and h = 60, from 140 to 260.
    const int d = u % 2 == 1 ? 0 : 15;
    const int h = (u / 2) * kDrumLineSpace - d;
    dc.Rectangle(left + 6, cy - h, left + 19, cy + h);
    dc.Rectangle(left + 117, cy - d - 180, left + 130, cy + d + 180);
    dc.Rectangle(left + 46, cy - d - 180, left + 59, cy - h);
    dc.Rectangle(left + 46, cy + h, left + 59, cy + d + 180);

    CBrush blackBrush(RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.SelectObject(&blackBrush);
    // Takes the bar's bottom edge; passing a line's y + 3 centres the 6-pixel bar on that line.
    const auto bar = [&dc](int x1, int x2, int bottom) { dc.Rectangle(x1, bottom - kDrumLineBar, x2, bottom); };
    const int n = (u + 1) / 2;
    // With two lines, s = 1 skips the centre line and leaves one pass, at y 170 and 230. For odd
    // counts with s = 0 the first pass draws the centre line twice in the same place.
    const int s = m_nLines == 2 ? 1 : 0;
    for (int k = 0; k < n - s; ++k) {
        bar(left + 6, left + 130, cy - kDrumLineSpace * s - d + 3 - kDrumLineSpace * k);
        bar(left + 6, left + 130, cy + kDrumLineSpace * s + d + 3 + kDrumLineSpace * k);
    }
    // Short lines continue outside the staff at the same spacing. Five lines give n = 3 and four
    // on each side, the upper ones at y 110, 80, 50 and 20.
    for (int k = 0; k <= 6 - n; ++k) {
        bar(left + 46, left + 130, cy - kDrumLineSpace * n - d + 3 - kDrumLineSpace * k);
        bar(left + 46, left + 130, cy + kDrumLineSpace * n + d + 3 + kDrumLineSpace * k);
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CDrumStatic::DrawField(CDC& dc, const CDrumField& field)
{
    const bool highlighted = IsHighlighted(field);
    if (field.m_nKind == CDrumField::kPosition) {
        if (highlighted)
            dc.FillSolidRect(&field.m_rect, kHighlightColour);
        return;
    }
    const int index = field.m_nKey - kFirstKey;
    if (index < 0 || index >= kNameCount)
        return;
    CFont* oldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kBackgroundColour);
    dc.SetTextColor(highlighted ? kHighlightColour : kTextColour);
    // The anchor is on the side facing the staff, and the text is aligned to it: a left name has
    // centre x 52 and anchor 102, so right-aligned; a right name has 408 and 358, so left-aligned.
    const bool leftColumn = field.m_rect.CenterPoint().x <= field.m_anchor1.x;
    CRect rect = field.m_rect;
    dc.DrawText(m_drumNames[static_cast<std::size_t>(index)], &rect,
                (leftColumn ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    dc.SelectObject(oldFont);
}

// ---- Mouse ----------------------------------------------------------------------------------

void CDrumStatic::OnLButtonDown(UINT flags, CPoint point)
{
    SetCapture();
    SetFocus();
    Default();
    if ((flags & MK_SHIFT) != 0)
        PreviewAt(point);
    if (m_bDragging) {
        m_bDragging = false;
        Repaint();
    }
    m_bHasTarget = false;
    CDrumField hit;
    if (HitTest(point, hit)) {
        m_dragSource = hit;
        m_bDragging = true;
        Repaint();
    }
}

void CDrumStatic::OnMouseMove(UINT flags, CPoint point)
{
    Default();
    if (m_bDragging) {
        CDrumField hit;
        const bool found = HitTest(point, hit);
        // A target must be of the other kind than the source, which is how Connect gets exactly
        // one name and one position. Staying on the same target causes no repaint.
        if (found && hit.m_nKind != m_dragSource.m_nKind) {
            if (!m_bHasTarget || !hit.IsSameField(m_dragTarget)) {
                m_dragTarget = hit;
                m_bHasTarget = true;
                Repaint();
            }
        } else if (m_bHasTarget) {
            // Over nothing, or over a field that cannot take the drop.
            m_bHasTarget = false;
            Repaint();
        }
    }
    if ((flags & MK_LBUTTON) != 0 && (flags & MK_SHIFT) != 0)
        PreviewAt(point);
}

void CDrumStatic::OnLButtonUp(UINT /*flags*/, CPoint /*point*/)
{
    Default();
    // Connect reads the drag's fields, so it runs before the drag is cleared. Without a target the
    // release changes nothing in the map.
    if (m_bDragging && m_bHasTarget)
        Connect();
    m_bDragging = false;
    m_bHasTarget = false;
    Repaint();
    StopSound();
    if (GetCapture() == this)
        ReleaseCapture();
}

void CDrumStatic::OnRButtonDown(UINT /*flags*/, CPoint point)
{
    Default();
    if (m_bDragging) {
        CancelDrag();
        return;
    }
    CDrumField hit;
    if (!HitTest(point, hit) || hit.m_nKind != CDrumField::kPosition)
        return;
    // The field and the working row hold the same key and must change together: links are drawn
    // from the field, while the dialog reads the row.
    m_positions[static_cast<std::size_t>(hit.m_nIndex)].m_nKey = 0;
    m_workingRow[static_cast<std::size_t>(hit.m_nIndex)] = 0;
    NotifyMapChanged();
    Repaint();
}

void CDrumStatic::OnKillFocus(CWnd* newWindow)
{
    CStatic::OnKillFocus(newWindow);
    if (GetCapture() == this)
        ReleaseCapture();
    CancelDrag();
    StopSound();
}

void CDrumStatic::OnDestroy()
{
    m_font.DeleteObject();
    m_linePen.DeleteObject();
    m_highlightPen.DeleteObject();
    m_bDrawObjects = false;
    CStatic::OnDestroy();
}

void CDrumStatic::CancelDrag()
{
    m_bDragging = false;
    m_bHasTarget = false;
    Repaint();
}

// Takes the name and the position in either order. If key 38 sits at position 5 and is dragged to
// 10, position 5 becomes 0 and 10 becomes 38, replacing the drum that was there. Keys end at 81,
// so they fit the row's bytes.
void CDrumStatic::Connect()
{
    const bool sourceIsName = m_dragSource.m_nKind == CDrumField::kName;
    const int key = (sourceIsName ? m_dragSource : m_dragTarget).m_nKey;
    const int position = (sourceIsName ? m_dragTarget : m_dragSource).m_nIndex;
    // A drum sits on at most one position of a variant.
    for (std::size_t p = 0; p < m_positions.size(); ++p)
        if (m_positions[p].m_nKey == key) {
            m_positions[p].m_nKey = 0;
            m_workingRow[p] = 0;
        }
    m_positions[static_cast<std::size_t>(position)].m_nKey = key;
    m_workingRow[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(key);
    NotifyMapChanged();
}

void CDrumStatic::PreviewAt(CPoint point)
{
    CDrumField hit;
    // A position that plays nothing sounds nothing: a held key 0 would
    // never be stopped.
    if (!HitTest(point, hit) || hit.m_nKey == 0) {
        StopSound();
        return;
    }
    if (hit.m_nKey != m_nSoundingKey) {
        m_nSoundingKey = hit.m_nKey;
        PlayPreviewNote(hit.m_nKey, 0, m_pPreviewInstrument, true);
    }
}

void CDrumStatic::StopSound()
{
    if (m_nSoundingKey == 0)
        return;
    StopPreviewNote();
    m_nSoundingKey = 0;
}

// Call it after the working row has changed, since the dialog can read that row during the call. A
// parent of another type is not told.
void CDrumStatic::NotifyMapChanged()
{
    if (auto* dialog = dynamic_cast<CDrumSetDlg*>(GetParent()))
        dialog->OnMapChanged(GetDlgCtrlID(), HandleWidget());
}

void CDrumStatic::Repaint()
{
    if (m_pFrame != nullptr)
        m_pFrame->update();
}

} // namespace jx
