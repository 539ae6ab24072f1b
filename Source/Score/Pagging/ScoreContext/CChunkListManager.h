// The selected items of one kind, restricted to one staff and put in score
// order, for the edits that act on a run of selected items (a slur, a
// tuplet, an ottava over the selection). A manager lives on the stack for
// one edit; it never owns the chunks it lists.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

namespace jx {

class CChunk;
class CDurationChunk;
class CNoteChunk;
class CStaff;
class CStemChunk;
class CVerticalEventChunk;

class CChunkListManager {
public:
    // Appends, in list order, every object of the manager's tags; the list
    // is not emptied first. Answers how many were appended.
    virtual std::int32_t Collect(const std::list<CChunk*>& objects) = 0;
    // Keeps the chunks whose measure belongs to the staff; a chunk without
    // a measure goes. Answers the new count.
    virtual std::int32_t KeepStaff(CStaff* staff) = 0;
    // Stable: equal keys keep their list order.
    virtual void Sort() = 0;
    // The objects of the manager's tags on the staff, in time order, as the
    // range tools take them: false when fewer than the minimum are found
    // in the objects or stay on the staff.
    bool CollectOnStaff(const std::list<CChunk*>& objects, CStaff* staff, std::int32_t minimum);

protected:
    ~CChunkListManager() = default;
};

// Rests, chords and tablature chords.
class CDurationChunkListManager : public CChunkListManager {
public:
    CDurationChunkListManager() = default;
    std::int32_t Collect(const std::list<CChunk*>& objects) override;
    std::int32_t KeepStaff(CStaff* staff) override;
    void Sort() override;
    virtual ~CDurationChunkListManager() = default;

    // Only on a non-empty list.
    CDurationChunk* First() const { return m_chunks.front(); }
    CDurationChunk* Last() const { return m_chunks.back(); }
    const std::vector<CDurationChunk*>& GetChunks() const { return m_chunks; }

protected:
    explicit CDurationChunkListManager(bool stemsOnly) : m_bStemsOnly(stemsOnly) {}
    std::vector<CDurationChunk*> m_chunks;

private:
    bool m_bStemsOnly = false;
};

// Chords only; the staff and the order are the duration manager's.
class CStemListManager : public CDurationChunkListManager {
public:
    CStemListManager() : CDurationChunkListManager(true) {}
    // Over the vertical events of the listed chords: the smallest bottom
    // pitch word (largest int32 for an empty list) and the largest top one
    // (0 for an empty list).
    std::int32_t LowestBottom() const;
    std::int32_t HighestTop() const;
};

class CNoteChunkListManager : public CChunkListManager {
public:
    std::int32_t Collect(const std::list<CChunk*>& objects) override;
    std::int32_t KeepStaff(CStaff* staff) override;
    void Sort() override;
    virtual ~CNoteChunkListManager() = default;
    // Keeps the notes whose chord hangs from the event.
    virtual std::int32_t KeepVerticalEvent(const CVerticalEventChunk* event);

    // The largest int32 and 0 for an empty list.
    void PitchRange(std::int32_t& lowest, std::int32_t& highest) const;
    const std::vector<CNoteChunk*>& GetChunks() const { return m_chunks; }

private:
    std::vector<CNoteChunk*> m_chunks;
};

class CVeListManager : public CChunkListManager {
public:
    std::int32_t Collect(const std::list<CChunk*>& objects) override;
    std::int32_t KeepStaff(CStaff* staff) override;
    void Sort() override;
    virtual ~CVeListManager() = default;

    std::int32_t LowestBottom() const;
    std::int32_t HighestTop() const;
    const std::vector<CVerticalEventChunk*>& GetChunks() const { return m_chunks; }

private:
    std::vector<CVerticalEventChunk*> m_chunks;
};

} // namespace jx
