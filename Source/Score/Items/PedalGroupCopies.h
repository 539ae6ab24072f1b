// Pedal steps and pedal marks keep invisible copies of themselves in the
// other staves of their staff group, in the same system at the same
// position, so that their controller changes reach every staff's MIDI
// track. This keeps such a list of copies in step with its owner.
#pragma once

#include "Items/CMeasureChunk.h"
#include "Items/IControlChange.h"

#include <functional>
#include <memory>
#include <vector>

namespace jx {

class CStaff;

// Staff bracketing flags: a member of a group, its first and its last staff.
constexpr std::uint32_t kPedalGroupMember = 0x100;
constexpr std::uint32_t kPedalGroupFirst = 0x200;
constexpr std::uint32_t kPedalGroupLast = 0x400;

// The staves of the staff's group, the staff itself included; only the
// staff when it belongs to no group.
std::vector<CStaff*> PedalGroupStaves(CStaff& staff);

// Deletes the copies that left the owner's group or system (or lie on its
// own staff), gives the others the owner's position and makes the missing
// ones with makeCopy (which must not yet attach them). Without a measure
// the owner keeps no copies.
void UpdatePedalCopies(CMeasureChunk& owner, std::vector<CMeasureChunk*>& copies,
                       const std::function<std::unique_ptr<CMeasureChunk>(ScoreId)>& makeCopy);

// Every copy out of its measure and deleted; the list is emptied first.
void DeletePedalCopies(std::vector<CMeasureChunk*>& copies);

// The controller events of the item are made again from its changes.
void SyncPedalEvents(CMeasureChunk& item, IControlChange& changes);

// The pedal items' move to a time: into the given score system's measure
// of the item's staff when it is another one, then to the position of the
// time there.
void MovePedalItemToTime(CMeasureChunk& item, CEditTransaction& transaction, CSystem* scoreSystem, int time);

} // namespace jx
