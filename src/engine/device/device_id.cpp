#include "engine/device/device_id.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "core/console.h"
#include "core/random.h"
#include "engine/io/atomic_file.h"
#include "engine/io/files.h"

namespace engine {
namespace {

constexpr size_t kDigits = 32;
// An identifier with its line break and some slack; anything longer is not one.
constexpr size_t kMaxIdFileBytes = 4096;

bool isIdentifier(const std::string& s) {
    return s.size() == kDigits && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Drawn from the system's entropy rather than core::rng(), so that making the
// identifier does not shift the numbers a seeded run draws.
uint32_t entropyWord() {
    try {
        static std::random_device device;
        return device();
    } catch (const std::exception&) {
        return static_cast<uint32_t>(core::rng().range(0, UINT32_MAX));
    }
}

std::string makeIdentifier() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    while (id.size() < kDigits) {
        uint32_t word = entropyWord();
        for (int i = 0; i < 8; ++i, word >>= 4) id += kHex[word & 0xf];
    }
    return id;
}

}  // namespace

std::string deviceIdentifier(const Files& files) {
    const std::string path = files.documentsPath(kDeviceIdFile);
    const FileRead file = files.read(path, kMaxIdFileBytes);
    if (file.ok()) {
        std::string text = file.data;
        text.erase(std::find_if(text.rbegin(), text.rend(), [](unsigned char c) { return !std::isspace(c); }).base(),
                   text.end());
        if (isIdentifier(text)) return text;
        core::print("WARNING: " + path + " does not hold a device identifier" +
                    (text.empty() ? std::string(" (it is empty)") : std::string()) + "; making a new one");
    } else if (file.status != ReadStatus::missing) {
        core::print("WARNING: " + path + " is not usable (" + file.why(kMaxIdFileBytes) + "); making a new one");
    }
    // Through the crash-safe writer, so a full disk leaves the old file (or none), never
    // an empty one that the next start would replace again.
    std::string id = makeIdentifier();
    replaceFileAtomically(path, id);
    return id;
}

}  // namespace engine
