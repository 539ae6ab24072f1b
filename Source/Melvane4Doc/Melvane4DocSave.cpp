// Saving the score document: Save, Save As, the framework's save, and the
// name the Save As dialog proposes.
#include "CMelvane4Doc.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CMidi.h"
#include "CWinApp.h"
#include "Controls/JXQtFileDialog.h"
#include "Core/CLnfWriter.h"
#include "Melvane4DocOptions.h"
#include "TitleAsFileName.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

// Names the file and, when the score itself cannot be written, why: that
// save fails every time, and the user is told the way that keeps the work.
void Melvane4DocReportSaveFailure(const CString& path, const CString& reason)
{
    CString text;
    if (reason.IsEmpty())
        text.Format("The file \"%s\" could not be saved. The file on disk was left as it was.",
                    static_cast<const char*>(path));
    else
        text.Format("The file \"%s\" could not be saved: %s. The file on disk was left as it was. The score can "
                    "be saved as MusicXML.",
                    static_cast<const char*>(path), static_cast<const char*>(reason));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CString CMelvane4Doc::SuggestSaveName(const CString& path, const CString& extension) const
{
    CString name = path;
    if (name.IsEmpty() && m_pScore != nullptr) {
        name = GetMelvane4DocProgramText(optionLastScoreFolder);
        if (!name.IsEmpty() && name.GetAt(name.GetLength() - 1) != '/')
            name += '/';
        const CString title = Melvane4DocTitleAsFileName(m_pScore->GetTitle());
        name += title.IsEmpty() ? CString("Unnamed.lnf") : title;
        name += '.';
        name += extension;
    }
    return Melvane4DocWithoutExtension(name);
}

BOOL CMelvane4Doc::WriteLnf(const CString& path, CString* failure)
{
    if (!HasOwnScore())
        return FALSE;
    CLnfWriter writer(path);
    m_pScore->Write(writer, false);
    if (failure)
        *failure = writer.GetFailure();
    // The writer replaces the file only when every byte reached disk.
    return writer.SaveToFile();
}

BOOL CMelvane4Doc::OnSaveDocument(LPCTSTR lpszPathName)
{
    const CString path(lpszPathName);
    if (!HasOwnScore()) {
        // A MIDI document saves in its own format.
        if (!HasOwnMidi())
            return FALSE;
        const BOOL saved = SaveAsType(path, OwnMidiSaveType(), false);
        if (saved)
            SetMelvane4DocProgramText(optionLastMidiFolder, Melvane4DocFolderOf(path));
        return saved;
    }
    IdleScope idle(m_bIdle);
    CString failure;
    if (!WriteLnf(path, &failure)) {
        Melvane4DocReportSaveFailure(path, failure);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    SetPathName(path, TRUE);
    SetMelvane4DocProgramText(optionLastScoreFolder, Melvane4DocFolderOf(path));
    return TRUE;
}

void CMelvane4Doc::OnFileSave()
{
    if (GetPathName().IsEmpty() || m_bRecognized) {
        OnFileSaveAs();
        return;
    }
    if (HasOwnScore())
        SaveAsType(GetPathName(), saveLnf, false);
    else if (HasOwnMidi())
        SaveAsType(GetPathName(), OwnMidiSaveType(), false);
}

int CMelvane4Doc::OwnMidiSaveType() const
{
    return m_pMidi != nullptr && m_pMidi->GetFileFormat() == 1 ? saveMidiFormat1 : saveMidiFormat0;
}

void CMelvane4Doc::OnFileSaveAs()
{
    const bool score = HasOwnScore();
    if (!score && !HasOwnMidi())
        return;
    CString proposed = SuggestSaveName(GetPathName(), "lnf");
    // An imported score proposes its source's name as an LNF file beside it.
    if (GetPathName().IsEmpty() && !m_strImportSource.IsEmpty())
        proposed = Melvane4DocWithoutExtension(m_strImportSource) + ".lnf";
    // A score saves as LNF, MusicXML or MIDI; MIDI data alone only as MIDI.
    const unsigned mask = score ? JXQtFileDialog::kMelvaneFiles | JXQtFileDialog::kMusicXml |
                                      JXQtFileDialog::kMidiFormat0 | JXQtFileDialog::kMidiFormat1
                                : JXQtFileDialog::kMidiFormat0 | JXQtFileDialog::kMidiFormat1;
    const unsigned preselected = score ? JXQtFileDialog::kMelvaneFiles : JXQtFileDialog::kMidiFormat0;
    unsigned filter = 0;
    const QString chosen = JXQtFileDialog::GetSaveFileName(
        mask, preselected, QString::fromUtf8(static_cast<const char*>(proposed)), &filter);
    if (chosen.isEmpty())
        return;
    int type = saveLnf;
    const char* extension = ".lnf";
    switch (filter) {
    case JXQtFileDialog::kMusicXml: type = saveMusicXml; extension = ".xml"; break;
    case JXQtFileDialog::kMidiFormat0: type = saveMidiFormat0; extension = ".mid"; break;
    case JXQtFileDialog::kMidiFormat1: type = saveMidiFormat1; extension = ".mid"; break;
    default: break;
    }
    // MIDI data alone never becomes an LNF file.
    if (!score && type == saveLnf) {
        type = saveMidiFormat0;
        extension = ".mid";
    }
    // A name typed without extension gets the one of the chosen type.
    CString path(chosen.toUtf8().constData());
    if (Melvane4DocExtension(path).IsEmpty())
        path += extension;
    SaveAsType(path, type, false);
    m_bRecognized = false;
}

BOOL CMelvane4Doc::SaveAsType(const CString& path, int type, bool fromAudio)
{
    IdleScope idle(m_bIdle);
    if (type == saveMusicXml)
        return ExportMusicXml(path) ? TRUE : FALSE;
    if (type == saveMidiFormat0 || type == saveMidiFormat1)
        return SaveMidiFile(path, type, fromAudio);
    if (type != saveLnf) {
        AfxMessageBox("Not Implemented!", MB_OK);
        return FALSE;
    }
    CString failure;
    if (!WriteLnf(path, &failure)) {
        Melvane4DocReportSaveFailure(path, failure);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    SetPathName(path, FALSE);
    SetMelvane4DocProgramText(optionLastScorePath, path);
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(path);
    SetMelvane4DocProgramText(optionLastScoreFolder, Melvane4DocFolderOf(path));
    return TRUE;
}

} // namespace jx
