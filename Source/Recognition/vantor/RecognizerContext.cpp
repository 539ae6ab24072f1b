/*
 * Keeps one folder path for the whole process, in a record built on first use. Setter and getter
 * take its lock, and the getter returns a copy, which a later replacement leaves unchanged.
 */
#include "vantor/RecognizerContext.h"

#include <mutex>

namespace vantor {

namespace {

struct RecognizerContextRecord {
    std::mutex lock;
    std::string folder;
};

RecognizerContextRecord& TheRecognizerContext()
{
    static RecognizerContextRecord context;
    return context;
}

} // namespace

void InitRecognizerContext(const std::string& folder)
{
    RecognizerContextRecord& context = TheRecognizerContext();
    std::lock_guard guard(context.lock);
    context.folder = folder + "/";
}

std::string GetRecognizerFolder()
{
    RecognizerContextRecord& context = TheRecognizerContext();
    std::lock_guard guard(context.lock);
    return context.folder;
}

} // namespace vantor
