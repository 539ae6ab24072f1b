// The program's colour chooser: the colour dialog opened on a COLORREF
// whose top byte is dropped, so that a colour read from an option never
// opens transparent.
#pragma once

#include "Controls/CColorDialog.h"

namespace jx {

class CJXColorDlg : public CColorDialog {
public:
    explicit CJXColorDlg(COLORREF initial);
};

} // namespace jx
