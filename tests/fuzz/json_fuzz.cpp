// The JSON table reader: the depth check before parsing, decoding, and encoding back.
// Text within the limits either fails to decode or decodes to a value whose encoding
// decodes to the same value (the parser's own value, when it takes the text); text past
// the depth limit is never parsed.
#include <cstddef>
#include <cstdint>

#include "engine/io/files.h"
#include "engine/io/json_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGame();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string docs = fuzz::scratch() + "/docs";
    fuzz::putFile(docs + "/table.json", text);
    const engine::Files files("/", docs);
    const engine::JsonFile file = engine::readJsonFile(files, docs + "/table.json");
    if (engine::nestsDeeperThan(text, engine::kMaxJsonNesting) || text.size() > engine::kMaxJsonFileBytes) {
        FUZZ_CHECK(!file.value);
        return 0;
    }
    const engine::Json parsed = engine::Json::parse(text, nullptr, false);
    // What the parser takes the reader takes the same; it also takes text that only
    // numbers beyond the range of a double kept the parser from (they read as null).
    if (!parsed.is_discarded()) FUZZ_CHECK(file.value && *file.value == parsed);
    if (!file.value) return 0;
    const std::string encoded = engine::encode(*file.value);
    FUZZ_CHECK(!engine::nestsDeeperThan(encoded, engine::kMaxJsonNesting));
    const std::optional<engine::Json> again = engine::decode(encoded);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(engine::encode(*again) == encoded);
    return 0;
}
