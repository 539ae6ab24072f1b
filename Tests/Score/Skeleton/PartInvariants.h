// The consistency rules every part keeps after creation and after every
// insertion or removal of systems and staves, checked in one place for all
// skeleton tests.
#pragma once

#include <gtest/gtest.h>

namespace jx {
class CPart;
}

namespace jx::test {

// With allowEmptySlots, a slot may be empty as long as both sides agree
// (a system or staff just inserted, its measures still to come).
::testing::AssertionResult CheckPartInvariants(const CPart& part, bool allowEmptySlots = false);

} // namespace jx::test
