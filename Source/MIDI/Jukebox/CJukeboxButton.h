// A push button of the jukebox panel that the space key does not press:
// the key goes to the panel, where it pauses and resumes.
#pragma once

#include "Controls/CButton.h"

namespace jx {

class CJukeboxButton : public CButton {
    DECLARE_DYNAMIC(CJukeboxButton)

public:
    static constexpr UINT kSpaceKey = 0x20;

    void PreSubclassWindow() override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
};

} // namespace jx
