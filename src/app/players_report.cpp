/*
 * Writes a progress report for the listed players who have a usable record: one HTML page each,
 * then a single CSV with the rows of all. The edition and the language are set up before the loop,
 * since the record's file name and the report's words depend on them. For each player the record,
 * history and review become figures, the page is written at once, and the CSV text grows in memory
 * until the end.
 */
#include "app/players_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "editions/res_algebra/version_config.h"
#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "engine/io/json_store.h"
#include "engine/platform/backend.h"
#include "game/data/game_data.h"
#include "game/data/history_store.h"
#include "game/data/players_index.h"
#include "game/data/report_export.h"
#include "game/data/review.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/screens/category_screen.h"
#include "game/screens/report_screen.h"

namespace app {
namespace {

// stat follows symbolic links, so a link to a folder counts; a path that is missing or cannot be
// examined gives false.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The player's record, or its backup when the record is damaged; nothing without either.
std::optional<engine::Json> readRecord(const engine::Files& files, const std::string& folder) {
    const std::string path = files.documentsRoot() + "/" + folder + game::gameDataFileName();
    for (const std::string& p : {path, engine::backupPathFor(path)}) {
        engine::JsonFile f = engine::readJsonFile(files, p);
        // A file that parses but fails isGoodRecord is passed over like an unreadable one, so the
        // backup gets its turn.
        if (f.value && game::isGoodRecord(*f.value)) return std::move(f.value);
    }
    return std::nullopt;
}

}  // namespace

int writePlayersReport(const std::string& documentsDir, const std::string& outDir, const std::string& language,
                       int64_t nowMs, std::ostream& out, std::ostream& err) {
    const std::string documents = engine::resolveDocumentsFolder(documentsDir);
    if (!isFolder(documents)) {
        err << "algebra-frothwell: --players-report: " << documents << " is not a folder\n";
        return 2;
    }
    res_algebra::setConfiguration();  // the record's file name is the edition's
    const engine::Files files("", documents);
    engine::DeviceInfo device;
    device.language = language;
    game::Language words(device, [] {});
    game::lang = &words;
    game::deviceLang = words.currentLanguage();

    std::string csv = game::classroomCsvHeader();
    std::vector<std::string> written;
    const std::string date = game::history::localDay(nowMs);
    std::error_code ec;
    // Passing an error code keeps a failed creation from throwing; the isFolder check below
    // decides, so a folder that already exists is fine.
    std::filesystem::create_directories(outDir, ec);
    if (!isFolder(outDir)) {
        err << "algebra-frothwell: --players-report: cannot make the folder " << outDir << "\n";
        return 2;
    }
    int players = 0;
    for (const game::PlayerEntry& p : game::readPlayersIndex(files)) {
        const std::string folder = game::folderOfPlayer(p.id);
        const auto record = readRecord(files, folder);
        if (!record) continue;  // a listed player who has not saved yet, or a lost record
        ++players;
        game::history::PlayerHistory h = game::history::readHistory(files, folder);
        game::ReportFigures figures =
            game::computeReport(*record, h, nowMs, game::review::readReview(files, folder));
        // The display name comes from the record's category with the same id; a figure without a
        // match keeps the name it had.
        for (auto& f : figures.categories)
            for (const auto& c : (*record)["categories"])
                if (c.is_object() && game::textField(c, "id") == f.id) f.name = game::categoryDisplayName(c);
        std::string name = p.name;
        // Player 1 without a name gets the bare word, player 3 the word followed by 3.
        if (name.empty()) name = words.getString("report_player") + (p.id == 1 ? "" : " " + std::to_string(p.id));
        game::addClassroomRows(csv, name, figures);
        // Two players of one name keep a page each: the later one's name carries its id.
        std::string page = "report-" + game::fileNamePart(name) + "-" + date + ".html";
        // The comparison is on the finished file name, so different names that fileNamePart turns
        // into the same text are told apart too.
        if (std::find(written.begin(), written.end(), page) != written.end())
            page = "report-" + game::fileNamePart(name) + "-" + std::to_string(p.id) + "-" + date + ".html";
        if (!engine::replaceFileAtomically(outDir + "/" + page, game::reportHtml(figures, name, game::reportLabels(), nowMs))) {
            err << "algebra-frothwell: --players-report: cannot write " << outDir << "/" << page << "\n";
            return 2;
        }
        written.push_back(page);
    }
    game::lang = nullptr;
    if (players == 0) {
        err << "algebra-frothwell: --players-report: " << documents << " holds no player's progress record\n";
        return 2;
    }
    // The table comes last: a page that cannot be written returns before this, so no table is made
    // for an unfinished set, though the pages already written stay.
    const std::string table = "players-" + date + ".csv";
    if (!engine::replaceFileAtomically(outDir + "/" + table, csv)) {
        err << "algebra-frothwell: --players-report: cannot write " << outDir << "/" << table << "\n";
        return 2;
    }
    out << "players report: " << players << " players: " << table;
    for (const auto& w : written) out << ", " << w;
    out << " in " << outDir << "\n";
    return 0;
}

}  // namespace app
