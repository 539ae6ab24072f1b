// The Qt splitter under a splitter window.
#pragma once

#include <QSplitter>

namespace jx {

class JXQtSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;
};

} // namespace jx
