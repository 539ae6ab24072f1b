// The two atoms by which the main frame names the program as a DDE server:
// the application (the executable's name without extension) and the
// "system" topic. There is no system-wide atom table here, so the atoms live
// in a table of this process that keeps their names.
#pragma once

#include "CString.h"
#include "WinTypes.h"

namespace jx {

class CWnd;

using ATOM = WORD;

class DdeAtoms {
public:
    DdeAtoms() = default;
    ~DdeAtoms() { Release(); }
    DdeAtoms(const DdeAtoms&) = delete;
    DdeAtoms& operator=(const DdeAtoms&) = delete;

    // Adds the application and topic atoms for the frame; atoms of an
    // earlier registration are released as they are replaced.
    void Register(CWnd* mainFrame);
    // Deletes the atoms held, the topic atom first.
    void Release();

    ATOM GetAppAtom() const { return m_appAtom; }
    ATOM GetSystemTopicAtom() const { return m_systemTopicAtom; }
    CWnd* GetMainFrame() const { return m_mainFrame; }

    // The application's atom name for an executable path: the file name up
    // to its first ".".
    static CString AppNameFromPath(const CString& path);
    // The name an atom stands for; empty when the atom is not held.
    static CString GetAtomName(ATOM atom);

private:
    ATOM m_appAtom = 0;            // 0: none
    ATOM m_systemTopicAtom = 0;
    CWnd* m_mainFrame = nullptr;   // not owned
};

} // namespace jx
