// The category list with its legacy tables and the item overlay, as a first launch reads
// them. Input: the XML, "level.json", "scoreTable.json" and "wordData_new.json", joined
// by fuzz::kSeparator (a missing part is a missing file). Whatever they hold, the loaders
// never crash, leave gameData a record with a categories list, and the record from the
// list and legacy tables alone is one that saves and loads back unchanged.
#include <cstddef>
#include <cstdint>

#include "engine/io/files.h"
#include "fuzz_support.h"
#include "game/data/category_loader.h"
#include "game/data/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGame();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = fuzz::splitParts(input, 4);
    const std::string res = fuzz::scratch() + "/res", docs = fuzz::scratch() + "/docs";
    const char* names[] = {"/res_algebra/Categories_algebra.xml", "/level.json", "/scoreTable.json",
                           "/res_algebra/wordData_new.json"};
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool inResources = i == 0 || i == 3;
        fuzz::putFile((inResources ? res : docs) + names[i], parts[i], i == 0 || !parts[i].empty());
    }
    engine::Files files(res, docs);
    game::gameData = game::freshRecord();
    game::parseXmlForWords(files, game::categoryXml);
    FUZZ_CHECK(game::isGoodRecord(game::gameData));

    // The list and the legacy tables can only give a record that saves and loads back.
    const engine::Json built = game::gameData;
    FUZZ_CHECK(game::unsaveableBecause(built, engine::encode(built)).empty());
    FUZZ_CHECK(game::saveGameData(files));
    game::loadGameData(files);
    FUZZ_CHECK(game::gameData == engine::Json::parse(engine::encode(built)));

    game::applyWordOverlay(files);
    FUZZ_CHECK(game::isGoodRecord(game::gameData));
    std::error_code ec;
    std::filesystem::remove_all(docs, ec);
    return 0;
}
