#pragma once
// Whole surface and material records moved when a layer, a piezometric surface
// or a cross-section is added, inserted or deleted, so that every surface and
// material keeps its data under its new index.
//
// A surface record is what the project stores under one surface index: input
// method, depth, grid file name, the elevation at every grid node and the
// surface's line (point count, Y and Z of its points) on every cross-section.
// A material record is a material's name, type and its eleven numeric
// properties.
//
// The commands below check their limits first and tell the user when they
// refuse; a refused command changes nothing. They ask no question: the windows
// ask before a delete. Each asks may_change (model/project_holds.h) for what it
// moves first: surfaces (refused while the cross-section editor holds a
// section's lines), material records or the materials' references to
// piezometric surfaces (refused while the material editor holds its copy), and
// any of them while a solution or a search runs.
#include <string>
#include <vector>

namespace vek {

struct State;

// Texts of the limit messages.
inline constexpr const char* kPiezoLimitMessage = "Combined number of materials and piezo surfaces must not exceed ";
inline constexpr const char* kDiscontinuityLimitMessage =
    "Combined number of materials and discontinuities must not exceed ";

// The limit message with its number: text, max_materials in the signed form, ".".
std::string materials_limit_message(const char* text, int max_materials);

// Copies the record of surface `from` to surface `to` (both within the
// elevation array), on every cross-section slot.
void copy_surface_record(State& st, int from, int to);
// Surface k as a new surface: cross-section based, depth 0, no file name,
// elevation 0 at every node, no points on any cross-section.
void clear_surface_record(State& st, int k);
void copy_material_record(State& st, int from, int to);
// Material m as a new one: the name given, Coulomb, every property 0.
void clear_material_record(State& st, int m, const std::string& name);

// A new layer at index n (1..layer_count + 1): the surfaces from n up (layer
// tops, piezometric surfaces, the sliding surface) and the materials from n up
// (layers, discontinuities) move up one index; the new layer is a cross-section
// based surface with no points and the material "Material Name". Refused with a
// message when layers plus piezometric surfaces or layers plus discontinuities
// would exceed max_materials. True when the layer was inserted.
bool insert_layer(State& st, int n);

// Deletes layer k (1..layer_count) when there is more than one layer: every
// surface and material above it moves down one index. True when deleted.
bool delete_layer(State& st, int k);

// A new piezometric surface after the last: the sliding surface moves up one
// index, the new surface is cross-section based with no points. Refused with a
// message past the limit of layers plus piezometric surfaces. True when added.
bool add_piezo_surface(State& st);

// Deletes piezometric surface p (1..piezo_surface_count): the surfaces after it
// move down one index. Materials that refer to a later piezometric surface
// refer to its new number; a material that referred to p gets a pore pressure
// ratio of 0, and one message names every such material. True when deleted.
bool delete_piezo_surface(State& st, int p);

// Discontinuities renumbered (the material editor's Continue after it added or
// deleted some): what refers to them follows, the wedge planes' discontinuity
// codes and the built sliding surface's per-column codes. new_number[d] is the
// new number of the project's discontinuity d (1..size - 1), 0 when it was
// deleted. A reference to a deleted discontinuity becomes 0 (the base takes
// its layer's strength) and one message names what used it.
void renumber_discontinuity_references(State& st, const std::vector<int>& new_number);

// Cross-section lines: moves the lines of every surface of sections p..count
// one section up and leaves section p with no lines (count is the number of
// sections before the insertion, which must be below the array's room).
void insert_section_lines(State& st, int p, int count);
// Moves the lines of every surface of sections p + 1..count one section down;
// the lines of the former last section stay beyond the count.
void delete_section_lines(State& st, int p, int count);

// The cross-section slots a record move covers.
inline constexpr int kSectionSlots = 26;

}  // namespace vek
