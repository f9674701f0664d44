// How many pictures this process has decoded: every decode of the pipeline is counted, so that a
// developer (and a test, through the main dialog) can see that a repaint decodes nothing.
#pragma once

#include <cstdint>

namespace picture {

// The registered window message the main dialog answers with DecodesSoFar().
inline constexpr char kDecoderCallsMessage[] = "Quillon.DecoderCalls";

// Counts one decode; any thread.
void NoteDecode();
uint32_t DecodesSoFar();

} // namespace picture
