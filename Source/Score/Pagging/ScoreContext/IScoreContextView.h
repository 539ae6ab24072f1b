// What the editing controller needs of the score view that owns it, of the
// document's playback and of the score dialogs. Each answer has a harmless
// default, so a controller works without a view (tests, a copy rendering)
// and before the dialogs exist.
#pragma once

#include "Geometry.h"

#include <cstdint>

namespace jx {

class CDC;
class CString;
class CScoreContext;

class IScoreContextView {
public:
    virtual ~IScoreContextView() = default;
    // Scrolls so that the device point is shown; placement 2 puts it at the
    // top-left corner.
    virtual void ScrollToPoint(CPoint /*devicePoint*/, int /*placement*/, bool /*redraw*/) {}
    virtual CRect GetClientRect() const { return CRect(0, 0, 0, 0); }
    virtual CPoint GetScrollPosition() const { return CPoint(0, 0); }
    virtual bool IsPrintPreview() const { return false; }
    // The pane that edits; the other pane shows the page images.
    virtual bool IsEditingPane() const { return true; }
    virtual void RefreshCommandStates() {}
    virtual void UpdateAllViews() {}
    // A painter for drawing outside a paint pass, and its release with the
    // view's paint-end result.
    virtual CDC* OpenPainter() { return nullptr; }
    virtual int ClosePainter(CDC* /*dc*/) { return 0; }
    // A new window of the same document; its controller, or null when no
    // window could be opened.
    virtual CScoreContext* OpenNewWindow() { return nullptr; }
};

// The document's MIDI, as far as drawing cares.
class IScorePlaybackState {
public:
    virtual ~IScorePlaybackState() = default;
    virtual bool IsPlaying() const { return false; }
};

// What the Go To dialog shows and what the user chose.
struct TGoToRequest {
    int part = 1, page = 1, system = 1;          // shown, 1-based
    int partCount = 0, pageCount = 0;
    int firstSystem = 1, lastSystem = 1;          // of the current part
    int kind = 0;                                 // chosen: 0 part, 1 page, 2 system
    int value = 1;                                // chosen number, 1-based
    bool newWindow = false;
};

// The dialogs the controller opens. Until a dialog exists the factory
// answers that it is not available and its command stays disabled.
class IScoreDialogFactory {
public:
    virtual ~IScoreDialogFactory() = default;
    virtual bool CanGoTo() const { return false; }
    // True when the user confirmed; the request then holds the choice.
    virtual bool RunGoTo(TGoToRequest& /*request*/) { return false; }
    // A new metronome mark: beat note value code, its dots and beats per
    // minute, shown with the values given; false when cancelled.
    virtual bool RunTempoMark(int& /*beatNote*/, int& /*dots*/, int& /*tempo*/) { return false; }
    // The endings that begin at a barline, bit i for ending i + 1.
    virtual bool RunAlternativeEnding(std::uint32_t& /*endingMask*/) { return false; }
    // The text of an expression mark, shown with the present one.
    virtual bool RunExpression(CString& /*text*/) { return false; }
};

} // namespace jx
