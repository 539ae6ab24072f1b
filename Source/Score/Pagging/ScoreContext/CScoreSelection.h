// What the user selected in the score view: the layout boxes hit, the score
// items behind them and the measures they cover, each in insertion order,
// with the rubber band that produced the selection.
#pragma once

#include "Geometry.h"
#include "Skeleton/IScoreSelectionSink.h"

#include <climits>
#include <list>
#include <memory>

namespace jx {

class CChunk;
class CChunkBox;
class CMeasure;
class CPaletteManager;
class CSelectionRect;
class CSystemManager;

class CScoreSelection : public IScoreSelectionSink {
public:
    // Voices answered by GetCommonVoice.
    static constexpr int kNoVoice = -2;
    static constexpr int kMixedVoices = -1;

    CScoreSelection() = default;
    CScoreSelection(const CScoreSelection&) = default;
    CScoreSelection& operator=(const CScoreSelection&) = default;

    void AddObject(CChunk* object) override { m_objects.push_back(object); }
    void AddBox(CChunkBox* box) { m_boxes.push_back(box); }
    void AddMeasure(CMeasure* measure) override { m_measures.push_back(measure); }
    void ClearBoxes() { m_boxes.clear(); }
    void ClearObjects() { m_objects.clear(); }
    bool IsEmpty() const { return m_boxes.empty() && m_objects.empty() && m_measures.empty(); }

    const std::list<CChunkBox*>& GetBoxes() const { return m_boxes; }
    const std::list<CChunk*>& GetObjects() const { return m_objects; }
    const std::list<CMeasure*>& GetMeasures() const { return m_measures; }

    // Copies the band's start and current device points when given one.
    void SetBand(CSelectionRect* band);
    CSelectionRect* GetBand() const { return m_pBand; }
    const CRect& GetBandCorners() const { return m_bandCorners; }
    // The selection's rectangle, kept by the controller across rebuilds.
    void SetRect(const CRect& rect) { m_rect = rect; }
    const CRect& GetRect() const { return m_rect; }

    // The items of the boxes whose owners accept selection under the
    // manager's editing mode and tool.
    void CollectObjects(const CPaletteManager& palette);
    // The measures of the measure items and chords; unchanged when none.
    void CollectMeasures();
    // The measures become the full block of staves by systems they span.
    void FillMeasureBlock(CSystemManager& manager);
    void MarkSelected();
    // Every selected flag cleared again.
    void ClearSelectedFlags();

    int GetCommonVoice() const;
    int GetFirstMeasureNumber() const;
    int GetLastMeasureNumber() const;
    // The measure of the lowest staff and system; staff -1 takes any staff.
    CMeasure* GetTopLeftMeasure(int staff) const;
    // The boxes and measures that the other selection does not hold.
    std::unique_ptr<CScoreSelection> Subtract(const CScoreSelection& other) const;

private:
    std::list<CChunkBox*> m_boxes;
    std::list<CChunk*> m_objects;
    std::list<CMeasure*> m_measures;
    CSelectionRect* m_pBand = nullptr;
    CRect m_bandCorners;
    CRect m_rect;
};

} // namespace jx
