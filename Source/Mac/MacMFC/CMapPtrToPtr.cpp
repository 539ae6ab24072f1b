/*
 * Keeps pointer associations in singly linked bucket chains whose nodes come from a block
 * allocator. A key is hashed to a bucket, then the chain is searched by pointer equality; a new
 * key goes in at the head of its chain. The table is made at the first insertion unless
 * InitHashTable made it earlier, and it goes away when the last key is removed, so a null table
 * means an empty map. A position is the address of a node, with null for the end.
 */
#include "CMapPtrToPtr.h"

#include <QtGlobal>

#include <cstdint>
#include <new>

namespace jx {

IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)

CMapPtrToPtr::CMapPtrToPtr(int nBlockSize) : m_assocs(sizeof(CAssoc), nBlockSize)
{
}

// With 17 buckets, key 0x1230 shifts to 0x123, which is 291, and 291 % 17 gives bucket 2. The
// bucket count is never 0, so the remainder is defined.
UINT CMapPtrToPtr::HashKey(void* key) const
{
    // Allocations are at least 16-byte aligned, so the low 4 bits carry nothing.
    return static_cast<UINT>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key) >> 4))
           % m_nHashTableSize;
}

CMapPtrToPtr::CAssoc* CMapPtrToPtr::FindInBucket(void* key, UINT nBucket) const
{
    if (m_pHashTable == nullptr)
        return nullptr;
    for (CAssoc* assoc = m_pHashTable[nBucket]; assoc != nullptr; assoc = assoc->pNext) {
        if (assoc->key == key)
            return assoc;
    }
    return nullptr;
}

CMapPtrToPtr::CAssoc* CMapPtrToPtr::FirstFromBucket(UINT nBucket) const
{
    for (; nBucket < m_nHashTableSize; ++nBucket) {
        if (m_pHashTable[nBucket] != nullptr)
            return m_pHashTable[nBucket];
    }
    return nullptr;
}

BOOL CMapPtrToPtr::Lookup(void* key, void*& rValue) const
{
    const CAssoc* assoc = FindInBucket(key, HashKey(key));
    if (assoc == nullptr)
        return FALSE;
    rValue = assoc->value;
    return TRUE;
}

void*& CMapPtrToPtr::operator[](void* key)
{
    const UINT bucket = HashKey(key);
    if (CAssoc* assoc = FindInBucket(key, bucket))
        return assoc->value;
    // Keeps the bucket count, so the bucket computed above still fits the new table.
    if (m_pHashTable == nullptr)
        InitHashTable(m_nHashTableSize);
    CAssoc* assoc = new (m_assocs.Alloc()) CAssoc{m_pHashTable[bucket], key, nullptr};
    ++m_nCount;
    m_pHashTable[bucket] = assoc;
    return assoc->value;
}

BOOL CMapPtrToPtr::RemoveKey(void* key)
{
    if (m_pHashTable == nullptr)
        return FALSE;
    for (CAssoc** link = &m_pHashTable[HashKey(key)]; *link != nullptr; link = &(*link)->pNext) {
        CAssoc* assoc = *link;
        if (assoc->key != key)
            continue;
        *link = assoc->pNext;
        assoc->~CAssoc();
        m_assocs.Free(assoc);
        // The last association gone releases the table and every block.
        if (--m_nCount == 0)
            RemoveAll();
        // Leaves the loop at once, because link may point into the table that RemoveAll has just
        // deleted.
        return TRUE;
    }
    return FALSE;
}

void CMapPtrToPtr::RemoveAll()
{
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    m_nCount = 0;
    m_assocs.FreeAll();
}

POSITION CMapPtrToPtr::GetStartPosition() const
{
    if (m_nCount == 0)
        return nullptr;
    return reinterpret_cast<POSITION>(FirstFromBucket(0));
}

void CMapPtrToPtr::GetNextAssoc(POSITION& rNextPosition, void*& rKey, void*& rValue) const
{
    if (rNextPosition == nullptr) {
        qWarning("GetNextAssoc with a null position");
        return;
    }
    const CAssoc* assoc = reinterpret_cast<const CAssoc*>(rNextPosition);
    rKey = assoc->key;
    rValue = assoc->value;
    // Found before returning, so the caller may remove the key it was just given and go on;
    // removing the key at the next position would leave that position dangling.
    const CAssoc* next = assoc->pNext != nullptr ? assoc->pNext : FirstFromBucket(HashKey(assoc->key) + 1);
    rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
}

void CMapPtrToPtr::InitHashTable(UINT nHashSize, BOOL bAllocNow)
{
    // Dropping the table of a filled map would lose its associations.
    if (m_nCount != 0) {
        qWarning("InitHashTable on a map of %d associations", m_nCount);
        return;
    }
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    m_nHashTableSize = nHashSize != 0 ? nHashSize : 17;
    if (bAllocNow)
        m_pHashTable = new CAssoc*[m_nHashTableSize]();
}

} // namespace jx
