#pragma once
// Font families for the SDL canvas: which file of a family draws a given text, the TTF
// fonts per (file, pixel size), opened on first use and kept in a small cache, and the
// lines a text is laid out in.
#include <SDL_ttf.h>

#include <cstddef>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backends::sdl {

// The text laid out in lines at most `wrapPixels` wide in `font` as it is set now (0: the
// text as it is, lines only at its line breaks): each line ends after the last space or
// tab that lets it fit, or inside a word too long for a line of its own, and the lines
// are joined by line breaks. Rendered without a wrap width, the result shows these lines
// whatever the font's outline, which widens every glyph and would wrap sooner.
std::string layOutLines(TTF_Font* font, std::string_view utf8, int wrapPixels);

class FontLibrary {
public:
    explicit FontLibrary(std::size_t maxOpenFonts = 48);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Registers (or replaces) a family: its font files in the order they are tried.
    void registerFamily(const std::string& family, std::vector<std::string> files);

    // The file of the family that draws the text: the first one with a glyph for each of
    // its characters (control characters such as line breaks aside), else the last file
    // that opens. nullptr for an unknown family or when none of its files opens.
    const std::string* chooseFile(const std::string& family, std::string_view utf8);

    // The font of a file at a pixel size, opened on first use; nullptr when the file
    // cannot be opened. Valid until the next call (the cache may close old fonts).
    TTF_Font* font(const std::string& file, int pixelSize);

    std::size_t openFontCount() const { return lru_.size(); }

private:
    using Key = std::pair<std::string, int>;
    struct Entry {
        Key key;
        TTF_Font* font;
    };
    // A font per file at one size, only asked which glyphs it has (that does not depend
    // on the size). nullptr recorded for files that do not open.
    TTF_Font* probe(const std::string& file);
    bool covers(TTF_Font* font, const std::vector<char32_t>& text) const;

    std::size_t maxOpen_;
    std::map<std::string, std::vector<std::string>> families_;
    std::map<std::string, TTF_Font*> probes_;
    std::set<std::string, std::less<>> unknownFamilies_;  // reported once each
    std::list<Entry> lru_;  // most recently used first
    std::map<Key, std::list<Entry>::iterator> index_;
};

}  // namespace backends::sdl
