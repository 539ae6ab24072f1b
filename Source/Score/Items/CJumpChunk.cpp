/*
 * Gives a jump sign its record tag and kind, and maps each kind to a tool id.
 */
#include "Items/CJumpChunk.h"

namespace jx {

CJumpChunk::CJumpChunk(ScoreId id, std::int32_t kind) : CChunk(kTag, id), m_nKind(kind) {}

int CJumpChunk::GetToolId(CChunkBox*)
{
    switch (m_nKind) {
    case jumpDaCapoAlCoda: return 16462;
    case jumpDalSegnoAlCoda: return 16464;
    case jumpDaCapoAlFine: return 16463;
    case jumpDaCapoAlSegno: return 16465;
    case jumpFine: return 16466;
    case jumpSegno: return 16467;
    case jumpDalSegnoAlFine: return 16470;
    case jumpCoda: return 16471;
    case jumpToCoda: return 16472;
    case jumpRepeatLastMeasure: return 16473;
    case jumpDaCapo: return 16559;
    case jumpDalSegno: return 16560;
    // A kind outside the enum, which SetKindRaw would store unchanged, reports the same id as
    // jumpSegno.
    default: return 16467;
    }
}

} // namespace jx
