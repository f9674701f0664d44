// Build-time tool: writes Quillon's icon and bitmap resources into a directory, so no binary image is kept in git.
#include "Resgen.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: resgen <outdir>\n";
        return 2;
    }
    try {
        const std::filesystem::path outDir = argv[1];
        std::filesystem::create_directories(outDir);
        for (const resgen::OutputFile& file : resgen::AllOutputs()) {
            const std::filesystem::path path = outDir / file.name;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()),
                      static_cast<std::streamsize>(file.bytes.size()));
            out.close();
            // A half-written icon would only surface later as a cryptic windres error, so fail here instead.
            if (!out) {
                std::cerr << "resgen: cannot write " << path.string() << "\n";
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "resgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
