// What the MIDI model knows of one view's hit rectangle for an event: the
// event it stands for. The view owns the rectangle; the event clears this
// back link when it is destroyed, so a view never reaches a dead event.
#pragma once

namespace jx {

class CMidiTrackEvent;

class CMidiHitLink {
public:
    virtual ~CMidiHitLink() = default;

    CMidiTrackEvent* event = nullptr;
};

} // namespace jx
