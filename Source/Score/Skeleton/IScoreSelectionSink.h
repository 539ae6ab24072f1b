// Where the score model puts what it selects: the view's selection set
// holds the selected items and, apart, the measures selected as a whole.
#pragma once

namespace jx {

class CChunk;
class CMeasure;

class IScoreSelectionSink {
public:
    virtual ~IScoreSelectionSink() = default;
    virtual void AddObject(CChunk* object) = 0;
    virtual void AddMeasure(CMeasure* measure) = 0;
};

} // namespace jx
