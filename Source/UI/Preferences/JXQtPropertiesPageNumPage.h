// The "Page numbers" page: on which pages the number shows, where, and the
// number of the first page.
#pragma once

#include <QWidget>

namespace jx {

class JXQtPropertiesPageNumPage : public QWidget {
public:
    explicit JXQtPropertiesPageNumPage(QWidget* parent);
};

} // namespace jx
