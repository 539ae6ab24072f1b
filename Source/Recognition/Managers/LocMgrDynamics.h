// Pedal marks and dynamics letters: one manager per kind, filled by the
// symbol passes that classify them. The stem-mark clean-up asks them
// whether a mark under a stem is one of these symbols instead.
#pragma once

#include "Managers/SymbolManagers.h"

#include <array>
#include <memory>

namespace jx {

enum class EDynamicKind {
    PedalDown,
    PedalUp,
    PPPP,
    PPP,
    PP,
    P,
    MP,
    FP,
    MF,
    F,
    FF,
    FFF,
    FFFF,
    SF,
    SFZ,
};

class CLocDynamics {
public:
    static constexpr int kKinds = static_cast<int>(EDynamicKind::SFZ) + 1;

    explicit CLocDynamics(CLocPage* page);

    CSymbol& Of(EDynamicKind kind) { return *m_managers[static_cast<std::size_t>(kind)]; }
    const CSymbol& Of(EDynamicKind kind) const { return *m_managers[static_cast<std::size_t>(kind)]; }
    // Asks the pedal marks first, then the dynamics from the softest to the
    // loudest and the accents sf and sfz; fp is left out, since its letters
    // are too often a mark and a dynamic side by side. The first entry that
    // touches the rectangle (edges included) replaces it.
    bool HitsPedalOrDynamic(CRect& rect) const;
    // The pedal marks, then the dynamics pp, p, mp, fp, mf, f and ff; the
    // groups no check recognizes and the accents are not written.
    void ExportAll(CPageResult* result, int cursor);
    void RemoveAll();

private:
    std::array<std::unique_ptr<CSymbol>, kKinds> m_managers;
};

} // namespace jx
