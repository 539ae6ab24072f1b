// The head nets' answers: a head (of either fill, or open), a filled head,
// nothing.
#pragma once

namespace jx {

constexpr int kHeadCode = 169;
constexpr int kFilledHeadCode = 170;
constexpr int kNoSymbolCode = 171;

} // namespace jx
