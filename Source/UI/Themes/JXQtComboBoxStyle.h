// The look of a styled combo box: a small arrow picture in the theme's
// colours for each state and the current text centred, with no frame or
// background of its own. Everything else is drawn by the application's style.
#pragma once

#include <QProxyStyle>

namespace jx {

class JXQtComboBoxStyle : public QProxyStyle {
public:
    // The arrow pictures come from the theme current at each paint, so one
    // style serves every box whatever theme is installed.
    JXQtComboBoxStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;

private:
    // An 8 by 6 picture centred in the arrow's place.
    void DrawArrow(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
};

} // namespace jx
