// Opening and saving the image editor's files: TIFF (up to 128 pages),
// uncompressed BMP and PDF through its TIFF conversion; saving by format,
// through a temporary file so a failed save leaves the old file whole.
#include "CImageDoc.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CFileException.h"
#include "CWinApp.h"
#include "Controls/JXQtFileDialog.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageLists.h"
#include "GDI/TiffImageSave.h"
#include "IO/CMirrorFile.h"
#include "IO/FileOpenFailure.h"
#include "Options/IPropertiesOwner.h"
#include "PdfToTiff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

namespace jx {

namespace {

// The text after the last dot of the path, when that dot is not the first
// character; empty otherwise.
CString ImageDocExtension(const CString& path)
{
    const int dot = path.ReverseFind('.');
    return dot > 0 ? path.Mid(dot + 1) : CString();
}

struct SaveFilter {
    unsigned filter;
    int format;
};
constexpr SaveFilter kSaveFilters[] = {
    {JXQtFileDialog::kTiffUncompressed, CImageDoc::kSaveTiffUncompressed},
    {JXQtFileDialog::kTiffPackbits, CImageDoc::kSaveTiffPackBits},
    {JXQtFileDialog::kTiffG4, CImageDoc::kSaveTiffG4},
    {JXQtFileDialog::kBitmap, CImageDoc::kSaveBmp},
};
constexpr unsigned kSaveFilterMask = 0x5C00;

// Whole bytes of the file, or false.
bool ReadWholeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

} // namespace

CString NormalizeImageFileExtension(const CString& path, bool bitmap)
{
    const QFileInfo info{QString(path)};
    const QString extension = bitmap ? QStringLiteral("bmp") : QStringLiteral("tif");
    const QString suffix = info.completeSuffix().toLower();
    if (suffix == extension || suffix == QLatin1String("tiff"))
        return CString(info.absoluteFilePath());
    return CString(info.absolutePath() + u'/' + info.baseName() + u'.' + extension);
}

BOOL CImageDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    if (lpszPathName == nullptr)
        return FALSE;
    const CString path(lpszPathName);
    const CString extension = ImageDocExtension(path);
    if (extension.CompareNoCase("pdf") == 0) {
        const CString tiff = path.Left(path.GetLength() - extension.GetLength()) + "tif";
        if (ConvertPdfToTiff(path, tiff)) {
            if (CWinApp* app = AfxGetApp())
                app->OpenDocumentFile(tiff);
        }
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(FALSE);
    // A file that is gone (a recent entry, a name on the command line) is
    // named as missing: the note about colour pages would mislead.
    if (!QFileInfo::exists(QString(path))) {
        AfxMessageBox(FileOpenFailure(path, "it does not exist"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    int code = 0;
    ImageList* list = nullptr;
    if (QFile(QString(path)).open(QIODevice::ReadOnly))
        list = ImageListReadFile(path, &code);
    bool opened = list != nullptr && ImageListGetCount(list) > 0;
    if (opened) {
        m_nSaveFormat = code;
        const int count = std::min(ImageListGetCount(list), kMaxPages);
        for (int i = 0; opened && i < count; ++i) {
            const ImageBuffer* page = list->GetAt(i);
            // Only one-bit and grey pages: the editor's operations handle no
            // other kind.
            const int kind = ImageTypeOf(page);
            ImageBuffer* copy = kind == kImageBilevel || kind == kImageGrey
                                    ? ImageCopyRect(page, 0, 0, ImageGetWidth(page), ImageGetHeight(page))
                                    : nullptr;
            opened = AddPage(copy);
            if (!opened)
                ImageFree(copy);
        }
    }
    ImageListFree(list);
    if (!opened) {
        DeleteContents();
        AfxMessageBox(code == kReadCompressedBmp ? kTextCompressedBmp : kTextCannotOpen, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!IsCurrentPageBilevel())
        m_dwSelectionRop = kRopOpaque;
    ActivateEditorUI();
    return TRUE;
}

BOOL CImageDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (lpszPathName == nullptr || m_nPageCount == 0)
        return FALSE;
    // The library writes to a path: it writes into a private folder, and the
    // bytes reach the target through a mirror file renamed over it.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return FALSE;
    const QString written = scratch.filePath(QStringLiteral("page"));
    std::vector<ImageBuffer*> pages(m_pages.begin(), m_pages.begin() + m_nPageCount);
    QByteArray bytes;
    if (ImageArraySave(written.toUtf8().constData(), pages.data(), m_nPageCount, m_nSaveFormat) != kImageOk
        || !ReadWholeFile(written, bytes) || bytes.isEmpty())
        return FALSE;
    if (!CMirrorFile::WriteWholeFile(lpszPathName, bytes.constData(), static_cast<UINT>(bytes.size())))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CImageDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    if (GetCurrentPage() == nullptr)
        return FALSE;
    const int defaultFormat = AreAllPagesBilevel() ? kSaveTiffG4 : kSaveTiffPackBits;
    // True when the save format may be written; else the user was told (or
    // the format was replaced by the default) and must be asked.
    const auto formatAccepted = [&]() {
        switch (m_nSaveFormat) {
        case kSaveTiffUncompressed:
        case kSaveTiffPackBits:
            return true;
        case kSaveTiffG4:
            if (AreAllPagesBilevel())
                return true;
            AfxMessageBox(kTextGreyAsG4, MB_OK);
            return false;
        case kSaveBmp:
            if (m_nPageCount == 1)
                return true;
            AfxMessageBox(kTextMultiPageBmp, MB_OK);
            return false;
        default:
            m_nSaveFormat = defaultFormat;
            return false;
        }
    };
    CString path(lpszPathName != nullptr ? lpszPathName : "");
    bool ask = path.IsEmpty();
    if (ask)
        m_nSaveFormat = defaultFormat;
    else
        ask = !formatAccepted();
    while (ask) {
        if (!PromptSaveFileName(path, bReplace))
            return FALSE;
        ask = !formatAccepted();
    }
    if (!OnSaveDocument(path)) {
        AfxMessageBox(kTextSaveFailed, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (bReplace)
        SetPathName(path, TRUE);
    return TRUE;
}

BOOL CImageDoc::PromptSaveFileName(CString& path, BOOL bReplace)
{
    CString name = path.IsEmpty() ? GetPathName() : path;
    const int slash = name.ReverseFind('/') > name.ReverseFind('\\') ? name.ReverseFind('/') : name.ReverseFind('\\');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    if (dot > 0)
        name = name.Left(dot);
    if (bReplace && name.IsEmpty())
        name = GetTitle();

    unsigned selected = JXQtFileDialog::kTiffUncompressed;
    for (const SaveFilter& entry : kSaveFilters)
        if (entry.format == m_nSaveFormat)
            selected = entry.filter;
    IPropertiesOwner* options = *GetSettingsApp();
    const QString folder = options != nullptr ? QString(options->GetString(kOptionSaveFolder)) : QString();
    unsigned chosenFilter = 0;
    const QString chosen =
        JXQtFileDialog::GetSaveFileName(kSaveFilterMask, selected, folder + u'/' + QString(name), &chosenFilter);
    if (chosen.isEmpty())
        return FALSE;
    const QFileInfo info(chosen);
    if (options != nullptr)
        options->SetString(kOptionSaveFolder, CString(info.absolutePath()));
    m_nSaveFormat = 0;
    for (const SaveFilter& entry : kSaveFilters)
        if (entry.filter == chosenFilter)
            m_nSaveFormat = entry.format;
    path = NormalizeImageFileExtension(CString(chosen), chosenFilter == JXQtFileDialog::kBitmap);
    return TRUE;
}

} // namespace jx
