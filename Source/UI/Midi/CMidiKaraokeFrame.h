// The karaoke view's frame: as wide as the main window's document area and
// a third of its height, at its top.
#pragma once

#include "CMidiBaseFrame.h"

namespace jx {

class CMidiKaraokeFrame : public CMidiBaseFrame {
    DECLARE_DYNCREATE(CMidiKaraokeFrame)

public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

} // namespace jx
