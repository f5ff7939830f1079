#pragma once
// --players-report DIR: the classroom report of a documents folder, and nothing else of
// the game. Writes into DIR one CSV for all players (a row per player and category:
// levels won, stars, accuracy and answers of the last 30 days, minutes played, last
// played) and each player's HTML report, then names them on standard output. Status 2
// with a one-line error when the documents folder holds no player's record or DIR cannot
// be made or written.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace app {

int writePlayersReport(const std::string& documentsDir, const std::string& outDir, const std::string& language,
                       int64_t nowMs, std::ostream& out, std::ostream& err);

}  // namespace app
