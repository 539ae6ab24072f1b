// Diagnostics of the raster image library: process-wide hooks, set before
// images are processed.
#pragma once

#include <cstdarg>

namespace jx {

// Levels of the message function.
inline constexpr int kImageMessageError = 1;
inline constexpr int kImageMessageWarning = 2;
inline constexpr int kImageMessageTrace = 3;

using ImageErrorHandler = void (*)(const char* routine, const char* format, va_list args);
using ImageMessageHandler = void (*)(const char* routine, int level, const char* format, va_list args);

// Reports memory exhaustion. The default handler prints "routine: message.\n"
// on standard error and ends the process with status 1.
void ImageReportError(const char* routine, const char* format, ...);
// Passes a message to the message handler when one is set and the level is
// not above the threshold (1 by default). The default handler shows nothing.
void ImageMessage(const char* routine, int level, const char* format, ...);
void ImageMessageV(const char* routine, int level, const char* format, va_list args);

// Install other hooks; each returns the previous one. Null restores the default.
ImageErrorHandler ImageSetErrorHandler(ImageErrorHandler handler);
ImageMessageHandler ImageSetMessageHandler(ImageMessageHandler handler);
int ImageSetMessageThreshold(int level);

} // namespace jx
