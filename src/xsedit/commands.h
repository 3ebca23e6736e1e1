#pragma once
// The cross-section editor's commands beside the mouse, the zoom and the point
// table: Continue (which hands the edited sections to the rest of the program
// by the chain that opened the editor), moving from line to line, the four
// copies, the Clusters item, Help and the keys that announce a pan.
//
// Lines are numbered as surfaces: the line above line n is line n + 1. A value
// typed into the point table and not yet stored is stored (nothing appended)
// before a command changes the line or its points.
#include <string>

namespace vek {

struct State;
class GraphicPort;

// Messages of the copies.
inline constexpr const char* kCopyCaution = "Caution";
inline constexpr const char* kReplaceLayerQuestion =
    "Are you sure you want to replace the existing data in this layer?";
inline constexpr const char* kReplaceSectionQuestion =
    "Are you sure you want to replace the existing data in this section?";

// Continue of the composite chain when the wedge planes window is missing.
inline constexpr const char* kWedgeWindowMissingForGeneral =
    "The Wedge Planes window is not part of this version of the program: the general surface is built without "
    "wedge planes.";

// Continue of a general sliding surface that lacks a line of two points or
// more on cross-section s: nothing is built and the editor stays open.
std::string xsedit_missing_line_text(int s);

// What Continue does with the edited sections.
enum class EditorFinish {
    Layers,     // the surfaces rebuilt, the ground drawn, the chain ended
    General,    // the general sliding surface built from its lines, Solve enabled
    Composite,  // the general surface interpolated, the wedge planes window next
};
// The editor in its sliding-surface-only mode always finishes the general
// surface (composite when pending_action is 4), whatever code another window
// left in pending_action meanwhile; otherwise pending_action 7 and 4 name the
// general and composite chains and any other value the layers.
EditorFinish xsedit_finish_of(const State& st);

// Continue: the value typed into the point table stored (nothing appended),
// the section written back, the editor closed and the chain finished. A
// general sliding surface is built only when every cross-section the
// interpolation reads holds its line; otherwise the message names the first
// section without one, the Solve menu stays disabled and the editor on the
// sliding surface stays open in its chain (the layers' editor under a chain
// code another window left finishes as for the layers).
void xsedit_continue(State& st, GraphicPort& w);

// The line button: the next cross-section based line, after the last the
// first; nothing when no line of the section is cross-section based.
void xsedit_next_line(State& st, GraphicPort& w);
// Layer > Go To ...: line n (a cross-section based line; another n does nothing).
void xsedit_goto_line(State& st, GraphicPort& w, int n);

// Copy > Copy Layer n: line n's points replace the current line's (asked first
// when the current line has points).
void xsedit_copy_layer(State& st, GraphicPort& w, int n);
// Copy > Copy Section s: every line of stored section s replaces the line of
// the section on show (only the sliding surface in sliding-surface-only mode).
void xsedit_copy_section(State& st, GraphicPort& w, int s);
// Copy Above / Copy Below: the next point of the neighbouring line past the
// current line's last point appended to the current line.
void xsedit_copy_above(State& st, GraphicPort& w);
void xsedit_copy_below(State& st, GraphicPort& w);

// The Clusters item: clusters on or off, the caption naming the state in force.
void xsedit_toggle_clusters(State& st, GraphicPort& w);

// Help at the editor's topic for the chain it serves.
int xsedit_help_context(const State& st);
void xsedit_help(State& st);

// A key goes down with SHIFT alone: the pan pointer announces that a drag now
// pans; any key that comes up brings the cross back.
void xsedit_key_down(State& st, GraphicPort& w, int shift);
void xsedit_key_up(State& st, GraphicPort& w);

}  // namespace vek
