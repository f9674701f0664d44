// Times the calendar blend over 24-bit buffers against a plain copy of the same bytes, side by
// side in one run, and prints the ratio. Built natively and for Windows by bench/run.sh.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "calendar/BlendBytes.h"

namespace {

// Rows padded to four bytes, as in a DIB section.
size_t Stride(int width) { return (static_cast<size_t>(width) * 3 + 3) / 4 * 4; }

// A sheet like the month sheet: white paper with a few strokes of green text on it.
void FillSheet(std::vector<uint8_t>& bytes, int width, int height, size_t stride)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bytes.data() + stride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            const bool ink = (x % 23 < 3) && (y % 17 < 9);
            row[3 * x] = ink ? 0 : 255;
            row[3 * x + 1] = 255;
            row[3 * x + 2] = ink ? 0 : 255;
        }
    }
}

// Photo-like bytes: smooth ramps with noise from a fixed linear congruential sequence.
void FillPicture(std::vector<uint8_t>& bytes, uint32_t seed)
{
    uint32_t state = seed;
    for (size_t i = 0; i < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<uint8_t>((i / 7) + (state >> 28));
    }
}

// The fastest of `rounds` timings of `repeat` calls, in nanoseconds per call.
template <class Work>
double BestNanoseconds(int rounds, int repeat, Work work)
{
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeat; ++i)
            work();
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ns / repeat);
    }
    return best;
}

// What the compiler cannot see through: the copies and blends must really happen.
volatile uint32_t g_sink = 0;

void Bench(int width, int height, int repeat)
{
    const size_t stride = Stride(width);
    const size_t bytes = stride * static_cast<size_t>(height);
    std::vector<uint8_t> sheet(bytes);
    std::vector<uint8_t> picture(bytes);
    std::vector<uint8_t> output(bytes);
    FillSheet(sheet, width, height, stride);
    FillPicture(picture, 12345u);
    constexpr uint32_t kWhite = 0xFFFFFF;
    constexpr uint32_t kWeight = 88; // the program's default transparency

    uint32_t round = 0;
    // Each call changes one input byte, so that no call can be skipped as a repeat of the last.
    auto copy = [&] {
        picture[round++ % bytes] ^= 1;
        std::memcpy(output.data(), picture.data(), bytes);
        g_sink = g_sink + output[bytes / 2];
    };
    auto blend = [&](bool keyOn) {
        picture[round++ % bytes] ^= 1;
        calendar::BlendPixelBytes(sheet.data(), picture.data(), output.data(), width, height, stride, kWeight, kWhite,
                                  keyOn);
        g_sink = g_sink + output[bytes / 2];
    };

    // Interleaved rounds, so that the three see the same state of the machine.
    double copyNs = 1e30;
    double blendNs = 1e30;
    double keyedNs = 1e30;
    for (int pass = 0; pass < 5; ++pass) {
        copyNs = std::min(copyNs, BestNanoseconds(3, repeat, copy));
        blendNs = std::min(blendNs, BestNanoseconds(3, repeat, [&] { blend(false); }));
        keyedNs = std::min(keyedNs, BestNanoseconds(3, repeat, [&] { blend(true); }));
    }
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    std::printf("blend %dx%d (%.2f MB): memcpy %.1f us, blend %.1f us (ratio %.2f), blend with key %.1f us (ratio %.2f)\n",
                width, height, mb, copyNs / 1000, blendNs / 1000, blendNs / copyNs, keyedNs / 1000, keyedNs / copyNs);
}

} // namespace

int main()
{
    Bench(400, 300, 200);
    Bench(1920, 1080, 10);
    return g_sink == 0xFFFFFFFFu ? 1 : 0;
}
