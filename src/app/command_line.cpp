/*
 * Turns the argument list into a CommandLine in one left-to-right pass, or into a one-line error
 * at the first problem. Options that take a value pull in the argument after them, and numbers and
 * sizes go through strict helpers. The rule that ties --headless to --script is checked after the
 * loop, so the two may come in either order. Nothing is printed or started here; the caller acts
 * on the result.
 */
#include "app/command_line.h"

#include <charconv>

#include "engine/net/http_wire.h"

namespace app {
namespace {

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves ptr short of end and is refused. Leading spaces and a plus sign are refused too, a
// value too large for T sets ec, and a minus sign passes only for signed types.
template <typename T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first x, so "960x640" gives 960 and 640, while "10x20x30" fails because "20x30" is
// not a number. Both sides must lie in 1 to 16384. w may already be overwritten when h turns out
// bad, so on false the caller must drop both.
bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}

// A value as an error line shows it: a control character, which would break the line or
// drive the terminal, is written as \xNN.
std::string shown(const std::string& value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : value) {
        // Where char is signed, a byte from 0x80 up would compare as negative and be escaped; as
        // unsigned it passes through, which keeps UTF-8 text readable.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            // High half first, then the low one: a line feed, 0x0A, comes out as \x0a.
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    ParseResult result;
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a value.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            // Stepping i here makes the loop skip the value, so it is not read as an option; a
            // value that starts with dashes is therefore taken as it stands.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--simulator") {
            cl.simulator = true;
        } else if (a == "--demo") {
            cl.demo = true;
        } else if (a == "--version") {
            cl.showVersion = true;
        } else if (a == "--help" || a == "-h") {
            cl.showHelp = true;
        } else if (a == "--script" || a == "--documents" || a == "--resources" || a == "--lang" ||
                   a == "--platform" || a == "--analytics-host" || a == "--seed" || a == "--screen" ||
                   a == "--players-report") {
            // An empty value is refused because an empty string in CommandLine means that the
            // option was not given.
            if (!value(v) || v.empty()) return fail(a + " needs a value");
            if (a == "--script") cl.scriptFile = v;
            else if (a == "--documents") cl.documentsDir = v;
            else if (a == "--resources") cl.resourcesDir = v;
            else if (a == "--lang") cl.language = v;
            else if (a == "--platform") cl.platform = v;
            else if (a == "--players-report") cl.playersReportDir = v;
            else if (a == "--analytics-host") {
                const engine::http::HostParse host = engine::http::parseHost(v);
                if (!host.ok()) return fail("--analytics-host takes HOST[:PORT], not '" + shown(v) + "': " + host.error);
                cl.analyticsHost = v;
            }            else if (a == "--seed") {
                uint64_t seed = 0;
                if (!parseNumber(v, seed)) return fail("--seed takes a whole number, not '" + v + "'");
                cl.seed = seed;
            } else if (!parseSize(v, cl.screenWidth, cl.screenHeight)) {
                // Only --screen is left at this point of the chain, so a new option with a value
                // needs its own branch as well as its name in the list above.
                return fail("--screen takes WIDTHxHEIGHT in pixels, not '" + v + "'");
            }
        } else {
            return fail("unknown argument '" + a + "' (see --help)");
        }
    }
    // Headless runs have no window to end them: a script drives them and ends them.
    if (cl.headless && cl.scriptFile.empty() && !cl.showHelp && !cl.showVersion)
        return fail("--headless needs --script FILE");
    result.options = cl;
    return result;
}

std::string usageText() {
    return "Usage: algebra-frothwell [OPTIONS]\n"
           "       algebra-frothwell --print-equations CATEGORY LEVEL COUNT [--seed N]\n"
           "\n"
           "  --headless              run without a window, on a virtual clock (needs --script)\n"
           "  --script FILE           drive the app with a script (see README); - reads it from stdin\n"
           "  --seed N                seed the random source\n"
           "  --documents DIR         writable documents folder (default: the XDG data folder)\n"
           "  --resources DIR         resource folder (default: found beside the executable)\n"
           "  --lang CODE             device language as the system reports it, e.g. es-ES\n"
           "  --platform NAME         platform name that device information reports\n"
           "  --simulator             run as the desktop simulator (developer tools)\n"
           "  --demo                  play by itself until a touch or a key (nothing is saved)\n"
           "  --screen WxH            window or headless surface in pixels (default 960x640)\n"
           "  --analytics-host HOST[:PORT]  usage-analytics collection host\n"
           "  --players-report DIR    write every player's report and one CSV of all into DIR, and exit\n"
           "  --version               print the version\n"
           "  --help                  print this help\n";
}

}  // namespace app
