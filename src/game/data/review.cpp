/*
 * Keeps a spaced repetition list and its file. The pure functions change a List in memory: a miss
 * or a review answer finds its item by category and text, sets its box and schedules its next day.
 * The store functions queue events in the shared pending vector, and flushReview reads the file,
 * replays the queue through those same pure functions and writes the whole list back. Until that
 * flush, readReview does not see the queued events.
 */
#include "game/data/review.h"

#include <algorithm>

#include "core/console.h"
#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "engine/io/json_store.h"
#include "game/data/answer_history.h"
#include "game/data/game_data.h"
#include "game/data/player_folder.h"

namespace game::review {
namespace {

using engine::Json;

// Due from the local midnight kBoxDays[box] days after the latest day the item has seen.
void schedule(Item& item, int64_t now) {
    // The box must be 1 to 5, as it indexes kBoxDays directly and entry 0 is a filler. An item in
    // box 3 answered on the 10th at 15:00 is due from the start of the 14th, 4 days on.
    item.last = std::max(item.last, now);
    item.due = history::shiftLocalDays(history::startOfLocalDay(item.last), kBoxDays[static_cast<size_t>(item.box)]);
}

// Removes one item per pass: the one retired earliest, or, when none is retired, the one with the
// smallest `last`. It can erase an item just added, and it invalidates pointers into the list.
void keepWithinCap(List& list) {
    auto& items = list.items;
    while (items.size() > kMaxItems) {
        auto oldest = items.end();
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->retired > 0 && (oldest == items.end() || it->retired < oldest->retired)) oldest = it;
        if (oldest == items.end())
            oldest = std::min_element(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.last < b.last; });
        items.erase(oldest);
    }
}

// What waits for the next flush, in the order it happened.
enum class Event { Miss, Right, Wrong };
// For a review answer only the item's category and shown are filled in; a miss carries the whole
// seed.
struct Pending {
    Item item;
    int64_t now;
    Event event;
};
std::vector<Pending> pending;

size_t pendingOf(bool misses) {
    return static_cast<size_t>(std::count_if(pending.begin(), pending.end(), [misses](const Pending& p) {
        return (p.event == Event::Miss) == misses;
    }));
}

}  // namespace

// The pointer leads into list.items, so adding or erasing items makes it invalid.
Item* find(List& list, std::string_view category, std::string_view shown) {
    for (Item& item : list.items)
        if (item.category == category && item.shown == shown) return &item;
    return nullptr;
}

// A listed item keeps its `last`, which schedule needs to withstand a clock set back, while level
// and right answer are taken from the new miss.
void noteMiss(List& list, const Item& seed, int64_t now) {
    Item* item = find(list, seed.category, seed.shown);
    if (!item) {
        list.items.push_back(seed);
        item = &list.items.back();
        // Whatever time the seed carries is dropped, so a new item is scheduled from `now` alone.
        item->last = 0;
    }
    item->level = seed.level;
    item->right = seed.right;
    item->box = 1;
    item->retired = 0;
    schedule(*item, now);
    // Must stay last, since erasing would leave `item` dangling.
    keepWithinCap(list);
}

// On retiring, the box stays at 5 and a due time is still computed, but isDue and nextDue pass
// over items with `retired` set.
bool noteReview(List& list, std::string_view category, std::string_view shown, bool right, int64_t now) {
    Item* item = find(list, category, shown);
    if (!item) return false;
    if (!right) item->box = 1;
    else if (item->box >= kBoxes) item->retired = std::max(now, item->last);
    else ++item->box;
    schedule(*item, now);
    return true;
}

bool isDue(const Item& item, int64_t now) { return item.retired == 0 && now >= item.due; }

size_t dueCount(const List& list, int64_t now) {
    return static_cast<size_t>(std::count_if(list.items.begin(), list.items.end(), [now](const Item& i) { return isDue(i, now); }));
}

int64_t nextDue(const List& list, int64_t now) {
    int64_t next = 0;
    for (const Item& i : list.items)
        if (i.retired == 0 && (next == 0 || i.due < next)) next = i.due;
    return next == 0 ? 0 : std::max(next, now);
}

// Steps from midnight to midnight instead of dividing by 24 hours, because a local day can last 23
// or 25 hours when the clocks change. A time on an earlier day gives 0, and the limit of 100000
// bounds the loop for absurd times.
int daysUntil(int64_t time, int64_t now) {
    int days = 0;
    for (int64_t day = history::startOfLocalDay(now); day < history::startOfLocalDay(time) && days < 100000; ++days)
        day = history::shiftLocalDays(day, 1);
    return days;
}

std::vector<Item> roundItems(const List& list, int64_t now, size_t most) {
    std::vector<Item> due;
    for (const Item& i : list.items)
        if (isDue(i, now)) due.push_back(i);
    // Sorting and cutting come before mixing, so the longest due items get the places and mixing
    // merely reorders them. Items due at the same time go lowest box first.
    std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.box < b.box;
    });
    if (due.size() > most) due.resize(most);
    return mixed(std::move(due));
}

// Greedy choice: with categories add, add, add, sub, mul and no previous one, the result is add,
// sub, add, mul, add. Taking the fullest category first keeps its items from piling up at the end.
std::vector<Item> mixed(std::vector<Item> items, std::string_view previous) {
    std::vector<Item> out;
    out.reserve(items.size());
    std::string last(previous);
    while (!items.empty()) {
        const auto left = [&items](const std::string& category) {
            return std::count_if(items.begin(), items.end(), [&](const Item& i) { return i.category == category; });
        };
        auto pick = items.end();
        long most = 0;
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->category == last) continue;
            // The strict comparison lets the earliest item win when categories have equally many
            // left.
            if (const long n = left(it->category); n > most) most = n, pick = it;
        }
        if (pick == items.end()) pick = items.begin();  // only the previous item's category is left
        // Copied before the item is moved out below, which would leave its category text
        // unspecified.
        last = pick->category;
        out.push_back(std::move(*pick));
        items.erase(pick);
    }
    return out;
}

std::string encode(const List& list) {
    Json items = Json::array();
    for (const Item& i : list.items) {
        Json j = {{"shown", i.shown}, {"category", i.category}, {"level", i.level}, {"right", i.right},
                  {"box", i.box},     {"due", i.due},           {"last", i.last}};
        if (i.retired > 0) j["retired"] = i.retired;
        items.push_back(std::move(j));
    }
    return engine::encode(Json{{"items", std::move(items)}});
}

// Never throws on bad text: the depth is checked before parsing, and the parser is told to return
// a discarded value on an error. Neither result is an object, so both end as not readable.
Parsed parse(std::string_view text) {
    Parsed out;
    const Json j = engine::nestsDeeperThan(text, 4) ? Json() : Json::parse(text, nullptr, false);
    const auto items = j.is_object() ? j.find("items") : Json::const_iterator();
    if (!j.is_object() || items == j.end() || !items->is_array()) {
        out.readable = false;
        return out;
    }
    for (const Json& e : *items) {
        const auto textOf = [&e](const char* key) -> const Json* {
            const auto it = e.find(key);
            return it != e.end() && it->is_string() ? &*it : nullptr;
        };
        const auto whole = [&e](const char* key) -> const Json* {
            const auto it = e.find(key);
            return it != e.end() && it->is_number_integer() && it->get<int64_t>() >= 0 ? &*it : nullptr;
        };
        if (!e.is_object()) {
            ++out.damaged;
            continue;
        }
        const Json *shown = textOf("shown"), *category = textOf("category"), *right = textOf("right");
        const Json *level = whole("level"), *box = whole("box"), *due = whole("due"), *last = whole("last");
        const auto retired = e.find("retired");
        const bool retiredOk = retired == e.end() || (retired->is_number_integer() && retired->get<int64_t>() >= 0);
        // The box range matters beyond this function, as schedule uses the box as an array index.
        if (!shown || !category || !right || !level || !box || !due || !last || !retiredOk ||
            box->get<int64_t>() < 1 || box->get<int64_t>() > kBoxes || shown->get<std::string>().empty()) {
            ++out.damaged;
            continue;
        }
        Item i;
        i.shown = shown->get<std::string>();
        i.category = category->get<std::string>();
        i.right = right->get<std::string>();
        // Limited before narrowing, so a huge number in the file cannot overflow the int.
        i.level = static_cast<int>(std::min<int64_t>(level->get<int64_t>(), 1000));
        i.box = static_cast<int>(box->get<int64_t>());
        i.due = due->get<int64_t>();
        i.last = last->get<int64_t>();
        i.retired = retired == e.end() ? 0 : retired->get<int64_t>();
        // Keeps category and text unique, which find relies on as it returns the first match. A
        // repeat does not count as damage.
        if (find(out.list, i.category, i.shown)) continue;  // a repeat: the first one stands
        out.list.items.push_back(std::move(i));
    }
    keepWithinCap(out.list);
    return out;
}

// --- The store ---

void noteMiss(Item seed, int64_t now) {
    if (savingIsSuspended()) return;
    pending.push_back({std::move(seed), now, Event::Miss});
}

size_t pendingMisses() { return pendingOf(true); }

void noteReviewAnswer(std::string category, std::string shown, bool right, int64_t now) {
    if (savingIsSuspended()) return;
    Item item;
    item.category = std::move(category), item.shown = std::move(shown);
    pending.push_back({std::move(item), now, right ? Event::Right : Event::Wrong});
}

size_t pendingAnswers() { return pendingOf(false); }

// Drops queued events without writing them; flush first if they are to be kept.
void resetReviewStore() { pending.clear(); }

// The queue does not record whose events it holds: they go to the player current at the flush, so
// flush before switching players.
bool flushReview(engine::Files& files) { return flushReview(files, playerFolder()); }

bool flushReview(engine::Files& files, const std::string& folder) {
    if (pending.empty()) return true;
    if (!folder.empty()) files.makeDirectories(files.documentsPath(folder));
    const std::string path = files.documentsPath(folder + kReviewFile);
    Parsed parsed;
    if (const auto text = files.readFile(path, engine::kMaxJsonFileBytes)) {
        parsed = parse(*text);
        // The entries that did parse stay in parsed.list and go into the new file, together with
        // the queued events.
        if (!parsed.readable || parsed.damaged > 0) {
            // What could not be read is kept aside, not written over.
            const std::string aside = engine::moveAside(path);
            core::print("WARNING: review list: " + path + " is damaged (" +
                        (parsed.readable ? std::to_string(parsed.damaged) + " entries unreadable" : "not a list") +
                        "); kept as " + aside);
        }
    }
    for (const Pending& p : pending) {
        if (p.event == Event::Miss) noteMiss(parsed.list, p.item, p.now);
        else noteReview(parsed.list, p.item.category, p.item.shown, p.event == Event::Right, p.now);
    }
    // The queue is cleared only after a successful write, so a failed flush can be repeated. The
    // replay worked on a local list, so no event counts twice.
    if (!engine::replaceFileAtomically(path, encode(parsed.list))) return false;
    pending.clear();
    return true;
}

List readReview(const engine::Files& files, const std::string& folder) {
    const std::string path = files.documentsPath(folder + kReviewFile);
    const auto text = files.readFile(path, engine::kMaxJsonFileBytes);
    if (!text) return {};
    Parsed parsed = parse(*text);
    if (!parsed.readable || parsed.damaged > 0)
        core::print("WARNING: review list: " + path + " is damaged; " + std::to_string(parsed.list.items.size()) +
                    " items read");
    // The move is written out because returning a member of a local object would otherwise copy
    // it.
    return std::move(parsed.list);
}

}  // namespace game::review
