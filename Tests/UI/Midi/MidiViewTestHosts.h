// The piano roll and the overview over a MIDI model without a document, in
// a plain host window, for their tests.
#pragma once

#include "CMidiControllersView.h"
#include "CMidiEventList.h"
#include "CMidiOverView.h"
#include "CMidiPianoRoll.h"
#include "TimelineTestView.h"

namespace jx::test {

class PianoRollTestView : public CMidiPianoRoll {
public:
    explicit PianoRollTestView(CMidi* midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return m_midi; }
    using CMidiViewBase::DataArea;

private:
    CMidi* m_midi;
};

class OverViewTestView : public CMidiOverView {
public:
    explicit OverViewTestView(CMidi* midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return m_midi; }

private:
    CMidi* m_midi;
};

class ControllersTestView : public CMidiControllersView {
public:
    explicit ControllersTestView(CMidi* midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return m_midi; }

private:
    CMidi* m_midi;
};

class EventListTestView : public CMidiEventList {
public:
    explicit EventListTestView(CMidi* midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return m_midi; }

private:
    CMidi* m_midi;
};

template <class View>
struct MidiViewDeleter {
    void operator()(View* view) const
    {
        view->DestroyWindow();
        delete view;
    }
};
template <class View>
using MidiViewPtr = std::unique_ptr<View, MidiViewDeleter<View>>;

// The view created in the host at the size, then given the part.
template <class View>
MidiViewPtr<View> MakeMidiView(TimelineHost& host, CMidi* midi, CMidiPart* part, int width, int height)
{
    MidiViewPtr<View> view(new View(midi));
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, 1);
    view->HandleWidget()->setGeometry(0, 0, width, height);
    QCoreApplication::processEvents();
    view->SetPart(part);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    return view;
}

// The event list created in the host at the size and set up, without a track.
inline MidiViewPtr<EventListTestView> MakeEventListView(TimelineHost& host, CMidi* midi, int width, int height)
{
    MidiViewPtr<EventListTestView> view(new EventListTestView(midi));
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, 1);
    view->HandleWidget()->setGeometry(0, 0, width, height);
    view->OnInitialUpdate();
    QCoreApplication::processEvents();
    return view;
}

// The note's box in the view after a rebuild; empty without one.
template <class View>
CRect RebuiltNoteBox(View& view, CMidiNote* note)
{
    view.OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    CMidiRect* rect = CMidiMeasureRect::FindRect(note, &view);
    return rect ? rect->box : CRect();
}

} // namespace jx::test
