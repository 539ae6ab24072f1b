// Saving the score document: Save, Save As, the framework's save, and the
// name the Save As dialog proposes.
#include "CMelvane4Doc.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CWinApp.h"
#include "Controls/JXQtFileDialog.h"
#include "Core/CLnfWriter.h"
#include "Melvane4DocOptions.h"
#include "TitleAsFileName.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

void Melvane4DocReportSaveFailure(const CString& path)
{
    CString text;
    text.Format("The file \"%s\" could not be saved. The file on disk was left as it was.",
                static_cast<const char*>(path));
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

BOOL CMelvane4Doc::WriteLnf(const CString& path)
{
    if (!HasOwnScore())
        return FALSE;
    CLnfWriter writer(path);
    m_pScore->Write(writer, false);
    // The writer replaces the file only when every byte reached disk.
    return writer.SaveToFile();
}

BOOL CMelvane4Doc::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (!HasOwnScore())
        return FALSE;
    const CString path(lpszPathName);
    IdleScope idle(m_bIdle);
    if (!WriteLnf(path)) {
        Melvane4DocReportSaveFailure(path);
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
}

void CMelvane4Doc::OnFileSaveAs()
{
    if (!HasOwnScore())
        return;
    CString proposed = SuggestSaveName(GetPathName(), "lnf");
    // An imported score proposes its source's name as an LNF file beside it.
    if (GetPathName().IsEmpty() && !m_strImportSource.IsEmpty())
        proposed = Melvane4DocWithoutExtension(m_strImportSource) + ".lnf";
    unsigned filter = 0;
    const QString chosen = JXQtFileDialog::GetSaveFileName(
        JXQtFileDialog::kMelvaneFiles, JXQtFileDialog::kMelvaneFiles,
        QString::fromUtf8(static_cast<const char*>(proposed)), &filter);
    if (chosen.isEmpty())
        return;
    // A name typed without extension gets the one of the chosen type.
    CString path(chosen.toUtf8().constData());
    if (Melvane4DocExtension(path).IsEmpty())
        path += ".lnf";
    SaveAsType(path, saveLnf, false);
    m_bRecognized = false;
}

BOOL CMelvane4Doc::SaveAsType(const CString& path, int type, bool /*fromAudio*/)
{
    IdleScope idle(m_bIdle);
    if (type == saveMusicXml)
        return ExportMusicXml(path) ? TRUE : FALSE;
    if (type != saveLnf) {
        AfxMessageBox("Not Implemented!", MB_OK);
        return FALSE;
    }
    if (!WriteLnf(path)) {
        Melvane4DocReportSaveFailure(path);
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
