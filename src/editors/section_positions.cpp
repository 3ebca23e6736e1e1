/*
 * Runs the cross-section positions window over a RowList of X positions. The list's typed values
 * wait for Continue, but each row it inserts or removes reaches the project at once: inserted and
 * removed move every surface's lines, shift stored_x_ and fresh_ in step with the rows, and
 * publish_structure writes the count and the stored positions and rebases the list. stored_x_
 * holds the project's positions as moved with the rows, and fresh_ marks the rows this window
 * added. Continue checks the order and the mesh extent, stores the positions, and either opens the
 * cross-section editor in the new data set chain or rebuilds and redraws. Cancel, the close box
 * and discard take back fresh rows that have no lines, and generation_ keeps them off a project
 * that has since been replaced.
 */
#include "editors/section_positions.h"

#include <algorithm>

#include "analysis/sliding_surface.h"
#include "editors/section_editor_port.h"
#include "model/help_topics.h"
#include "model/main_window_port.h"
#include "model/project_holds.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "model/surface_records.h"
#include "model/view_codes.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/view_port.h"

namespace vek {

namespace {

DialogService& dialogs(State& st) { return dialogs_or_silent(st.services.dialogs); }

// A section has lines when at least one surface, of at most the first 51, has a point in it.
bool section_has_lines(const State& st, int s) {
    const int surfaces = std::min<int>(st.surface_count, 51);
    for (int k = 1; k <= surfaces; ++k)
        if (st.section_point_count(s, k) > 0) return true;
    return false;
}

}  // namespace

std::string fresh_section_message(int r) {
    return "Section " + number_text(r) +
           " has lines but no position yet. Type its position and choose Continue, or delete the section.";
}

SectionPositionsTable::SectionPositionsTable(State& st)
    : st_(st), list_([this, &st] {
          RowListSpec s;
          s.fields = 1;
          s.visible_rows = kRows;
          s.room = kListRoom;
          s.heading_word = "Section ";
          s.limit_noun = "sections";
          // Up and Down the sections, Tab the next; Left and Right commit in
          // place; Enter is left to the edit box.
          s.keys = KeyMap{KeyAction::PreviousItem, KeyAction::NextItem, KeyAction::Stay,
                          KeyAction::Stay,         KeyAction::NextItem, KeyAction::Ignore};
          s.enter_on_last_field_stays = false;
          // Read each time the list needs it: max_sections, but never more than kSectionSlots - 1.
          s.limit = [&st] { return std::min<int>(st.max_sections, kSectionSlots - 1); };
          s.dialogs = [&st] { return &dialogs(st); };
          // A section added or deleted moves every section's lines at once.
          s.may_change_rows = [&st] { return may_change(st, kRenumberSections); };
          // Every row the list inserts or removes is mirrored into the project before the list
          // returns.
          s.on_insert = [this](int p) { inserted(p); };
          s.on_remove = [this](int p) { removed(p); };
          return s;
      }()) {}

std::string SectionPositionsTable::extent_text() const {
    return "Mesh extent, X: " + exact_number_text(st_.grid_xmin) + "  to " + exact_number_text(st_.grid_xmax);
}

std::string SectionPositionsTable::limit_message() const { return list_.limit_message(); }

void SectionPositionsTable::load() {
    // The generation seen here lets follow and close_box tell that another project has taken this
    // one's place.
    generation_ = st_.data_set_generation;
    // A negative count loads no rows, and at most min(kSectionSlots - 1, 35) are loaded, since
    // kListRoom is 36.
    const int count = std::clamp<int>(st_.section_count, 0, std::min(kSectionSlots - 1, kListRoom - 1));
    stored_x_.fill(0);
    fresh_.fill(false);
    for (int r = 1; r <= count; ++r) stored_x_[static_cast<std::size_t>(r)] = st_.section_x(r);
    list_.load(count, [this](int r, int) { return st_.section_x(r); });
}

// Writes stored_x_, not the typed values, and zeroes every slot past the count; the text still
// being typed stays in the list.
void SectionPositionsTable::publish_structure() {
    const int count = list_.count();
    st_.section_count = static_cast<std::int16_t>(count);
    for (int r = 1; r <= kSectionSlots; ++r)
        st_.section_x(r) = r <= count ? stored_x_[static_cast<std::size_t>(r)] : 0.0f;
    // The list's rows are the project's sections, one for one, from now on.
    list_.rebase(count, [this](int r, int) { return st_.section_x(r); });
}

// Does nothing after closing or once the project is replaced; stored_x_ is refreshed before the
// list merges, so the next publish carries the project's current values.
void SectionPositionsTable::follow() {
    if (closed_ || st_.data_set_generation != generation_) return;
    const int count = std::clamp<int>(st_.section_count, 0, std::min(kSectionSlots - 1, kListRoom - 1));
    for (int r = 1; r <= count; ++r) stored_x_[static_cast<std::size_t>(r)] = st_.section_x(r);
    list_.follow(count, [this](int r, int) { return st_.section_x(r); });
}

// A blank section now stands at p: the lines of every surface move with their
// sections, at once.
void SectionPositionsTable::inserted(int p) {
    // The list has already grown, so the old count is count - 1. Copying from the top down reads
    // each entry before it is overwritten: with count 4 and p 2, entry 3 goes to 4 and entry 2
    // goes to 3, then slot 2 becomes X 0, marked fresh.
    const int count = list_.count();
    insert_section_lines(st_, p, count - 1);
    for (int i = count; i >= p + 1; --i) {
        const auto at = static_cast<std::size_t>(i);
        stored_x_[at] = stored_x_[at - 1];
        fresh_[at] = fresh_[at - 1];
    }
    stored_x_[static_cast<std::size_t>(p)] = 0;
    fresh_[static_cast<std::size_t>(p)] = true;
    publish_structure();
}

void SectionPositionsTable::removed(int p) {
    // The list has already shrunk, so the lines are deleted against the old count, count + 1, and
    // the entries above p move down one.
    const int count = list_.count();
    delete_section_lines(st_, p, count + 1);
    for (int i = p; i <= count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        stored_x_[at] = stored_x_[at + 1];
        fresh_[at] = fresh_[at + 1];
    }
    publish_structure();
}

// After closing, each of the three menu commands does nothing; the list asks may_change itself and
// calls inserted or removed.
void SectionPositionsTable::add_section() {
    if (closed_) return;
    list_.append_and_go();
}

void SectionPositionsTable::insert_section() {
    if (closed_) return;
    list_.add_at_cursor();
}

void SectionPositionsTable::delete_section() {
    if (closed_) return;
    list_.delete_at_cursor();
}

void SectionPositionsTable::continue_chain() {
    if (closed_ || !may_change(st_, kEditProject | kRebuildSurfaces)) return;
    // The project's current positions are merged before the commit, so the checks below see them.
    follow();
    // A refused commit, such as an emptied cell, has already told the user, and the window stays
    // open.
    if (!list_.commit()) return;
    // A section this window added whose position the user never typed, and
    // which has no lines, is no section (the blank row a Tab or Down appends):
    // it is taken back, as Cancel takes it back.
    const auto kept = [this](int r) { return !fresh_[static_cast<std::size_t>(r)] || section_has_lines(st_, r); };
    bool unfilled = false;
    // The loop only finds out whether a row would go, so permission to renumber is asked only when
    // one will.
    for (int r = 1; r <= list_.count(); ++r) unfilled = unfilled || (!list_.filled(r) && !kept(r));
    if (unfilled) {
        if (!may_change(st_, kRenumberSections)) return;
        list_.drop_unfilled_rows(kept);
        // The cursor stays on its item, or moves to the new last row, and is never below row 1.
        list_.settle_on(std::min(editor().current_item(), std::max(list_.count(), 1)), 1);
    }
    const int n = list_.count();
    auto x = [&](int r) { return list_.value(r, 1); };
    std::string refusal;
    // A mesh with more than one grid row needs two sections. Positions must strictly increase, so
    // 0, 5, 5 is refused at section 3. With xmin 10 and xmax 25, positions 8, 20, 30 pass the
    // extent checks.
    if (st_.grid_rows > 1 && n < 2) {
        refusal = "Must have at least two sections in 3D configuration.";
    } else {
        for (int i = 2; i <= n && refusal.empty(); ++i)
            if (!(x(i) > x(i - 1))) refusal = "Sections must increase in order.";
        if (refusal.empty() && n > 1 && x(1) > st_.grid_xmin)
            refusal = "Section 1 must be on or before the Min. X position.";
        if (refusal.empty() && n > 1 && x(n) < st_.grid_xmax)
            refusal = "Section " + number_text(n) + " must be on or beyond the Max. X position.";
    }
    if (!refusal.empty()) {
        dialogs(st_).message(refusal);
        return;
    }
    // Only after every check passes are the typed values stored; each section now has a position,
    // so none stays fresh.
    for (int r = 1; r <= n; ++r) stored_x_[static_cast<std::size_t>(r)] = x(r);
    fresh_.fill(false);
    publish_structure();
    auto& views = views_or_silent(st_.services.views);
    views.draw_plan_view();
    if (st_.pending_action == kPendingNewDataSet) {
        // In the new data set chain the editor opens on section 1, this window closes, and the
        // chain goes on from the editor.
        if (open_section_editor_on(st_, 1)) {
            close_window();
            return;
        }
        // No cross-section editor in this program: the chain ends here.
        rebuild_surfaces_keeping_sliding_surface(st_);
        close_window();
        draw_whole_model(st_);
        st_.pending_action = kPendingNone;
        return;
    }
    // Outside the chain the surfaces are rebuilt before the window closes, and the model is drawn
    // after.
    rebuild_surfaces_keeping_sliding_surface(st_);
    close_window();
    draw_whole_model(st_);
}

void SectionPositionsTable::take_back_blank_sections() {
    // Working from the last row up, a removal shifts no row that is still to be checked; each
    // remove_at publishes through removed.
    for (int r = list_.count(); r >= 1; --r)
        if (fresh_[static_cast<std::size_t>(r)] && !section_has_lines(st_, r)) list_.remove_at(r);
}

int SectionPositionsTable::fresh_section_with_lines() const {
    for (int r = 1; r <= list_.count(); ++r)
        if (fresh_[static_cast<std::size_t>(r)] && section_has_lines(st_, r)) return r;
    return 0;
}

bool SectionPositionsTable::any_blank_fresh_section() const {
    for (int r = 1; r <= list_.count(); ++r)
        if (fresh_[static_cast<std::size_t>(r)] && !section_has_lines(st_, r)) return true;
    return false;
}

void SectionPositionsTable::close_window() {
    // closed_ is set before the unload, and every command checks it first.
    closed_ = true;
    views_or_silent(st_.services.views).unload_window(kName);
}

void SectionPositionsTable::cancel() {
    if (closed_) return;
    // close_box makes the decision; on false the window stays loaded.
    if (!close_box()) return;
    views_or_silent(st_.services.views).unload_window(kName);
}

bool SectionPositionsTable::close_box() {
    if (closed_) return true;
    // A replaced project is checked first, so nothing is asked about or taken from a project that
    // is not this window's.
    if (st_.data_set_generation != generation_) {
        // Another project took this one's place: its sections are not ours.
        closed_ = true;
        return true;
    }
    // A section added here that has got lines since (in the cross-section
    // editor) has no position yet but X 0, out of order: it is neither dropped
    // with its lines nor kept where Continue would refuse it.
    if (const int r = fresh_section_with_lines(); r != 0) {
        dialogs(st_).message(fresh_section_message(r));
        return false;
    }
    // Permission is asked only when there is a blank fresh section to take back.
    if (any_blank_fresh_section() && !may_change(st_, kRenumberSections)) return false;
    // Clearing the pending action ends the new data set chain along with the window.
    st_.pending_action = kPendingNone;
    take_back_blank_sections();
    closed_ = true;
    return true;
}

void SectionPositionsTable::discard() {
    if (closed_) return;
    // Nothing is asked or refused here, and pending_action stays as it is.
    if (st_.data_set_generation == generation_) take_back_blank_sections();
    closed_ = true;
}

void SectionPositionsTable::help() { dialogs(st_).help(kTopicSectionPositions); }

}  // namespace vek
