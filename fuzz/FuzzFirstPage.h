// What the program does with a score it has just read: every part laid out
// on pages and page 1 drawn, small, into an image. The fuzz targets run it
// so that values a loader let through are tried by layout and drawing too.
#pragma once

namespace jx {

class CScore;

void LayOutAndDrawFirstPage(CScore& score);

} // namespace jx
