// One track of a MIDI part: for now only what the part and its columns
// need of it (its place in the part, its name, whether it is the part's
// initial track, and the measures it owns, one per column). Its events,
// instruments and styles come with the track and measure model.
#pragma once

#include "CMidiRangeSelectionObject.h"
#include "CString.h"

#include <vector>

namespace jx {

class CMidiMeasure;
class CMidiPart;

class CMidiTrack : public CMidiRangeSelectionObject {
public:
    // created: the part's initial track (carries the columns' meta events).
    CMidiTrack(MidiId id, bool created);
    ~CMidiTrack() override;
    CMidiTrack(const CMidiTrack&) = delete;
    CMidiTrack& operator=(const CMidiTrack&) = delete;

    CMidiPart* GetPart() const { return m_pPart; }
    void SetPart(CMidiPart* part) { m_pPart = part; }
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    // The index among the tracks of all parts.
    int GetGlobalIndex() const;
    bool IsCreated() const { return m_bCreated; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }

    int GetMeasureCount() const { return static_cast<int>(m_measures.size()); }
    CMidiMeasure* GetMeasure(int index) const { return m_measures[static_cast<std::size_t>(index)]; }
    // Takes ownership; the measure learns its track.
    void InsertMeasure(int index, CMidiMeasure* measure);
    // The measure of the column leaves the track (and the part's queue)
    // and is deleted.
    void RemoveMeasure(CMidiMeasure* measure);

private:
    CMidiPart* m_pPart = nullptr;
    int m_nIndex = -1;
    bool m_bCreated;
    CString m_strName;
    std::vector<CMidiMeasure*> m_measures;
};

} // namespace jx
