// The palette-tool rule shared by score items: which editing modes accept
// which tools over an item, given the item's own tool set.
#pragma once

namespace jx {

// Edit-mode flags of the palette-tool queries.
constexpr unsigned kToolModeOwnTools = 0x40;
constexpr unsigned kToolModeSymbols = 0x10;
constexpr unsigned kToolModeAnyItem = 0x100;

// extra bit 0 accepts anything; under 0x40 tool 0 and the own tools; under
// 0x10 the own tools when the item honours them there (and then tool 0 as
// well); 0x100 accepts anything; 0x10010 accepts tool 0.
inline bool ItemAcceptsTool(unsigned mode, int tool, unsigned extra, bool ownTool, bool ownUnderSymbols)
{
    if (extra & 1u)
        return true;
    if ((mode & kToolModeSymbols) && ownUnderSymbols && (tool == 0 || ownTool))
        return true;
    if ((mode & kToolModeOwnTools) && (tool == 0 || ownTool))
        return true;
    if (mode & kToolModeAnyItem)
        return true;
    return (mode & 0x10010u) == 0x10010u && tool == 0;
}

} // namespace jx
