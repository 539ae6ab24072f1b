#include "PdfToTiff.h"

#include "AfxMessageBox.h"
#include "CFileException.h"
#include "CPDFtoTIFFDlg.h"
#include "CPdfToTiffFileExistDlg.h"
#include "IO/CFile.h"
#include "Threads/CMacProgressThread.h"

#include <QFile>

namespace jx {

namespace {

constexpr UINT kPdfConversionFailed = 63044;

// The existing TIFF file, gone; false, the user told why, when it stays.
bool DeleteConvertedTiff(const CString& tiffPath)
{
    try {
        CFile::Remove(tiffPath);
        return true;
    } catch (CFileException* e) {
        char reason[256] = {};
        e->GetErrorMessage(reason, sizeof reason);
        e->Delete();
        CString message;
        message.Format("The file \"%s\" cannot be deleted: %s.", static_cast<const char*>(tiffPath), reason);
        AfxMessageBox(message, MB_OK | MB_ICONSTOP);
        return false;
    }
}

} // namespace

bool ConvertPdfToTiff(const CString& pdfPath, const CString& tiffPath, CProgressInterface*)
{
    if (QFile(QString(tiffPath)).open(QIODevice::ReadOnly)) {
        CPdfToTiffFileExistDlg prompt(nullptr);
        prompt.path = tiffPath;
        if (prompt.DoModal() != IDOK)
            return false;
        if (prompt.choice == CPdfToTiffFileExistDlg::kUseFile)
            return true;
        if (!DeleteConvertedTiff(tiffPath))
            return false;
    }

    CPDFtoTIFFDlg information(nullptr);
    information.Create(CPDFtoTIFFDlg::kTemplateId, nullptr);
    information.pdfPath = pdfPath;
    information.tiffPath = tiffPath;
    information.UpdateData(FALSE);
    information.ShowWindow(SW_SHOW);
    information.RedrawWindow();

    const std::string pdf(pdfPath);
    const std::string tiff(tiffPath);
    // A converter may leave its pages in the temporary file for the re-save;
    // a file of that name that was there before is the user's, never read
    // into the result nor deleted.
    const CString temporary = tiffPath + "_temp";
    const bool strayTemporary = QFile::exists(QString(temporary));
    std::string reason;
    CMacProgressThread runner(
        [&](CProgressInterface* progress) { return RunPdfConverterProcess(pdf, tiff, progress, &reason); }, 1);
    const bool converted = runner.Execute() != 0;
    if (!converted) {
        // The converter's reason names the file; without one the plain text.
        CString message;
        message.LoadString(kPdfConversionFailed);
        if (!reason.empty()) {
            message += "\n\n";
            message += reason.c_str();
            message += ".";
        }
        AfxMessageBox(message, MB_OK | MB_ICONERROR);
    } else if (!strayTemporary) {
        ResaveTiffPackBits(temporary, tiffPath);
        QFile::remove(QString(temporary));
    }
    // The widget itself goes at the next turn of the event loop; it is out
    // of sight before the caller goes on with the TIFF file.
    information.ShowWindow(SW_HIDE);
    information.DestroyWindow();
    return converted;
}

} // namespace jx
