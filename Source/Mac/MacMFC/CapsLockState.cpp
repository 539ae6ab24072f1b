/*
 * Holds one replaceable callback in a function-local static and calls it afresh for each caps lock
 * query.
 */
#include "CapsLockState.h"

#include <utility>

namespace jx {

namespace {

CapsLockProvider& Provider()
{
    static CapsLockProvider provider;
    return provider;
}

} // namespace

void SetCapsLockProvider(CapsLockProvider provider)
{
    Provider() = std::move(provider);
}

bool IsCapsLockOn()
{
    return Provider() ? Provider()() : false;
}

} // namespace jx
