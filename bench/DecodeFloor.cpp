// The decoding floor of a composition: the same photos decoded by a native x86-64 build of the
// same libjpeg-turbo source, with its SIMD, at the DCT scale the program picks for each (the
// smallest that covers the photo's largest stretched cell), on as many threads as the program
// uses and in the same order, each row decoded into one reused buffer: nothing resampled, composed
// or written. What the program spends beyond this is its own pipeline and Wine's.
//
//   quillon_decode_floor WIDTH HEIGHT COLUMNS ROWS PHOTO...
//
// Output, best of seven rounds in one process (the files read into memory first, as the program's
// mapping has them after its first run):
//   "floor ms=... threads=N"         the decodes as the program's workers do them
//   "entropy ms=..."                 the same photos decoded at 1/8, where the IDCT keeps only the
//                                    DC term and colour and rows are a 64th: all but the entropy
//                                    decoding gone, the part that no DCT scale makes smaller
#include <cstdio>
#include <cstdlib>
#include <csetjmp>

#include <jpeglib.h>

#include "bench/Workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Decoding threads at most, as the program's pool (wallpaper/picture/CanvasPictures_win.cpp).
constexpr unsigned kMaxWorkers = 4;

struct Photo {
    std::vector<unsigned char> bytes;
    unsigned width = 0;  // the covering size: the largest cell that shows it
    unsigned height = 0;
};

struct ErrorJump {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void Jump(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void Silent(j_common_ptr, int) {}

// Decodes one photo at the smallest DCT scale that covers its size; false on a damaged file.
bool DecodeScaled(const Photo& photo, bool entropyOnly)
{
    jpeg_decompress_struct info{};
    ErrorJump errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Jump;
    errors.base.emit_message = Silent;
    std::vector<JSAMPLE> line;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, photo.bytes.data(), static_cast<unsigned long>(photo.bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    info.scale_denom = 8;
    for (unsigned num = 1; num <= (entropyOnly ? 1u : 8u); ++num) {
        info.scale_num = num;
        jpeg_calc_output_dimensions(&info);
        if (info.output_width >= photo.width && info.output_height >= photo.height)
            break;
    }
    jpeg_start_decompress(&info);
    line.resize(static_cast<size_t>(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {line.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

double Round(const std::vector<Photo*>& work, size_t threads, bool entropyOnly)
{
    const auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        for (size_t i = next++; i < work.size(); i = next++)
            DecodeScaled(*work[i], entropyOnly);
    };
    bench::RunOnThreads(threads, worker);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const long width = std::atol(argv[1]);
    const long height = std::atol(argv[2]);
    const long columns = std::atol(argv[3]);
    const long rows = std::atol(argv[4]);
    std::vector<std::string> paths(argv + 5, argv + argc);
    // Each distinct photo, covering the largest of its cells (the program's cells: the canvas
    // split by multiplication first, division truncating; every photo stretched).
    std::map<std::string, Photo> photos;
    size_t nextPhoto = 0;
    for (long c = 0; c < columns; ++c) {
        for (long r = 0; r < rows; ++r) {
            const long cw = width * (c + 1) / columns - width * c / columns;
            const long ch = height * (r + 1) / rows - height * r / rows;
            Photo& photo = photos[paths[nextPhoto++ % paths.size()]];
            photo.width = std::max(photo.width, static_cast<unsigned>(cw));
            photo.height = std::max(photo.height, static_cast<unsigned>(ch));
        }
    }
    std::vector<Photo*> work;
    for (auto& [path, photo] : photos) {
        std::ifstream in(path, std::ios::binary);
        photo.bytes.assign(std::istreambuf_iterator<char>(in), {});
        work.push_back(&photo);
    }
    // The program hands its workers the largest files first.
    std::stable_sort(work.begin(), work.end(),
                     [](const Photo* a, const Photo* b) { return a->bytes.size() > b->bytes.size(); });
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>({work.size(), cores, kMaxWorkers});
    double best = 1e300;
    double entropy = 1e300;
    for (int round = 0; round < 7; ++round) {
        best = std::min(best, Round(work, threads, false));
        entropy = std::min(entropy, Round(work, threads, true));
    }
    std::printf("floor ms=%.1f threads=%zu\n", best, threads);
    std::printf("entropy ms=%.1f\n", entropy);
    return 0;
}
