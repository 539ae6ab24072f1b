// The glyph models' tables embedded in the program under :/glyphs/.
#pragma once

#include <QByteArray>

namespace jx {

// The bytes of one table, empty when the program lacks it.
QByteArray GlyphResourceBytes(const char* file);

} // namespace jx
