// The application object: the Qt application, the window layer's
// application and user-interface thread, and the owner of the program
// options. It builds the process-wide services at start-up in a fixed order,
// is the one way files are opened, and tears the services down on exit.
#pragma once

#include "CLanguageManager.h"
#include "CWinApp.h"
#include "GDI/CImage.h"
#include "Options/IPropertiesOwner.h"
#include "Tables/CDrumData.h"

#include <QElapsedTimer>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace jx {

class CDocument;
class CMainFrame;
class CScoreClipboard;
class CMidiEditService;
class CMidiTrackEventModel;
class CView;

class CMelvane4App : public CWinApp, public IPropertiesOwner {
    DECLARE_DYNAMIC(CMelvane4App)

public:
    // Request bits of the flags word.
    static constexpr DWORD kFlagRecognize = 0x1;
    static constexpr DWORD kFlagScanner = 0x1000;
    static constexpr DWORD kFlagNewMidi = 0x20000;
    static constexpr DWORD kFlagConvertMidi = 0x80000;
    // Template masks, in the order the templates are registered.
    static constexpr DWORD kMaskScore = 0x1;
    static constexpr DWORD kMaskMidiViews = 0x1E;
    static constexpr DWORD kMaskImage = 0x20;
    // Program options read at start-up.
    static constexpr UINT kOptionLaunchCount = 146;
    static constexpr UINT kOptionShowTaskWindow = 67;
    static constexpr UINT kOptionRunMarkerPath = 69;
    static constexpr UINT kOptionScannerChoice = 208;
    static constexpr UINT kOptionOpenFilter = 177;
    // Texts.
    static constexpr UINT kTextLaunchCongratulation = 57349;
    static constexpr UINT kTextReload = 26;
    static constexpr UINT kTextSampleFolder = 63539;

    CMelvane4App(int& argc, char** argv);
    ~CMelvane4App() override;

    // ---- Lifecycle -------------------------------------------------------------------------
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL IsIdleMessage(MSG* pMsg) override { return FALSE; }
    BOOL SaveAllModified() override;

    // ---- Opening files ----------------------------------------------------------------------
    // The one entry for every file: queued until the main window exists,
    // trigger files run their command, an open document is activated (or
    // reloaded when changed and the user agrees).
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    // The open dialog with the filter of option 177; every chosen file opens.
    void RunOpenDialog();

    // ---- Services ------------------------------------------------------------------------------
    CLanguageManager& GetLanguageManager() { return m_languageManager; }
    CDocTemplate* GetTemplateByMask(DWORD mask) const;
    int CountDocuments(DWORD mask) const;
    DWORD ActiveViewKind(DWORD mask) const;
    CView* GetActiveView() const;
    void UpdateAllDocuments(LPARAM hint, CObject* object);
    // After the output devices changed: every open document's score times
    // are computed again and its rendition is placed on the devices now
    // playing; the views and the console show the new places.
    void RefreshMidiOutputs();
    void ActivateDocumentUI(int kind, bool flag);
    void SetToolboxMode(int mode, bool flag);
    // For worker threads: asks on the user-interface thread and waits.
    int WorkerMessageBox(const CString& text, const CString& caption, UINT flags);
    CMainFrame* GetMainFrame() const;
    // The launch counter of a start, with its congratulation every 1000th.
    void CountLaunch();
    const std::vector<CString>& GetPendingOpens() const { return m_pendingOpens; }

    // ---- Commands -----------------------------------------------------------------------------
    static void RegisterCommands();
    void OnFileNew() override;
    void OnFileOpen() override;
    void OnTaskOpenFile();
    void OnTaskOpenImages();
    // A MIDI file chosen in the open dialog becomes a score through its overview.
    void OnTaskImportMidi();
    // A new, empty MIDI document in its overview.
    void OnNewMidi();
    void OnTaskOpenLast();
    void OnUpdateTaskOpenLast(CCmdUI* pCmdUI);
    void OnRecognize();
    // A new score document recognizes the pages the user chooses; true when
    // one was made.
    bool RecognizeNewDocument();
    void OnUpdateRecognize(CCmdUI* pCmdUI);
    void OnUpdateScanner(CCmdUI* pCmdUI);
    // The Scan dialog, then the choice of what becomes of its pages.
    void OnAcquire();
    // Saves the pages as one one-bit TIFF file the user names, and with
    // `recognise` starts its recognition; true when a file was written. The
    // pages stay with the caller.
    bool SaveScannedPages(std::vector<CImage>& pages, bool recognise);
    // Hands the pages to a new image document (the document takes them); 1
    // when pages were handed over, else 0.
    int OpenScannedPages(std::vector<CImage>& pages);
    // Runs the Select Source dialog; true when it ended with OK.
    bool OnSelectScanner();
    void OnOwnScanInterface();
    void OnUpdateOwnScanInterface(CCmdUI* pCmdUI);
    void OnScannerScanInterface();
    void OnUpdateScannerScanInterface(CCmdUI* pCmdUI);
    void OnTimeDisplay(UINT nID);
    void OnUpdateTimeDisplay(CCmdUI* pCmdUI);
    void OnVelocityDisplay(UINT nID);
    void OnUpdateVelocityDisplay(CCmdUI* pCmdUI);
    void OnResetToFactory();
    void OnDevelopmentNotice();
    void OnMidiDeviceSetup();
    // The manual's download offer; it has no form, so it says so.
    void OnDownloadManual();
    // The program's preferences in the preferences dialog.
    void OnPreferences();
    void OnAppAbout();
    // Opens the command's help page for the interface language.
    void OnHelpPage(UINT nID);

    DWORD m_dwFlags = 0;
    quint32 m_nStartTime = 0;

protected:
    // The main window start-up loads; a test may make one that fails.
    virtual CMainFrame* CreateMainFrame();

private:
    friend int RunMelvaneApplication(CMelvane4App& app);

    bool RegisterTemplates();
    bool CreateMainWindow();

    CLanguageManager m_languageManager;
    // The score clipboard every score view copies to and pastes from.
    std::unique_ptr<CScoreClipboard> m_pScoreClipboard;
    // The MIDI views' clipboard.
    std::unique_ptr<CMidiEditService> m_pMidiEditService;
    // The tracks' controllers and program changes, so that the console's
    // volume and balance are undoable steps.
    std::unique_ptr<CMidiTrackEventModel> m_pMidiTrackEvents;
    // The drum pattern under edit: the automatic drum track's Modify hands
    // its pattern over here before a document for it opens.
    CDrumData m_drumPattern;
    std::recursive_mutex m_workerBoxMutex;
    std::vector<CString> m_pendingOpens;
    std::array<CDocTemplate*, 6> m_templates{};
    std::vector<std::unique_ptr<CDocTemplate>> m_midiViewTemplates;
};

// The default loudness of a dynamic mark of the kind.
int GetDynamicVelocity(BYTE kind);

} // namespace jx
