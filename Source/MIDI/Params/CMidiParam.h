// One editable cell of a MIDI event's row in the event list or the event
// dialog: a value of one event that turns into text and back, says which
// characters may be typed, makes the in-place control that edits it, reads
// the control back, and finally hands itself to its event, which turns the
// change into undoable steps.
#pragma once

#include "CMidiObject.h"
#include "CString.h"
#include "WinTypes.h"

namespace jx {

class CEditTransaction;
class CMidiTrack;
class CMidiTrackEvent;
class CRect;
class CWnd;

// The columns of an event row; captions "Status" ... "P5".
enum MidiParamColumn : int {
    midiParamStatus = 0,
    midiParamChannel = 1,
    midiParamTime = 2,
    midiParamDuration = 3,
    midiParamPitch = 4,
    midiParamP1 = 5,
    midiParamP2 = 6,
    midiParamP3 = 7,
    midiParamP4 = 8,
    midiParamP5 = 9,
};

class CMidiParam {
public:
    CMidiParam(CMidiTrackEvent* event, int column);
    virtual ~CMidiParam() = default;
    CMidiParam(const CMidiParam&) = delete;
    CMidiParam& operator=(const CMidiParam&) = delete;

    virtual CMidiTrackEvent* GetEvent() const { return m_pEvent; }
    // Empty: any character.
    virtual CString GetAcceptedChars() const { return CString(); }
    virtual CString GetText() const { return CString(); }
    virtual bool IsValidText(const CString& text) const = 0;
    // False, keeping the value, when the text cannot be taken.
    virtual bool SetText(const CString& text) = 0;
    virtual bool IsModified() const { return true; }
    // The in-place control, made by the editor factory; null when the
    // parameter has none or no factory is installed.
    virtual CWnd* CreateEditor(const CRect& /*rect*/, CWnd* /*parent*/, UINT /*id*/) { return nullptr; }
    // False when the control's text cannot be taken.
    virtual bool ReadFromEditor(CWnd& /*control*/) { return true; }
    // A changed value goes to the event, inside the transaction; the
    // event's answer, false when nothing was applied. A score item behind
    // the event renders it anew as another object with the same id, which
    // the parameter then edits.
    virtual bool Apply(CEditTransaction& transaction);
    // The event's text of this column, in the time basis.
    virtual void Reload();

    int GetColumn() const { return m_nColumn; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    // 1 (written times and lengths) or any other value (played ones).
    int GetTimeBasis() const { return m_nTimeBasis; }
    void SetTimeBasis(int basis) { m_nTimeBasis = basis; }

    // Whether a character may be typed into the parameter's control:
    // control characters always, printable ones when the accepted set is
    // empty or holds them.
    bool AcceptsChar(char ch) const;

    // Finds the event again by its id in its track, after an edit of
    // another parameter may have rendered it anew; null when it is gone.
    CMidiTrackEvent* FindEventAgain();

private:
    CMidiTrackEvent* m_pEvent;
    // The event's track and id when the parameter was made.
    CMidiTrack* m_pTrack = nullptr;
    MidiId m_nEventId = kNoMidiId;
    int m_nColumn;
    CString m_strName;
    int m_nTimeBasis = 1;
};

// The track's event of that id; null when it has none.
CMidiTrackEvent* FindTrackEvent(const CMidiTrack* track, MidiId id);

} // namespace jx
