// The look of a document sub-window: a flat grey frame open at the top and a
// grey title bar with picture buttons at its right end.
#pragma once

#include <QProxyStyle>

class QStyleOptionTitleBar;

namespace jx {

class JXQtWindowStyle : public QProxyStyle {
public:
    JXQtWindowStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;

    virtual void DrawTitleBarBackground(const QStyleOptionTitleBar* option, QPainter* painter,
                                        const QWidget* widget) const;
    virtual void DrawTitleBarSubControl(SubControl subControl, const QStyleOptionTitleBar* option,
                                        QPainter* painter, const QWidget* widget) const;

    // Whether the title bar shows the part, by its sub-controls, window
    // flags and window state.
    static bool IsTitleBarSubControlVisible(SubControl subControl, const QStyleOptionTitleBar* option);

private:
    void DrawFrameWindow(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void DrawTitleBarButton(SubControl subControl, const QStyleOptionTitleBar* option, const QRect& rect,
                            QPainter* painter) const;
    QRect TitleBarRect(const QStyleOptionTitleBar* option, SubControl subControl) const;
};

} // namespace jx
