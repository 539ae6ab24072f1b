// How the event parameters reach the MIDI views' in-place controls: an edit
// field, a drop-down list and a drop-down list with a colour per entry. The
// views install the real factory; without one a parameter has no control.
// The factory also reads a control back, so the parameters need no window
// class of their own. The caller owns the controls it makes.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <vector>

namespace jx {

class CMidiParam;
class CRect;
class CWnd;

struct MidiParamColorEntry {
    COLORREF color = 0;
    CString text;
};

class IMidiParamEditorFactory {
public:
    virtual ~IMidiParamEditorFactory() = default;

    // An edit field that shows the parameter's text and refuses typed
    // characters the parameter does not accept.
    virtual CWnd* CreateEdit(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id) = 0;
    // A drop-down list with the entry `selection` selected.
    virtual CWnd* CreateList(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id,
                             const std::vector<CString>& entries, int selection) = 0;
    virtual CWnd* CreateColorList(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id,
                                  const std::vector<MidiParamColorEntry>& entries, int selection,
                                  int itemHeight) = 0;
    // Whether the control is one of the lists; its selected index; its text.
    virtual bool IsList(const CWnd& control) const = 0;
    virtual int GetSelection(const CWnd& control) const = 0;
    virtual CString GetText(const CWnd& control) const = 0;
};

// Null when no view has installed one.
IMidiParamEditorFactory* GetMidiParamEditorFactory();
void SetMidiParamEditorFactory(IMidiParamEditorFactory* factory);

} // namespace jx
