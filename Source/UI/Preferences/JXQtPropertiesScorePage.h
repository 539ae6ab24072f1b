// The "Score symbols" page: the shape of tuplet brackets, the font and size
// of octave-line texts, and whether notes may overlap.
#pragma once

#include <QWidget>

namespace jx {

class JXQtPropertiesScorePage : public QWidget {
public:
    explicit JXQtPropertiesScorePage(QWidget* parent);
};

} // namespace jx
