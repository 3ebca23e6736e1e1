#pragma once
// Material records held in a window's working copy.
//
// The material editor keeps a working copy of every material record while it
// is open, and writes it back by index on Continue. A command elsewhere that
// renumbers material records (adding, inserting or deleting a layer, a
// piezometric surface or a discontinuity, or changing the layer count) would
// leave that copy stale, and Continue would then write it over the moved
// records. Such a command asks first:
//
//     if (!may_renumber_materials(st)) return;   // refused, the user was told
//
// While the editor holds its copy the answer is no, with a message that names
// the open editor; otherwise yes, silently.
#include "model/arrays.h"

namespace vek {

struct State;

inline constexpr const char* kMaterialCopyHeldMessage =
    "The Material / Discontinuity Editor is open. Close it with Continue or Cancel before adding or deleting "
    "layers, piezometric surfaces or discontinuities.";

// True when material records may be renumbered now; false (after the message)
// while the material editor holds a working copy.
bool may_renumber_materials(State& st);

// Held by the material editor from its load to its close.
class MaterialCopyHold {
public:
    explicit MaterialCopyHold(State& st);
    ~MaterialCopyHold();
    MaterialCopyHold(const MaterialCopyHold&) = delete;
    MaterialCopyHold& operator=(const MaterialCopyHold&) = delete;
    void release();

private:
    State* st_;
};

}  // namespace vek
