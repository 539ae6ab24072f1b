/*
 * Sends errors and levelled messages through two function pointers that callers can replace.
 * Errors go to their handler unconditionally, while messages must first pass a threshold. The
 * pointers and the threshold are plain globals without locking, so they should be set before other
 * threads use them.
 */
#include "GDI/ImageMessages.h"

#include <cstdio>
#include <cstdlib>

namespace jx {

namespace {

void PrintAndExit(const char* routine, const char* format, va_list args)
{
    std::fprintf(stderr, "%s: ", routine);
    std::vfprintf(stderr, format, args);
    std::fputs(".\n", stderr);
    std::exit(1);
}

void Silent(const char*, int, const char*, va_list) {}

ImageErrorHandler g_errorHandler = PrintAndExit;
ImageMessageHandler g_messageHandler = Silent;
int g_messageThreshold = kImageMessageError;

} // namespace

void ImageReportError(const char* routine, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A replaced handler may return, so callers need their own failure path after reporting, as
    // ImageListAdd has.
    g_errorHandler(routine, format, args);
    va_end(args);
}

void ImageMessageV(const char* routine, int level, const char* format, va_list args)
{
    // Lower numbers are more severe: at the default threshold of 1 errors pass, while warnings (2)
    // and traces (3) are dropped.
    if (g_messageHandler && level <= g_messageThreshold)
        g_messageHandler(routine, level, format, args);
}

void ImageMessage(const char* routine, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ImageMessageV(routine, level, format, args);
    va_end(args);
}

ImageErrorHandler ImageSetErrorHandler(ImageErrorHandler handler)
{
    const ImageErrorHandler previous = g_errorHandler;
    // A null handler is never stored, so ImageReportError can call the pointer without a test.
    g_errorHandler = handler ? handler : PrintAndExit;
    return previous;
}

ImageMessageHandler ImageSetMessageHandler(ImageMessageHandler handler)
{
    const ImageMessageHandler previous = g_messageHandler;
    g_messageHandler = handler ? handler : Silent;
    return previous;
}

int ImageSetMessageThreshold(int level)
{
    const int previous = g_messageThreshold;
    g_messageThreshold = level;
    return previous;
}

} // namespace jx
