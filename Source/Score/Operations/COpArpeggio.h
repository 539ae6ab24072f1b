// Undo steps of arpeggios. An arpeggio is a child of its vertical event: the
// path names the event's measure, the event (level 4) and the arpeggio
// (level 5), which the event finds among its children.
#pragma once

#include "Operations/CScoreAtomOperation.h"

#include <cstdint>
#include <utility>

namespace jx {

class CArpeggioChunk;
class CVerticalEventChunk;
class IScorePathModel;

// A new arpeggio of the kind under the stored id; the inverse deletes it.
class COpArpeggioIns : public CScoreAtomOperation {
public:
    COpArpeggioIns(IScorePathModel& score, CVerticalEventChunk& event, ScoreId id, int kind);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpArpeggioDel;
    COpArpeggioIns() = default;
    int m_nKind = 0;
};

// The arpeggio leaves its event and is deleted; the inverse makes a default
// one of its kind under its id.
class COpArpeggioDel : public CScoreAtomOperation {
public:
    COpArpeggioDel(IScorePathModel& score, CArpeggioChunk& arpeggio);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpArpeggioIns;
    COpArpeggioDel() = default;
    int m_nKind = 0;
};

// One value of an arpeggio from an old to a new one; the inverse swaps them.
template <class Derived, class Value>
class COpArpeggioValue : public CScoreAtomOperation {
public:
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

protected:
    COpArpeggioValue() = default;
    COpArpeggioValue(IScorePathModel& score, CArpeggioChunk& arpeggio, Value oldValue, Value newValue);
    CArpeggioChunk* ResolveArpeggio();

    Value m_oldValue{};
    Value m_newValue{};
};

// The playback spread, passed along the whole chain.
class COpArpeggioProperty : public COpArpeggioValue<COpArpeggioProperty, int> {
public:
    COpArpeggioProperty(IScorePathModel& score, CArpeggioChunk& arpeggio, int value);
    static void Set(CArpeggioChunk& arpeggio, const int& value);

private:
    friend class COpArpeggioValue<COpArpeggioProperty, int>;
    COpArpeggioProperty() = default;
};

// The covered range, (top, bottom) note pitches.
class COpArpeggioChangePitches
    : public COpArpeggioValue<COpArpeggioChangePitches, std::pair<std::int32_t, std::int32_t>> {
public:
    COpArpeggioChangePitches(IScorePathModel& score, CArpeggioChunk& arpeggio, std::int32_t top, std::int32_t bottom);
    static void Set(CArpeggioChunk& arpeggio, const std::pair<std::int32_t, std::int32_t>& range);

private:
    friend class COpArpeggioValue<COpArpeggioChangePitches, std::pair<std::int32_t, std::int32_t>>;
    COpArpeggioChangePitches() = default;
};

// The arpeggio takes the partner as its lower neighbour (connect) or lets
// it go; both must stand in one part and one system. The inverse does the
// opposite with the same two paths.
class COpArpeggioConnect : public CScoreAtomOperation {
public:
    COpArpeggioConnect(IScorePathModel& score, CArpeggioChunk& arpeggio, CArpeggioChunk& partner, bool connect);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
    void ForgetTarget() override;

private:
    COpArpeggioConnect() = default;
    ScorePathIds m_partnerIds{};
    ScorePathObjects m_partnerObjects{};
    bool m_bConnect = true;
};

} // namespace jx
