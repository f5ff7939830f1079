#pragma once
// Helpers for lists of entries with an `id` field where 0 marks an entry as dead: a walk
// over such a list may run callbacks that add entries or cancel them; dead entries are
// erased when the outermost walk ends (also when a callback throws).
#include <cstdint>
#include <vector>

namespace engine {

template <class Entry>
class IdListWalk {
public:
    IdListWalk(std::vector<Entry>& list, int& depth) : list_(list), depth_(depth) { ++depth_; }
    ~IdListWalk() {
        if (--depth_ == 0) std::erase_if(list_, [](const Entry& e) { return e.id == 0; });
    }
    IdListWalk(const IdListWalk&) = delete;
    IdListWalk& operator=(const IdListWalk&) = delete;

private:
    std::vector<Entry>& list_;
    int& depth_;
};

// Marks the entry with the id dead; false when there is none.
template <class Entry>
bool killById(std::vector<Entry>& list, uint64_t id) {
    if (id == 0) return false;
    for (auto& e : list) {
        if (e.id == id) {
            e.id = 0;
            return true;
        }
    }
    return false;
}

}  // namespace engine
