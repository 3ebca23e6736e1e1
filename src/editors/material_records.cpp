/*
 * Sets a state flag while a hold lives; may_renumber_materials refuses, with a message, any
 * renumbering while that flag is set.
 */
#include "editors/material_records.h"

#include "model/state.h"
#include "platform/dialogs.h"

namespace vek {

bool may_renumber_materials(State& st) {
    if (st.material_copy_held == kFalse) return true;
    dialogs_or_silent(st.services.dialogs).message(kMaterialCopyHeldMessage, MessageButtons::Ok);
    return false;
}

MaterialCopyHold::MaterialCopyHold(State& st) : st_(&st) { st.material_copy_held = kTrue; }

MaterialCopyHold::~MaterialCopyHold() { release(); }

// Clearing st_ makes later calls, including the destructor's, leave the flag untouched.
void MaterialCopyHold::release() {
    if (st_) st_->material_copy_held = kFalse;
    st_ = nullptr;
}

}  // namespace vek
