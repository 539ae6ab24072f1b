// Renders every laid-out page of a score file into PNG images, as printing
// would draw them (pages one below the other, black unless colours are
// asked for), or into one PDF file at the printer's resolution.
#pragma once

#include <QString>

namespace jx {

struct ScoreRenderOptions {
    int page = 0;          // 1-based; 0 renders every page
    int dpi = 100;
    bool colours = false;
    bool pdf = false;      // score.pdf instead of the PNG files
};

// Writes page-NNN.png files (numbered through all parts), or score.pdf,
// into the folder;
// false with the reason in message when the file cannot be loaded or an
// image cannot be written.
bool RenderScoreFile(const QString& path, const QString& folder, const ScoreRenderOptions& options,
                     QString& message);

} // namespace jx
