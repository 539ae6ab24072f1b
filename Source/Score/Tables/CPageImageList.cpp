/*
 * Keeps one owned image, or null, for each page slot and moves the list to and from the score
 * file. Read collects every name and page first and then passes the named ones through Set, which
 * creates the image and has it loaded. The result of that load does not decide whether the image
 * is kept, so the names of files not found survive to the next Write.
 */
#include "Tables/CPageImageList.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

namespace jx {

void CPageImageList::Read(CLnfReader& reader)
{
    const CString& scorePath = reader.GetPath();
    const int slash = scorePath.ReverseFind('/');
    // Keeps the slash, because CPageImage::Load appends the file name directly. A path without one
    // gives an empty folder, and then only the stored name is tried.
    const CString folder = slash >= 0 ? scorePath.Left(slash + 1) : CString();

    const int count = reader.ReadU16();
    std::vector<std::pair<std::string, int>> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string name;
        reader.ReadStdString(name, kLnfEncodingUtf8);
        const int page = reader.ReadU16();
        entries.emplace_back(std::move(name), page);
    }
    // The whole record is read before any image file is touched.
    m_images.clear();
    // After the clear every slot is null, so entries with an empty name can be skipped and still
    // hold their place.
    m_images.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto& [name, page] = entries[static_cast<std::size_t>(i)];
        if (!name.empty())
            Set(i, name, page, folder, scorePath);
    }
}

void CPageImageList::Write(CLnfWriter& writer) const
{
    writer.WriteU16(static_cast<std::uint16_t>(m_images.size()));
    for (const auto& image : m_images) {
        writer.WriteStdString(image ? image->GetFileName() : std::string(), kLnfEncodingUtf8);
        writer.WriteU16(static_cast<std::uint16_t>(image ? image->GetPage() : 0));
    }
}

BOOL CPageImageList::Set(int slot, const std::string& fileName, int page, const CString& folder,
                         const CString& scorePath)
{
    if (slot < 0)
        return FALSE;
    if (static_cast<std::size_t>(slot) >= m_images.size())
        m_images.resize(static_cast<std::size_t>(slot) + 1);
    auto& image = m_images[static_cast<std::size_t>(slot)];
    // Pointers to the old image from GetAt end here, while those to images in other slots survive
    // growth of the vector.
    image.reset();
    if (fileName.empty())
        return TRUE;
    image = std::make_unique<CPageImage>(fileName, page);
    return image->Load(folder, scorePath);
}

void CPageImageList::TakeFrom(CPageImageList& other)
{
    // Ownership moves without a reload, and the other list keeps its number of slots.
    for (auto& image : other.m_images)
        m_images.push_back(std::move(image));
}

BOOL CPageImageList::GetInfo(int slot, std::string& fileName, int& page) const
{
    // The outputs stay untouched when the slot is empty or out of range.
    const CPageImage* image = GetAt(slot);
    if (image == nullptr)
        return FALSE;
    fileName = image->GetFileName();
    page = image->GetPage();
    return TRUE;
}

const CPageImage* CPageImageList::GetAt(int slot) const
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_images.size())
        return nullptr;
    return m_images[static_cast<std::size_t>(slot)].get();
}

bool CPageImageList::AllFound() const
{
    for (const auto& image : m_images) {
        if (image && !image->IsFound())
            return false;
    }
    return true;
}

} // namespace jx
