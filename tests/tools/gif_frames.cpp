// Test tool: decodes an animated GIF with the program's own decoder and writes each frame as
// OUTDIR/frameN.png (N from 0), printing one line "N DELAY_CS" a frame. Exit status 1 when the
// file cannot be read or holds no frame.
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/image/GifDecoder.h"
#include "platform/image/ImageFileLoader.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: leapforge_gif_frames FILE.gif OUTDIR\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::vector<lf::platform::GifFrame> frames = lf::platform::DecodeGifFrames(bytes.str());
    if (!in || frames.empty()) return 1;
    lf::platform::ImageFileLoader images;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::optional<std::string> png = images.EncodePng(frames[i].picture);
        std::ofstream out(std::string(argv[2]) + "/frame" + std::to_string(i) + ".png", std::ios::binary);
        if (!png || !(out << *png)) return 1;
        std::cout << i << " " << frames[i].delayCs << "\n";
    }
    return 0;
}
