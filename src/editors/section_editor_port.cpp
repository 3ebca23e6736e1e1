/*
 * Lets the data-entry windows store the cross-section editor's open section, when the editor is
 * registered, and open the editor on another section.
 */
#include "editors/section_editor_port.h"

#include <cstdint>

#include "model/main_window_port.h"
#include "model/state.h"

namespace vek {

void store_open_section_editor(State& st) {
    if (st.services.section_editor) st.services.section_editor->store_open_section(st);
}

bool open_section_editor_on(State& st, int s) {
    // The open editor stores first, so its shown edits go to the section it holds, not to s.
    store_open_section_editor(st);
    st.current_section = static_cast<std::int16_t>(s);
    return main_window_or_silent(st.services.main_window).show_data_window(kSectionEditorWindow);
}

}  // namespace vek
