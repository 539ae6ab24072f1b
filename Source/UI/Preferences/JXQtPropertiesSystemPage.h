// The "Systems" page: part names before the systems, measure numbers,
// clefs, lyrics, cross-staff voice lines, auto-spacing and editing aids.
#pragma once

#include <QWidget>

namespace jx {

class JXQtPropertiesSystemPage : public QWidget {
public:
    explicit JXQtPropertiesSystemPage(QWidget* parent);
};

} // namespace jx
