#pragma once
// Array shapes of the project state: fixed arrays indexed 0..Upper as the state
// declares them, and grid arrays whose size follows the grid.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek {

// A flag: 2-byte integer, True = -1, False = 0.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;

// Fixed array with indices 0..Upper (entry 0 is unused where counting starts at 1).
template <typename T, int Upper>
struct Fixed1 {
    std::array<T, static_cast<std::size_t>(Upper) + 1> v{};
    T& operator()(int i) {
        assert(i >= 0 && i <= Upper);
        return v[static_cast<std::size_t>(i)];
    }
    const T& operator()(int i) const {
        assert(i >= 0 && i <= Upper);
        return v[static_cast<std::size_t>(i)];
    }
    static constexpr int upper() { return Upper; }
    void fill(const T& x) { v.fill(x); }
};

// Fixed array with indices (0..U1, 0..U2).
template <typename T, int U1, int U2>
struct Fixed2 {
    std::array<T, static_cast<std::size_t>(U1 + 1) * (U2 + 1)> v{};
    T& operator()(int a, int b) {
        assert(a >= 0 && a <= U1 && b >= 0 && b <= U2);
        return v[static_cast<std::size_t>(a) * (U2 + 1) + static_cast<std::size_t>(b)];
    }
    const T& operator()(int a, int b) const {
        assert(a >= 0 && a <= U1 && b >= 0 && b <= U2);
        return v[static_cast<std::size_t>(a) * (U2 + 1) + static_cast<std::size_t>(b)];
    }
    void fill(const T& x) { v.fill(x); }
};

// Fixed array with indices (0..U1, 0..U2, 0..U3).
template <typename T, int U1, int U2, int U3>
struct Fixed3 {
    std::array<T, static_cast<std::size_t>(U1 + 1) * (U2 + 1) * (U3 + 1)> v{};
    static std::size_t index(int a, int b, int c) {
        assert(a >= 0 && a <= U1 && b >= 0 && b <= U2 && c >= 0 && c <= U3);
        return (static_cast<std::size_t>(a) * (U2 + 1) + static_cast<std::size_t>(b)) * (U3 + 1) +
               static_cast<std::size_t>(c);
    }
    T& operator()(int a, int b, int c) { return v[index(a, b, c)]; }
    const T& operator()(int a, int b, int c) const { return v[index(a, b, c)]; }
    void fill(const T& x) { v.fill(x); }
};

// Per-column grid array, indices (0..rows, 0..cols); columns of one row are contiguous.
template <typename T>
class ColumnGrid {
public:
    void recreate(int rows, int cols) {
        std::vector<T> fresh;  // built first, so a failed allocation leaves the old array
        fresh.assign(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(cols + 1), T{});
        data_.swap(fresh);
        rows_ = rows;
        cols_ = cols;
    }
    T& operator()(int i, int j) { return data_[at(i, j)]; }
    const T& operator()(int i, int j) const { return data_[at(i, j)]; }
    T* row(int i) { return data_.data() + at(i, 0); }
    const T* row(int i) const { return data_.data() + at(i, 0); }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool empty() const { return data_.empty(); }
    void fill(const T& x) { std::fill(data_.begin(), data_.end(), x); }
    std::vector<T>& raw() { return data_; }
    const std::vector<T>& raw() const { return data_; }

private:
    std::size_t at(int i, int j) const {
        assert(i >= 0 && i <= rows_ && j >= 0 && j <= cols_);
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_ + 1) + static_cast<std::size_t>(j);
    }
    std::vector<T> data_;
    int rows_ = -1;
    int cols_ = -1;
};

// Per-row grid array, indices 0..rows.
template <typename T>
class RowGrid {
public:
    void recreate(int rows) {
        std::vector<T> fresh;
        fresh.assign(static_cast<std::size_t>(rows + 1), T{});
        data_.swap(fresh);
    }
    T& operator()(int i) {
        assert(i >= 0 && static_cast<std::size_t>(i) < data_.size());
        return data_[static_cast<std::size_t>(i)];
    }
    const T& operator()(int i) const {
        assert(i >= 0 && static_cast<std::size_t>(i) < data_.size());
        return data_[static_cast<std::size_t>(i)];
    }
    std::size_t size() const { return data_.size(); }
    void fill(const T& x) { std::fill(data_.begin(), data_.end(), x); }

private:
    std::vector<T> data_;
};

// Elevation of every surface at every node, indices (0..rows, 0..cols, 0..surfaces).
// One surface's grid is contiguous (surface-major, then row, then column), so a
// routine that walks one surface walks memory in order.
class SurfaceGrid {
public:
    void recreate(int rows, int cols, int surfaces) {
        std::vector<float> fresh;
        fresh.assign(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(cols + 1) *
                         static_cast<std::size_t>(surfaces + 1),
                     0.0f);
        data_.swap(fresh);
        rows_ = rows;
        cols_ = cols;
        surfaces_ = surfaces;
    }
    float& operator()(int i, int j, int k) { return data_[at(i, j, k)]; }
    float operator()(int i, int j, int k) const { return data_[at(i, j, k)]; }
    // Start of row i of surface k (element j of the row is column j).
    float* row(int k, int i) { return data_.data() + at(i, 0, k); }
    const float* row(int k, int i) const { return data_.data() + at(i, 0, k); }
    float* surface(int k) { return data_.data() + at(0, 0, k); }
    const float* surface(int k) const { return data_.data() + at(0, 0, k); }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int surfaces() const { return surfaces_; }  // upper bound of the surface index
    std::size_t surface_stride() const {
        return static_cast<std::size_t>(rows_ + 1) * static_cast<std::size_t>(cols_ + 1);
    }
    bool empty() const { return data_.empty(); }

private:
    std::size_t at(int i, int j, int k) const {
        assert(i >= 0 && i <= rows_ && j >= 0 && j <= cols_ && k >= 0 && k <= surfaces_);
        return static_cast<std::size_t>(k) * surface_stride() +
               static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_ + 1) + static_cast<std::size_t>(j);
    }
    std::vector<float> data_;
    int rows_ = -1;
    int cols_ = -1;
    int surfaces_ = -1;
};

}  // namespace vek
