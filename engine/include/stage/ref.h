#pragma once
// Intrusive reference counting and the auto-release pool.
//
// Objects start with a count of 1 owned by whoever made them. `create()` functions hand
// that first reference to the auto-release pool, which releases it when the stage drains
// the pool once per frame (after the frame's step). A node added to a parent is retained
// by the parent, so a created node that nobody keeps is freed at the end of the frame.
#include <cstddef>
#include <utility>
#include <vector>

namespace stage {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    // Deletes the object when the count reaches zero.
    void release();
    // Puts one pending release in the current pool; returns this.
    Ref* autorelease();
    int referenceCount() const { return refCount_; }

  protected:
    Ref() = default;
    virtual ~Ref();

  private:
    int refCount_ = 1;
};

class AutoreleasePool {
  public:
    static void add(Ref* object);
    // Releases every object added since the last drain (objects added while draining
    // wait for the next drain).
    static void drain();
    static size_t pendingCount();
};

// The create pattern: allocate, init(args...), auto-release; null when init fails.
template <class T, class... Args>
T* createObject(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();  // works with protected destructors too
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The same for classes with a protected constructor: their create() does `new T()` and
// hands the object here with init's result.
template <class T>
T* finishCreate(T* object, bool initialised) {
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// An owning handle: retains on copy, releases on destruction.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~RefPtr() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { *this = RefPtr(); }

  private:
    T* p_ = nullptr;
};

}  // namespace stage
