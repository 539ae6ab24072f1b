#include "Job/RecogItem.h"

#include "DibOperations.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageLists.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>

namespace jx {

namespace {

// Moves the image of one presenter to another without copying it.
void RecogItemTakeImage(CGear& to, CGear& from)
{
    to.FreeDIB();
    std::swap(*to.GetImageSlot(), *from.GetImageSlot());
    to.UpdateRects();
    from.FreeDIB();
}

bool RecogItemHolds(const CGear& gear) { return gear.GetImage() != nullptr && gear.GetImage()->info != nullptr; }

// A new page in to made from page from by convert (made, from), with from's
// tag; to empty when it fails.
template <typename Convert> bool RecogItemMakeFrom(CGear& to, const ImageBuffer& from, Convert convert)
{
    to.FreeDIB();
    ImageBuffer* made = ImageAlloc();
    if (made == nullptr)
        return false;
    *to.GetImageSlot() = made;
    if (convert(made, &from) != kImageOk) {
        to.FreeDIB();
        return false;
    }
    made->tag = from.tag;
    return true;
}

// The grey page of a one-bit page.
bool RecogItemGreyOf(CGear& grey, const ImageBuffer& bilevel)
{
    if (!RecogItemMakeFrom(grey, bilevel, ImageBilevelToGrey))
        return false;
    grey.UpdateRects();
    return true;
}

// The one-bit page of a grey page at its computed threshold, paper set.
bool RecogItemBilevelOf(CGear& bilevel, const ImageBuffer& grey)
{
    const auto binarize = [](ImageBuffer* made, const ImageBuffer* page) {
        return ImageBinarize(made, page, ImageComputeThreshold(page));
    };
    if (!RecogItemMakeFrom(bilevel, grey, binarize))
        return false;
    NormalizeBilevelPolarity(bilevel.GetImageSlot());
    bilevel.UpdateRects();
    return true;
}

// A grey page on uneven paper made even: one threshold over a shadow would
// blacken it, and the text engine, which reads the grey page at a fixed
// level, would take it all for ink. False only when that fails.
bool RecogItemFlattenPaper(CGear& grey)
{
    ImageBuffer flat{};
    const int made = ImageFlattenPaper(&flat, grey.GetImage());
    if (made < 0)
        return false;
    if (made == 1) {
        flat.tag = grey.GetImage()->tag;
        ImageRelease(grey.GetImage());
        *grey.GetImage() = flat;
        grey.UpdateRects();
    }
    return true;
}

// The page (from 1) of a TIFF or BMP file into the presenter, turned as the
// presenter's loading turns one-bit pages. Nothing is shown, so no display
// copy is made: for a page of 600 dpi that costs more than the reading.
void RecogItemLoadPage(CGear& gear, const char* path, int page)
{
    gear.FreeDIB();
    // Only the page asked for is decoded: a job reads a many-page file
    // one page at a time, as its workers take them.
    ImageBuffer* taken = ImageAlloc();
    if (taken == nullptr)
        return;
    if (!ImageReadFilePage(path, page, taken)) {
        ImageFree(taken);
        return;
    }
    *gear.GetImageSlot() = taken;
    NormalizeBilevelPolarity(gear.GetImageSlot());
    gear.UpdateRects();
}

} // namespace

CRecogItem::CRecogItem(const CString& fileName, int page, CRecogList* subList)
    : m_strFileName(fileName), m_nPage(page), m_pSubList(subList)
{
}

CRecogItem::~CRecogItem()
{
    m_bilevel.FreeDIB();
    m_grey.FreeDIB();
    delete m_pSubList;
    m_textPage.Reset();
}

bool CRecogItem::IsLoaded() const
{
    return RecogItemHolds(m_bilevel) && RecogItemHolds(m_grey) && m_textPage.IsValid();
}

bool CRecogItem::HoldsPage() const
{
    if (IsLoaded())
        return true;
    const BITMAPINFOHEADER* header = GetPageHeader();
    const int bits = header != nullptr ? header->biBitCount : 0;
    return bits == 1 || bits >= 8;
}

const BITMAPINFOHEADER* CRecogItem::GetPageHeader() const
{
    if (RecogItemHolds(m_bilevel))
        return m_bilevel.GetDIBHeader();
    if (RecogItemHolds(m_loaded))
        return m_loaded.GetDIBHeader();
    return HasFacts() ? &m_facts.header : nullptr;
}

void ReadPageFacts(const std::vector<CRecogItem*>& items)
{
    std::map<std::string, std::vector<ImagePageFacts>> files;
    for (CRecogItem* item : items) {
        if (item == nullptr || item->m_pSubList != nullptr || item->HasFacts())
            continue;
        const std::string path = item->m_strFileName.ToStdString();
        auto file = files.find(path);
        if (file == files.end())
            file = files.emplace(path, ImageFilePageFacts(path.c_str())).first;
        if (item->m_nPage >= 1 && static_cast<std::size_t>(item->m_nPage) <= file->second.size())
            item->m_facts = file->second[static_cast<std::size_t>(item->m_nPage - 1)];
    }
}

bool CRecogItem::LoadImages(bool convert)
{
    if (RecogItemHolds(m_bilevel) && RecogItemHolds(m_grey))
        return true;
    const bool read = convert && RecogItemHolds(m_loaded);
    if (!read)
        m_loaded.FreeDIB();
    m_bilevel.FreeDIB();
    m_grey.FreeDIB();
    m_textPage.Reset();
    const std::string path = m_strFileName.ToStdString();
    if (!read)
        RecogItemLoadPage(m_loaded, path.c_str(), m_nPage);
    if (!RecogItemHolds(m_loaded))
        return false;
    if (!convert)
        return true;

    int bits = ImageGetBitCount(m_loaded.GetImage());
    if (bits > 8) {
        if (ConvertImageToGrey(m_loaded.GetImageSlot()) != 0)
            return false;
        bits = 8;
    }
    if (bits == 8) {
        RecogItemTakeImage(m_grey, m_loaded);
        if (!RecogItemFlattenPaper(m_grey) || !RecogItemBilevelOf(m_bilevel, *m_grey.GetImage()))
            return false;
    } else if (bits == 1) {
        RecogItemTakeImage(m_bilevel, m_loaded);
        if (!RecogItemGreyOf(m_grey, *m_bilevel.GetImage()))
            return false;
    }
    // Pages of 2 to 7 bits are not converted: the test below fails.

    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t dot = lower.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : lower.substr(dot);
    if (extension == ".tif" || extension == ".tiff")
        m_textPage.Load(path, m_nPage - 1);
    else
        m_textPage.Load(path);
    return IsLoaded();
}

CRecogList::~CRecogList()
{
    while (!IsEmpty())
        delete static_cast<CRecogItem*>(RemoveHead());
}

CRecogItem* CRecogList::GetFirst()
{
    m_current = GetHeadPosition();
    m_cursor = m_current;
    if (m_cursor == nullptr)
        return nullptr;
    return static_cast<CRecogItem*>(CPtrList::GetNext(m_cursor));
}

CRecogItem* CRecogList::GetNext()
{
    m_current = m_cursor;
    if (m_cursor == nullptr)
        return nullptr;
    return static_cast<CRecogItem*>(CPtrList::GetNext(m_cursor));
}

bool CRecogList::Rewind()
{
    m_cursor = m_current = GetHeadPosition();
    return true;
}

int CRecogList::CountItems()
{
    int count = 0;
    m_cursor = GetHeadPosition();
    while (m_cursor != nullptr) {
        POSITION at = m_cursor;
        if (CPtrList::GetNext(m_cursor) == nullptr) {
            m_cursor = at;
            break;
        }
        ++count;
    }
    return count;
}

} // namespace jx
