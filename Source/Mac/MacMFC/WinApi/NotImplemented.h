// The one way the emulated Win32 functions say that they cannot do their job:
// a verbose log record (level 1), unless the environment variable
// JX_NOT_IMPLEMENTED is "ignore" or "ignore_assert".
#pragma once

namespace jx {

// Whether the warnings are wanted; the variable is read anew on every call,
// so a test or a user may switch them at any time.
bool NotImplementedWarningsEnabled();

// "NOT_IMPLEMENTED_WARN: <file>:<line>", the file from "Source/" on
void WarnNotImplemented(const char* file, int line);
// "NOT_IMPLEMENTED_WARN: <label> at <file>:<line>"
void WarnNotImplemented(const char* label, const char* file, int line);

} // namespace jx

// Record the caller's place in the source.
#define NOT_IMPLEMENTED_WARN() ::jx::WarnNotImplemented(__FILE__, __LINE__)
#define NOT_IMPLEMENTED_WARN_LABEL(label) ::jx::WarnNotImplemented((label), __FILE__, __LINE__)
