// A pool of layout records (chunk boxes, drag handles) handed out by 32-bit
// index, so that laying out a page makes no heap object per record and the
// records can move in bulk when the pool grows. A pool starts with 1000
// records, grows by 1000 (the highest new index is handed out first) and
// reuses freed indices last in, first out. It never shrinks.
//
// Record needs: Reset(pool, index) for a fresh record, IsFree(), MarkFree(),
// OnRelease() (unlinks the record from its owner and neighbours) and
// OnPoolDestroyed() (the same while the pool goes).
#pragma once

#include <cassert>
#include <climits>
#include <cstdint>
#include <vector>

namespace jx {

template <class Record>
class CLayoutRecordPool {
public:
    static constexpr int kGrowth = 1000;

    CLayoutRecordPool() { Grow(); }
    CLayoutRecordPool(const CLayoutRecordPool&) = delete;
    CLayoutRecordPool& operator=(const CLayoutRecordPool&) = delete;
    // Owners still holding records let go of them, so none points here after.
    ~CLayoutRecordPool()
    {
        for (Record& record : m_records)
            if (!record.IsFree())
                record.OnPoolDestroyed();
    }

    // Index of a fresh record; -1 only when the pool cannot grow any more.
    int Allocate()
    {
        if (m_free.empty() && !Grow())
            return -1;
        const int index = m_free.back();
        m_free.pop_back();
        m_records[static_cast<std::size_t>(index)].Reset(this, index);
        return index;
    }

    // The record leaves its owner and neighbours and its index becomes free.
    // Releasing a free or foreign index does nothing.
    void Release(int index)
    {
        if (!IsLive(index))
            return;
        Record& record = m_records[static_cast<std::size_t>(index)];
        record.OnRelease();
        record.MarkFree();
        m_free.push_back(index);
    }

    bool IsLive(int index) const
    {
        return index >= 0 && index < GetCapacity() && !m_records[static_cast<std::size_t>(index)].IsFree();
    }
    Record& GetAt(int index)
    {
        assert(index >= 0 && index < GetCapacity());
        return m_records[static_cast<std::size_t>(index)];
    }
    const Record& GetAt(int index) const
    {
        assert(index >= 0 && index < GetCapacity());
        return m_records[static_cast<std::size_t>(index)];
    }

    int GetCapacity() const { return static_cast<int>(m_records.size()); }
    int GetFreeCount() const { return static_cast<int>(m_free.size()); }

private:
    bool Grow()
    {
        const int oldCapacity = GetCapacity();
        if (oldCapacity > INT_MAX - kGrowth)
            return false;
        const int newCapacity = oldCapacity + kGrowth;
        m_records.resize(static_cast<std::size_t>(newCapacity));
        m_free.reserve(static_cast<std::size_t>(newCapacity));
        for (int index = oldCapacity; index < newCapacity; ++index)
            m_free.push_back(index);
        return true;
    }

    std::vector<Record> m_records;
    std::vector<std::int32_t> m_free;   // a stack: the last pushed comes first
};

} // namespace jx
