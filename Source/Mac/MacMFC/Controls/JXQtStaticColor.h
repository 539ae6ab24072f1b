// The colour swatch of the forms: a plain frame whose class tells the
// control kind ("StCr"); CStaticColor paints it.
#pragma once

#include <QFrame>

namespace jx {

class JXQtStaticColor : public QFrame {
public:
    using QFrame::QFrame;
};

} // namespace jx
