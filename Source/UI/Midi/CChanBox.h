// The console row's voice button: the voice number on the voice's colour,
// in white or black, whichever reads better on it.
#pragma once

#include "Controls/CButton.h"

namespace jx {

class CChanBox : public CButton {
    DECLARE_DYNAMIC(CChanBox)

public:
    CChanBox() = default;
    ~CChanBox() override;

    // " n+1", or nothing for a negative number.
    void SetNumber(int number);
    void SetColor(COLORREF colour);
    int Init(int number, COLORREF colour);

    int GetNumber() const { return m_nNumber; }
    COLORREF GetTextColor() const { return m_textColor; }

private:
    CObject* m_pAuxiliary = nullptr;   // owned; none in the console
    int m_nNumber = -1;
    COLORREF m_textColor = 0;
};

} // namespace jx
