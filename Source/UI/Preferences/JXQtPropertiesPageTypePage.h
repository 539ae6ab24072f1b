// The "Page Type & Printing" page: the paper and orientation new page
// formats start with, and whether printed and exported music is centred.
#pragma once

#include <QWidget>

namespace jx {

class JXQtPropertiesPageTypePage : public QWidget {
public:
    explicit JXQtPropertiesPageTypePage(QWidget* parent);
};

} // namespace jx
