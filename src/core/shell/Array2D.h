#pragma once
// A two-dimensional array indexed (i, j) with bounds 0..last1 and 0..last2, stored contiguously.
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorda {

template <typename T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int last1, int last2) { resize(last1, last2); }

    int last1() const { return last1_; }
    int last2() const { return last2_; }
    bool contains(int i, int j) const { return i >= 0 && i <= last1_ && j >= 0 && j <= last2_; }

    T& operator()(int i, int j) { return data_[index(i, j)]; }
    const T& operator()(int i, int j) const { return data_[index(i, j)]; }
    T& at(int i, int j) { check(i, j); return data_[index(i, j)]; }
    const T& at(int i, int j) const { check(i, j); return data_[index(i, j)]; }

    // New bounds with every element empty (T{}).
    void resize(int last1, int last2) {
        if (last1 < 0 || last2 < 0) throw std::length_error("Array bounds must not be negative.");
        std::vector<T> fresh(static_cast<std::size_t>(last1 + 1) * static_cast<std::size_t>(last2 + 1));
        data_.swap(fresh);
        last1_ = last1;
        last2_ = last2;
    }

private:
    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(last2_ + 1) + static_cast<std::size_t>(j);
    }
    void check(int i, int j) const {
        if (!contains(i, j)) throw std::out_of_range("Array index out of range.");
    }

    std::vector<T> data_ = std::vector<T>(1);
    int last1_ = 0;
    int last2_ = 0;
};

// Re-dimensions a to (0..last1, 0..last2) keeping the elements (i, j) with i, j >= 1 that exist
// in both shapes. Row 0 and column 0 are not kept: the callers index by factor and step from 1.
template <typename T>
void RedimPreserve2D(Array2D<T>& a, int last1, int last2) {
    Array2D<T> b(last1, last2);
    for (int i = 1; i <= last1 && i <= a.last1(); ++i)
        for (int j = 1; j <= last2 && j <= a.last2(); ++j) b(i, j) = std::move(a(i, j));
    a = std::move(b);
}

}  // namespace vorda
