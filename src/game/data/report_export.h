#pragma once
// The report as files: a self-contained HTML page (printable, the chart as inline SVG,
// no script and nothing fetched) and the answer history as CSV (RFC 4180: fields with a
// comma, a quote or a line break quoted, quotes doubled, lines ended by CR LF; UTF-8; a
// header row). Pure text builders: the caller writes the text where it belongs.
#include <string>
#include <string_view>
#include <vector>

#include "game/data/report_figures.h"

namespace game {

// The page's texts, in the player's language.
struct ReportLabels {
    std::string lang = "en";
    std::string title, player, category, won, stars, accuracy, time, chart, missed, missedCount, rightAnswer,
        noAnswers, generated, minutes = "min", hours = "h";
    std::string review, reviewBox, reviewDue, reviewMastered, reviewNone;
};

std::string csvField(std::string_view text);
std::string csvRow(const std::vector<std::string>& fields);

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string localDateTime(int64_t timeMs);

std::string reportHtml(const ReportFigures& figures, const std::string& playerName, const ReportLabels& labels,
                       int64_t nowMs);
std::string answersCsv(const std::vector<history::Answer>& answers);

// The classroom table: a row per player and category, the review columns of the
// category's items.
std::string classroomCsvHeader();
void addClassroomRows(std::string& csv, const std::string& playerName, const ReportFigures& figures);

// A player's name as a part of a file name: letters and digits of any script kept,
// anything else (a slash, a dot, a space, a control) as "_"; "player" when nothing is left.
std::string fileNamePart(std::string_view name);

}  // namespace game
