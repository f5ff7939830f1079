#pragma once
// Weak references for everything that refers to an object without owning it (tweens,
// timers, listeners, focus). An object derives from Trackable; a Handle to it reads
// nullptr as soon as the object is destroyed or removed from the display.
#include <memory>
#include <type_traits>

namespace engine {

class Trackable {
public:
    Trackable() : token_(std::make_shared<char>()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;

    // False once the object has been removed (it may still be in memory until the
    // current dispatch ends).
    bool isAlive() const { return token_ != nullptr; }

protected:
    // Makes every handle to this object read nullptr from now on.
    void endLifetime() { token_.reset(); }

private:
    template <class T>
    friend class Handle;
    std::shared_ptr<char> token_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    // Implicit, so that an object can be passed wherever a handle is wanted.
    Handle(T& obj) : ptr_(&obj), token_(obj.Trackable::token_) {}
    Handle(T* obj) : ptr_(obj) {
        if (obj) token_ = obj->Trackable::token_;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& o) : ptr_(o.ptr_), token_(o.token_) {}

    // The object, or nullptr when it is gone (or the handle is empty).
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // True when the handle was given an object that is gone since; false when empty.
    bool expired() const { return ptr_ && token_.expired(); }
    bool empty() const { return ptr_ == nullptr; }
    void reset() { *this = Handle(); }

    // Identity of the referred object (valid to compare even after it is gone).
    const void* address() const { return ptr_; }

private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
