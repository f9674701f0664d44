// The process's count of decoded pictures.
#include "wallpaper/picture/DecoderCalls.h"

#include <atomic>

namespace picture {

namespace {
std::atomic<uint32_t> g_decodes{0};
}

void NoteDecode() { g_decodes.fetch_add(1, std::memory_order_relaxed); }

uint32_t DecodesSoFar() { return g_decodes.load(std::memory_order_relaxed); }

} // namespace picture
