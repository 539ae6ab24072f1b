/*
 * Fills a new tuning with six standard guitar notes and puts one filler note in every slot above
 * them, so none stays uninitialised.
 */
#include "TCustomTuning.h"

#include <iterator>

namespace jx {

namespace {

constexpr int kCustomTuningStandard[] = {76, 71, 67, 62, 57, 52};
constexpr int kCustomTuningFillNote = 64;

} // namespace

TCustomTuning::TCustomTuning() : m_nStrings(static_cast<int>(std::size(kCustomTuningStandard)))
{
    for (int i = 0; i < kCustomTuningMaxStrings; ++i)
        m_notes[i] = i < m_nStrings ? kCustomTuningStandard[i] : kCustomTuningFillNote;
}

} // namespace jx
