#pragma once
// An ordered list of callbacks that may change while it is being dispatched: a listener
// added during a dispatch is first called by the next one; a listener removed during a
// dispatch is not called again (it is dropped once the dispatch ends).
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/handle.h"

namespace engine {

// Identifies a listener for removal; 0 is never given out.
using ListenerId = uint64_t;

inline ListenerId nextListenerId() {
    static ListenerId next = 0;
    return ++next;
}

template <class Fn>
class ListenerList {
public:
    // `owner`, when given, ties the listener to an object: once the object is gone the
    // listener is dropped without being called.
    ListenerId add(Fn fn, Handle<Trackable> owner = {}) {
        const ListenerId id = nextListenerId();
        (depth_ > 0 ? added_ : entries_).push_back({id, std::move(fn), std::move(owner)});
        return id;
    }

    bool remove(ListenerId id) {
        if (id == 0) return false;
        for (auto& e : entries_) {
            if (e.id == id) {
                e.id = 0;
                stale_ = true;
                settle();
                return true;
            }
        }
        for (auto& e : added_) {
            if (e.id == id) {
                e.id = 0;
                stale_ = true;
                return true;
            }
        }
        return false;
    }

    bool empty() const {
        for (const auto* list : {&entries_, &added_}) {
            for (const auto& e : *list) {
                if (e.id && !e.owner.expired()) return false;
            }
        }
        return true;
    }

    // Calls the listeners in order of addition until one returns true; says whether one
    // did. For listeners that return nothing every one is called.
    template <class... A>
    bool dispatch(A&&... args) {
        Depth guard(*this);
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];
            if (e.id == 0) continue;
            if (e.owner.expired()) {
                e.id = 0;
                stale_ = true;
                continue;
            }
            if constexpr (std::is_same_v<typename Fn::result_type, bool>) {
                if (e.fn(args...)) return true;
            } else {
                e.fn(args...);
            }
        }
        return false;
    }

private:
    struct Entry {
        ListenerId id;
        Fn fn;
        Handle<Trackable> owner;
    };
    struct Depth {
        explicit Depth(ListenerList& l) : list(l) { ++list.depth_; }
        ~Depth() {
            --list.depth_;
            list.settle();
        }
        ListenerList& list;
    };

    void settle() {
        if (depth_ > 0) return;
        if (!added_.empty()) {
            for (auto& e : added_) entries_.push_back(std::move(e));
            added_.clear();
        }
        if (stale_) {
            std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
            stale_ = false;
        }
    }

    std::vector<Entry> entries_, added_;
    int depth_ = 0;
    bool stale_ = false;
};

}  // namespace engine
