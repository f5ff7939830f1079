// Font families and the cache of open TTF fonts for the SDL canvas.
#include "backends/sdl/sdl_fonts.h"

#include "backends/sdl/sdl_runtime.h"
#include "core/console.h"
#include "core/utf8.h"

namespace backends::sdl {

// Breaks text into lines that fit a pixel width, and hands out open fonts. A family is a list of
// files that chooseFile searches, testing the text's characters on probe fonts that stay open
// until the destructor. For drawing sizes, font keeps a bounded cache and closes the least
// recently used entry when it overflows, so a pointer it returned may be closed by a later call.
std::string layOutLines(TTF_Font* font, std::string_view utf8, int wrapPixels) {
    if (wrapPixels <= 0 || !font) return std::string(utf8);
    const std::vector<char32_t> text = core::decodeUtf8(utf8);
    const auto encode = [&text](std::size_t from, std::size_t to, std::string& out) {
        for (std::size_t i = from; i < to; ++i) core::appendUtf8(out, text[i]);
    };
    std::string out, rest;
    std::size_t start = 0;
    while (start < text.size()) {
        // The characters up to the next line break are wrapped on their own.
        std::size_t end = start;
        while (end < text.size() && text[end] != U'\n' && text[end] != U'\r') ++end;
        while (start < end) {
            rest.clear();
            encode(start, end, rest);
            int extent = 0, fits = 0;
            // At least one character is taken per line, even if none fits or measuring fails; with
            // 0 the loop would never advance.
            if (TTF_MeasureUTF8(font, rest.c_str(), wrapPixels, &extent, &fits) < 0 || fits < 1) fits = 1;
            std::size_t cut = end;
            if (start + static_cast<std::size_t>(fits) < end) {
                cut = start + static_cast<std::size_t>(fits);  // inside a word, if it must
                // For "ab cd" with four characters fitting, cut goes back from 4 to 3, giving "ab
                // " and "cd".
                for (std::size_t i = cut; i > start; --i)
                    if (text[i - 1] == U' ' || text[i - 1] == U'\t') {
                        cut = i;  // the space stays at the end of its line
                        break;
                    }
            }
            encode(start, cut, out);
            if (cut < end) out += '\n';
            start = cut;
        }
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

// With a limit of 0, font would close the very font it is about to return.
FontLibrary::FontLibrary(std::size_t maxOpenFonts) : maxOpen_(maxOpenFonts < 1 ? 1 : maxOpenFonts) {
    ensureImageAndText();
}

FontLibrary::~FontLibrary() {
    for (auto& e : lru_) TTF_CloseFont(e.font);
    for (auto& [file, f] : probes_)
        if (f) TTF_CloseFont(f);
}

void FontLibrary::registerFamily(const std::string& family, std::vector<std::string> files) {
    families_[family] = std::move(files);
}

TTF_Font* FontLibrary::probe(const std::string& file) {
    auto it = probes_.find(file);
    // A stored null stands for a failed open, which is not tried again.
    if (it != probes_.end()) return it->second;
    TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(file.c_str(), 16) : nullptr;
    if (!f) core::print("WARNING: could not open the font " + file);  // once: the probe is kept
    probes_.emplace(file, f);
    return f;
}

bool FontLibrary::covers(TTF_Font* f, const std::vector<char32_t>& text) const {
    for (char32_t c : text) {
        if (c < 0x20 || c == 0x7F) continue;  // line breaks, tabs: not drawn as glyphs
        if (!TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) return false;
    }
    return true;
}

// Returns the first file whose font has every drawable character of the text, else the last one
// that opens, else null. The pointer leads into the family's list, so registering that family
// again invalidates it.
const std::string* FontLibrary::chooseFile(const std::string& family, std::string_view utf8) {
    auto fam = families_.find(family);
    if (fam == families_.end()) {
        if (unknownFamilies_.insert(family).second) core::print("WARNING: no font family named '" + family + "'");
        return nullptr;
    }
    const std::vector<char32_t> text = core::decodeUtf8(utf8);
    const std::string* lastOpen = nullptr;
    for (const std::string& file : fam->second) {
        TTF_Font* f = probe(file);
        if (!f) continue;
        if (covers(f, text)) return &file;
        lastOpen = &file;
    }
    return lastOpen;
}

TTF_Font* FontLibrary::font(const std::string& file, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    Key key{file, pixelSize};
    auto it = index_.find(key);
    if (it != index_.end()) {
        // Splicing moves the entry to the front without invalidating the iterator held in index_.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->font;
    }
    if (!TTF_WasInit()) return nullptr;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f) return nullptr;
    lru_.push_front(Entry{key, f});
    index_.emplace(std::move(key), lru_.begin());
    while (lru_.size() > maxOpen_) {
        TTF_CloseFont(lru_.back().font);
        // The key is read from the entry itself, so the index is cleared before the entry is
        // popped.
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return f;
}

}  // namespace backends::sdl
