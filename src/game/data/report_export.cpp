/*
 * Turns report figures and answers into text: CSV for spreadsheets and one HTML page that carries
 * its own style and SVG chart. It opens no files; each function returns a string or, for classroom
 * rows, appends to the caller's. Labels and names pass through html() on their way into the page,
 * and CSV cells through csvField(), which csvRow() applies. For a classroom sheet, the header
 * comes first and then one call of addClassroomRows() per player, in the same column order.
 */
#include "game/data/report_export.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/utf8.h"

namespace game {
namespace {

std::string html(std::string_view text) {
    std::string out;
    // Working byte by byte is fine in UTF-8, as bytes of a multi-byte character are 0x80 or above
    // and match none of these cases. An apostrophe passes unchanged, so attributes filled from
    // this must be in double quotes.
    for (const char c : core::validUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string minutesText(int64_t ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(ms) / 60000.0);
    return buf;
}

// A negative accuracy means that there is none to show.
std::string accuracyText(const CategoryFigures& f) {
    return f.accuracy() < 0 ? std::string("-") : std::to_string(f.accuracy()) + " %";
}

std::string chartSvg(const ReportFigures& r, const std::string& minuteWord) {
    constexpr int kW = 560, kH = 180, kBase = 150, kBarW = 28, kStep = 40, kLeft = 10;
    // Starting at one minute avoids a division by zero when nobody played, and keeps short days
    // low: a best day of 30 seconds gets half the full height, 30000 * 130 / 60000 = 65.
    int64_t most = 60000;
    for (const int64_t ms : r.chartMs) most = std::max(most, ms);
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kW) + "\" height=\"" +
                    std::to_string(kH) + "\" viewBox=\"0 0 " + std::to_string(kW) + " " + std::to_string(kH) +
                    "\" role=\"img\">\n";
    s += "<line x1=\"0\" y1=\"" + std::to_string(kBase) + "\" x2=\"" + std::to_string(kW) + "\" y2=\"" +
         std::to_string(kBase) + "\" stroke=\"#555\"/>\n";
    for (size_t k = 0; k < r.chartMs.size(); ++k) {
        // The tallest bar is 150 - 20 = 130 high, which leaves room above it for its number. Bars
        // are 40 apart, so 14 fit the width: the last starts at 10 + 13 * 40 = 530 and ends at
        // 558.
        const int h = static_cast<int>(static_cast<double>(r.chartMs[k]) * (kBase - 20) / static_cast<double>(most));
        const int x = kLeft + static_cast<int>(k) * kStep;
        s += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(kBase - h) + "\" width=\"" +
             std::to_string(kBarW) + "\" height=\"" + std::to_string(h) + "\" fill=\"#2f6fd0\"><title>" +
             r.chartDays[k] + ": " + minutesText(r.chartMs[k]) + " " + html(minuteWord) + "</title></rect>\n";
        // Whole minutes stand above the bar and the tooltip has the tenths: 90000 ms shows as 1
        // here and 1.5 there.
        s += "<text x=\"" + std::to_string(x + kBarW / 2) + "\" y=\"" + std::to_string(kBase - h - 4) +
             "\" font-size=\"11\" text-anchor=\"middle\">" + std::to_string(r.chartMs[k] / 60000) + "</text>\n";
        // Needs days written as YYYY-MM-DD, one for each value in chartMs: "2026-01-05" becomes
        // "05.01". substr(8) throws on a text shorter than 8 characters.
        s += "<text x=\"" + std::to_string(x + kBarW / 2) + "\" y=\"" + std::to_string(kBase + 16) +
             "\" font-size=\"11\" text-anchor=\"middle\">" + r.chartDays[k].substr(8) + "." +
             r.chartDays[k].substr(5, 2) + "</text>\n";
    }
    return s + "</svg>\n";
}

}  // namespace

// Only a field with a comma, a quote or a line break is quoted, and quotes inside it are doubled:
// a"b becomes "a""b".
std::string csvField(std::string_view text) {
    const std::string valid = core::validUtf8(text);
    if (valid.find_first_of(",\"\r\n") == std::string::npos) return valid;
    std::string out = "\"";
    for (const char c : valid) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csvRow(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += csvField(fields[i]);
    }
    return out + "\r\n";
}

std::string localDateTime(int64_t timeMs) {
    // The division drops the milliseconds. The result is in the device's time zone, so the same
    // answer can read differently on another device.
    const std::time_t t = static_cast<std::time_t>(timeMs / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string answersCsv(const std::vector<history::Answer>& answers) {
    std::string out = csvRow({"time", "category", "level", "shown", "chosen", "right_answer", "result", "ms"});
    for (const auto& a : answers)
        out += csvRow({localDateTime(a.time), a.category, std::to_string(a.level), a.shown, a.chosen, a.right,
                       history::outcomeName(a.outcome), std::to_string(a.ms)});
    return out;
}

// Builds the page from top to bottom: head, table of categories, chart, missed questions, review
// boxes. Each optional part has a sentence in its place when there is nothing to list.
std::string reportHtml(const ReportFigures& r, const std::string& playerName, const ReportLabels& l, int64_t nowMs) {
    std::string s = "<!DOCTYPE html>\n<html lang=\"" + html(l.lang) + "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                    html(l.title) + " - " + html(playerName) + "</title>\n";
    s += "<style>\nbody{font-family:sans-serif;margin:2em;color:#123}\nh1{font-size:1.6em}\n"
         "table{border-collapse:collapse;margin:1em 0}\nth,td{border:1px solid #9ab;padding:.3em .7em;text-align:left}\n"
         "th{background:#e4eefa}\ntd.n{text-align:right}\n@media print{body{margin:0}}\n</style>\n</head>\n<body>\n";
    s += "<h1>" + html(l.title) + "</h1>\n<p>" + html(l.player) + ": <b>" + html(playerName) + "</b> &middot; " +
         html(l.generated) + " " + html(localDateTime(nowMs)) + "</p>\n";
    s += "<table>\n<tr><th>" + html(l.category) + "</th><th>" + html(l.won) + "</th><th>" + html(l.stars) +
         "</th><th>" + html(l.accuracy) + "</th><th>" + html(l.time) + "</th></tr>\n";
    for (const auto& c : r.categories)
        s += "<tr><td>" + html(c.name) + "</td><td class=\"n\">" + std::to_string(c.won) + "/10</td><td class=\"n\">" +
             std::to_string(c.stars) + "</td><td class=\"n\">" + html(accuracyText(c)) + " (" +
             std::to_string(c.right) + "/" + std::to_string(c.answers) + ")</td><td class=\"n\">" +
             html(durationText(c.playedMs, l.minutes, l.hours)) + "</td></tr>\n";
    s += "</table>\n<h2>" + html(l.chart) + "</h2>\n" + chartSvg(r, l.minutes);
    s += "<h2>" + html(l.missed) + "</h2>\n";
    if (r.missed.empty()) {
        s += "<p>" + html(l.noAnswers) + "</p>\n";
    } else {
        s += "<table>\n<tr><th>#</th><th></th><th>" + html(l.missedCount) + "</th><th>" + html(l.rightAnswer) +
             "</th></tr>\n";
        for (size_t i = 0; i < r.missed.size(); ++i)
            s += "<tr><td class=\"n\">" + std::to_string(i + 1) + "</td><td>" + html(r.missed[i].shown) +
                 "</td><td class=\"n\">" + std::to_string(r.missed[i].count) + "</td><td>" + html(r.missed[i].right) +
                 "</td></tr>\n";
        s += "</table>\n";
    }
    s += "<h2>" + html(l.review) + "</h2>\n";
    // Without a review list the page ends here, so this return must close body and html itself, as
    // the last line does.
    if (!r.reviewListed) return s + "<p>" + html(l.reviewNone) + "</p>\n</body>\n</html>\n";
    s += "<table>\n<tr>";
    // The header counts to kBoxes while the row below walks the boxes themselves; both must have
    // the same length for the columns to line up.
    for (int box = 1; box <= review::kBoxes; ++box) s += "<th>" + html(l.reviewBox) + " " + std::to_string(box) + "</th>";
    s += "<th>" + html(l.reviewDue) + "</th><th>" + html(l.reviewMastered) + "</th></tr>\n<tr>";
    for (const int64_t n : r.review.boxes) s += "<td class=\"n\">" + std::to_string(n) + "</td>";
    s += "<td class=\"n\">" + std::to_string(r.review.due) + "</td><td class=\"n\">" +
         std::to_string(r.review.retiredThisMonth) + "</td></tr>\n</table>\n";
    return s + "</body>\n</html>\n";
}

std::string classroomCsvHeader() {
    std::vector<std::string> header = {"player", "category", "levels_won", "stars", "accuracy_percent",
                                       "answers_30_days", "time_played_min", "last_played"};
    for (int box = 1; box <= review::kBoxes; ++box) header.push_back("review_box_" + std::to_string(box));
    header.insert(header.end(), {"review_due_today", "review_retired_this_month"});
    return csvRow(header);
}

// The cells must keep the order of classroomCsvHeader(): eight fixed columns, one for each box,
// then the two review counts. Missing accuracy or no last play gives an empty cell, not "-" or a
// date in 1970, so that the column holds only real values.
void addClassroomRows(std::string& csv, const std::string& playerName, const ReportFigures& r) {
    for (const auto& c : r.categories) {
        std::vector<std::string> row = {playerName, c.name.empty() ? c.id : c.name, std::to_string(c.won),
                                        std::to_string(c.stars),
                                        c.accuracy() < 0 ? std::string() : std::to_string(c.accuracy()),
                                        std::to_string(c.answers), minutesText(c.playedMs),
                                        c.lastPlayed > 0 ? localDateTime(c.lastPlayed) : std::string()};
        for (const int64_t n : c.review.boxes) row.push_back(std::to_string(n));
        row.insert(row.end(), {std::to_string(c.review.due), std::to_string(c.review.retiredThisMonth)});
        csv += csvRow(row);
    }
}

// Bytes from 0x80 up are kept, so accented and non-Latin names stay readable. Other characters,
// slashes and dots among them, become '_' one for one: "Ana B." gives "Ana_B_". An empty name
// gives "player", so the part is not empty.
std::string fileNamePart(std::string_view name) {
    std::string out;
    for (const char ch : core::validUtf8(name)) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          c == '-' || c == '_';
        out += keep ? ch : '_';
    }
    return out.empty() ? std::string("player") : out;
}

}  // namespace game
