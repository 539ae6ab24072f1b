// The pages of one recognition run. A page item names one page of an image
// file and, once loaded, holds it in the three forms recognition reads: a
// one-bit page (a set bit is paper) for the geometric passes, a grey page
// for the symbol nets and a Leptonica picture for the text recognizers. A
// group item holds no images: it marks that the pages behind it start a
// new part.
#pragma once

#include "CGear.h"
#include "CPtrList.h"
#include "CString.h"
#include "GDI/TiffImageLists.h"
#include "TextOcr/JXPix.h"

#include <vector>

namespace jx {

class CRecogList;

class CRecogItem {
public:
    // A page item (page counted from 1) without sub-list, or a group item
    // (page 0) with its pages' list, which the item then owns.
    CRecogItem(const CString& fileName, int page, CRecogList* subList = nullptr);
    ~CRecogItem();
    CRecogItem(const CRecogItem&) = delete;
    CRecogItem& operator=(const CRecogItem&) = delete;

    // Reads the page into the loaded page; with convert, makes the one-bit,
    // grey and text forms from it. True at once when the one-bit and grey
    // pages are already held; false (keeping what was made) on any failure.
    // A page read without convert is converted later without reading the
    // file again, so that the list can be read up front and each page
    // converted by the thread that recognizes it.
    bool LoadImages(bool convert);
    // All three forms held: the page can be recognized.
    bool IsLoaded() const;
    // Loaded, or read or known from its file's directory at a depth that
    // converts (1, 8 or more bits).
    bool HoldsPage() const;
    // The header of the one-bit page once made, else of the page as read,
    // else the one its file's directory gives; null without any.
    const BITMAPINFOHEADER* GetPageHeader() const;
    bool HasFacts() const { return m_facts.header.biSize != 0; }

    CString m_strFileName;
    CGear m_loaded;
    CGear m_bilevel;
    CGear m_grey;
    JXPix m_textPage;
    // What the file's directory tells of the page before it is decoded
    // (ReadPageFacts); its header's size is 0 until then.
    ImagePageFacts m_facts;
    int m_nPage = 0;
    CRecogList* m_pSubList = nullptr;   // owned; a group item's pages
};

// The directory facts of the page items (group items aside) that have
// none yet, each file's directories walked once: what a run is planned
// from without decoding a page. A page its file does not hold keeps none.
void ReadPageFacts(const std::vector<CRecogItem*>& items);

// Owns its items in order and walks them with the one cursor it has.
class CRecogList : public CPtrList {
public:
    CRecogList() : CPtrList(10) {}
    // Deletes every item from the head.
    ~CRecogList() override;
    CRecogList(const CRecogList&) = delete;
    CRecogList& operator=(const CRecogList&) = delete;

    using CPtrList::GetNext;
    CRecogItem* GetFirst();
    // The item at the cursor (the cursor moves on), or null at the end.
    CRecogItem* GetNext();
    bool Rewind();
    // Items up to the first null element or the end; the cursor is left
    // where the count stopped.
    int CountItems();

    // The largest pre-processed page, in inches (0 until set).
    double m_dMaxWidth = 0;
    double m_dMaxHeight = 0;

private:
    POSITION m_cursor = nullptr;
    POSITION m_current = nullptr;
};

} // namespace jx
