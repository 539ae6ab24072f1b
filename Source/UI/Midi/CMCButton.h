// Console buttons whose look is a set of pictures per state (0 to 2): the
// transport buttons change pictures as playback runs, pauses and stops.
// The check-box kind shows its pictures on the indicator.
#pragma once

#include "Controls/CButton.h"

#include <array>

namespace jx {

class CMCButton : public CButton {
    DECLARE_DYNAMIC(CMCButton)

public:
    static constexpr DWORD kOwnerDrawStyle = 0xB;
    using ImageTable = std::array<int, 3>;

    CMCButton() = default;

    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    // Binds the button to the parent's control; FALSE when it has none.
    BOOL SubclassControl(UINT id, CWnd* parent);

    void SetImages(int normal0, int checked0, int normal1, int checked1, int normal2, int checked2);
    void SetDisabledImages(int state0, int state1, int state2);
    void SetHoverImages(int state0, int state1, int state2);
    // 0 to 2; another value, or the current one, changes nothing.
    void SetState(int state);
    int GetState() const { return m_nState; }
    bool IsMouseInside() const { return m_bMouseInside != 0; }

    virtual void ApplyStateStyle(int state);

    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDblClk(UINT flags, CPoint point) override {}

    BYTE m_bRedrawOnHover = 1;

protected:
    // The picture style of the state's images; empty without a normal image.
    virtual QString StateStyleSheet(int state) const;

    ImageTable m_normal{};
    ImageTable m_checked{};
    ImageTable m_disabled{};
    ImageTable m_hover{};
    int m_nState = 0;
    BYTE m_bMouseInside = 0;
};

// A console check box: a press toggles it, its indicator shows the pictures.
class CMCCheckBox : public CMCButton {
    DECLARE_DYNAMIC(CMCCheckBox)

public:
    void OnLButtonDown(UINT flags, CPoint point) override;

protected:
    QString StateStyleSheet(int state) const override;

private:
    int m_nReserved = 0;
};

} // namespace jx
