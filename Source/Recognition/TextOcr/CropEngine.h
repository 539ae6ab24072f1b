// The text engine of a pass that reads many small crops of one page: made
// on first use and restarted for every crop after, since making an engine
// (its tree of support-vector machines and work buffers) costs more than
// reading a digit with it.
#pragma once

#include "TextOcr/TextOcr.h"

#include <functional>
#include <memory>

namespace jx {

class CCropEngine {
public:
    using Maker = std::function<std::unique_ptr<CTextOcr>()>;

    CCropEngine() = default;
    explicit CCropEngine(Maker make) : m_make(std::move(make)) {}

    // The engine, reading as a new one; null without a maker or when the
    // maker gives none.
    CTextOcr* Fresh();

private:
    Maker m_make;
    std::unique_ptr<CTextOcr> m_engine;
};

} // namespace jx
