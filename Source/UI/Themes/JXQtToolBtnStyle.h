// The look of a palette tool button: one picture per state and, when the
// button is pressed, checked or under the mouse, a rounded background in the
// theme's button colour. Nothing else of the button is drawn.
#pragma once

#include <QProxyStyle>

namespace jx {

class JXQtToolBtnStyle : public QProxyStyle {
public:
    // Icon resource ids; 0 draws no picture in that state.
    JXQtToolBtnStyle(int normal, int hover, int pressed, int disabled);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    void DrawIcon(int id, const QRect& rect, QPainter* painter) const;

    int m_normal;
    int m_hover;
    int m_pressed;
    int m_disabled;
};

} // namespace jx
