// The application's MIDI view templates by kind, and opening a view of a
// document through them: 0 the piano roll in its split frame, 1 the event
// list, 2 the overview, 3 the karaoke view.
#pragma once

namespace jx {

class CDocTemplate;
class CDocument;
class CMidiPart;
class CMidiTrack;
class CView;

enum MidiViewKind : int { midiViewPianoRoll = 0, midiViewEventList = 1, midiViewOverview = 2, midiViewKaraoke = 3 };
constexpr int kMidiViewKinds = 4;

void SetMidiViewTemplate(int kind, CDocTemplate* docTemplate);
CDocTemplate* GetMidiViewTemplate(int kind);

// A new frame of the kind's template on the document, updated, whose view
// shows the part and track; null without a template or a frame.
CView* OpenMidiView(CDocument* document, int kind, CMidiPart* part, CMidiTrack* track);

} // namespace jx
