// Page images drawn behind or beside the score, listed for the user, and
// searched for when their files were moved.
#include "Tables/CPageImage.h"
#include "Tables/CPageImageList.h"

#include "Controls/CListCtrl.h"
#include "GDI/CBitmap.h"
#include "Threads/CMacProgressThread.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace jx {

namespace {

CString PageImageNumberText(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

} // namespace

std::unique_ptr<CBitmap> CPageImage::Render(int zoom, int pageWidth, int pageHeight, CString& message) const
{
    if (!m_bFound) {
        message.Format("\n Image not found.\n\n File: %s\n page: %i", m_strFileName.c_str(), m_nPage + 1);
        return nullptr;
    }
    const double scale = PageImageScale(m_nWidth, m_nHeight, pageWidth, pageHeight, m_dResolution);
    const int width = static_cast<int>(m_nWidth * zoom * scale / 100);
    const int height = static_cast<int>(m_nHeight * zoom * scale / 100);
    if (width <= 0 || height <= 0)
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    // Reading left the page's set bits as paper; the bitmap draws set bits
    // dark unless told to invert them.
    bitmap->CreateFromMonochromeScaled(width, height, m_nWidth, m_nHeight, m_bits.data(), FALSE, TRUE);
    return bitmap;
}

std::unique_ptr<CBitmap> CPageImageList::Render(int slot, int zoom, int pageWidth, int pageHeight,
                                                CString& message) const
{
    const CPageImage* image = GetAt(slot);
    return image ? image->Render(zoom, pageWidth, pageHeight, message) : nullptr;
}

void CPageImageList::ResetBitmapCache(std::vector<CBitmap*>& cache) const
{
    // Bitmaps of slots beyond the list have no image left to show.
    for (std::size_t i = m_images.size(); i < cache.size(); ++i)
        delete cache[i];
    cache.resize(m_images.size(), nullptr);
    for (std::size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i]) {
            delete cache[i];
            cache[i] = nullptr;
        }
}

void CPageImageList::ListInto(CListCtrl& list, int partNumber) const
{
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        const CPageImage* image = m_images[i].get();
        const int row = list.InsertItem(list.GetItemCount(), image ? image->GetFileName().c_str() : "");
        list.SetItemText(row, 1, PageImageNumberText(image ? image->GetPage() + 1 : 0));
        list.SetItemText(row, 2, PageImageNumberText(image ? std::max(image->GetPageCount(), 0) : 0));
        list.SetItemText(row, 3, PageImageNumberText(partNumber));
        list.SetItemText(row, 4, PageImageNumberText(static_cast<long long>(i)));
    }
}

BOOL CPageImageList::FindMissing(CProgressInterface* progress)
{
    const QString home = QDir::homePath();
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        const CPageImage* image = m_images[i].get();
        if (!image || image->IsFound())
            continue;
        const std::string name = image->GetFileName();
        const int page = image->GetPage();
        const QString base = QFileInfo(QString::fromStdString(name)).baseName();
        QStringList found;
        QDirIterator it(home, {base + ".*"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (progress && progress->IsCancelled())
                return FALSE;
            found.push_back(it.next());
        }
        for (const QString& path : found)
            if (Set(static_cast<int>(i), path.toStdString(), page, CString(), CString()))
                break;
        // A failed try leaves the slot with the last path tried; the name
        // the file was saved under is kept rather than that.
        if (!m_images[i]->IsFound())
            Set(static_cast<int>(i), name, page, CString(), CString());
    }
    return AllFound() ? TRUE : FALSE;
}

} // namespace jx
