// A small time-line view on the MIDI view base for the tests: one row per
// track of the part, one bar per note (a piece per measure of a tie chain,
// linked to the pieces before it), a triangle per program change.
#pragma once

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiViewBase.h"
#include "CWnd.h"
#include "GDI/CDC.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace jx::test {

// Lays a MIDI part out as a plain time line, with note bars and program marks at their written
// times. GetRowObject() picks the measure that stands for a row, and FillMeasureRect() turns its
// events into rectangles that belong to the measure's rectangle. TimelineHost supplies the parent
// window, and MakeTimelineView() creates the child, settles its size, sets the part and then asks
// for the rebuild. Declare the host before the view pointer, so that the child window is destroyed
// first. The CMidi is only pointed to and must outlive the view.
class TimelineTestView : public CMidiViewBase {
public:
    static constexpr int kRowUnits = 100;
    static constexpr int kProgramHeight = 24;

    explicit TimelineTestView(CMidi* midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return m_midi; }

    int GetRowEnd() const override { return GetPart() ? GetPart()->GetTrackCount(false) : 0; }
    int GetLabelRowHeight() const override { return kRowUnits; }
    int GetRowHeight(int /*row*/) const override { return kRowUnits; }
    // A negative row belongs to no track and gets the system's first measure. A row past the
    // system's slots gets null: with 2 slots, rows 0 and 1 have measures and row 2 has none.
    CMidiMeasure* GetRowObject(CMidiSystem* system, int row) const override
    {
        if (!system)
            return nullptr;
        if (row < 0)
            return system->GetFirstMeasure();
        return row < system->GetTrackSlotCount() ? system->GetMeasure(row) : nullptr;
    }
    void FillMeasureRect(CMidiMeasureRect& rect, CMidiMeasure* object, int /*row*/) override
    {
        for (CMidiTrackEvent* event : object->GetEvents()) {
            // Boxes are relative to the measure: an event at 1200 in a box starting at 960 gets
            // offset 240.
            const int offset = static_cast<int>(event->GetWrittenTime()) - rect.box.left;
            if (auto* program = dynamic_cast<CMidiProgramChange*>(event)) {
                auto item = std::make_unique<CMidiPChRect>(program);
                item->box = CRect(offset, 0, offset, kProgramHeight);
                rect.AddItem(std::move(item));
                continue;
            }
            // Only the note-on makes a bar, because its duration already gives the length; a
            // note-off would add a second one.
            auto* note = dynamic_cast<CMidiNote*>(event);
            if (!note || event->GetStatusValue() != midiNoteOn)
                continue;
            auto item = std::make_unique<CMidiRect>(note);
            item->box = CRect(offset, 30, offset + note->GetWrittenDuration(), 80);
            // The item has been moved from by now, so linking goes through the pointer AddItem()
            // returns.
            CMidiRect* piece = rect.AddItem(std::move(item));
            // Ties are linked backwards, so the earlier piece must already have its rectangle when
            // the later one is filled.
            if (CMidiRect* previous = CMidiMeasureRect::FindRect(note->GetTiedFrom(), this))
                CMidiRect::LinkPieces(*previous, *piece);
        }
    }
    void DrawRowLabel(CDC& dc, int top, int bottom, int row) override
    {
        CRect cell(2, top, leftWidth - 2, bottom);
        // Needs a part and a valid row; GetRowEnd() gives 0 rows while there is no part.
        CString name = GetPart()->GetTrack(row)->GetName();
        if (name.IsEmpty())
            name.Format("Track %d", row);
        dc.DrawText(name, &cell, DT_SINGLELINE | DT_VCENTER);
    }
    CString GetToolTipText(CMidiRect* rect) const override
    {
        return rect && rect->GetObject() ? CString("event") : CString();
    }

private:
    CMidi* m_midi;
};

// A parent window over a plain widget.
class TimelineHost : public CWnd {
public:
    TimelineHost()
    {
        m_widget = new QWidget;
        m_widget->resize(1000, 400);
        m_hWnd = m_widget;
        m_pWindowWidget = m_widget;
        BindHandle();
    }
    ~TimelineHost() override
    {
        Detach();
        delete m_widget;
    }
    // Destroying the window must not free the object, which belongs to whoever declared it.
    void PostNcDestroy() override {}

    QWidget* m_widget;
};

struct TimelineViewDeleter {
    void operator()(TimelineTestView* view) const
    {
        // Destroy the window while the object is still whole: from a base destructor, virtual
        // calls would no longer reach this class.
        view->DestroyWindow();
        delete view;
    }
};
using TimelineViewPtr = std::unique_ptr<TimelineTestView, TimelineViewDeleter>;

// The view over the part, shown at the size, with its rectangles built.
inline TimelineViewPtr MakeTimelineView(TimelineHost& host, CMidi* midi, CMidiPart* part, int width = 800,
                                        int height = 300)
{
    TimelineViewPtr view(new TimelineTestView(midi));
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, 1);
    view->HandleWidget()->setGeometry(0, 0, width, height);
    // Let pending show and resize events run before the part is set and the rectangles are built.
    QCoreApplication::processEvents();
    view->SetPart(part);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    return view;
}

} // namespace jx::test
