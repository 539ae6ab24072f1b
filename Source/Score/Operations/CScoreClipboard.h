// The application's one score clipboard. A copy writes the marked items of
// one part into memory and reads them straight back into a private part of a
// temporary score, so the copy is an independent piece of score with fresh
// ids that outlives any later change of its source. Pasting is one undo step
// "Paste": the copy's voices and text styles join the target score, the
// copy pastes itself into the target part, and whatever joined but stayed
// unused is dropped again. Score content never goes to the system clipboard.
#pragma once

#include "Operations/CPasteAssociationsMap.h"
#include "Operations/PasteOptions.h"
#include "Tables/CScoreVoiceTable.h"

#include <functional>
#include <memory>
#include <set>

namespace jx {

class CEditTransaction;
class CMeasure;
class CPart;
class CScore;
class CScoreDocumentCore;
class CSystemManager;

// Whether a paste at a barline first asks for the paste options.
constexpr UINT kPrefShowPasteDialog = 80;

class CScoreClipboard {
public:
    // Shows the paste options for the clipboard; true to paste.
    using DialogRunner = std::function<bool(CScoreClipboard&)>;

    CScoreClipboard();
    ~CScoreClipboard();
    // The application's clipboard, which the application owns and installs;
    // null while none is installed.
    static CScoreClipboard* GetApplication();
    static void SetApplication(CScoreClipboard* clipboard);
    CScoreClipboard(const CScoreClipboard&) = delete;
    CScoreClipboard& operator=(const CScoreClipboard&) = delete;

    bool IsEmpty() const { return m_pClipPart == nullptr; }
    CPart* GetClipPart() const { return m_pClipPart; }
    CScore* GetTempScore() const { return m_pTempScore.get(); }
    bool GetShowDialog() const { return m_bShowDialog; }
    void SetShowDialog(bool show) { m_bShowDialog = show; }
    PasteOptions& Options() { return m_options; }
    CPasteAssociationsMap& Associations() { return m_associations; }
    // The paste dialog lives with the user interface, which installs it here.
    void SetDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

    // The clipboard's content replaced by the copy-marked items of the part.
    void Copy(CPart& part, bool removeEmptySystems, bool removeEmptyStaves);
    // The same, keeping only the staff of that index.
    void CopyStaff(CPart& part, bool removeEmptySystems, int staffIndex);
    // The copy, then the temporary score with it and its document, go.
    void Clear();
    // Paste by bars into the target part from the column index on; nothing
    // without content or when the paste dialog is cancelled.
    void Paste(CSystemManager& target, std::size_t systemIndex, CEditTransaction& transaction, bool replace);
    // Paste at a time position of the target measure, merged into the bars
    // from there on; nothing without content.
    void PasteAt(CMeasure& target, std::int32_t position, CEditTransaction& transaction, bool replace);
    // Every part marks itself from its selection; the number of parts marked.
    static int CountCopyParts(CScore& score);

private:
    // The copy read back into the clipboard part; false when it did not read.
    bool ReadCopy(CPart& part);
    void TidySpanEnds();
    void RemoveEmptySystems();
    void RemoveEmptyStaves();
    void DropEmptyObjects();
    // Fresh ids for everything the copy holds.
    void Renumber();
    // Adds the clipboard's text styles to the target score, filling the map.
    void MergeTextStyles(CScore& target, CEditTransaction& transaction);
    void CompactTextStyles(CPart& target, CEditTransaction& transaction);
    // The target's voices from before the paste, then those the pasted staves use.
    void CompactVoices(CPart& target, CEditTransaction& transaction, CScoreVoiceTable compact);

    CPasteAssociationsMap m_associations;
    PasteOptions m_options;
    bool m_bShowDialog = true;
    std::unique_ptr<CScoreDocumentCore> m_pTempDocument;
    std::unique_ptr<CScore> m_pTempScore;
    // Owned by the temporary score.
    CPart* m_pClipPart = nullptr;
    DialogRunner m_dialogRunner;
    std::set<int> m_usedStyles;
    int m_nStyleCountBefore = 0;
    int m_nVoiceCountBefore = 0;
};

} // namespace jx
