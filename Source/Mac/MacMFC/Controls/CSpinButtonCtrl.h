// An integer spin box, with an optional buddy window that shows its value.
#pragma once

#include "CWnd.h"

class QSpinBox;

namespace jx {

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)

public:
    CSpinButtonCtrl();
    ~CSpinButtonCtrl() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Not owned; answers the previous buddy.
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const { return m_pBuddy; }
    // With a buddy the value is read from the buddy's text (the leading
    // number, 0 without one) and taken over by the spin box.
    int GetPos();
    // Answers the previous value; a buddy is given the new value's text.
    int SetPos(int position);
    // Upper below lower makes a JXQtSpinBox count the other way: its up
    // arrow lowers the value.
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;

    // A QSpinBox over 0 .. 100, step 1, value 0.
    BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id) override;

    // The step commands: up and down through the spin box's own stepping,
    // so an inverted spin box goes the other way.
    static constexpr UINT kStepUpCommand = 11024;
    static constexpr UINT kStepDownCommand = 11025;
    void OnStepUp();
    void OnStepDown();

private:
    QSpinBox* Spin() const;

    CWnd* m_pBuddy = nullptr;

    DECLARE_MESSAGE_MAP()
};

} // namespace jx
