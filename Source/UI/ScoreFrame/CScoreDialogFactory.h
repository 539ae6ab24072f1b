// The score dialogs that a score view's editing controller opens, owned by
// the view. Each dialog joins here as it is built; until then its entry
// keeps the controller's answer that it is not available, which leaves its
// command disabled and its tool without effect.
#pragma once

#include "IScoreContextView.h"
#include "Skeleton/UnifyOptions.h"
#include "StaffPropertiesValues.h"

namespace jx {

class CBracketTable;
class CWnd;

class CScoreDialogFactory : public IScoreDialogFactory {
public:
    explicit CScoreDialogFactory(CWnd* owner) : m_pOwner(owner) {}
    // The window the dialogs are shown over.
    CWnd* GetOwner() const { return m_pOwner; }
    // "Go To ...": the page or measure to jump to, and whether in a new view.
    bool CanGoTo() const override { return true; }
    bool RunGoTo(TGoToRequest& request) override;
    // "Auto tuplets": Yes, No and the box that stops the offers.
    bool RunAutoTupletOffer(const CString& message, bool& stopAsking) override;
    // The count of a multiple-measure rest, in the palette tool's dialog.
    bool RunMultiRest(int& count) override;
    // The property dialogs of signatures, endings, arpeggios, barlines,
    // tuplets and trills.
    int RunKeySignatureDialog(TKeySignatureDialog& values) override;
    int RunTimeSignatureDialog(TTimeSignatureDialog& values) override;
    bool RunAlternativeEnding(std::uint32_t& endingMask) override;
    // The text of an expression mark.
    bool RunExpression(CString& text) override;
    int RunArpeggioDialog(TArpeggioDialog& values) override;
    int RunBarlineDialog(TBarlineDialog& values) override;
    int RunTupletDialog(TTupletDialog& values) override;
    int RunTrillDialog(TTrillDialog& values) override;
    // Transpose, text styles, and the document's preferences.
    bool CanRunViewDialog(UINT command) const override;
    void RunViewDialog(UINT command, CScoreContext& context) override;
    // The style editor over the text being typed, as its own step.
    int RunEditorTextStyles(int style, bool lock) override;
    // The values of spans, dynamic marks, slurs and tempo words; a new or
    // changed metronome mark; the properties of a note or a rest.
    int RunDynaChunkDialog(TDynaChunkDialog& values) override;
    bool RunTempoMark(int& beatNote, int& dots, int& tempo) override;
    int RunStemDialog(TStemDialog& values) override;
    // The document page setup, shown or run unseen; "Add empty pages".
    bool CanPageSetup() const override { return true; }
    int RunPageSetup(CPageFormatList& formats, int partCount, bool automatic, int& allParts) override;
    bool CanAddEmptyPages() const override { return true; }
    bool RunAddEmptyPages(int& lines, int& systemsPerLine) override;
    // A new part from the new-score dialog; Format Score, shown or unseen
    // for fit to page; the first page's header.
    bool CanInsertPart() const override { return true; }
    bool RunNewPart(CNewPartLayout& settings, CPageFormatList& formats) override;
    int RunFormatScoreDialog(TFormatScoreDialog& values, bool silent) override;
    int RunScoreHeaderDialog(TScoreHeaderDialog& values) override;
    // The automatic drum track: the patterns over the measures and the part
    // that carries them.
    int RunDrumTrackDialog(TDrumTrackDialog& values) override;
    // The instrument templates over a copy of the voice table; the
    // percussion map of a drum staff with its line count.
    bool CanEditInstrumentTemplates() const override { return true; }
    bool RunInstrumentTemplates(CScoreVoiceTable& table) override;
    bool CanEditPercussionMap() const override { return true; }
    bool RunPercussionMap(CPercussionMap& map, int& lines) override;
    // Staff properties; the bracketing of a part; Unify Signatures.
    int RunStaffPropDialog(TStaffPropDialog& values) override;
    bool CanEditBracketing() const override { return true; }
    bool RunBracketDialog(CBracketTable& table) override;
    int RunUnifyDialog(UnifyOptions& options, bool& doNotLaunch) override;
    // A program change's MIDI event in the MIDI event dialog.
    void RunMidiEventDialog(CChunk& item, CEditTransaction& transaction) override;
    bool RunProgramChangeAt(CStaff& staff, CMeasure* measure, double fraction) override;

private:
    CWnd* m_pOwner;
};

} // namespace jx
