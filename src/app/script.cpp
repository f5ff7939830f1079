/*
 * Turns the text of a driver script into a list of typed commands. parseScript cuts each line at
 * '#', splits it into words and hands them to parseLine, which picks the kind and fills the fields
 * that kind uses; only "type" is handled before that, because its spaces matter. The result is all
 * or nothing: the first bad line stops the parse, empties the list and leaves an error naming the
 * line.
 */
#include "app/script.h"

#include <charconv>
#include <sstream>

namespace app {
namespace {

// Splits on runs of whitespace, so indentation and doubled spaces vanish; a blank line gives an
// empty vector.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The whole word must be consumed: "12" passes, while "12px" stops at 'p' and fails. A leading '+'
// is refused too, since from_chars does not take one.
bool toNumber(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// As toNumber, for integers of zero or more. "1.5" stops at the point and fails, "-3" parses but
// is turned down by the sign test, and a value too large for long long comes back as an error.
bool toWhole(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

// Matching is exact and in lower case; an unknown word leaves `out` as it was.
bool toPhase(const std::string& s, engine::TouchPhase& out) {
    if (s == "began") out = engine::TouchPhase::Began;
    else if (s == "moved") out = engine::TouchPhase::Moved;
    else if (s == "ended") out = engine::TouchPhase::Ended;
    else if (s == "cancelled") out = engine::TouchPhase::Cancelled;
    else return false;
    return true;
}

// Parses one non-empty line; returns the error text, or "" when it parsed.
std::string parseLine(const std::vector<std::string>& w, ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    // Needs at least one word, which parseScript ensures by skipping blank lines. Arguments run
    // from w[1] to w[n].
    const std::string& cmd = w[0];
    const size_t n = w.size() - 1;  // number of arguments
    // Checked before any w[i] is read, so that a short line gives its usage text instead of an
    // index past the end.
    auto expect = [&](size_t count, const char* usage) -> std::string {
        return n == count ? "" : std::string("usage: ") + usage;
    };
    if (cmd == "wait" || cmd == "sleep") {
        c.kind = cmd == "wait" ? K::Wait : K::Sleep;
        if (auto e = expect(1, cmd == "wait" ? "wait MS" : "sleep MS"); !e.empty()) return e;
        return toWhole(w[1], c.ms) ? "" : "'" + w[1] + "' is not a whole number of milliseconds";
    }
    if (cmd == "tap") {
        // The number of arguments alone decides the form: "tap 5" looks for something named 5,
        // while "tap 5 8" is a point.
        if (n == 1) {
            c.kind = K::TapName;
            c.name = w[1];
            return "";
        }
        c.kind = K::TapPoint;
        if (n != 2) return "usage: tap NAME | tap X Y";
        return toNumber(w[1], c.x) && toNumber(w[2], c.y) ? "" : "tap X Y takes two numbers";
    }
    if (cmd == "touch") {
        c.kind = K::Touch;
        if (auto e = expect(3, "touch began|moved|ended|cancelled X Y"); !e.empty()) return e;
        if (!toPhase(w[1], c.phase)) return "unknown touch phase '" + w[1] + "'";
        return toNumber(w[2], c.x) && toNumber(w[3], c.y) ? "" : "touch PHASE X Y takes two numbers";
    }
    if (cmd == "drag") {
        c.kind = K::Drag;
        if (auto e = expect(5, "drag X1 Y1 X2 Y2 MS"); !e.empty()) return e;
        // Evaluation stops at the first argument that fails, and `c` may then be half filled;
        // parseScript drops it along with the error.
        return toNumber(w[1], c.x) && toNumber(w[2], c.y) && toNumber(w[3], c.x2) && toNumber(w[4], c.y2) &&
                       toWhole(w[5], c.ms)
                   ? ""
                   : "drag X1 Y1 X2 Y2 MS takes four numbers and a whole number";
    }
    if (cmd == "wheel") {
        c.kind = K::Wheel;
        if (auto e = expect(3, "wheel X Y NOTCHES"); !e.empty()) return e;
        return toNumber(w[1], c.x) && toNumber(w[2], c.y) && toNumber(w[3], c.notches)
                   ? ""
                   : "wheel X Y NOTCHES takes three numbers";
    }
    if (cmd == "key") {
        // A trailing down or up is the phase; the words before it name the key, which may
        // take several ("left shift", "keypad 5"). A single word is always the name: the
        // arrow keys are called up and down.
        c.kind = K::Key;
        if (n < 1) return "usage: key NAME [down|up]";
        // Index of the last word of the name. "key left shift down" has n = 3: the phase becomes
        // 1, last drops to 2 and the name is "left shift". "key down" has n = 1, so it stays a
        // name with phase 0.
        size_t last = n;
        if (n >= 2 && w[n] == "down") c.keyPhase = 1, --last;
        else if (n >= 2 && w[n] == "up") c.keyPhase = 2, --last;
        c.name = w[1];
        for (size_t i = 2; i <= last; ++i) c.name += " " + w[i];
        return "";
    }
    if (cmd == "suspend" || cmd == "resume" || cmd == "quit") {
        c.kind = cmd == "suspend" ? K::Suspend : cmd == "resume" ? K::Resume : K::Quit;
        // These commands take no arguments, so the usage text is just the command word: "quit now"
        // gives "usage: quit".
        return expect(0, cmd.c_str());
    }
    if (cmd == "orientation") {
        c.kind = K::Orientation;
        if (n != 1 || (w[1] != "portrait" && w[1] != "landscape")) return "usage: orientation portrait|landscape";
        c.upright = w[1] == "portrait";
        return "";
    }
    if (cmd == "alert") {
        c.kind = K::Alert;
        if (auto e = expect(1, "alert N"); !e.empty()) return e;
        long long b = 0;
        // Buttons count from 1, so zero, which toWhole accepts, is refused here.
        if (!toWhole(w[1], b) || b < 1) return "alert N takes a button number from 1";
        c.button = static_cast<int>(b);
        return "";
    }
    if (cmd == "screenshot" || cmd == "dump") {
        c.kind = cmd == "dump" ? K::Dump : K::Screenshot;
        if (auto e = expect(1, cmd == "dump" ? "dump FILE" : "screenshot FILE"); !e.empty()) return e;
        c.name = w[1];
        return "";
    }
    if (cmd == "level") {
        c.kind = K::Level;
        if (auto e = expect(2, "level CATEGORY_ID N"); !e.empty()) return e;
        c.name = w[1];
        // The category id is kept as text and not looked up here; only the level number is
        // checked.
        return toWhole(w[2], c.level) ? "" : "level CATEGORY_ID N takes a level number";
    }
    if (cmd == "clock") {
        c.kind = K::Clock;
        if (auto e = expect(1, "clock +Nd"); !e.empty()) return e;
        long long days = 0;
        const std::string& a = w[1];
        // The length test guarantees a character between '+' and 'd'. For "+1d" the substring is
        // "1", which makes 86400000 ms below; "+d" is too short, and "+-1d" fails in toWhole.
        if (a.size() < 3 || a.front() != '+' || a.back() != 'd' || !toWhole(a.substr(1, a.size() - 2), days) || days < 0)
            return "clock +Nd takes a whole number of days, as in +1d";
        c.ms = days * 24 * 3600 * 1000;
        return "";
    }
    return "unknown command '" + cmd + "'";
}

}  // namespace

ParsedScript parseScript(const std::string& text, int firstLine) {
    ParsedScript out;
    std::istringstream in(text);
    std::string line;
    // One less than the first line, as the loop counts before it parses. Blank and comment lines
    // count too, keeping error numbers in step with the file.
    int number = firstLine - 1;
    while (std::getline(in, line)) {
        ++number;
        // Done before the "type" test, so typed text cannot contain '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto w = words(line);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = number;
        if (w[0] == "type") {
            // The text is the rest of the line after one space, its own spaces kept.
            c.kind = ScriptCommand::Kind::Type;
            // The first word is "type", so the first match is the command itself. In "type  hi",
            // with two spaces, one is skipped and the text is " hi".
            const size_t at = line.find("type") + 4;
            c.name = at < line.size() ? line.substr(at + 1) : "";
            if (c.name.empty()) {
                out.error = "script line " + std::to_string(number) + ": usage: type TEXT";
                out.commands.clear();
                return out;
            }
            out.commands.push_back(std::move(c));
            continue;
        }
        if (std::string e = parseLine(w, c); !e.empty()) {
            out.error = "script line " + std::to_string(number) + ": " + e;
            out.commands.clear();
            return out;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

}  // namespace app
