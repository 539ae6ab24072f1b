/*
 * Builds plain objects in place of real edit fields and lists, and answers questions about them
 * from their own fields. Each creation logs a line and adds the control to the list behind Last().
 * The caller gets the same object, so a selection or text changed through Last() is what the
 * queries return next.
 */
#include "Support/MidiParamEditorFakes.h"

#include "CMidiParam.h"

namespace jx::test {

CWnd* CRecordingMidiParamEditors::CreateEdit(CMidiParam& param, const CRect&, CWnd*, UINT)
{
    auto* control = new CFakeParamControl;
    control->text = param.GetText();
    log += "edit " + std::string(static_cast<const char*>(control->text)) + "\n";
    // This second pointer does not own the control, so Last() may be used only until the caller
    // deletes it.
    controls.push_back(control);
    return control;
}

CWnd* CRecordingMidiParamEditors::CreateList(CMidiParam&, const CRect&, CWnd*, UINT,
                                             const std::vector<CString>& entries, int selection)
{
    auto* control = new CFakeParamControl;
    control->list = true;
    control->entries = entries;
    control->selection = selection;
    // Three entries with selection 1 log "list 3 @1".
    log += "list " + std::to_string(entries.size()) + " @" + std::to_string(selection) + "\n";
    controls.push_back(control);
    return control;
}

CWnd* CRecordingMidiParamEditors::CreateColorList(CMidiParam&, const CRect&, CWnd*, UINT,
                                                  const std::vector<MidiParamColorEntry>& entries, int selection,
                                                  int itemHeight)
{
    auto* control = new CFakeParamControl;
    control->list = true;
    control->selection = selection;
    control->itemHeight = itemHeight;
    // Text and colour go into two parallel lists, so the same index in both means the same entry.
    for (const MidiParamColorEntry& entry : entries) {
        control->entries.push_back(entry.text);
        control->colours.push_back(entry.color);
    }
    log += "colours " + std::to_string(entries.size()) + " @" + std::to_string(selection) + "\n";
    controls.push_back(control);
    return control;
}

bool CRecordingMidiParamEditors::IsList(const CWnd& control) const
{
    const auto* fake = dynamic_cast<const CFakeParamControl*>(&control);
    return fake && fake->list;
}

int CRecordingMidiParamEditors::GetSelection(const CWnd& control) const
{
    const auto* fake = dynamic_cast<const CFakeParamControl*>(&control);
    // A control of another class gives -1, which is also what an edit fake starts with.
    return fake ? fake->selection : -1;
}

CString CRecordingMidiParamEditors::GetText(const CWnd& control) const
{
    const auto* fake = dynamic_cast<const CFakeParamControl*>(&control);
    return fake ? fake->text : CString();
}

} // namespace jx::test
