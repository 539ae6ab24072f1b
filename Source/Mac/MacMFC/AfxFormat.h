// Filling texts that carry the numbered markers %1..%9 and %A..%Z, and
// picking fields out of separated texts.
#pragma once

#include "WinTypes.h"

namespace jx {

class CString;

// Replaces each marker of `format` with its argument: %1..%9 select arguments
// 0..8, %A..%Z arguments 9..34. A marker beyond `count` becomes "?", a null
// argument becomes nothing; every other "%" is kept as it is.
void AfxFormatStrings(CString& result, const char* format, const char* const* arguments, int count);

// The text with id `textId` filled with one or two arguments.
void AfxFormatString1(CString& result, UINT textId, const char* argument);
void AfxFormatString2(CString& result, UINT textId, const char* argument1, const char* argument2);

// Field `index` of `fullText`, fields being separated by `separator`.
// FALSE when the text is null (result untouched) or has too few fields
// (result emptied).
BOOL AfxExtractSubString(CString& result, const char* fullText, int index, char separator);

} // namespace jx
