// Conversions between the program's UTF-8 text and the other encodings met at
// its edges: UTF-32 code points (score texts and lyrics) and the platform's
// wide characters (file names for the runtime's wide file functions, the
// command line). A failed conversion gives an empty result or false.
#pragma once

#include <cstddef>
#include <string>

namespace jx {

std::string Utf32ToUtf8(const std::u32string& text);
std::u32string Utf8ToUtf32(const std::string& text);
std::wstring Utf8ToWide(const std::string& text);
bool ConvertUtf8ToWide(const char* text, std::size_t length, std::wstring& out);
bool ConvertWideToUtf8(const wchar_t* text, std::size_t count, std::string& out);

} // namespace jx
