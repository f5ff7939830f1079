// Ogg Vorbis decoded inside the page, for browsers whose own decoder does not take the
// Ogg container (Safari): the page ships the desktop's sound files as they are and hands
// Web Audio the samples decoded here. Browsers that decode Ogg themselves never call it.
#include <emscripten/emscripten.h>

#include <cstdlib>

#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

// Decodes a whole Ogg Vorbis file: interleaved 16-bit samples (released by the caller
// with free), and in `info` the frames, channels and sample rate; null for data that is
// not a Vorbis stream.
extern "C" EMSCRIPTEN_KEEPALIVE short* fw_decode_vorbis(const unsigned char* data, int size, int* info) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_memory(data, size, &channels, &rate, &samples);
    if (frames <= 0 || !samples || channels <= 0) {
        std::free(samples);
        info[0] = info[1] = info[2] = 0;
        return nullptr;
    }
    info[0] = frames, info[1] = channels, info[2] = rate;
    return samples;
}
