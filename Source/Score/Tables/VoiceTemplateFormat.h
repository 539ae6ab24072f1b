// The lines of the instrument-template text, shared by the table's writer
// and the built-in templates.
#pragma once

#include <cstdint>
#include <string>

namespace jx {

std::string FormatVoiceTemplateHeader(int count, int instrumentSet, int drumSet);
// Name and short name are cut to 25 and 11 bytes and padded with dots.
std::string FormatVoiceTemplateLine(int index, const char* name, const char* shortName, int program,
                                    int transposition, std::uint32_t colour);

} // namespace jx
