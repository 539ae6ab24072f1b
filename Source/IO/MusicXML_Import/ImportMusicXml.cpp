/*
 * Runs a MusicXML import behind a progress dialog and turns a failed one into a message box.
 * ImportMusicXml gives the progress runner a callback, which names the file in the dialog and lets
 * the importer do the reading. The callback's result comes back through Execute, and the reason of
 * a failure through a local that is read only afterwards.
 */
#include "ImportMusicXml.h"

#include "AfxMessageBox.h"
#include "MusicXmlImporter.h"
#include "Operations/CEditTransaction.h"
#include "Core/CScoreDocumentCore.h"
#include "Threads/CMacProgressThread.h"
#include "WinTypes.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsLoadingFile = 262;

CString ImportFileName(const CString& path)
{
    // ReverseFind gives -1 for a separator that is absent, so a bare name is kept from position 0;
    // otherwise the later separator counts.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

} // namespace

bool ImportMusicXml(CScore& score, CScoreDocumentCore& document, const CString& path)
{
    // The loader's own transaction: it builds the score without undo steps.
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    CString error;
    CMacProgressThread runner(
        [&](CProgressInterface* progress) {
            CString text;
            text.Format(kIdsLoadingFile, static_cast<const char*>(ImportFileName(path)));
            progress->SetText(text);
            CMusicXmlImporter importer(score, progress);
            const bool imported = importer.Import(transaction, path);
            error = importer.GetError();
            return imported;
        },
        1);
    if (runner.Execute() != 0)
        return true;
    CString message;
    message.Format("The file \"%s\" cannot be opened: %s.", static_cast<const char*>(ImportFileName(path)),
                   static_cast<const char*>(error));
    AfxMessageBox(message, MB_OK | MB_ICONSTOP);
    return false;
}

} // namespace jx
