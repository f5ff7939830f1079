/*
 * Collects the player's answers in memory and, on a flush, numbers them and appends them as whole
 * lines to the answers file of a player's folder. When that file has grown past a bound, its older
 * lines are folded into per-day totals in a second file. The list of waiting answers and what is
 * remembered of the files are shared by the whole program, with no lock. Reading the history back
 * goes to both files afresh and uses neither.
 */
#include "game/data/history_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/console.h"
#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "game/data/game_data.h"
#include "game/data/player_folder.h"

namespace game::history {
namespace {

// Not tied to a folder: whatever waits here goes to the folder named at the next flush, so flush
// before changing player.
std::vector<Answer> pending;

// What is remembered of one folder's files, so that they are read once and not at every flush. It
// holds only while `folder` is the one being flushed; `lastN` is the highest answer number given
// out there.
struct Known {
    bool read = false;
    std::string folder;
    size_t lines = 0;
    int64_t lastN = 0;
};
Known known;
size_t keptLines = kKeptLines, foldSlack = kFoldSlack;

std::string reason() { return std::strerror(errno); }

// The offset just after the last '\n' before `size`, 0 when there is none.
off_t endOfLastLine(int fd, off_t size) {
    // Read backwards in blocks, since the last newline is normally near the end: with 10000 bytes
    // the blocks start at 5904, 1808 and 0. A failed read gives -1, distinct from 0, which would
    // have the caller empty the file.
    char buf[4096];
    off_t pos = size;
    while (pos > 0) {
        const off_t from = pos > static_cast<off_t>(sizeof buf) ? pos - static_cast<off_t>(sizeof buf) : 0;
        const ssize_t got = pread(fd, buf, static_cast<size_t>(pos - from), from);
        if (got <= 0) return -1;
        for (ssize_t i = got - 1; i >= 0; --i)
            if (buf[i] == '\n') return from + i + 1;
        pos = from;
    }
    return 0;
}

void learnFiles(engine::Files& files, const std::string& folder) {
    known = {};
    known.read = true;
    known.folder = folder;
    const auto text = files.readFile(files.documentsPath(folder + kAnswersFile));
    if (text) {
        // Only the count of lines and the last number are wanted: the lines are counted
        // and only the last whole ones parsed, so that the first save stays quick.
        const std::string_view all(*text);
        known.lines = static_cast<size_t>(std::count(all.begin(), all.end(), '\n'));
        size_t end = all.rfind('\n');
        while (end != std::string_view::npos && end > 0) {
            const size_t start = all.rfind('\n', end - 1);
            const size_t from = start == std::string_view::npos ? 0 : start + 1;
            if (const auto a = parseLine(all.substr(from, end - from))) {
                known.lastN = a->n;
                break;
            }
            if (start == std::string_view::npos) break;
            end = start;
        }
    }
    // The day totals may reach further than any line left. Numbering on from less would give new
    // answers numbers that count as folded already, and readers would skip them.
    if (const auto days = files.readFile(files.documentsPath(folder + kDaysFile), engine::kMaxJsonFileBytes * 4))
        known.lastN = std::max(known.lastN, parseFolded(*days).foldedThrough);
}

// Folds all but the latest kKeptLines lines into the day totals, then replaces the lines.
void foldOlderLines(engine::Files& files, const std::string& folder) {
    const std::string linesPath = files.documentsPath(folder + kAnswersFile);
    const std::string daysPath = files.documentsPath(folder + kDaysFile);
    const auto text = files.readFile(linesPath);
    if (!text) return;
    Folded folded;
    if (const auto days = files.readFile(daysPath, engine::kMaxJsonFileBytes * 4)) {
        folded = parseFolded(*days);
        if (!folded.readable) {  // kept aside rather than written over
            const std::string aside = engine::moveAside(daysPath);
            core::print("WARNING: answer history: " + daysPath + " is damaged; kept as " + aside);
            folded = {};
        }
    }
    // The latest keptLines whole lines stay as they are, byte for byte; only those before
    // them are read, to be folded. (Lines already folded, left by a kill between the two
    // writes, and damaged ones go with them or are skipped by every reader.)
    const std::string_view all(*text);
    // With "a\nb\nc\n" and two lines to keep, keepFrom goes 6, 4, 2: "a" is folded, "b" and "c"
    // stay. The search starts at keepFrom - 2 to step over the newline ending the line before.
    size_t keepFrom = all.size(), wholeEnd = all.rfind('\n');
    wholeEnd = wholeEnd == std::string_view::npos ? 0 : wholeEnd + 1;  // a cut last line goes
    keepFrom = wholeEnd;
    for (size_t seen = 0; keepFrom > 0 && seen < keptLines; ++seen) {
        const size_t before = keepFrom >= 2 ? all.rfind('\n', keepFrom - 2) : std::string_view::npos;
        keepFrom = before == std::string_view::npos ? 0 : before + 1;
    }
    if (keepFrom > 0) {
        const ParsedLines older = parseLines(all.substr(0, keepFrom), folded.foldedThrough);
        fold(folded, older.answers, playedSpans(older.answers));
        // The totals must be on file before the lines are cut; the other way round, a stop in
        // between would lose the folded answers. If this write fails, the lines stay whole.
        if (!engine::replaceFileAtomically(daysPath, encodeFolded(folded))) return;
    }
    const std::string_view kept = all.substr(keepFrom, wholeEnd - keepFrom);
    if (engine::replaceFileAtomically(linesPath, kept))
        known.lines = static_cast<size_t>(std::count(kept.begin(), kept.end(), '\n'));
}

}  // namespace

void noteAnswer(Answer a) {
    if (savingIsSuspended()) return;
    pending.push_back(std::move(a));
}

const std::vector<Answer>& pendingAnswers() { return pending; }

// Folding starts above kept + slack lines and goes back down to kept. With 3 and 2, the sixth line
// leaves 3, so the file is not rewritten at every flush.
void setHistoryBounds(size_t kept, size_t slack) {
    keptLines = kept;
    foldSlack = slack;
}

// Waiting answers are dropped unwritten, and the next flush reads the files again. The bounds stay
// as set.
void resetHistoryStore() {
    known = {};
    pending.clear();
}

bool appendWholeLines(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        core::print("WARNING: answer history: cannot open " + path + ": " + reason());
        return false;
    }
    // Checked on the open descriptor, so that the file tested is the very one written to.
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) core::print("WARNING: answer history: " + path + " is not a regular file; nothing appended");
    off_t end = ok ? st.st_size : 0;
    if (ok && end > 0) {
        char last = 0;
        if (pread(fd, &last, 1, end - 1) != 1) ok = false;
        else if (last != '\n') {  // a write cut off: its part-line goes
            // "aaa\nbb" is cut to 4 bytes and the new lines start there; otherwise the first would
            // join onto "bb" and both would be unreadable.
            const off_t whole = endOfLastLine(fd, end);
            if (whole < 0 || ftruncate(fd, whole) != 0) ok = false;
            else end = whole;
        }
        if (!ok) core::print("WARNING: answer history: cannot read the end of " + path + ": " + reason());
    }
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, end + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            core::print("WARNING: answer history: cannot write " + path + ": " + reason());
            // The caller keeps its answers and tries again, so lines left here would end up in the
            // file twice.
            if (ftruncate(fd, end) != 0) {}  // what was written of the lines goes again
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Success is reported only after the flush to disk, because flushAnswers then forgets its
    // copies.
    if (ok && fdatasync(fd) != 0) {
        core::print("WARNING: answer history: cannot flush " + path + ": " + reason());
        ok = false;
    }
    ::close(fd);
    return ok;
}

bool flushAnswers(engine::Files& files) { return flushAnswers(files, playerFolder()); }

bool flushAnswers(engine::Files& files, const std::string& folder) {
    if (pending.empty()) return true;
    if (!known.read || known.folder != folder) {
        if (!folder.empty()) files.makeDirectories(files.documentsPath(folder));
        learnFiles(files, folder);
    }
    std::string text;
    int64_t n = known.lastN;
    // Numbers run on from the last one: after 41, two answers get 42 and 43. lastN moves only once
    // the append has succeeded, so a retry gives the same numbers.
    for (Answer& a : pending) {
        a.n = ++n;
        text += toLine(a);
    }
    if (!appendWholeLines(files.documentsPath(folder + kAnswersFile), text)) return false;
    known.lastN = n;
    known.lines += pending.size();
    pending.clear();
    // The answers are on file by now, so a fold that fails does not change the result; the line
    // count stays high and the next flush that writes answers tries again.
    if (known.lines > keptLines + foldSlack) foldOlderLines(files, folder);
    return true;
}

// The totals are read first, as their foldedThrough tells which lines are already counted in them.
// A missing file leaves its part empty, and answers still waiting in memory are not included.
PlayerHistory readHistory(const engine::Files& files, const std::string& folder) {
    PlayerHistory h;
    if (const auto days = files.readFile(files.documentsPath(folder + kDaysFile), engine::kMaxJsonFileBytes * 4))
        h.folded = parseFolded(*days);
    if (const auto text = files.readFile(files.documentsPath(folder + kAnswersFile))) {
        ParsedLines parsed = parseLines(*text, h.folded.foldedThrough);
        h.answers = std::move(parsed.answers);
        h.damagedLines = parsed.damaged;
    }
    return h;
}

}  // namespace game::history
