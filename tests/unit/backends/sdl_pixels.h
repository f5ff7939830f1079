#pragma once
// Reading back the images the canvas writes: pixels as R G B A bytes, and a comparison
// with a tolerance, shared by the canvas tests.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace sdltest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance) {
    const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure() << "got " << got << ", want " << want << " +-" << tolerance;
    return ::testing::AssertionSuccess();
}

// An image file read back into memory.
class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R G B A
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (s_) SDL_FreeSurface(s_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return s_ != nullptr; }
    int width() const { return s_->w; }
    int height() const { return s_->h; }
    Rgba at(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* s_ = nullptr;
};

}  // namespace sdltest
