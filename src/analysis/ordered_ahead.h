#pragma once
// Items of some work done ahead of a walk that takes them in order: threads
// that help claim the items one after another, at most `Window` ahead of the
// item the walk is at, each into the slot item % Window; the walk takes each
// item in order, doing it itself when nobody has claimed it yet, and says when
// it is done with it (its slot is then free again).
//
// Items are handed out and handed over through atomic counters, not a lock: a
// thread sleeps only when it has to wait (the walk for an item a helper is
// still doing, a helper for the walk to free a slot), and is woken only then.
// What an item's slot holds is published by ready() and seen by the walk
// after wait_ready() (release and acquire).
//
// Every store a waiting thread may sleep on is sequentially consistent. The
// standard library's notify looks at a count of waiters before it makes the
// system call, and the waiter counts itself before it looks at the value: a
// plain (release) store may still sit in the processor's store buffer, behind
// the item's own writes, when the notifier reads that count, so the notifier
// could find nobody waiting while the waiter finds the old value and sleeps
// for good. A sequentially consistent store is visible before the count is
// read.
#include <array>
#include <atomic>
#include <cstddef>

namespace vek {

// Waits until `a` no longer holds `old`: spinning a while first, as what is
// waited for usually comes within microseconds (a row or a block of work),
// and sleeping costs the waiter and its waker system calls, and on a virtual
// machine the waking of an idle processor.
template <typename T>
void wait_while_holds(const std::atomic<T>& a, T old) {
    constexpr int kSpins = 4096;
    for (int k = 0; k < kSpins; ++k) {
        if (a.load(std::memory_order_acquire) != old) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    a.wait(old, std::memory_order_acquire);
}

template <int Window>
class OrderedAhead {
public:
    static constexpr int kNone = -1;

    // Items first..last (first >= 0); the walk starts at first.
    OrderedAhead(int first, int last) : first_(first), last_(last) {
        next_.store(first, std::memory_order_relaxed);
        consumed_.store(first, std::memory_order_relaxed);
        for (auto& r : ready_) r.store(kNone, std::memory_order_relaxed);
    }

    static std::size_t slot(int item) { return static_cast<std::size_t>(item % Window); }

    // A helper: the next item to do, its slot free, waiting for the walk to
    // free one when all are ahead; kNone when no item is left to take (all
    // taken, or closed).
    int claim() {
        for (;;) {
            int consumed = 0;
            const int i = try_claim(consumed);
            if (i != kFull) return i;
            wait_while_holds(consumed_, consumed);
        }
    }
    // Item i (claimed) is done: its slot holds it.
    void ready(int i) {
        std::atomic<int>& flag = ready_[slot(i)];
        flag.store(i, std::memory_order_seq_cst);
        flag.notify_all();  // a system call only when the walk waits for it
    }

    // The walk at item i (every item before it taken): true when nobody has
    // claimed it, and the walk does it itself; otherwise wait_ready(i).
    bool take_own(int i) {
        int expected = i;
        return next_.load(std::memory_order_relaxed) == i &&
               next_.compare_exchange_strong(expected, i + 1, std::memory_order_acq_rel, std::memory_order_relaxed);
    }
    void wait_ready(int i) {
        std::atomic<int>& flag = ready_[slot(i)];
        for (int held = flag.load(std::memory_order_acquire); held != i; held = flag.load(std::memory_order_acquire))
            wait_while_holds(flag, held);
    }
    // The same, but rather than sleep while a helper still does item i, the
    // walk does the next items nobody has taken, as a helper would
    // (`work_out(j)` fills slot j; it is then ready), until item i is ready
    // or none is left to take: with few helpers the walk would otherwise
    // wait for each item in turn.
    template <typename WorkOut>
    void wait_ready_helping(int i, WorkOut&& work_out) {
        const std::atomic<int>& flag = ready_[slot(i)];
        while (flag.load(std::memory_order_acquire) != i) {
            int consumed = 0;
            const int j = try_claim(consumed);
            if (j == kNone || j == kFull) break;
            work_out(j);
            ready(j);
        }
        wait_ready(i);
    }
    // The walk is done with item i: its slot is free. A helper waiting for a
    // slot is woken when a quarter of the slots are free (a wake-up is a
    // system call, costly beside an item's work), or at the close.
    void done_with(int i) {
        consumed_.store(i + 1, std::memory_order_seq_cst);
        if ((i + 1 - first_) % kWakeEvery == 0) consumed_.notify_all();
    }
    // No more items are handed out.
    void close() {
        closed_.store(true, std::memory_order_seq_cst);
        // A helper waiting for a slot sees consumed_ change and then the close.
        consumed_.store(last_ + 1, std::memory_order_seq_cst);
        consumed_.notify_all();
    }

private:
    static constexpr int kFull = -2;
    // The next item to do when its slot is free: kNone when none is left to
    // take (all taken, or closed), kFull when every slot is ahead (`consumed`
    // then holds what the walk was done with).
    int try_claim(int& consumed) {
        for (;;) {
            if (closed_.load(std::memory_order_acquire)) return kNone;
            int i = next_.load(std::memory_order_relaxed);
            if (i > last_) return kNone;
            consumed = consumed_.load(std::memory_order_acquire);
            if (i >= consumed + Window) return kFull;
            // consumed_ only grows: item i still fits once it is this thread's.
            if (next_.compare_exchange_weak(i, i + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) return i;
        }
    }

    static constexpr int kWakeEvery = Window >= 4 ? Window / 4 : 1;
    const int first_, last_;
    std::array<std::atomic<int>, Window> ready_;  // the item each slot holds done (kNone: none yet)
    std::atomic<int> next_{0};                    // the next item handed out
    std::atomic<int> consumed_{0};                // the items before this one the walk is done with
    std::atomic<bool> closed_{false};
};

}  // namespace vek
