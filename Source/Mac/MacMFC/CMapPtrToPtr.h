// A hash map from pointers to pointers, keyed by identity. The bucket count
// is fixed when the table is made; the table never grows or rehashes.
#pragma once

#include "CObject.h"
#include "CPlex.h"
#include "Position.h"

namespace jx {

class CMapPtrToPtr : public CObject {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    // A block size of 0 or less becomes 10.
    explicit CMapPtrToPtr(int nBlockSize = 10);
    ~CMapPtrToPtr() override { RemoveAll(); }
    CMapPtrToPtr(const CMapPtrToPtr&) = delete;
    CMapPtrToPtr& operator=(const CMapPtrToPtr&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    BOOL Lookup(void* key, void*& rValue) const;
    // The key's value, added as null when the key is absent.
    void*& operator[](void* key);
    void SetAt(void* key, void* newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(void* key);
    // Empties the map and releases its table and association blocks.
    void RemoveAll();

    // Iteration in bucket order, each bucket's newest key first.
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& rNextPosition, void*& rKey, void*& rValue) const;

    // Sets the bucket count (17 for 0), making the table now when asked. Only
    // an empty map can change its table.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE);

private:
    struct CAssoc {
        CAssoc* pNext;
        void* key;
        void* value;
    };

    UINT HashKey(void* key) const;
    CAssoc* FindInBucket(void* key, UINT nBucket) const;
    CAssoc* FirstFromBucket(UINT nBucket) const;

    CAssoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;
    CPlex m_assocs;
};

} // namespace jx
