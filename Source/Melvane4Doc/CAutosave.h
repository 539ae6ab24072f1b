// The autosave copy of one score document and the recovery of copies left
// by a run that ended abnormally.
//
// Each document takes a file number at construction and writes its score to
// "recover%04d.lnf" in the autosave folder after a number of edit steps or
// minutes, as the save rule (option 112) says. The copy goes when the
// document goes, so copies found at the next start belong to a run that
// crashed. A lock file beside each live copy keeps a second running
// instance from offering, deleting or reusing it.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <functional>
#include <memory>

class QLockFile;

namespace jx {

class CMelvane4Doc;

// Program options of the autosave.
enum AutosaveOption : UINT {
    optionAutosaveRule = 112,      // 0 minutes, 1 actions, 2 whichever first, 3 never
    optionAutosaveMinutes = 116,
    optionAutosaveActions = 118,
    optionAutosaveLastNumber = 1537,
};

class CAutosave {
public:
    explicit CAutosave(CMelvane4Doc* document);
    ~CAutosave();
    CAutosave(const CAutosave&) = delete;
    CAutosave& operator=(const CAutosave&) = delete;

    // One pushed, undone or redone step of the document's history.
    void CountAction();
    // One minute of the score view's timer.
    void CountMinute();
    // Writes the copy through the document; a failure is silent and leaves
    // the previous copy as it was.
    bool Save();

    int GetFileNumber() const { return m_nFileNumber; }
    const CString& GetFileName() const { return m_strFileName; }
    // The folder with its final "/", created when missing.
    static CString GetAutosaveFolder();

    // Copies of a crashed run wait in the folder: "recover????.lnf" files
    // that no running instance holds.
    static bool HasRecoveryFiles();
    // Offers the first waiting copy (the question is asked once per run) and
    // on Yes reopens it through the installed opener; on No deletes that
    // copy and ends the chain. One file per call.
    static void RecoverNextFile();
    // Runs RecoverNextFile later on the user-interface thread.
    static void PostRecoveryStep();

    // The path of the copy being reopened; the new document reads it.
    static const CString& GetPendingRecoveryPath();
    // Lets go of a reopened copy once the document that holds its work has
    // written its own copy: the file and its lock go.
    static void ReleaseRecoveredFile(const CString& path);

    // What reopens a copy: the application's File New with the recovery
    // request. Without one nothing is offered.
    using RecoveryOpener = std::function<void()>;
    static RecoveryOpener SetRecoveryOpener(RecoveryOpener opener);
    // Forgets the answer of this run's recovery question (tests).
    static void ResetRecoveryAnswer();

private:
    void TakeFileNumber();

    CMelvane4Doc* m_pDocument;
    int m_nActionCounter = 0;
    int m_nMinuteCounter = 0;
    int m_nFileNumber = 0;
    CString m_strFileName;
    std::unique_ptr<QLockFile> m_pLock;
};

} // namespace jx
