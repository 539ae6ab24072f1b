// The dark theme: grey accents on dark grey, with the icon sets' second row
// of pictures.
#pragma once

#include "CTheme.h"

namespace jx {

class CDarkTheme : public CTheme {
public:
    CDarkTheme();

    UINT GetFaderBitmapId(int key, const int& index) const override;
    // States 1 to 3 use slots 5 to 7, every other state slot 4.
    int GetIconSlot(const int& state) const override;
    UINT GetKaraokeColorOptionId(const int& index) const override;
};

} // namespace jx
