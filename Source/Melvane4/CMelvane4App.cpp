#include "CMelvane4App.h"

#include "AfxFormat.h"
#include "AfxMessageBox.h"
#include "AfxState.h"
#include "AppFolders.h"
#include "AppIdentity.h"
#include "CAboutDlg.h"
#include "CAutosave.h"
#include "CEMFFrame.h"
#include "CImageAssociateNotFoundDlg.h"
#include "CImageDoc.h"
#include "CLanguageSettingsDlg.h"
#include "CImageView.h"
#include "CMainFrame.h"
#include "CMidiViewBase.h"
#include "CMidiBaseFrame.h"
#include "CMidiFrame.h"
#include "CMidiKaraokeFrame.h"
#include "CMidiKaraokeView.h"
#include "CMidiEventList.h"
#include "MenuDefinitions.h"
#include "CMidiOverView.h"
#include "CMidiPianoRoll.h"
#include "MidiViewTemplates.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CNewEmfDlg.h"
#include "CMelvaneMultiDocTemplate.h"
#include "CMidiOutputRouter.h"
#include "CNativeSoundsDeviceList.h"
#include "CDialogPaste.h"
#include "CJukebox.h"
#include "InstrumentDefaultLists.h"
#include "Operations/CScoreClipboard.h"
#include "CMidiEditService.h"
#include "CMidiTrackEventModel.h"
#include "CPaletteManager.h"
#include "CCheckedMessageBox.h"
#include "CRecognitionDlg.h"
#include "CScanDlg.h"
#include "CScoreDialogFactory.h"
#include "CBlueTabBar.h"
#include "CScannerDeviceManager.h"
#include "CTaskDlg.h"
#include "CThresholdDlg.h"
#include "Commands/JXQtActionManager.h"
#include "DocumentRequests.h"
#include "Themes/CurrentTheme.h"
#include "Themes/KaraokeColorOptions.h"
#include "Document/CDocManager.h"
#include "Document/CDocTemplate.h"
#include "Document/CDocument.h"
#include "Document/CMultiExtDocTemplate.h"
#include "Document/CView.h"
#include "GDI/TiffImageLists.h"
#include "HelpLinks.h"
#include "IMidiConsoleNotifier.h"
#include "JXQtTaskEvent.h"
#include "NativeSoundsPlayer.h"
#include "PlaybackRecordingSource.h"
#include "Options/OptionTables.h"
#include "Playback/CMidiPlayback.h"
#include "PreferencesHost.h"
#include "Skeleton/CScore.h"
#include "StartWindowServices.h"
#include "StartupSteps.h"
#include "StatusBarParts.h"
#include "DocumentCommandDialogs.h"
#include "DocumentRecognition.h"
#include "vantor/RecognizerContext.h"
#include "TextTable.h"
#include "WinApi/WinApiWindows.h"
#include "base/Logging.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <QSplashScreen>

#include <algorithm>
#include <condition_variable>
#include <memory>

namespace jx {

namespace {

constexpr UINT kAppMainFrameResource = 128;
constexpr DWORD kAppMainFrameStyle = 0xCF8000;
constexpr const char* kAppEditionWord = "Melvane";

// The registry runs the registration functions set before its first use,
// which may come before any window, document or the application exists.
struct AppCommandRegistrations {
    AppCommandRegistrations()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::WinApp, &CWinApp::RegisterCommands);
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::Melvane4App, &CMelvane4App::RegisterCommands);
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::FrameWnd, &CFrameWnd::RegisterCommands);
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MDIFrameWnd, &CMDIFrameWnd::RegisterCommands);
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MainFrame, &CMainFrame::RegisterCommands);
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::Document, &CDocument::RegisterCommands);
    }
};
const AppCommandRegistrations g_appCommandRegistrations;

QPixmap AppSplashImage(quint16 language)
{
    const CString code = CLanguageManager::GetLanguageCode(language);
    return QPixmap(QStringLiteral(":/splash/%1Splash_%2.png")
                       .arg(QLatin1String(kAppEditionWord), QString::fromUtf8(static_cast<const char*>(code))));
}

} // namespace

IMPLEMENT_DYNAMIC(CMelvane4App, CWinApp)

CMelvane4App::CMelvane4App(int& argc, char** argv) : CWinApp(argc, argv, kProductTitle)
{
    m_nStartTime = static_cast<quint32>(QElapsedTimer().msecsSinceReference());
    // New documents read their special requests from this object's word.
    BindApplicationRequests(&m_dwFlags);
    BindApplicationDrumPattern(&m_drumPattern);
    setWindowIcon(QIcon(QStringLiteral(":/logo/JX64_Window_Logo.tif")));
    InstallApplicationTheme();
    m_pScoreClipboard = std::make_unique<CScoreClipboard>();
    m_pScoreClipboard->SetDialogRunner(&CDialogPaste::RunFor);
    CScoreClipboard::SetApplication(m_pScoreClipboard.get());
    m_pMidiEditService = std::make_unique<CMidiEditService>();
    SetAppMidiEditService(m_pMidiEditService.get());
    m_pMidiTrackEvents = std::make_unique<CMidiTrackEventModel>();
    // The Welcome dialog's banner and help buttons follow the interface
    // language.
    SetStartWindowLinks({[this] { return CLanguageManager::GetLanguageCode(m_languageManager.GetLanguage()); },
                         &HelpLinkHome, &HelpLinkContents, &HelpLinkShortcuts});
}

CMelvane4App::~CMelvane4App()
{
    if (*GetSettingsApp() == this)
        *GetSettingsApp() = nullptr;
    BindApplicationRequests(nullptr);
    BindApplicationDrumPattern(nullptr);
    CAutosave::SetRecoveryOpener(nullptr);
    CMelvane4Doc::SetMissingImagesPrompt(nullptr);
    CMelvane4Doc::SetScoreVoicesDialog({});
    CMelvane4Doc::SetRibbonPageRequest({});
    CMelvane4Doc::SetNewScoreDialog(nullptr);
    // A start that failed never reaches ExitInstance.
    CMelvane4View::SetToolboxModeHook({});
    for (int kind = 0; kind < kMidiViewKinds; ++kind)
        SetMidiViewTemplate(kind, nullptr);
    CImageView::SetRecognizeProc({});
    SetStartWindowLinks({});
    ReleaseApplicationTheme();
    if (CScoreClipboard::GetApplication() == m_pScoreClipboard.get())
        CScoreClipboard::SetApplication(nullptr);
    if (GetAppMidiEditService() == m_pMidiEditService.get())
        SetAppMidiEditService(nullptr);
}

// ---- Start-up ------------------------------------------------------------------------------

BOOL CMelvane4App::InitInstance()
{
    CWinApp::InitInstance();
    SetExecutableFolder(CString(QCoreApplication::applicationDirPath()));
    // The score view's print preview switches the toolbox pages.
    CMelvane4View::SetToolboxModeHook([this](int mode, bool force) { SetToolboxMode(mode, force); });
    // An opened image document switches the toolbox to image editing; grey
    // pages read for recognition offer their threshold for confirmation.
    CImageDoc::SetActivateUIProc([] {
        if (auto* app = dynamic_cast<CMelvane4App*>(AfxGetApp()))
            app->ActivateDocumentUI(CMainFrame::kindImage, false);
    });
    // An activated time-line MIDI view switches the main window to the MIDI commands.
    CMidiViewBase::SetActivateUIProc([] {
        if (auto* app = dynamic_cast<CMelvane4App*>(AfxGetApp()))
            app->ActivateDocumentUI(CMainFrame::kindMidi, false);
    });
    SetImageThresholdConfirm(&RunThresholdDialog);
    // A score whose page images moved asks what to do about them.
    CMelvane4Doc::SetMissingImagesPrompt(&RunImageAssociateNotFound);
    // The document's Instrument Templates command: the dialog over the main
    // window, then the ribbon's page.
    CMelvane4Doc::SetScoreVoicesDialog([](CScoreVoiceTable& table) {
        CScoreDialogFactory dialogs(AfxGetMainWnd());
        return dialogs.RunInstrumentTemplates(table);
    });
    CMelvane4Doc::SetRibbonPageRequest([](std::uint32_t flag) {
        auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        if (main != nullptr && main->GetRibbon() != nullptr)
            main->GetRibbon()->SetCurrentTab(flag);
    });
    // A new score is made from what the new-score dialog collects.
    CMelvane4Doc::SetNewScoreDialog(&CNewEmfDlg::RunForNewScore);
    InstallStatusBarParts();
    // An image view that opens replaces the start screen.
    CImageView::SetCreateProc(&CTaskDlg::CloseTaskWindow);
    // The image editor's Recognize hands its document's file over.
    CImageView::SetRecognizeProc([this](const CString& path) {
        PendingRecognitionImagePath() = path;
        return RecognizeNewDocument();
    });

    std::unique_ptr<QSplashScreen> splash;
    const QPixmap splashImage = AppSplashImage(m_languageManager.GetLanguage());
    if (!splashImage.isNull()) {
        splash = std::make_unique<QSplashScreen>(splashImage);
        splash->show();
        QCoreApplication::processEvents();
    }

    ApplyFactoryResetRequest();
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Lirato12.ttf"));
    LoadStdProfileSettings(4);
    *GetSettingsApp() = this;

    // The first start asks for the language, with the splash out of the
    // way, and shows the splash again in the chosen language.
    if (m_languageManager.GetLanguage() == CLanguageManager::kNone) {
        if (splash)
            splash->hide();
        AskInterfaceLanguage(m_languageManager);
        const QPixmap chosen = AppSplashImage(m_languageManager.GetLanguage());
        if (!chosen.isNull()) {
            if (splash)
                splash->setPixmap(chosen);
            else
                splash = std::make_unique<QSplashScreen>(chosen);
            splash->show();
            QCoreApplication::processEvents();
        }
    }
    if (m_languageManager.GetLanguage() != CLanguageManager::kEnglish)
        m_languageManager.LoadTranslations();

    RegisterProgramOptions(*this, RegisterKaraokeColorOptions);
    FillInstrumentDefaultLists(*this);
    InstallPreferencesDialog({[] {
                                  std::vector<CString> names;
                                  for (quint16 language : CLanguageManager::GetLanguages())
                                      names.push_back(CLanguageManager::GetLanguageName(language));
                                  return names;
                              },
                              [this] { return CLanguageManager::GetLanguageName(m_languageManager.GetLanguage()); },
                              [this](const CString& name) { m_languageManager.SetLanguageByName(name); },
                              [this] { WriteRunMarker(GetPrefBool(kOptionRunMarkerPath) != FALSE); }});
    // The recent tools belong to the main set, which the registration ends in.
    RegisterRecentToolsOption(*this);
    RegisterNativeSoundsOptions();
    vantor::InitRecognizerContext(GetExecutableFolder().ToStdString() + "/vantor");

    CopySampleFiles(CString(QCoreApplication::applicationDirPath() + QStringLiteral("/Samples")),
                    GetStandardFolderPath(GetTextTableEntry(kTextSampleFolder), STANDARD_FOLDER_DOCUMENTS));
    WriteRunMarker(GetPrefBool(kOptionRunMarkerPath) != FALSE);

    if (!RegisterTemplates()) {
        LOG(ERROR) << "The document templates could not be created";
        return FALSE;
    }
    if (!CreateMainWindow()) {
        LOG(ERROR) << "The main window could not be created";
        return FALSE;
    }
    // The program's own sound devices are the driver's first output
    // devices; the General MIDI names join here with their subsystem. The
    // driver's notifications go to the playback window, a hidden child of
    // the main window.
    RegisterNativeSoundsHooks();
    if (!CMidiPlayback::InitializeDriver(&CMidiPlayback::Get()))
        LOG(WARNING) << "The MIDI driver could not start";
    InstallPlaybackRecordingSource(true);
    CMainFrame* main = GetMainFrame();
    if (splash != nullptr)
        splash->finish(main);
    auto* debugShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")), main);
    debugShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    main->ShowMainWindow();
    QCoreApplication::processEvents();

    // Switches ("--log-file=PATH", "--v=2") and the file may come in any
    // order: the file is the first argument that is not a switch.
    const QStringList arguments = QCoreApplication::arguments();
    const auto file = std::find_if(arguments.begin() + std::min<qsizetype>(1, arguments.size()), arguments.end(),
                                   [](const QString& argument) { return !argument.startsWith(QLatin1Char('-')); });
    if (file != arguments.end()) {
        LOG(INFO) << "Application opened with file path argument";
        const CString path(*file);
        PostTask([this, path] {
            LOG(INFO) << "Opening document file... " << static_cast<const char*>(path);
            OpenDocumentFile(path);
        });
    }

    CountLaunch();
    // The scanner commands are offered when the scanner layer could be
    // reached.
    if (IsScannerInterfaceAvailable())
        m_dwFlags |= kFlagScanner;
    // The Scan dialog asks about a page's resolution in the program's own box.
    // Writing a score's MIDI file asks whether it keeps its articulations:
    // the first button removes them, the second keeps them.
    CMelvane4Doc::SetArticulationsQuestion([](bool keepPreselected, bool& dontAskAgain) {
        CCheckedMessageBox box(AfxGetMainWnd());
        const int answer = box.ShowButtons(CCheckedMessageBox::kApplicationTitle, 303, 30, 304, 305, 0,
                                           MB_ICONQUESTION | MB_YESNO, 0, keepPreselected ? 1 : 0);
        dontAskAgain = box.m_nCheck != 0;
        return answer != IDYES;
    });
    InstallDocumentCommandDialogs();
    CScanDlg::SetResolutionPrompt([](const CString& message, UINT titleId, UINT resetId, UINT ignoreId) {
        CCheckedMessageBox box(AfxGetMainWnd());
        return box.AskTwoButtons(titleId, message, resetId, ignoreId) == IDYES;
    });
    // Copies a crashed run left in the autosave folder are offered once the
    // main window runs; each reopens through File New with the recovery
    // request, which opens the copy as a document of its own.
    CAutosave::SetRecoveryOpener([this] {
        SetApplicationRequests(requestRecovery);
        OnFileNew();
    });
    CMelvane4Doc::NewDocumentRoads roads = CMelvane4Doc::GetNewDocumentRoads();
    roads.openRecoveryFile = [this] { return OpenDocumentFile(CAutosave::GetPendingRecoveryPath()); };
    roads.recognizeImages = [](CMelvane4Doc& document) { return RecognizeImages(document) != 0; };
    CMelvane4Doc::SetNewDocumentRoads(roads);
    if (CAutosave::HasRecoveryFiles()) {
        QPointer<CMainFrame> frame(main);
        PostTask([frame] {
            if (frame != nullptr)
                frame->RunRecoveryCheck();
        });
    } else if (GetPrefBool(kOptionShowTaskWindow)) {
        // The scanner interface comes with its subsystem.
        QPointer<CMainFrame> frame(main);
        PostTask([frame] {
            if (frame != nullptr) {
                frame->ShowWelcome();
                frame->ShowTaskWindow();
            }
        });
    }
    SetDWord(kOptionScannerChoice, GetDWord(kOptionScannerChoice) & ~DWORD{0x8});
    JXQtActionManager::Instance()->UpdateAllActions();

    std::vector<CString> pending;
    pending.swap(m_pendingOpens);
    for (const CString& name : pending)
        PostTask([this, name] { OpenDocumentFile(name); });
    return TRUE;
}

bool CMelvane4App::RegisterTemplates()
{
    // Score documents; the MIDI views, karaoke and image templates follow
    // with their subsystems, in that order.
    auto* score = new CMelvaneMultiDocTemplate(129, RUNTIME_CLASS(CMelvane4Doc), RUNTIME_CLASS(CEMFFrame),
                                               RUNTIME_CLASS(CMelvane4View));
    AddDocTemplate(score);
    m_templates[0] = score;
    // The MIDI views of score documents, by kind; the document opens them
    // through these templates.
    // Each kind with its frame, its view and the menu bar its frame shows.
    struct MidiViewTemplateRow {
        int kind;
        UINT menuBar;
        const CRuntimeClass* frame;
        const CRuntimeClass* view;
    };
    const MidiViewTemplateRow midiViews[] = {
        {midiViewPianoRoll, kMenuBarMidi, RUNTIME_CLASS(CMidiFrame), RUNTIME_CLASS(CMidiPianoRoll)},
        {midiViewEventList, kMenuBarMidi, RUNTIME_CLASS(CMidiBaseFrame), RUNTIME_CLASS(CMidiEventList)},
        {midiViewOverview, kMenuBarMidi, RUNTIME_CLASS(CMidiBaseFrame), RUNTIME_CLASS(CMidiOverView)},
        {midiViewKaraoke, kMenuBarKaraoke, RUNTIME_CLASS(CMidiKaraokeFrame), RUNTIME_CLASS(CMidiKaraokeView)},
    };
    for (const MidiViewTemplateRow& entry : midiViews) {
        // Frames only: the documents come from the score template, so these
        // stay out of the document manager's choice of templates.
        auto& view = m_midiViewTemplates.emplace_back(std::make_unique<CMultiDocTemplate>(
            entry.menuBar, RUNTIME_CLASS(CMelvane4Doc), entry.frame, entry.view));
        SetMidiViewTemplate(entry.kind, view.get());
    }
    auto* image = new CMultiExtDocTemplate(130, RUNTIME_CLASS(CImageDoc), RUNTIME_CLASS(CImageFrame),
                                           RUNTIME_CLASS(CImageView));
    AddDocTemplate(image);
    m_templates[5] = image;
    return m_pDocManager != nullptr;
}

CMainFrame* CMelvane4App::CreateMainFrame() { return new CMainFrame; }

bool CMelvane4App::CreateMainWindow()
{
    CMainFrame* frame = CreateMainFrame();
    if (frame == nullptr)
        return false;
    QCoreApplication::processEvents();
    if (!frame->LoadFrame(kAppMainFrameResource, kAppMainFrameStyle)) {
        delete frame;
        return false;
    }
    m_pMainWnd = frame;
    return true;
}

void CMelvane4App::CountLaunch()
{
    const int previous = GetInt(kOptionLaunchCount);
    const int count = previous + 1;
    SetInt(kOptionLaunchCount, count);
    if (count % 1000 == 0) {
        CString text;
        AfxFormatString1(text, kTextLaunchCongratulation, CString(QString::number(count)));
        AfxMessageBox(text, MB_ICONINFORMATION);
    }
    // A first start, and every congratulation, shows the About box, which
    // closes itself after a while.
    if (previous == 0 || count % 1000 == 0) {
        CAboutDlg about(TRUE);
        about.DoModal();
    }
}

// ---- Shut-down ------------------------------------------------------------------------------

int CMelvane4App::ExitInstance()
{
    // The jukebox stops and closes its documents; playback stops and its
    // window goes, then output routing; then the scanner manager (after a
    // pending device-list refresh) and the sound devices last.
    CMelvane4View::SetToolboxModeHook({});
    DestroyJukebox();
    InstallPlaybackRecordingSource(false);
    CMidiPlayback::Release();
    CMidiOutputRouter::Delete();
    CScannerDeviceManager::Instance().Shutdown();
    GetNativeSoundsDevices().CloseAll();
    return CWinApp::ExitInstance();
}

BOOL CMelvane4App::SaveAllModified()
{
    if (m_pDocManager == nullptr)
        return TRUE;
    if (!m_pDocManager->SaveAllModified())
        return FALSE;
    // Everything is saved: the held fragment and its temporary score go.
    if (m_pScoreClipboard)
        m_pScoreClipboard->Clear();
    return TRUE;
}

BOOL CMelvane4App::PreTranslateMessage(MSG* pMsg)
{
    try {
        return CWinApp::PreTranslateMessage(pMsg);
    } catch (...) {
        AfxMessageBox(1176, MB_ICONHAND);
        return TRUE;
    }
}

// ---- Services --------------------------------------------------------------------------------

CMainFrame* CMelvane4App::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

CDocTemplate* CMelvane4App::GetTemplateByMask(DWORD mask) const
{
    for (size_t k = 0; k < m_templates.size(); ++k)
        if ((mask & (DWORD{1} << k)) != 0 && m_templates[k] != nullptr)
            return m_templates[k];
    return nullptr;
}

int CMelvane4App::CountDocuments(DWORD mask) const
{
    int count = 0;
    for (size_t k = 0; k < m_templates.size(); ++k) {
        if ((mask & (DWORD{1} << k)) == 0 || m_templates[k] == nullptr)
            continue;
        POSITION pos = m_templates[k]->GetFirstDocPosition();
        while (pos != nullptr) {
            m_templates[k]->GetNextDoc(pos);
            ++count;
        }
    }
    return count;
}

CView* CMelvane4App::GetActiveView() const
{
    CMainFrame* main = GetMainFrame();
    CFrameWnd* frame = main != nullptr ? main->GetActiveFrame() : nullptr;
    return frame != nullptr ? frame->GetActiveView() : nullptr;
}

DWORD CMelvane4App::ActiveViewKind(DWORD mask) const
{
    CView* view = GetActiveView();
    if (dynamic_cast<CMelvane4View*>(view) != nullptr)
        return mask & kMaskScore;
    // Image and MIDI views answer their bits once they exist.
    return 0;
}

void CMelvane4App::UpdateAllDocuments(LPARAM hint, CObject* object)
{
    for (CDocTemplate* docTemplate : m_templates) {
        if (docTemplate == nullptr)
            continue;
        POSITION pos = docTemplate->GetFirstDocPosition();
        while (pos != nullptr)
            docTemplate->GetNextDoc(pos)->UpdateAllViews(nullptr, hint, object);
    }
}

void CMelvane4App::RefreshMidiOutputs()
{
    for (CDocTemplate* docTemplate : m_templates) {
        if (docTemplate == nullptr)
            continue;
        POSITION pos = docTemplate->GetFirstDocPosition();
        while (pos != nullptr) {
            auto* document = dynamic_cast<CMelvane4Doc*>(docTemplate->GetNextDoc(pos));
            if (document == nullptr)
                continue;
            if (CScore* score = document->GetScore())
                score->RecalcAllTimes();
            document->RefreshMidiOutputs();
        }
    }
    UpdateAllDocuments(0, nullptr);
    NotifyMidiConsole(0);
}

void CMelvane4App::ActivateDocumentUI(int kind, bool flag)
{
    if (CMainFrame* main = GetMainFrame())
        main->SetEditorKind(kind, flag);
}

void CMelvane4App::SetToolboxMode(int mode, bool flag)
{
    if (CMainFrame* main = GetMainFrame())
        main->SetToolboxMode(mode, flag);
}

int CMelvane4App::WorkerMessageBox(const CString& text, const CString& caption, UINT flags)
{
    std::lock_guard<std::recursive_mutex> askOneAfterTheOther(m_workerBoxMutex);
    struct Answer {
        std::mutex mutex;
        std::condition_variable stored;
        bool ready = false;
        int button = 0;
    };
    auto answer = std::make_shared<Answer>();
    PostTask([answer, text, caption, flags] {
        const int button = MessageBoxA(QApplication::activeModalWidget(), text, caption, flags);
        std::lock_guard<std::mutex> lock(answer->mutex);
        answer->button = button;
        answer->ready = true;
        answer->stored.notify_all();
    });
    std::unique_lock<std::mutex> lock(answer->mutex);
    answer->stored.wait(lock, [&answer] { return answer->ready; });
    return answer->button;
}

int GetDynamicVelocity(BYTE kind)
{
    static constexpr int kVelocities[] = {0, 0, 0, 40, 50, 60, 70, 80, 90, 100, 110, 110, 110, 30, 120, 75};
    return kind < std::size(kVelocities) ? kVelocities[kind] : 85;
}

} // namespace jx
