// A set of numbered options: the items by id, iterated in ascending id, and
// whether every change is written to the profile at once (the application's
// sets) or travels in the score file (a document's sets).
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <map>
#include <memory>
#include <vector>

class QStackedWidget;
class QWidget;

namespace jx {

class CDataExchange;
class CListBox;
class CPropertyFrame;
class CPropertyGroup;
class CPropertyItem;
class CWnd;
class CScoreStreamReader;
class CScoreStreamWriter;

class CPropertySet {
public:
    explicit CPropertySet(bool saveImmediately);
    ~CPropertySet();
    CPropertySet(const CPropertySet&) = delete;
    CPropertySet& operator=(const CPropertySet&) = delete;

    // Takes the item; an id already present keeps its first item and the
    // new one is deleted. Answers the item that the id now names.
    CPropertyItem* Add(std::unique_ptr<CPropertyItem> item);
    // The item of the id when its type letter is `type`, else null.
    CPropertyItem* Find(UINT id, int type) const;

    // Every item's value to the profile, for a set that saves immediately;
    // a document's values travel with its score file instead.
    void SaveAll();
    // Every edit copy from its default, or from the profile.
    void ResetEditCopies();
    void LoadEditCopies(bool toEdit = true);
    // Every item: TRUE edit copy into value, FALSE value into edit copy.
    void ExchangeAll(bool toValue);

    // The items in ascending id, each as a 4-byte id and its record, then a
    // 4-byte 0.
    void Write(CScoreStreamWriter& stream) const;
    // Records up to the 0 id: known ids read into their items; records of
    // unknown ids are read into a temporary item of their kind and dropped.
    void Read(CScoreStreamReader& stream);

    // After a change through a setter: saves the item when the set saves
    // immediately.
    void Changed(CPropertyItem* item);

    // ---- The preferences dialog ------------------------------------------------

    // One list entry (the page's title) and one stacked page per page, in
    // registration order; a page without designed widget is an empty one.
    void BuildPages(CListBox* list, QStackedWidget* pages, const std::map<int, QWidget*>& designed);
    // The colour swatches: every linked label of a dword item shows its edit
    // copy.
    void RefreshLinkedControls(CWnd* dialog);
    // Every item of every frame forgets its controls; the frames' attached
    // objects are deleted.
    void UnbindControls();
    // Every item's own control and its edit copy, in ascending id.
    void ExchangeControls(CDataExchange* pDX);

    bool m_bSaveImmediately;
    CString m_strTitle;    // title of the preferences dialog for this set
    // Pages by registration ordinal; deleted before the items.
    std::map<int, std::unique_ptr<CPropertyGroup>> m_pages;
    std::map<UINT, std::unique_ptr<CPropertyItem>> m_items;
    // Frames registered while no page was current.
    std::vector<std::unique_ptr<CPropertyFrame>> m_looseFrames;
};

} // namespace jx
