// The picture of a SANE scan, built from the raw samples of its frames as
// the scan parameters describe them: one-bit grey (1 is black), 8- and
// 16-bit grey, RGB, and three single-colour frames of a three-pass scanner.
#pragma once

#include <sane/sane.h>

#include <QByteArray>
#include <QImage>

#include <vector>

namespace jx {

struct SaneFrame {
    SANE_Parameters parameters{};
    QByteArray data;
};

// A picture of the announced size (for a hand scanner, as many whole lines
// as came), with the resolution in dots per inch; rows the device did not
// deliver stay white and samples beyond the announced size are dropped. A
// null picture when the parameters describe nothing that can be drawn.
QImage SaneFramesToImage(const std::vector<SaneFrame>& frames, double xDpi, double yDpi);

} // namespace jx
