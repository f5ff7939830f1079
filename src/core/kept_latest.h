#pragma once
// A history kept in memory that holds only its latest entries (the console's lines, the
// audio operations, the analytics hits), so that a long run does not grow it for ever.
// Each new entry beyond the capacity drops the oldest one, and the drops are counted.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

namespace core {

template <typename T>
class KeptLatest {
public:
    explicit KeptLatest(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

    void push(T entry) {
        entries_.push_back(std::move(entry));
        ++written_;
        trim();
    }

    // The entries kept, oldest first.
    const std::deque<T>& entries() const { return entries_; }
    // How many entries were pushed since the start, and how many of them were dropped.
    std::size_t written() const { return written_; }
    std::size_t dropped() const { return written_ - entries_.size(); }

    // At least 1. Lowering it drops the oldest entries at once.
    void setCapacity(std::size_t capacity) {
        capacity_ = std::max<std::size_t>(1, capacity);
        trim();
    }
    std::size_t capacity() const { return capacity_; }

private:
    void trim() {
        while (entries_.size() > capacity_) entries_.pop_front();
    }

    std::deque<T> entries_;
    std::size_t written_ = 0;
    std::size_t capacity_;
};

}  // namespace core
