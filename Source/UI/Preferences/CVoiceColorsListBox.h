// The rows of the instrument templates dialog: drawn by the dialog, each
// row's colour kept as its item data; scrolling repaints the colour column
// beside it.
#pragma once

#include "Controls/CListBox.h"

namespace jx {

class CInstrumentTemplatesDialog;

class CVoiceColorsListBox : public CListBox {
    DECLARE_DYNAMIC(CVoiceColorsListBox)

public:
    explicit CVoiceColorsListBox(CInstrumentTemplatesDialog& dialog) : m_dialog(dialog) {}

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;

private:
    CInstrumentTemplatesDialog& m_dialog;
};

} // namespace jx
