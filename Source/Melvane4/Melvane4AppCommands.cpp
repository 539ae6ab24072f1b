// The application's commands and the one way every file is opened.
#include "CMelvane4App.h"

#include "AfxFormat.h"
#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CCmdUI.h"
#include "CAboutDlg.h"
#include "CDownloadManualDlg.h"
#include "CImageDoc.h"
#include "CImageView.h"
#include "CMainFrame.h"
#include "CMelvaneMultiDocTemplate.h"
#include "CPostScanDlg.h"
#include "CTiffBeside.h"
#include "CRecognitionDlg.h"
#include "CScanDlg.h"
#include "CScanSelectSourceDlg.h"
#include "CGear.h"
#include "DibOperations.h"
#include "DocumentRequests.h"
#include "MidiViewTemplates.h"
#include "Options/ProgramOptions.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "CTaskDlg.h"
#include "HelpLinks.h"
#include "StartWindowServices.h"
#include "ScoreAssociateCommand.h"
#include "ScoreImageInfoCommand.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtFileDialog.h"
#include "Document/CDocManager.h"
#include "Document/CDocTemplate.h"
#include "Document/CDocument.h"
#include "Document/CView.h"
#include "CFrameWnd.h"
#include "WinApi/NotImplemented.h"
#include "WinApi/WinApiWindows.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>

#include <utility>

namespace jx {

namespace {

constexpr int kAppCmdNew = 57600;
constexpr int kAppCmdOpen = 57601;
constexpr int kAppCmdTaskOpenFile = 32914;
constexpr int kAppCmdTaskOpenImages = 63528;
constexpr int kAppCmdTaskOpenLast = 63529;
constexpr int kAppCmdTaskImportMidi = 63530;
constexpr int kAppCmdRecognize = 32863;
constexpr int kAppCmdPrintSetup = 57606;
constexpr int kAppCmdAcquire = 32867;
constexpr int kAppCmdSelectScanner = 32868;
constexpr int kAppCmdOwnInterface = 32949;
constexpr int kAppCmdScannerInterface = 32950;
constexpr int kAppCmdTimeBeats = 22417;
constexpr int kAppCmdTimeTicks = 22416;
constexpr int kAppCmdVelocityValue = 22414;
constexpr int kAppCmdVelocityPercent = 22415;
constexpr int kAppCmdNewMidi = 32923;
constexpr int kAppCmdPreferences = 35023;
constexpr int kAppCmdAbout = 57664;
constexpr int kAppCmdManualDownload = 334;
// Each id here needs either a case in OnHelpPage or a row in kAppHelpTextAddresses below; with
// neither, its address stays empty.
constexpr int kAppCmdHelpPages[] = {356, 648007, 648008, 648009, 648010, 648011, 397, 331, 336};
// The help commands whose address is a text of the text table.
constexpr std::pair<int, UINT> kAppHelpTextAddresses[] = {{356, 63027}, {397, 64216}, {331, 1178}};
constexpr int kAppCmdReset = 64526;
constexpr int kAppCmdMidiSetup = 32769;
constexpr int kAppCmdDevelopmentNotice = 32884;

constexpr UINT kAppOptionLastScore = 265;
constexpr UINT kAppOptionScoreFolder = 266;
constexpr UINT kAppOptionMidiFolder = 267;
constexpr UINT kAppOptionImageFolder = 268;
constexpr UINT kAppOptionTimeDisplay = 1282;
constexpr UINT kAppOptionScanDepth = 216;
constexpr UINT kAppOptionVelocityDisplay = 1283;
constexpr UINT kAppOptionSelectScannerFirst = 215;
// Set means the scanner's own interface and clear means the program's: OnOwnScanInterface clears
// the bit, OnScannerScanInterface sets it, and OnAcquire stops when it is set.
constexpr DWORD kAppOwnInterfaceBit = 0x8;
// TIFF format words of the presenter's writer.
constexpr int kAppTiffUncompressed = 0x28;
constexpr int kAppTiffG4 = 0x40028;
// The toolbox mode and the tool of image editing.
constexpr int kAppImageToolboxMode = 3;
constexpr int kAppImageToolMode = 1;

constexpr const char* kAppResetSection = "ResetToFactoryDefault";

QString AppText(const char* text) { return QCoreApplication::translate("CMelvane4App", text); }

// The part after the last "/".
QString AppFileNamePart(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Goes from the document to its first view and on to that view's frame. The main window brings the
// frame forward if it is a CMainFrame; otherwise the frame activates itself. Further views of the
// same document are not considered.
void AppActivateFirstFrame(CDocument* document)
{
    POSITION pos = document->GetFirstViewPosition();
    CView* view = pos != nullptr ? document->GetNextView(pos) : nullptr;
    CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr;
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        main->ActivateChildFrame(frame);
    else if (frame != nullptr)
        frame->ActivateFrame();
}

} // namespace

// Connects the application's command ids with their methods. It has to run before the ribbon pages
// are built, which disable buttons whose command has no action.
void CMelvane4App::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4App, TargetApp>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kAppCmdNew, &CMelvane4App::OnFileNew);
    Registrar::RegisterCommand(registry, kAppCmdOpen, &CMelvane4App::OnFileOpen);
    Registrar::RegisterCommand(registry, kAppCmdTaskOpenFile, &CMelvane4App::OnTaskOpenFile);
    Registrar::RegisterCommand(registry, kAppCmdTaskOpenImages, &CMelvane4App::OnTaskOpenImages);
    Registrar::RegisterCommand(registry, kAppCmdTaskOpenLast, &CMelvane4App::OnTaskOpenLast,
                               &CMelvane4App::OnUpdateTaskOpenLast);
    Registrar::RegisterCommand(registry, kAppCmdPrintSetup, &CMelvane4App::OnFilePrintSetup);
    Registrar::RegisterCommand(registry, kAppCmdOwnInterface, &CMelvane4App::OnOwnScanInterface,
                               &CMelvane4App::OnUpdateOwnScanInterface);
    Registrar::RegisterCommand(registry, kAppCmdScannerInterface, &CMelvane4App::OnScannerScanInterface,
                               &CMelvane4App::OnUpdateScannerScanInterface);
    // Both ids of a pair share one handler and one update method, which tell them apart by the id
    // they are given.
    for (int id : {kAppCmdTimeBeats, kAppCmdTimeTicks})
        Registrar::RegisterCommand(registry, id, &CMelvane4App::OnTimeDisplay, &CMelvane4App::OnUpdateTimeDisplay);
    for (int id : {kAppCmdVelocityValue, kAppCmdVelocityPercent})
        Registrar::RegisterCommand(registry, id, &CMelvane4App::OnVelocityDisplay,
                                   &CMelvane4App::OnUpdateVelocityDisplay);
    Registrar::RegisterCommand(registry, kAppCmdReset, &CMelvane4App::OnResetToFactory);
    Registrar::RegisterCommand(registry, kAppCmdMidiSetup, &CMelvane4App::OnMidiDeviceSetup);
    Registrar::RegisterCommand(registry, kAppCmdDevelopmentNotice, &CMelvane4App::OnDevelopmentNotice);
    for (int id : kAppCmdHelpPages)
        Registrar::RegisterCommand(registry, id, &CMelvane4App::OnHelpPage);
    Registrar::RegisterCommand(registry, kAppCmdAbout, &CMelvane4App::OnAppAbout);
    Registrar::RegisterCommand(registry, kAppCmdManualDownload, &CMelvane4App::OnDownloadManual);
    Registrar::RegisterCommand(registry, kAppCmdPreferences, &CMelvane4App::OnPreferences);
    Registrar::RegisterCommand(registry, kAppCmdRecognize, &CMelvane4App::OnRecognize,
                               &CMelvane4App::OnUpdateRecognize);
    Registrar::RegisterCommand(registry, kAppCmdTaskImportMidi, &CMelvane4App::OnTaskImportMidi);
    Registrar::RegisterCommand(registry, kAppCmdNewMidi, &CMelvane4App::OnNewMidi);
    Registrar::RegisterCommand(registry, kAppCmdAcquire, &CMelvane4App::OnAcquire, &CMelvane4App::OnUpdateScanner);
    Registrar::RegisterCommand(registry, kAppCmdSelectScanner, &CMelvane4App::OnSelectScanner,
                               &CMelvane4App::OnUpdateScanner);
    RegisterScoreImageInfoCommand(registry);
    RegisterScoreAssociateCommand(registry);
}

// ---- Opening files ------------------------------------------------------------------------------

CDocument* CMelvane4App::OpenDocumentFile(LPCTSTR lpszFileName)
{
    const CString name(lpszFileName != nullptr ? lpszFileName : "");
    CMainFrame* main = GetMainFrame();
    // Until the document manager and the main window are up, names are queued in m_pendingOpens. A
    // null result here means put off, not failed.
    if (m_pDocManager == nullptr || main == nullptr || main->HandleWidget() == nullptr) {
        m_pendingOpens.push_back(name);
        return nullptr;
    }
    // Whatever opens replaces the start screen.
    CTaskDlg::CloseTaskWindow();
    // Trigger files run their command and are never opened.
    const QString fileName = AppFileNamePart(QString::fromUtf8(static_cast<const char*>(name)));
    // Only the file name counts, whatever the folder: "/tmp/.startscanning" matches just as well.
    // The command is posted rather than called from here, and null is returned because no document
    // results.
    if (fileName == QLatin1String(".startrecognition")) {
        JXQtActionManager::Instance()->PostCommand(kAppCmdRecognize);
        return nullptr;
    }
    if (fileName == QLatin1String(".startscanning")) {
        JXQtActionManager::Instance()->PostCommand(kAppCmdAcquire);
        return nullptr;
    }

    CDocTemplate* chosen = nullptr;
    CDocument* openDocument = nullptr;
    CDocTemplate::Confidence confidence = CDocTemplate::noAttempt;
    CDocTemplate* first = nullptr;
    POSITION pos = m_pDocManager->GetFirstDocTemplatePosition();
    // The first template whose confidence lies above yesAttemptForeign wins, even if a later one
    // would be surer, so the order of the templates matters.
    while (pos != nullptr) {
        CDocTemplate* docTemplate = m_pDocManager->GetNextDocTemplate(pos);
        if (first == nullptr)
            first = docTemplate;
        CDocument* match = nullptr;
        const CDocTemplate::Confidence found = docTemplate->MatchDocType(name, match);
        if (found > CDocTemplate::yesAttemptForeign) {
            chosen = docTemplate;
            confidence = found;
            openDocument = match;
            break;
        }
    }
    // When no template is sure enough the file goes to the first one, with the confidence still at
    // noAttempt. Only a manager without templates gives up.
    if (chosen == nullptr)
        chosen = first;
    if (chosen == nullptr)
        return nullptr;

    if (confidence == CDocTemplate::yesAlreadyOpen && openDocument != nullptr) {
        const QString path = QString::fromUtf8(static_cast<const char*>(openDocument->GetPathName()));
        // An unmodified document is left open and brought forward after a message. Null is
        // returned although the file is open, so callers must not read null as a failure.
        if (!openDocument->IsModified()) {
            AfxMessageBox(CString(AppText("Document {document} is already open.")
                                      .replace(QStringLiteral("{document}"), path)));
            AppActivateFirstFrame(openDocument);
            return nullptr;
        }
        CString question;
        AfxFormatString1(question, kTextReload, openDocument->GetPathName());
        // Anything but Yes keeps the changed document and brings it forward. Yes closes it, and
        // the code then goes on to open the file afresh below.
        if (AfxMessageBox(question, MB_YESNO) != IDYES) {
            AppActivateFirstFrame(openDocument);
            return nullptr;
        }
        openDocument->OnCloseDocument();
    }
    return chosen->OpenDocumentFile(name, TRUE);
}

void CMelvane4App::RunOpenDialog()
{
    unsigned selected = JXQtFileDialog::kAllFiles;
    // The option only picks the filter that is selected at first. Values other than 1 to 3 fall
    // back to all files, among them the 6 that OnTaskOpenFile stores.
    switch (GetInt(kOptionOpenFilter)) {
    case 1:
        selected = JXQtFileDialog::kMelvaneFiles;
        break;
    case 2:
        selected = JXQtFileDialog::kMidiFiles;
        break;
    case 3:
        selected = JXQtFileDialog::kImageFiles;
        break;
    default:
        break;
    }
    UINT folderOption = kAppOptionScoreFolder;
    // The start folder follows the active view: the image folder for an image view, the MIDI
    // folder for MIDI views, and the score folder for everything else, including no view.
    if (ActiveViewKind(kMaskImage) != 0)
        folderOption = kAppOptionImageFolder;
    else if (ActiveViewKind(kMaskMidiViews) != 0)
        folderOption = kAppOptionMidiFolder;

    JXQtFileDialog::Request request;
    request.kind = JXQtFileDialog::Kind::OpenMany;
    request.title = AppText("Select one or more files to open");
    request.folder = QString::fromUtf8(static_cast<const char*>(GetString(folderOption)));
    // MusicXML files open by import beside the program's own kinds.
    request.filter = JXQtFileDialog::BuildFilter(31 | JXQtFileDialog::kMusicXml);
    request.selectedFilter = JXQtFileDialog::BuildFilter(selected);
    // Each file goes through OpenDocumentFile on its own, and the result is ignored, so one that
    // does not open does not keep the rest from opening.
    for (const QString& file : JXQtFileDialog::Ask(request))
        OpenDocumentFile(CString(file));
}

// ---- Commands -------------------------------------------------------------------------------------

void CMelvane4App::OnFileNew()
{
    // A null name asks the template for a new document. RecognizeNewDocument relies on this same
    // path to make its score.
    if (CDocTemplate* score = GetTemplateByMask(kMaskScore))
        score->OpenDocumentFile(nullptr, TRUE);
}

void CMelvane4App::OnFileOpen() { RunOpenDialog(); }

void CMelvane4App::OnTaskOpenFile()
{
    // The stored value outlives this dialog: the next File Open starts with the same filter unless
    // the option is set again in between.
    SetInt(kOptionOpenFilter, 6);
    RunOpenDialog();
}

void CMelvane4App::OnTaskOpenImages()
{
    SetInt(kOptionOpenFilter, 3);
    RunOpenDialog();
}

void CMelvane4App::OnTaskImportMidi()
{
    // The MIDI file opens in its overview, which turns it into a score.
    SetApplicationRequests(requestOverviewConverts);
    SetInt(kOptionOpenFilter, 2);
    RunOpenDialog();
    // A cancelled dialog, or a file that was no MIDI file, leaves the request
    // unused: it must not convert the next MIDI file opened some other way.
    ClearApplicationRequests(requestOverviewConverts);
}

void CMelvane4App::OnNewMidi()
{
    // SetNextMidiView belongs to the program's own template class, so a plain score template does
    // not do.
    auto* score = dynamic_cast<CMelvaneMultiDocTemplate*>(GetTemplateByMask(kMaskScore));
    if (score == nullptr)
        return;
    // The request and the next view tell the score template to make an empty MIDI document in its
    // overview. Both are taken back right after the call, whether or not a document came of it;
    // otherwise the next new score would turn into MIDI too.
    SetApplicationRequests(requestEmptyMidi);
    score->SetNextMidiView(midiViewOverview);
    CDocument* made = score->OpenDocumentFile(nullptr, TRUE);
    score->SetNextMidiView(-1);
    ClearApplicationRequests(requestEmptyMidi);
    // A MIDI document is named by the MIDI templates, not by the score's.
    if (auto* midi = dynamic_cast<CMultiDocTemplate*>(GetMidiViewTemplate(midiViewOverview)); made && midi) {
        midi->SetDefaultTitle(made);
        // Counted up after the title is made, so that the next untitled MIDI document gets a
        // different number.
        ++midi->m_nUntitledCount;
        CString title = made->GetTitle();
        // Blanks in front of the generated title are cut off before it is set again.
        title.TrimLeft();
        made->SetTitle(title);
    }
}

void CMelvane4App::OnTaskOpenLast() { OpenDocumentFile(GetString(kAppOptionLastScore)); }

// With no last score stored the command is disabled, so OpenDocumentFile is not called with an
// empty name from here.
void CMelvane4App::OnUpdateTaskOpenLast(CCmdUI* pCmdUI) { pCmdUI->Enable(!GetString(kAppOptionLastScore).IsEmpty()); }

void CMelvane4App::OnRecognize()
{
    // In the image editor the pages of the image document go.
    if (auto* images = dynamic_cast<CImageView*>(GetActiveView())) {
        images->OnRecognition();
        return;
    }
    // With any other active view, or none, recognition starts with a new score document.
    RecognizeNewDocument();
}

// OnFileNew returns nothing, so success is read from the number of score documents: 2 before and 3
// after is true, while still 2 after, as when no document was kept, is false.
bool CMelvane4App::RecognizeNewDocument()
{
    // The new score document finds the request and recognizes its pages.
    const int before = CountDocuments(kMaskScore);
    // The flag stands only while OnFileNew runs. Left set, it would make the next ordinary new
    // score start a recognition.
    m_dwFlags |= kFlagRecognize;
    OnFileNew();
    m_dwFlags &= ~kFlagRecognize;
    // A path left by SaveScannedPages serves one recognition only and is dropped even if that one
    // failed.
    PendingRecognitionImagePath().Empty();
    return CountDocuments(kMaskScore) > before;
}

void CMelvane4App::OnUpdateRecognize(CCmdUI* /*pCmdUI*/) {}

// Shared by Acquire and Select Scanner; both need the scanner flag.
void CMelvane4App::OnUpdateScanner(CCmdUI* pCmdUI) { pCmdUI->Enable((m_dwFlags & kFlagScanner) != 0); }

bool CMelvane4App::OnSelectScanner()
{
    // Choosing a scanner brings the scan depth back to 8 bits.
    SetInt(kAppOptionScanDepth, 8);
    // The depth has already been written at this point, so it goes back to 8 bits even when the
    // dialog is cancelled.
    CScanSelectSourceDlg dialog;
    return dialog.DoModal() == IDOK;
}

// Runs a scan from choosing the scanner to deciding what becomes of the pages: OK saves them as a
// TIFF file and recognizes it, the open button puts them into a new image document, and anything
// else drops them.
void CMelvane4App::OnAcquire()
{
    // The first scan of an installation asks for the scanner first.
    if (GetProgramOption(kAppOptionSelectScannerFirst, 0) != 0) {
        // The answer is not looked at: even after a cancel the option is cleared, so the question
        // comes once, and the scan goes on.
        OnSelectScanner();
        SetProgramOption(kAppOptionSelectScannerFirst, 0);
    }
    QWidget* parent = m_pMainWnd != nullptr ? m_pMainWnd->HandleWidget() : nullptr;
    if ((GetDWord(kOptionScannerChoice) & kAppOwnInterfaceBit) != 0) {
        MessageBoxA(parent,
                    CString(AppText("Scan interface is not available.\nPlease choose Melvane's interface in File > "
                                    "Scan Music > Select Scanner...")),
                    CString(AppText("Melvane")), MB_ICONERROR);
        return;
    }
    CScanDlg scan(m_pMainWnd);
    if (scan.DoModal() != IDOK) {
        // A path left from an earlier scan must not be picked up by a later recognition.
        PendingRecognitionImagePath().Empty();
        return;
    }
    // A reference to the dialog's own list, not a copy: the dialog has to live until the pages are
    // dealt with, and ClearPages empties what is left.
    std::vector<CImage>& pages = scan.GetPages();
    CPostScanDlg choice(m_pMainWnd);
    switch (choice.DoModal()) {
    case IDOK: SaveScannedPages(pages, true); break;
    case CPostScanDlg::kOpenId: OpenScannedPages(pages); break;
    default: break;
    }
    scan.ClearPages();
}

// Asks for a name, writes the pages as black and white into one TIFF file and returns true only
// once that file is in place. With recognise set it then posts the recognition command.
bool CMelvane4App::SaveScannedPages(std::vector<CImage>& pages, bool recognise)
{
    if (pages.empty())
        return false;
    unsigned chosenFilter = 0;
    const QString chosen = JXQtFileDialog::GetSaveFileName(
        JXQtFileDialog::kTiffUncompressed | JXQtFileDialog::kTiffG4, JXQtFileDialog::kTiffG4,
        QString::fromUtf8(static_cast<const char*>(GetString(kAppOptionImageFolder))), &chosenFilter);
    if (chosen.isEmpty())
        return false;
    // For "/home/a/scan.png" the slash is at 7, which gives the folder "/home/a" and the name
    // "scan.png". Without a slash the position is -1; the folder is then empty and the name is the
    // whole text.
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    // The folder is remembered as soon as a name is chosen, even if the saving itself fails later.
    SetString(kAppOptionImageFolder, CString(chosen.left(std::max<qsizetype>(slash, 0))));
    // A TIFF name the user chose stays; any other ending, looked for in the
    // file's own name only, becomes ".tif".
    QString target = chosen;
    const QString name = chosen.mid(slash + 1);
    if (!name.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive)
        && !name.endsWith(QLatin1String(".tiff"), Qt::CaseInsensitive)) {
        // "page.png" and "page" both become "page.tif", and "a.b.png" becomes "a.b.tif". A dot in
        // first place does not count as an ending, so ".scan" becomes ".scan.tif" rather than just
        // ".tif".
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        target = chosen.left(slash + 1) + (dot > 0 ? name.left(dot) : name) + QStringLiteral(".tif");
    }
    // The save dialog confirmed replacing only the name it showed.
    if (target != chosen && QFileInfo::exists(target)) {
        const CString question(AppText("%1 already exists.\nDo you want to replace it?").arg(target));
        if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return false;
    }
    const int format = chosenFilter == JXQtFileDialog::kTiffUncompressed ? kAppTiffUncompressed
                       : chosenFilter == JXQtFileDialog::kTiffG4        ? kAppTiffG4
                                                                        : 0;
    // The pages go beside the chosen file, which they replace only once all
    // of them are written: a failure halfway leaves it as it was.
    const CString failed(AppText("The scanned pages could not be saved as %1.").arg(target));
    CTiffBeside file;
    if (!file.Create(target.toStdString())) {
        AfxMessageBox(failed, MB_ICONERROR);
        return false;
    }
    for (size_t index = 0; index < pages.size(); ++index) {
        CGear gear;
        if (gear.SetImage(pages[index].GetImage()) != kGearOk)
            continue;
        // The conversions below work through this slot, so they can put a new image in the place
        // of the old one inside the CGear object.
        ImageBuffer** slot = gear.GetImageSlot();
        // Images of 1 bit go through unchanged. Deeper ones turn grey first, because the threshold
        // for black and white is computed from the grey image.
        if (ImageGetBitCount(*slot) > 1) {
            ConvertImageToGrey(slot);
            ConvertDIBToBilevel(slot, ImageComputeThreshold(*slot));
        }
        if (gear.AppendToTiff(file.GetPath(), format, index > 0 ? 1 : 0) != kGearOk) {
            AfxMessageBox(failed, MB_ICONERROR);
            return false;
        }
    }
    if (!file.Commit()) {
        AfxMessageBox(failed, MB_ICONERROR);
        return false;
    }
    // Reached only after the commit, so neither the recent files nor the recognition is given a
    // file that was not written.
    AddToRecentFileList(CString(target));
    // The path has to be set before the command is posted: RecognizeNewDocument makes its score
    // while the path stands and empties it afterwards.
    PendingRecognitionImagePath() = CString(target);
    if (recognise)
        JXQtActionManager::Instance()->PostCommand(kAppCmdRecognize);
    return true;
}

// Moves the scanned pages into a new image document and returns 1, or 0 if there are no pages or
// no document could be made. In the latter case the pages are still the caller's.
int CMelvane4App::OpenScannedPages(std::vector<CImage>& pages)
{
    if (pages.empty())
        return 0;
    CDocTemplate* images = GetTemplateByMask(kMaskImage);
    auto* document = images != nullptr ? dynamic_cast<CImageDoc*>(images->OpenDocumentFile(nullptr, TRUE)) : nullptr;
    if (document == nullptr)
        return 0;
    bool allTaken = true;
    for (CImage& page : pages) {
        // Detach hands the image over to this loop. A page the document accepts belongs to it from
        // then on; a refused one has no other owner and must be freed here.
        ImageBuffer* image = page.Detach();
        // The document holds at most its page limit; the rest are freed.
        if (!document->AddPage(image)) {
            ImageFree(image);
            allTaken = false;
        }
    }
    // The entries have given up their images by now, so only empty shells are removed.
    pages.clear();
    // A single refused page is enough to skip this conversion.
    if (allTaken)
        document->ConvertPagesThroughBitmaps();
    if (document->GetPageCount() > 0) {
        // The page is chosen before the views are told to redraw, so that they show the first one.
        // The document is marked as modified because its pages come from the scanner and not from
        // a file.
        document->SetCurrentPage(0);
        document->UpdateAllViews(nullptr);
        document->SetModifiedFlag();
    }
    SetToolboxMode(kAppImageToolboxMode, true);
    document->SetToolMode(kAppImageToolMode);
    return 1;
}

void CMelvane4App::OnOwnScanInterface()
{
    // Only bit 0x8 changes and the others of the stored choice stay: 0x0D becomes 0x05, and
    // OnScannerScanInterface turns it back into 0x0D.
    SetDWord(kOptionScannerChoice, GetDWord(kOptionScannerChoice) & ~kAppOwnInterfaceBit);
}

void CMelvane4App::OnUpdateOwnScanInterface(CCmdUI* pCmdUI)
{
    // This and the update method of the scanner's interface test the same bit for opposite values,
    // so exactly one of the two is marked.
    pCmdUI->SetRadio((GetDWord(kOptionScannerChoice) & kAppOwnInterfaceBit) == 0);
}

void CMelvane4App::OnScannerScanInterface()
{
    SetDWord(kOptionScannerChoice, GetDWord(kOptionScannerChoice) | kAppOwnInterfaceBit);
}

void CMelvane4App::OnUpdateScannerScanInterface(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio((GetDWord(kOptionScannerChoice) & kAppOwnInterfaceBit) != 0);
}

void CMelvane4App::OnTimeDisplay(UINT nID)
{
    // Beats are stored as 0 and ticks as 1. OnUpdateTimeDisplay repeats this mapping, so the two
    // must be changed together.
    const int value = nID == static_cast<UINT>(kAppCmdTimeBeats) ? 0 : 1;
    // Choosing the display already in use ends here and spares every open document an update.
    if (GetInt(kAppOptionTimeDisplay) == value)
        return;
    SetInt(kAppOptionTimeDisplay, value);
    UpdateAllDocuments(0, nullptr);
}

void CMelvane4App::OnUpdateTimeDisplay(CCmdUI* pCmdUI)
{
    const int value = pCmdUI->m_nID == static_cast<UINT>(kAppCmdTimeBeats) ? 0 : 1;
    pCmdUI->SetCheck(GetInt(kAppOptionTimeDisplay) == value ? 1 : 0);
}

void CMelvane4App::OnVelocityDisplay(UINT nID)
{
    // The other way round from the time display: the first command, the plain value, is stored as
    // 1 and percent as 0. OnUpdateVelocityDisplay has to agree with this.
    const int value = nID == static_cast<UINT>(kAppCmdVelocityValue) ? 1 : 0;
    if (GetInt(kAppOptionVelocityDisplay) == value)
        return;
    SetInt(kAppOptionVelocityDisplay, value);
    UpdateAllDocuments(0, nullptr);
}

void CMelvane4App::OnUpdateVelocityDisplay(CCmdUI* pCmdUI)
{
    const int value = pCmdUI->m_nID == static_cast<UINT>(kAppCmdVelocityValue) ? 1 : 0;
    pCmdUI->SetCheck(GetInt(kAppOptionVelocityDisplay) == value ? 1 : 0);
}

void CMelvane4App::OnResetToFactory()
{
    const CString caption(AppText("Reset to Factory Settings"));
    QWidget* parent = m_pMainWnd != nullptr ? m_pMainWnd->HandleWidget() : nullptr;
    const CString question(
        AppText("This will reset all your preferences to default settings.\n\nAre you sure you want to proceed?"));
    if (MessageBoxA(parent, question, caption, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
        return;
    // Nothing is reset at this point. The mark is written to the profile, with the same text as
    // section and as key, and the message that follows asks for a restart.
    WriteProfileInt(kAppResetSection, kAppResetSection, 1);
    MessageBoxA(parent, CString(AppText("You must restart the application for the changes to take effect.")),
                caption, MB_ICONINFORMATION);
}

void CMelvane4App::OnMidiDeviceSetup()
{
    // The platform's script runner that would start the MIDI setup program
    // does not exist here.
    NOT_IMPLEMENTED_WARN();
}

void CMelvane4App::OnDownloadManual()
{
    CDownloadManualDlg dialog(m_pMainWnd);
    dialog.DoModal();
}

void CMelvane4App::OnDevelopmentNotice()
{
    QWidget* parent = m_pMainWnd != nullptr ? m_pMainWnd->HandleWidget() : nullptr;
    MessageBoxA(parent,
                CString(AppText("This build is ONLY for development purposes. PLEASE DO NOT MAKE IT PUBLIC AVAILABLE!")),
                CString(AppText("Development Build")), MB_ICONEXCLAMATION);
}

void CMelvane4App::OnPreferences() { ShowPreferences(nullptr, false, -1); }

void CMelvane4App::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

// The pages of the help folder come from the HelpLink functions, and the other commands take their
// address from the text table.
void CMelvane4App::OnHelpPage(UINT nID)
{
    CString address;
    switch (nID) {
    case 648007: address = HelpLinkContents(); break;
    case 648008: address = HelpLinkSearch(); break;
    case 648009: address = HelpLinkIndex(); break;
    case 648010: address = HelpLinkShortcuts(); break;
    case 648011: address = HelpLinkHome(); break;
    case 336: address = HelpLinkUpdates(); break;
    // Command 356, for example, finds its row and loads text 63027. An id without a row leaves the
    // address empty, and OpenUrlAddress is then called with an empty text.
    default:
        for (const auto& [command, text] : kAppHelpTextAddresses)
            if (static_cast<UINT>(command) == nID)
                address.LoadString(text);
        break;
    }
    OpenUrlAddress(address);
}

} // namespace jx
