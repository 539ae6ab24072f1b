// The growable array behind CPtrArray and CStringArray. Elements below the
// size are live; storage beyond it up to the capacity is raw. Indices are the
// caller's to get right: out-of-range calls are logged and change nothing,
// except the writable operator[], which only asserts.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "CObject.h"

namespace jx {

template <class TYPE>
class CGrowArray : public CObject {
public:
    CGrowArray() = default;
    ~CGrowArray() override { SetSize(0); }
    CGrowArray(const CGrowArray&) = delete;
    CGrowArray& operator=(const CGrowArray&) = delete;

    int GetSize() const { return m_nSize; }
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }

    // The element at nIndex; a default element when nIndex is out of range.
    TYPE GetAt(int nIndex) const
    {
        if (!IsValidIndex(nIndex)) {
            qWarning("GetAt: index %d outside an array of %d", nIndex, m_nSize);
            return TYPE();
        }
        return m_pData[nIndex];
    }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex)
    {
        Q_ASSERT_X(IsValidIndex(nIndex), "operator[]", "index out of range");
        return m_pData[nIndex];
    }

    // New elements are default ones (null pointers, empty strings). A
    // non-negative nGrowBy replaces the stored growth step; 0 means automatic.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void SetAtGrow(int nIndex, TYPE newElement);
    int Add(TYPE newElement)
    {
        const int index = m_nSize;
        SetAtGrow(index, newElement);
        return index;
    }
    // Stores newElement nCount times from nIndex on, moving later elements up.
    void InsertAt(int nIndex, TYPE newElement, int nCount = 1);
    void RemoveAt(int nIndex, int nCount = 1);
    void RemoveAll() { SetSize(0); }

private:
    bool IsValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < m_nSize; }
    static TYPE* Allocate(int nCount)
    {
        return static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<std::size_t>(nCount)));
    }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

template <class TYPE>
void CGrowArray<TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    if (nNewSize < 0) {
        qWarning("SetSize: negative size %d", nNewSize);
        return;
    }
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    if (nNewSize == 0) {
        std::destroy_n(m_pData, m_nSize);
        ::operator delete(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
    } else if (m_pData == nullptr) {
        m_pData = Allocate(nNewSize);
        std::uninitialized_value_construct_n(m_pData, nNewSize);
        m_nSize = m_nMaxSize = nNewSize;
    } else if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize)
            std::uninitialized_value_construct_n(m_pData + m_nSize, nNewSize - m_nSize);
        else
            std::destroy_n(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
    } else {
        // Geometric growth: an eighth of the size, between 4 and 1024.
        const int step = m_nGrowBy != 0 ? m_nGrowBy : std::clamp(m_nSize / 8, 4, 1024);
        const int newMax = std::max(nNewSize, m_nMaxSize + step);
        TYPE* newData = Allocate(newMax);
        std::uninitialized_move_n(m_pData, m_nSize, newData);
        std::uninitialized_value_construct_n(newData + m_nSize, nNewSize - m_nSize);
        std::destroy_n(m_pData, m_nSize);
        ::operator delete(m_pData);
        m_pData = newData;
        m_nSize = nNewSize;
        m_nMaxSize = newMax;
    }
}

template <class TYPE>
void CGrowArray<TYPE>::SetAtGrow(int nIndex, TYPE newElement)
{
    if (nIndex < 0) {
        qWarning("SetAtGrow: negative index %d", nIndex);
        return;
    }
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1);
    m_pData[nIndex] = std::move(newElement);
}

template <class TYPE>
void CGrowArray<TYPE>::InsertAt(int nIndex, TYPE newElement, int nCount)
{
    if (nIndex < 0 || nCount <= 0) {
        qWarning("InsertAt: index %d, count %d", nIndex, nCount);
        return;
    }
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
    } else {
        const int oldSize = m_nSize;
        SetSize(m_nSize + nCount);
        std::move_backward(m_pData + nIndex, m_pData + oldSize, m_pData + oldSize + nCount);
    }
    std::fill_n(m_pData + nIndex, nCount, newElement);
}

template <class TYPE>
void CGrowArray<TYPE>::RemoveAt(int nIndex, int nCount)
{
    if (nIndex < 0 || nCount < 0 || nCount > m_nSize - nIndex) {
        qWarning("RemoveAt: index %d, count %d outside an array of %d", nIndex, nCount, m_nSize);
        return;
    }
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    std::destroy_n(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

} // namespace jx
