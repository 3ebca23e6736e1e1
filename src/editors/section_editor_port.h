#pragma once

#include "model/window_names.h"
// The cross-section editor (vek_graphic) as the data-entry windows see it: they
// open it on a section and, when it is open already, have it store the section on
// show first. The editor lies above them; while it is open (from its load to its
// unload, as long as it holds its working copy) it puts itself in
// st.services.section_editor.
namespace vek {

struct State;

// The name of the editor's window, by which the main window opens it.
inline constexpr const char* kSectionEditorWindow = window_names::kSectionEditor;

class SectionEditorPort {
public:
    virtual ~SectionEditorPort() = default;
    // The value being typed in the point table and the working copy stored into
    // the section on show, as a change of section does.
    virtual void store_open_section(State& st) = 0;
};

// The editor open: its section on show stored. Nothing when it is not open.
void store_open_section_editor(State& st);

// Opens the editor on section s through the main window's opener. An editor
// already open stores its section first, so that the edits on show are kept
// when it is made again on s. False when the program has no editor window.
bool open_section_editor_on(State& st, int s);

}  // namespace vek
