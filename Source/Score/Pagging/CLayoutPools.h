// The pooled layout records of a part's laid-out pages: chunk boxes, hit
// areas and staff-line records. Records are named by int32 index, so that a
// relayout allocates nothing once the pools have grown.
#pragma once

#include "CLayoutMarker.h"
#include "CStaffLineRecord.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"

namespace jx {

struct CLayoutPools {
    CChunkBoxPool boxes;
    CChunkHandlePool hitAreas;
    CStaffLineRecordPool staffLines;
    CLayoutMarkerPool velocityMarkers;
    CLayoutMarkerPool tempoMarkers;
};

} // namespace jx
