// A canonical text of a score model: every field the score file carries,
// part by part, staff by staff, system by system with its barlines and
// measures. Two scores that hold the same dump alike.
#pragma once

#include <string>
#include <string_view>

namespace jx {
class CScore;
}

namespace jx::test {

// With realIds the objects' ids are shown; otherwise each object's place
// in tree order, so that a score and its reloaded copy compare equal.
std::string DumpScoreModel(CScore& score, bool realIds = false);
// The dump with the sounding key each note caches blanked out.
std::string WithoutCachedMidiKeys(const std::string& dump);
// The dump with every run of digits, minus signs and spaces that stands
// between before and after shown as " _ ", on the lines holding lineMark
// (every line when it is empty): numbers the model derives afresh on each
// rebuild compare as one.
std::string MaskNumbersBetween(const std::string& dump, std::string_view before, std::string_view after,
                               std::string_view lineMark = {});

} // namespace jx::test
