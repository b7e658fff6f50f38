#pragma once
// A copy of a list taken for the length of a loop over it (the loop's calls may change the
// list), held in storage kept from loop to loop so that a steady frame asks for no memory.
#include <cstddef>
#include <vector>

namespace stage {

// Copies [first, last) to the end of `pool`, and takes them off again when it goes. Loops
// over lists of one kind may nest (a call made in one runs another): each snapshot has its
// own part of the pool. An element is read by copy, by index, since a nested snapshot may
// move the pool's storage.
template <class T>
class Snapshot {
  public:
    template <class It>
    Snapshot(std::vector<T>& pool, It first, It last) : pool_(pool), base_(pool.size()) {
        pool_.insert(pool_.end(), first, last);
        count_ = pool_.size() - base_;
    }
    // An empty one that `push` fills (before any snapshot is taken after it).
    explicit Snapshot(std::vector<T>& pool) : pool_(pool), base_(pool.size()) {}
    void push(const T& value) {
        pool_.push_back(value);
        ++count_;
    }
    ~Snapshot() { pool_.erase(pool_.begin() + long(base_), pool_.end()); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    size_t size() const { return count_; }
    T at(size_t i) const { return pool_[base_ + i]; }

  private:
    std::vector<T>& pool_;
    size_t base_, count_ = 0;
};

}  // namespace stage
