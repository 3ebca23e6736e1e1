#pragma once
// The three-way rule by which a window's copy of what it shows follows the
// project (model/project_holds.h, WindowShows). Each value a window shows is
// known three ways: as the project had it when the window last read it (the
// base), as the window has it now (its own: what its user typed, or the base
// untouched), and as the project has it now. Following the project, a value
// whose own is still its base takes the project's value now; a value the user
// changed stays his. Then the base is the project's value now.
//
// The rule compares values, not where they came from: a discontinuity code
// that another window renumbered from 1 to 2 while the user left it alone is
// an own value still equal to its base, and becomes 2.
//
//     follow_value(texts_[k], base_[k], now[k]);       // one cell
//     follow_values(texts_, base_, now);                // cells that keep their places
#include <algorithm>
#include <cstddef>

namespace vek {

template <class T>
void follow_value(T& own, T& base, const T& now) {
    if (own == base) own = now;
    base = now;
}

// Each element in its place; the elements past the shorter of `own` and
// `now` are left as they are (the base becomes `now` whole).
template <class Seq>
void follow_values(Seq& own, Seq& base, const Seq& now) {
    const std::size_t n = std::min({own.size(), base.size(), now.size()});
    for (std::size_t i = 0; i < n; ++i)
        if (own[i] == base[i]) own[i] = now[i];
    base = now;
}

}  // namespace vek
