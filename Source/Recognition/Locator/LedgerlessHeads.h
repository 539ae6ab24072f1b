// Whether a stem's only head is the bowl of a letter off the stave (the p
// of a dynamic under it), its upright taken for a short stem: an open head
// a ledger line or more off the stave with no ledger line in its columns.
#pragma once

namespace jx {

class CLocStem;
class CRleImage;
class CStaveParams;

bool IsLedgerlessOpenHead(const CLocStem& stem, const CStaveParams& params, const CRleImage& image);

} // namespace jx
