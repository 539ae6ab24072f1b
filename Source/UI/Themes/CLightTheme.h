// The light theme: blue accents on light grey, the one the program uses.
#pragma once

#include "CTheme.h"

namespace jx {

class CLightTheme : public CTheme {
public:
    CLightTheme();

    UINT GetFaderBitmapId(int key, const int& index) const override;
    // States 1 to 3 use slots 1 to 3, every other state slot 0.
    int GetIconSlot(const int& state) const override;
    UINT GetKaraokeColorOptionId(const int& index) const override;
};

} // namespace jx
