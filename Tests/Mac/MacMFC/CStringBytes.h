// A CString's bytes as the tests compare them: the UTF-8 text up to its
// length, embedded NULs included.
#pragma once

#include "CString.h"

#include <string>

namespace jx::test {

inline const char* Chars(const CString& s) { return s; }

inline std::string Bytes(const CString& s) { return std::string(Chars(s), static_cast<std::size_t>(s.GetLength())); }

} // namespace jx::test
