/*
 * Keeps the items of one review round and makes the slot texts for its waves. start fills queue_
 * from the player's saved list, nextWave takes entries from its front, and answered records a
 * first answer and puts a missed item into retries_. Once queue_ is empty, nextWave refills it
 * from retries_ with the retry mark set, so a missed item returns just once.
 */
#include "game/play/review_round.h"

#include <algorithm>

#include "core/decimal.h"
#include "editions/res_algebra/algebra.h"
#include "editions/res_algebra/equation_check.h"
#include "engine/io/files.h"
#include "game/data/player_folder.h"
#include "game/play/level_plan.h"

namespace game {

void ReviewRound::start(engine::Files& files, int64_t now) {
    review::flushReview(files);
    queue_.clear(), retries_.clear(), lastCategory_.clear();
    learned_ = again_ = 0;
    level_ = 1;
    for (review::Item& item : review::roundItems(review::readReview(files, playerFolder()), now)) {
        // Items of levels 3, 7 and 5 make a round of level 7; a stored level outside 1 to 10 is
        // first brought into that range.
        level_ = std::max(level_, std::clamp(item.level, 1, plan::kLastLevel));
        queue_.push_back({std::move(item), false});
    }
}

std::vector<ReviewRound::Entry> ReviewRound::nextWave(int bubbles) {
    // Retries wait for an empty queue and do not fill up a short wave: seven items at three
    // bubbles come as 3, 3 and 1, and the missed ones start a new wave.
    if (queue_.empty() && !retries_.empty()) {
        std::vector<review::Item> items;
        for (Entry& e : retries_) items.push_back(std::move(e.item));
        retries_.clear();
        for (review::Item& item : review::mixed(std::move(items), lastCategory_)) queue_.push_back({std::move(item), true});
    }
    const auto n = std::min(queue_.size(), static_cast<size_t>(std::max(bubbles, 0)));
    std::vector<Entry> wave(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    if (!wave.empty()) lastCategory_ = wave.back().item.category;
    return wave;
}

void ReviewRound::answered(engine::Files& files, const Entry& entry, bool right, int64_t now) {
    // Leaving here keeps a retry out of both counts and out of retries_, which is what lets the
    // round end.
    if (entry.retry) return;
    ++(right ? learned_ : again_);
    if (!right) retries_.push_back({entry.item, true});
    review::noteReviewAnswer(entry.item.category, entry.item.shown, right, now);
    review::flushReview(files);
}

namespace {

std::optional<core::Decimal> numberIn(const std::string& text) {
    const size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
    return from == std::string::npos ? std::nullopt : core::Decimal::parse(text.substr(from, to - from + 1));
}

}  // namespace

bool answers(const review::Item& item, const std::string& slot) {
    if (slot.empty()) return false;
    if (slot == item.right) return true;
    // A bubble showing a number needs an equation on the slot; otherwise the slot must hold the
    // number that solves the bubble's equation.
    if (const auto x = numberIn(item.shown)) return res_algebra::solvesEquation(slot, *x);
    const auto x = numberIn(slot);
    return x && res_algebra::solvesEquation(item.shown, *x);
}

std::vector<std::string> reviewSlotTexts(const std::vector<ReviewRound::Entry>& wave, int slots, core::Random& rng) {
    std::vector<std::string> texts;
    const auto listed = [&texts](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    for (const auto& e : wave)
        if (!listed(e.item.right)) texts.push_back(e.item.right);
    constexpr int kTries = 200;  // a generator that keeps repeating itself leaves slots empty
    for (int k = 0; !wave.empty() && static_cast<int>(texts.size()) < slots && k < kTries; ++k) {
        const review::Item& from = wave[static_cast<size_t>(k) % wave.size()].item;
        const res_algebra::Equation e = res_algebra::generateEquation(from.category, from.level);
        if (e.eq.empty()) continue;
        const std::string text = plan::swapsRoles(from.level) ? e.eq : e.ans.toString();
        // A text that would answer another bubble of the wave is refused too, so the fillers add
        // no second right slot.
        if (listed(text) || std::any_of(wave.begin(), wave.end(), [&](const auto& w) { return answers(w.item, text); }))
            continue;
        texts.push_back(text);
    }
    // If the tries ran out, the places left become empty strings, which answers() turns down.
    texts.resize(static_cast<size_t>(std::max(slots, 0)));
    // Goes from the last place down, swapping each with a place drawn from those up to and
    // including itself.
    for (size_t i = texts.size(); i > 1; --i)
        std::swap(texts[i - 1], texts[static_cast<size_t>(rng.range(0, static_cast<int64_t>(i) - 1))]);
    return texts;
}

}  // namespace game
