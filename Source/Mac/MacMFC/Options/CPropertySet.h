// A set of numbered options: the items by id, iterated in ascending id, and
// whether every change is written to the profile at once (the application's
// sets) or travels in the score file (a document's sets).
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <map>
#include <memory>
#include <vector>

namespace jx {

class CPropertyItem;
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

    // Every item's value to the profile.
    void SaveAll();
    // Every edit copy from its default, or from the profile.
    void ResetEditCopies();
    void LoadEditCopies();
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

    bool m_bSaveImmediately;
    CString m_strTitle;    // title of the preferences dialog for this set
    std::map<UINT, std::unique_ptr<CPropertyItem>> m_items;
};

} // namespace jx
