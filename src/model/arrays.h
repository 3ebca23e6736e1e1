#pragma once
// Array shapes of the project state: fixed arrays indexed 0..Upper as the state
// declares them, and grid arrays whose size follows the grid.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace vek {

// A flag: 2-byte integer, True = -1, False = 0.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;

// Raw storage of n zero bytes for a grid array, made without touching it: the
// system hands out zero pages when they are first written, so an array costs
// memory only where it is used. Large blocks are asked for on huge pages where
// the system offers them; a `dense` block (one that will be written whole) from
// a smaller size on, as its mapping shares huge pages with its neighbours.
// Throws std::bad_alloc when the memory cannot be had.
void* allocate_zeroed(std::size_t bytes, bool dense = false);
void free_zeroed(void* p, std::size_t bytes) noexcept;
// The block p of `bytes` bytes (made by allocate_zeroed, or nullptr when 0)
// grown to new_bytes > bytes: its first `bytes` bytes as they were, the rest
// zero. A block of its own mapping keeps its pages (moved, not copied), so that
// what it has made already is not made again. p is given up; when the memory
// cannot be had, throws std::bad_alloc and p stays as it was.
void* grow_zeroed(void* p, std::size_t bytes, std::size_t new_bytes, bool dense = false);
// How many blocks allocate_zeroed has made in this process (for tests that
// count allocations).
std::uint64_t zeroed_allocation_count() noexcept;
// The bytes of the blocks allocate_zeroed has made and free_zeroed not yet
// given back (for tests that count memory).
std::uint64_t zeroed_bytes_in_use() noexcept;
// Makes the pages of [p, p + bytes) ready to be written now: made in one call
// where the system can, then each written once (its first byte in the range
// written back), so that writing them later costs no page fault. What they
// hold stays as it is.
void make_pages_ready(void* p, std::size_t bytes) noexcept;
// Copies n bytes from `from` to `to`, which holds zeros, leaving out the pages'
// worth of bytes that are all zero.
void copy_nonzero_bytes(void* to, const void* from, std::size_t n) noexcept;

// The elements of a grid array, all zero when made (T is a plain number type
// whose zero is all zero bits).
template <typename T>
class ZeroedBuffer {
public:
    ZeroedBuffer() = default;
    explicit ZeroedBuffer(std::size_t n, bool dense = false)
        : data_(static_cast<T*>(allocate_zeroed(n * sizeof(T), dense))), size_(n) {}
    // A copy writes only the pages of o that hold something: the rest stay
    // zero pages the copy never touches.
    ZeroedBuffer(const ZeroedBuffer& o) : ZeroedBuffer(o.size_) {
        if (size_ != 0) copy_nonzero_bytes(data_, o.data_, size_ * sizeof(T));
    }
    ZeroedBuffer(ZeroedBuffer&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}
    ZeroedBuffer& operator=(const ZeroedBuffer& o) {
        if (this != &o) {
            ZeroedBuffer copy(o);
            swap(copy);
        }
        return *this;
    }
    ZeroedBuffer& operator=(ZeroedBuffer&& o) noexcept {
        ZeroedBuffer gone(std::move(o));
        swap(gone);
        return *this;
    }
    ~ZeroedBuffer() {
        if (data_ != nullptr) free_zeroed(data_, size_ * sizeof(T));
    }
    void swap(ZeroedBuffer& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
    }
    // Room for n > size() elements: those held keep their values, the new ones
    // are zero (see grow_zeroed). Throws std::bad_alloc, leaving the buffer as
    // it was, when the memory cannot be had.
    void grow(std::size_t n, bool dense = false) {
        data_ = static_cast<T*>(grow_zeroed(data_, size_ * sizeof(T), n * sizeof(T), dense));
        size_ = n;
    }

    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    // Same size and equal elements, as for a std::vector.
    friend bool operator==(const ZeroedBuffer& a, const ZeroedBuffer& b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t k) { return data_[k]; }
    const T& operator[](std::size_t k) const { return data_[k]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

// The elements of a fixed array, all zero (or empty) when made. Large arrays
// of plain numbers live in zero pages of their own, made without touching them
// (see ZeroedBuffer), so that making a state, or the copy a file is read into,
// writes no megabytes of zeros; the others are held in place.
template <typename T, std::size_t N,
          bool kOwnPages = std::is_arithmetic_v<T> && (N * sizeof(T) >= (std::size_t{64} << 10))>
class FixedStorage {
public:
    T& operator[](std::size_t k) { return v_[k]; }
    const T& operator[](std::size_t k) const { return v_[k]; }
    void fill(const T& x) { v_.fill(x); }
    friend bool operator==(const FixedStorage& a, const FixedStorage& b) { return a.v_ == b.v_; }

private:
    std::array<T, N> v_{};
};

//
// An array that was never handed out for writing holds zeros only: a copy of it
// reads none of it (a copy of a state whose large arrays were never used costs
// no memory for them, where the system makes every page that is read).
template <typename T, std::size_t N>
class FixedStorage<T, N, true> {
public:
    FixedStorage() : v_(N) {}
    FixedStorage(const FixedStorage& o)
        : v_(o.written_ ? ZeroedBuffer<T>(o.v_) : ZeroedBuffer<T>(N)), written_(o.written_) {}
    FixedStorage& operator=(const FixedStorage& o) {
        // Neither handed out for writing: both all zero already.
        if (this != &o && (written_ || o.written_)) {
            FixedStorage copy(o);
            swap(copy);
        }
        return *this;
    }
    // A move trades elements: the array moved from keeps a full set (zeros, or
    // the elements it was assigned over), never none.
    FixedStorage(FixedStorage&& o) : v_(N) { swap(o); }
    FixedStorage& operator=(FixedStorage&& o) noexcept {
        swap(o);
        return *this;
    }
    T& operator[](std::size_t k) {
        written_ = true;
        return v_[k];
    }
    const T& operator[](std::size_t k) const { return v_[k]; }
    void fill(const T& x) {
        written_ = true;
        std::fill(v_.begin(), v_.end(), x);
    }
    friend bool operator==(const FixedStorage& a, const FixedStorage& b) { return a.v_ == b.v_; }

private:
    void swap(FixedStorage& o) noexcept {
        v_.swap(o.v_);
        std::swap(written_, o.written_);
    }
    ZeroedBuffer<T> v_;
    bool written_ = false;  // handed out for writing since made (else all zero)
};

// Fixed array with indices 0..Upper (entry 0 is unused where counting starts at 1).
template <typename T, int Upper>
struct Fixed1 {
    FixedStorage<T, static_cast<std::size_t>(Upper) + 1> v;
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
    FixedStorage<T, static_cast<std::size_t>(U1 + 1) * (U2 + 1)> v;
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
    FixedStorage<T, static_cast<std::size_t>(U1 + 1) * (U2 + 1) * (U3 + 1)> v;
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
        // Built first, so a failed allocation leaves the old array.
        ZeroedBuffer<T> fresh(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(cols + 1));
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
    ZeroedBuffer<T>& raw() { return data_; }
    const ZeroedBuffer<T>& raw() const { return data_; }

private:
    std::size_t at(int i, int j) const {
        assert(i >= 0 && i <= rows_ && j >= 0 && j <= cols_);
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_ + 1) + static_cast<std::size_t>(j);
    }
    ZeroedBuffer<T> data_;
    int rows_ = -1;
    int cols_ = -1;
};

// Per-row grid array, indices 0..rows.
template <typename T>
class RowGrid {
public:
    void recreate(int rows) {
        ZeroedBuffer<T> fresh(static_cast<std::size_t>(rows + 1));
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
    ZeroedBuffer<T> data_;
};

// For each row of a set of column grids, the stretch of columns that may hold
// something other than zero; everywhere else the grids hold zero. Routines that
// clear a stretch of a row look only at its part within the row's span, so that
// pages of the grids that were never written are never read either (where the
// system gives every page it is asked for memory of its own, a read makes the
// page as a write does). Spans only grow, until the grids are made anew.
class ColumnSpans {
public:
    // Rows 0..rows, all empty.
    void recreate(int rows) {
        std::vector<Span> fresh(static_cast<std::size_t>(rows < 0 ? 0 : rows) + 1);
        spans_.swap(fresh);
    }
    // Column j of row i may now hold something (a row the spans do not cover
    // is taken as a whole already).
    void mark(int i, int j) {
        Span* s = row(i);
        if (s == nullptr) return;
        if (j < s->first) s->first = j;
        if (j > s->last) s->last = j;
    }
    // Narrows first..last of row i to the columns that may hold something; an
    // empty stretch comes back as last < first. A row the spans do not cover
    // is left as it is.
    void clip(int i, int& first, int& last) const {
        const Span* s = row(i);
        if (s == nullptr) return;
        if (s->first > first) first = s->first;
        if (s->last < last) last = s->last;
    }
    bool holds(int i, int j) const {
        const Span* s = row(i);
        return s == nullptr || (s->first <= j && j <= s->last);
    }
    friend bool operator==(const ColumnSpans&, const ColumnSpans&) = default;

private:
    struct Span {
        std::int32_t first = INT32_MAX;  // empty while first > last
        std::int32_t last = INT32_MIN;
        friend bool operator==(const Span&, const Span&) = default;
    };
    const Span* row(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < spans_.size() ? spans_.data() + i : nullptr;
    }
    Span* row(int i) { return const_cast<Span*>(std::as_const(*this).row(i)); }
    std::vector<Span> spans_;  // rows 0..size - 1
};

// Elevation of every surface at every node, indices (0..rows, 0..cols, 0..surfaces).
// One surface's grid is contiguous (row, then column), so a routine that walks
// one surface walks memory in order. A grid made by recreate holds all its
// surfaces in one block, surface after surface. A grid that lends (see
// lend_surfaces_below) reads the surfaces below a given one where another grid
// holds them and owns only the rest: a search's trial contexts read the
// project's layers and piezometric surfaces that way, without a copy of them.
class SurfaceGrid {
public:
    SurfaceGrid() = default;
    // A copy owns every surface (those lent included), in one block.
    SurfaceGrid(const SurfaceGrid& o) : rows_(o.rows_), cols_(o.cols_), surfaces_(o.surfaces_) {
        if (o.base_.empty()) return;
        recreate(o.rows_, o.cols_, o.surfaces_);
        if (o.own_from_ == 0) {
            copy_nonzero_bytes(data_.data(), o.data_.data(), data_.size() * sizeof(float));
            return;
        }
        for (int k = 0; k <= surfaces_; ++k)
            copy_nonzero_bytes(surface(k), o.surface(k), surface_stride() * sizeof(float));
    }
    SurfaceGrid(SurfaceGrid&& o) noexcept = default;
    SurfaceGrid& operator=(const SurfaceGrid& o) {
        if (this != &o) {
            SurfaceGrid copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    SurfaceGrid& operator=(SurfaceGrid&& o) noexcept = default;

    void recreate(int rows, int cols, int surfaces) {
        const std::size_t stride = static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(cols + 1);
        ZeroedBuffer<float> fresh(stride * static_cast<std::size_t>(surfaces + 1));
        std::vector<float*> bases(static_cast<std::size_t>(surfaces + 1));
        for (std::size_t k = 0; k < bases.size(); ++k) bases[k] = fresh.data() + k * stride;
        data_.swap(fresh);
        base_.swap(bases);
        rows_ = rows;
        cols_ = cols;
        surfaces_ = surfaces;
        own_from_ = 0;
    }
    // Made anew at the shape of `lender`: surfaces below `own_from` are read
    // where `lender` holds them (it must outlive this grid and keep its shape,
    // and they must not be written through this grid); surfaces own_from..
    // lender.surfaces() are this grid's own, all zero. Throws std::bad_alloc
    // (leaving the grid as it was) when the memory cannot be had.
    void lend_surfaces_below(const SurfaceGrid& lender, int own_from) {
        const int surfaces = lender.surfaces_;
        own_from = own_from < 0 ? 0 : (own_from > surfaces + 1 ? surfaces + 1 : own_from);
        const std::size_t stride = lender.surface_stride();
        ZeroedBuffer<float> fresh(stride * static_cast<std::size_t>(surfaces + 1 - own_from));
        std::vector<float*> bases(static_cast<std::size_t>(surfaces + 1));
        for (int k = 0; k <= surfaces; ++k)
            bases[static_cast<std::size_t>(k)] = k < own_from
                                                     ? const_cast<float*>(lender.surface(k))
                                                     : fresh.data() + static_cast<std::size_t>(k - own_from) * stride;
        data_.swap(fresh);
        base_.swap(bases);
        rows_ = lender.rows_;
        cols_ = lender.cols_;
        surfaces_ = surfaces;
        own_from_ = own_from;
    }
    float& operator()(int i, int j, int k) { return base_[static_cast<std::size_t>(k)][at(i, j, k)]; }
    float operator()(int i, int j, int k) const { return base_[static_cast<std::size_t>(k)][at(i, j, k)]; }
    // Start of row i of surface k (element j of the row is column j).
    float* row(int k, int i) { return base_[static_cast<std::size_t>(k)] + at(i, 0, k); }
    const float* row(int k, int i) const { return base_[static_cast<std::size_t>(k)] + at(i, 0, k); }
    float* surface(int k) { return base_[static_cast<std::size_t>(k)] + at(0, 0, k); }
    const float* surface(int k) const { return base_[static_cast<std::size_t>(k)] + at(0, 0, k); }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int surfaces() const { return surfaces_; }  // upper bound of the surface index
    std::size_t surface_stride() const {
        return static_cast<std::size_t>(rows_ + 1) * static_cast<std::size_t>(cols_ + 1);
    }
    bool empty() const { return base_.empty(); }
    // The surfaces below this one are lent (0: the grid owns them all).
    int own_from() const { return own_from_; }
    // The block of the surfaces the grid owns (own_from() .. surfaces()).
    float* own_data() { return data_.data(); }
    std::size_t own_bytes() const { return data_.size() * sizeof(float); }

private:
    std::size_t at(int i, int j, int k) const {
        assert(i >= 0 && i <= rows_ && j >= 0 && j <= cols_ && k >= 0 && k <= surfaces_);
        (void)k;
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_ + 1) + static_cast<std::size_t>(j);
    }
    ZeroedBuffer<float> data_;
    std::vector<float*> base_;  // where each surface starts
    int rows_ = -1;
    int cols_ = -1;
    int surfaces_ = -1;
    int own_from_ = 0;
};

}  // namespace vek
