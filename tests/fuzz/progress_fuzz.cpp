// The progress file as loading finds it. Input: the file's bytes, then (after
// fuzz::kSeparator) its backup's. Loading never crashes and always leaves a record with
// a categories list; what it loaded saves, and loading that again gives the same record.
#include <cstddef>
#include <cstdint>

#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "fuzz_support.h"
#include "game/data/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGame();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = fuzz::splitParts(input, 2);
    const std::string docs = fuzz::scratch() + "/docs";
    std::error_code ec;
    std::filesystem::remove_all(docs, ec);
    engine::Files files(FROTHWELL_SOURCE_RES, docs);
    const std::string path = files.documentsPath(game::gameDataFileName());
    fuzz::putFile(path, parts[0]);
    if (!parts[1].empty()) fuzz::putFile(engine::backupPathFor(path), parts[1]);

    game::loadGameData(files);
    FUZZ_CHECK(game::isGoodRecord(game::gameData));
    const engine::Json loaded = game::gameData;
    if (game::unsaveableBecause(loaded, engine::encode(loaded)).empty()) {
        FUZZ_CHECK(game::saveGameData(files));
        game::loadGameData(files);
        // Compared through the encoder: it writes invalid UTF-8 as U+FFFD.
        FUZZ_CHECK(engine::encode(game::gameData) == engine::encode(loaded));
    }
    return 0;
}
