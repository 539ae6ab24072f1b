// The colour chooser: Qt's colour dialog with the Win32 interface.
#pragma once

#include <QColorDialog>

#include "WinTypes.h"

namespace jx {

class CColorDialog : public QColorDialog {
public:
    // Opens on the colour; no Qt parent.
    explicit CColorDialog(COLORREF crInit = 0);

    // IDOK when accepted, else IDCANCEL.
    virtual INT_PTR DoModal();
    // The current colour; the top byte is 255 minus the alpha.
    COLORREF GetColor() const;
};

} // namespace jx
