/*
 * Stores up to N values in an array inside the object and treats the first size_ slots as the
 * contents. Reads through at(), iteration and comparison go by that count, and adding past N
 * throws instead of growing.
 */
#pragma once
// A fixed-capacity vector kept inline: tricks and small card lists sit on the hot path of every play,
// so they never touch the heap.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

namespace Game::Common {

template <class T, std::size_t N>
class InlineVector {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() = default;
    InlineVector(std::initializer_list<T> items) {
        for (const auto& item : items) push_back(item);
    }

    // The check comes before the store, so a rejected value leaves the contents as they were.
    void push_back(const T& v) {
        if (size_ >= N) throw std::length_error("InlineVector is full");
        items_[size_++] = v;
    }
    void pop_back() { if (size_ > 0) --size_; }
    // Only the count drops; old values stay in their slots until overwritten or the vector itself
    // is destroyed.
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    static constexpr std::size_t capacity() { return N; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    // Checks against size_, not N: with capacity 6 and two values stored, at(2) throws, while
    // operator[] makes no check.
    T& at(std::size_t i) {
        if (i >= size_) throw std::out_of_range("InlineVector index");
        return items_[i];
    }
    const T& at(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("InlineVector index");
        return items_[i];
    }
    T& front() { return items_[0]; }
    const T& front() const { return items_[0]; }
    // Needs a non-empty vector, because size_ - 1 wraps around to a huge index when size_ is 0.
    T& back() { return items_[size_ - 1]; }
    const T& back() const { return items_[size_ - 1]; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }

    bool operator==(const InlineVector& o) const {
        if (size_ != o.size_) return false;
        for (std::size_t i = 0; i < size_; ++i)
            if (!(items_[i] == o.items_[i])) return false;
        return true;
    }

private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
};

}  // namespace Game::Common
