// Text encodings of the score stream's counted strings. The program's text
// is UTF-8 (code 3); files before the encoding byte existed hold ISO 8859-1
// (code 1). No other code is ever written, and a stream naming another one is
// damaged.
#pragma once

#include "CString.h"

#include <string>

namespace jx {

constexpr int kLnfEncodingLatin1 = 1;
constexpr int kLnfEncodingUtf8 = 3;

bool IsKnownLnfEncoding(int code);

// Text in the given code to UTF-8, and back; code 3 passes unchanged.
std::string DecodeToUtf8(const std::string& text, int code);
std::string EncodeFromUtf8(const std::string& text, int code);
// From one code to another through UTF-8.
std::string ConvertTextEncoding(const std::string& text, int fromCode, int toCode);
CString ConvertTextEncoding(const CString& text, int fromCode, int toCode);

} // namespace jx
