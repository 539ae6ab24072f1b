// The channel events of the tracks as the instruments read and edit them:
// the tracks' own controller and program-change events, walked in played
// order, changed and inserted as undoable steps. The application installs
// one for its lifetime.
#pragma once

#include "IMidiTrackEvents.h"

namespace jx {

class CMidiTrackEventModel : public IMidiTrackEvents {
public:
    CMidiTrackEventModel();
    ~CMidiTrackEventModel() override;
    CMidiTrackEventModel(const CMidiTrackEventModel&) = delete;
    CMidiTrackEventModel& operator=(const CMidiTrackEventModel&) = delete;

    int GetInstrumentUseCount(const CMidiTrack& track, const TListedInstrument& instrument) const override;
    void VisitBackFrom(const CMidiTrack& track, std::int64_t tick, int status, int controller,
                       const Visitor& visit) const override;
    void VisitFrom(const CMidiTrack& track, std::int64_t tick, int status, int controller,
                   const Visitor& visit) const override;
    void ChangeController(CEditTransaction& transaction, CMidiTrackEvent& event, int controller, int value) override;
    bool InsertController(CEditTransaction& transaction, CMidiTrack& track, TListedInstrument& instrument,
                          std::int64_t tick, int controller, int value) override;
};

} // namespace jx
