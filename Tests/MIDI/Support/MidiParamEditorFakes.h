// A stand-in for the views' in-place controls: it installs itself as the
// parameters' editor factory, makes plain control objects that hold a
// selection and a text, and logs each control it is asked for.
#pragma once

#include "CWnd.h"
#include "IMidiParamEditors.h"

#include <string>
#include <vector>

namespace jx::test {

struct CFakeParamControl : public CWnd {
    bool list = false;
    int selection = -1;
    CString text;
    std::vector<CString> entries;
    std::vector<COLORREF> colours;
    int itemHeight = 0;
};

class CRecordingMidiParamEditors : public IMidiParamEditorFactory {
public:
    CRecordingMidiParamEditors() { SetMidiParamEditorFactory(this); }
    ~CRecordingMidiParamEditors() override { SetMidiParamEditorFactory(nullptr); }

    // "edit <text>" for an edit field, "list <count> @<selection>" or
    // "colours <count> @<selection>" for the lists; one line each.
    CWnd* CreateEdit(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id) override;
    CWnd* CreateList(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id,
                     const std::vector<CString>& entries, int selection) override;
    CWnd* CreateColorList(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id,
                          const std::vector<MidiParamColorEntry>& entries, int selection, int itemHeight) override;
    bool IsList(const CWnd& control) const override;
    int GetSelection(const CWnd& control) const override;
    CString GetText(const CWnd& control) const override;

    // The controls made, owned by whoever asked for them.
    CFakeParamControl& Last() { return *controls.back(); }

    std::vector<CFakeParamControl*> controls;
    std::string log;
};

} // namespace jx::test
