// grimstep-icon FOLDER: draws the game's icon into FOLDER, as the files that packaging/icons holds.
#include "tools/icon/png_file.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: grimstep-icon FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    bool written = true;
    for (const grimstep::icon::IconFile& file : grimstep::icon::drawIconFiles()) {
        std::ofstream out(folder / file.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        out.close();
        if (!out) {
            std::cerr << "grimstep-icon: cannot write " << (folder / file.name).string() << '\n';
            written = false;
        }
    }
    return written ? 0 : 1;
}
