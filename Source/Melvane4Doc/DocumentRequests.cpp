#include "DocumentRequests.h"

namespace jx {

namespace {

std::uint32_t*& DocumentRequestsBoundWord()
{
    static std::uint32_t* word = nullptr;
    return word;
}

} // namespace

std::uint32_t& ApplicationRequests()
{
    static std::uint32_t own = 0;
    std::uint32_t* bound = DocumentRequestsBoundWord();
    return bound != nullptr ? *bound : own;
}

void BindApplicationRequests(std::uint32_t* word) { DocumentRequestsBoundWord() = word; }

} // namespace jx
