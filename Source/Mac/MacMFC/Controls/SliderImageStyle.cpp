/*
 * Keeps one process-wide builder that the setter replaces and each style sheet request calls, so
 * sheets already handed out do not change with it.
 */
#include "Controls/SliderImageStyle.h"

#include <utility>

namespace jx {

namespace {

SliderImageStyleBuilder& InstalledSliderImageStyleBuilder()
{
    // Constructed on first use, so it is ready however early the setter runs.
    static SliderImageStyleBuilder builder;
    return builder;
}

} // namespace

void SetSliderImageStyleBuilder(SliderImageStyleBuilder builder)
{
    InstalledSliderImageStyleBuilder() = std::move(builder);
}

QString SliderImageStyleSheet(int groove, int handle, int pressed, int hover, int disabled)
{
    const SliderImageStyleBuilder& builder = InstalledSliderImageStyleBuilder();
    return builder ? builder(groove, handle, pressed, hover, disabled) : QString();
}

} // namespace jx
