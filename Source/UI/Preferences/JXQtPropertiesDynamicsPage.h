// The "Dynamics" page: the playback strength of hairpins (start and end
// level of a crescendo and of a decrescendo, in percent) and of each
// dynamics mark. A crescendo's start never exceeds its end and a
// decrescendo's end never exceeds its start: changing one box pulls the
// other along.
#pragma once

#include <QWidget>

namespace jx {

class JXQtPropertiesDynamicsPage : public QWidget {
public:
    explicit JXQtPropertiesDynamicsPage(QWidget* parent);
};

} // namespace jx
