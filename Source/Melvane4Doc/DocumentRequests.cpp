/*
 * Keeps one binding slot each for the request word and the drum pattern, and resolves the slot
 * anew on every access. Rebinding copies nothing between objects, and a bound object must outlive
 * its binding because only its address is kept.
 */
#include "DocumentRequests.h"

#include "Tables/CDrumData.h"

namespace jx {

namespace {

std::uint32_t*& DocumentRequestsBoundWord()
{
    static std::uint32_t* word = nullptr;
    return word;
}

CDrumData*& DocumentRequestsBoundPattern()
{
    static CDrumData* pattern = nullptr;
    return pattern;
}

} // namespace

std::uint32_t& ApplicationRequests()
{
    static std::uint32_t own = 0;
    std::uint32_t* bound = DocumentRequestsBoundWord();
    return bound != nullptr ? *bound : own;
}

void BindApplicationRequests(std::uint32_t* word) { DocumentRequestsBoundWord() = word; }

CDrumData& ApplicationDrumPattern()
{
    static CDrumData own;
    CDrumData* bound = DocumentRequestsBoundPattern();
    return bound != nullptr ? *bound : own;
}

void BindApplicationDrumPattern(CDrumData* pattern) { DocumentRequestsBoundPattern() = pattern; }

} // namespace jx
