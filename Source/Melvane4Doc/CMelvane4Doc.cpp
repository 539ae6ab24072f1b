#include "CMelvane4Doc.h"
#include "IMiniConsole.h"

#include "AfxMessageBox.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "ImportMusicXml.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/DocumentOptionBlock.h"
#include "Document/CDocTemplate.h"
#include "DocumentRequests.h"
#include "IO/FileOpenFailure.h"
#include "Melvane4DocOptions.h"
#include "Operations/CEditTransaction.h"
#include "Options/OptionTables.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Tables/CNewScoreParams.h"
#include "Playback/MidiNotePreview.h"
#include "Tables/CNewScoreStaffData.h"
#include "Tables/CPageFormat.h"
#include "Tables/CSystemTemplateTable.h"

#include <QFileInfo>

namespace jx {

IMPLEMENT_DYNCREATE(CMelvane4Doc, CDocument)

namespace {

CMelvane4Doc::MissingImagesPrompt& Melvane4DocMissingImagesPrompt()
{
    static CMelvane4Doc::MissingImagesPrompt prompt;
    return prompt;
}

} // namespace

CMelvane4Doc::CMelvane4Doc()
{
    RegisterDocumentOptions(*this);
    ApplyOptionsToScore();
    m_history.SetDocument(this);
}

// The transaction, the layout and the score point at this document: they
// go first.
CMelvane4Doc::~CMelvane4Doc() { DropScore(); }

void CMelvane4Doc::DropScore()
{
    // A preview still sounding may play through this score's instruments:
    // it ends while they exist.
    StopPreviewNote();
    DropMidi();
    m_pTransaction.reset();
    m_pLayout.reset();
    m_pScore.reset();
}

CScoreLayout* CMelvane4Doc::GetLayout()
{
    if (m_pLayout == nullptr && m_pScore != nullptr) {
        m_pLayout = std::make_unique<CScoreLayout>(*m_pScore);
        m_pLayout->RelayoutAll();
    }
    return m_pLayout.get();
}

CMelvane4Doc::MissingImagesPrompt CMelvane4Doc::SetMissingImagesPrompt(MissingImagesPrompt prompt)
{
    MissingImagesPrompt previous = std::move(Melvane4DocMissingImagesPrompt());
    Melvane4DocMissingImagesPrompt() = std::move(prompt);
    return previous;
}

namespace {

CMelvane4Doc::NewScoreDialog& Melvane4DocNewScoreDialog()
{
    static CMelvane4Doc::NewScoreDialog dialog;
    return dialog;
}

} // namespace

CMelvane4Doc::NewScoreDialog CMelvane4Doc::SetNewScoreDialog(NewScoreDialog dialog)
{
    NewScoreDialog previous = std::move(Melvane4DocNewScoreDialog());
    Melvane4DocNewScoreDialog() = std::move(dialog);
    return previous;
}

namespace {

CMelvane4Doc::LastScoreClosedHook& Melvane4DocLastScoreClosed()
{
    static CMelvane4Doc::LastScoreClosedHook hook;
    return hook;
}

} // namespace

CMelvane4Doc::LastScoreClosedHook CMelvane4Doc::SetLastScoreClosedHook(LastScoreClosedHook hook)
{
    LastScoreClosedHook previous = std::move(Melvane4DocLastScoreClosed());
    Melvane4DocLastScoreClosed() = std::move(hook);
    return previous;
}

void CMelvane4Doc::OnCloseDocument()
{
    // A window closing while the jukebox plays leaves the jukebox alone.
    StopAndRewind();
    // The base may delete this document: only the template is kept.
    CDocTemplate* docTemplate = m_pDocTemplate;
    const CDocument* self = this;
    CDocument::OnCloseDocument();
    if (docTemplate == nullptr)
        return;
    POSITION pos = docTemplate->GetFirstDocPosition();
    while (pos != nullptr)
        if (docTemplate->GetNextDoc(pos) != self)
            return;
    if (const LastScoreClosedHook& hook = Melvane4DocLastScoreClosed())
        hook();
}

bool CMelvane4Doc::HasOwnScore() const
{
    return m_pScore != nullptr && m_pScore->GetDocument() == static_cast<const CScoreDocumentCore*>(this);
}

void CMelvane4Doc::MarkModified()
{
    CScoreDocumentCore::MarkModified();
    SetModifiedFlag(TRUE);
}

void CMelvane4Doc::MakeEmptyScore()
{
    DropScore();
    m_pScore = std::make_unique<CScore>();
    m_pScore->SetDocument(this);
    m_pTransaction = std::make_unique<CEditTransaction>(this, &m_history, GetIdCounter());
}

BOOL CMelvane4Doc::OnNewDocument()
{
    IdleScope idle(m_bIdle);
    if (!CDocument::OnNewDocument())
        return FALSE;
    bool requested = false;
    const BOOL made = NewFromRequests(requested);
    if (requested) {
        // A score made on request (recognized, converted) plays too.
        if (made)
            AttachMidiToScore();
        return made;
    }
    const CSystemTemplateTable table;
    auto params = std::make_unique<CNewScoreParams>();
    auto formats = std::make_unique<CPageFormatList>();
    CNewScoreStaffData staves;
    if (const NewScoreDialog& dialog = Melvane4DocNewScoreDialog()) {
        if (!dialog(*params, staves, *formats))
            return FALSE;
    } else {
        params->templateChoice = table.Find("IDR_ST_SYSTEM_PIANO");
    }
    MakeEmptyScore();
    CScoreLayout& layout = *GetLayout();
    if (!CScore::NewFromTemplate(*m_pScore, *this, std::move(params), staves, std::move(formats), table, layout)) {
        DropScore();
        return FALSE;
    }
    // A new score starts from the program's stored values, not from what an
    // earlier document left in the options.
    ResetToDefaults();
    LoadFromProfile();
    ApplyOptionsToScore();
    AttachMidiToScore();
    CPaletteManager& palette = CPaletteManager::Instance();
    palette.SetModeFlags(kDocModeMaskNew, 0);
    palette.SetModeFlags(kDocModeMaskExclusive, kDocModeAutoSpacing);
    return TRUE;
}

bool CMelvane4Doc::OpensFileType(const CString& path)
{
    const CString extension = Melvane4DocExtension(path);
    return extension == "lnf" || extension == "xml" || extension == "musicxml" || extension == "mid" ||
           extension == "midi" || extension == "rmi";
}

BOOL CMelvane4Doc::OnOpenDocument(LPCTSTR lpszPathName)
{
    IdleScope idle(m_bIdle);
    // A file that is gone (a recent entry, a name on the command line) is
    // named as missing, whatever its kind.
    if (!QFileInfo::exists(QString::fromUtf8(lpszPathName))) {
        AfxMessageBox(FileOpenFailure(CString(lpszPathName), "it does not exist"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!CDocument::OnOpenDocument(lpszPathName))
        return FALSE;
    if (HasApplicationRequest(requestRecovery))
        m_bFromRecovery = true;
    const CString path(lpszPathName);
    const CString extension = Melvane4DocExtension(path);
    BOOL opened = FALSE;
    if (extension == "lnf")
        opened = OpenLnf(path);
    else if (extension == "xml" || extension == "musicxml")
        opened = OpenMusicXml(path);
    else if (extension == "mid" || extension == "midi" || extension == "rmi")
        opened = OpenMidiFile(path);
    // The mini console shows the newly opened rendition.
    if (opened && m_pMidi != nullptr)
        SetMiniConsoleMidi(m_pMidi.get());
    return opened;
}

BOOL CMelvane4Doc::OpenMusicXml(const CString& path)
{
    // The import reports its own failure (file name and reason) and leaves
    // nothing of the file in the score, which goes with it.
    MakeEmptyScore();
    if (!ImportMusicXml(*m_pScore, *this, path)) {
        DropScore();
        return FALSE;
    }
    AttachMidiToScore();
    SetMelvane4DocProgramText(optionLastScoreFolder, Melvane4DocFolderOf(path));
    SetModifiedFlag(FALSE);
    m_strImportSource = path;
    m_bNamingImport = true;
    WarnIfNotSavable(path);
    return TRUE;
}

void CMelvane4Doc::WarnIfNotSavable(const CString& path)
{
    // A file can hold more than a score file can (a staff's record lists all
    // its measures and spans in at most 65535 bytes): the user learns it
    // before working on the score, not when its save fails.
    if (HasApplicationRequest(requestQuietFiles))
        return;
    CLnfWriter trial;
    m_pScore->Write(trial, false);
    if (!trial.HasFailed())
        return;
    CString text;
    text.Format("The file \"%s\" was opened, but its score cannot be saved as a score file: %s. It can be saved "
                "as MusicXML.",
                static_cast<const char*>(path.Mid(path.ReverseFind('/') + 1)),
                static_cast<const char*>(trial.GetFailure()));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CMelvane4Doc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    CDocument::SetPathName(lpszPathName, bAddToMRU);
    if (!m_bNamingImport) {
        m_strImportSource.Empty();
        return;
    }
    // The framework names the document after the file it opened: the title
    // and the recent-file entry follow the imported file, the path stays
    // empty until the user chooses an LNF name.
    m_bNamingImport = false;
    m_strImportSource = m_strPathName;
    m_strPathName.Empty();
}

BOOL CMelvane4Doc::OpenLnf(const CString& path)
{
    MakeEmptyScore();
    CLnfReader reader(path, this);
    CString message;
    if (!reader.LoadFile() || !m_pScore->LoadFile(*this, reader, &message)) {
        DropScore();
        if (message.IsEmpty())
            message = "it is not a score file or cannot be read";
        AfxMessageBox(FileOpenFailure(path, message), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The file's option values win; options it does not carry keep the
    // program's.
    LoadDocumentOptions(*this, *this);
    ApplyOptionsToScore();
    SetMelvane4DocProgramText(optionLastScorePath, path);
    // Only a page that names an image which is not there is worth a question;
    // a score that never had images opens without one.
    if (!HasApplicationRequest(requestQuietFiles) && HasMissingPageImages() && Melvane4DocMissingImagesPrompt())
        Melvane4DocMissingImagesPrompt()(*this);
    AttachMidiToScore();
    SetMelvane4DocProgramText(optionLastScoreFolder, Melvane4DocFolderOf(path));
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool CMelvane4Doc::HasMissingPageImages() const
{
    if (m_pScore == nullptr)
        return false;
    for (std::size_t k = 0; k < m_pScore->GetPartCount(); ++k)
        if (!m_pScore->GetPart(k)->PageImages().AllFound())
            return true;
    return false;
}

} // namespace jx
