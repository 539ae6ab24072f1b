#include "WinApi/MidiPortLayer.h"

#include <atomic>

namespace jx {

namespace {

// The driver reaches the layer from the timer thread as well.
std::atomic<MidiPortLayer*> g_portLayer{nullptr};

} // namespace

MidiPortLayer* MidiPortLayer::Get() { return g_portLayer.load(std::memory_order_acquire); }

void MidiPortLayer::Install(MidiPortLayer* layer) { g_portLayer.store(layer, std::memory_order_release); }

} // namespace jx
