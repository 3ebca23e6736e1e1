#include "shell/file_commands.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "model/data_file.h"
#include "model/grid_file.h"
#include "model/main_window_port.h"
#include "model/rebuild.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/surface_records.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "render/fitting.h"
#include "render/force_arrows.h"
#include "render/view_port.h"
#include "shell/grid_file_commands.h"

namespace vek {

namespace {

// True when a material takes its water from piezometric surface p.
bool material_uses_piezo(const State& st, int p) {
    for (int m = 1; m <= st.material_count; ++m) {
        const float u = st.material_pore_pressure(m);
        if (u < 0 && round_half_even(-static_cast<double>(u)) == p) return true;
    }
    return false;
}

// Writes the project. A piezometric surface that the piezometric surfaces
// window added only to show a row to fill, and that nobody has used since, is
// left out of the file (the project in memory keeps it while the window is
// open): the file holds what it held before the window was opened.
FileStatus write_project_file(State& st, const std::string& path) {
    if (st.piezo_surface_unused == kTrue && st.piezo_surface_count == 1 && !material_uses_piezo(st, 1)) {
        auto saved = std::make_unique<State>();
        static_cast<ModelState&>(*saved) = static_cast<const ModelState&>(st);
        saved->services.pointer = st.services.pointer;
        saved->piezo_surface_unused = kFalse;
        if (delete_piezo_surface(*saved, 1)) return write_data_file(*saved, path);
    }
    return write_data_file(st, path);
}

constexpr int kErrorNoFileLoaded = 75;

bool same_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

void set_main_caption(State& st) { main_window_or_silent(st.services.main_window).set_caption(data_file_caption(st)); }

void report(State& st, const FileStatus& status) {
    dialogs_or_silent(st.services.dialogs).message(status.message(), MessageButtons::Ok, MessageIcon::Critical);
}

// ---- the staged read ---------------------------------------------------------------

// What the readers ask of the main window while the file is read into the copy:
// kept back and done only when the new project is put in place.
class DeferredMainWindow final : public MainWindowPort {
public:
    explicit DeferredMainWindow(MainWindowPort& real) : real_(real) {}
    void set_caption(const std::string& c) override {
        calls_.push_back([c](MainWindowPort& m) { m.set_caption(c); });
    }
    std::string caption() const override { return real_.caption(); }
    void set_solve_menu_enabled(bool e) override {
        calls_.push_back([e](MainWindowPort& m) { m.set_solve_menu_enabled(e); });
    }
    void set_solve_single_trial_enabled(bool e) override {
        calls_.push_back([e](MainWindowPort& m) { m.set_solve_single_trial_enabled(e); });
    }
    void set_data_menus_enabled(bool e) override {
        calls_.push_back([e](MainWindowPort& m) { m.set_data_menus_enabled(e); });
    }
    // Run on the real window after the new project is in place, so that it reads
    // the new grid.
    void update_3d_menus() override {
        calls_.push_back([](MainWindowPort& m) { m.update_3d_menus(); });
    }
    bool grid_checked() const override { return real_.grid_checked(); }
    void set_menu_item_enabled(const std::string& item, bool e) override {
        calls_.push_back([item, e](MainWindowPort& m) { m.set_menu_item_enabled(item, e); });
    }
    void replay() {
        for (auto& call : calls_) call(real_);
        calls_.clear();
    }

private:
    MainWindowPort& real_;
    std::vector<std::function<void(MainWindowPort&)>> calls_;
};

// The reset and the read of File > Open (or of the older file) done on a copy of
// the project. The copy is put in place by commit() only when the read succeeded.
class StagedOpen {
public:
    StagedOpen(State& st, const std::string& path, bool older)
        : st_(st), deferred_(main_window_or_silent(st.services.main_window)) {
        stage_ = copy_without_grid_arrays(st);
        views_.canvases_enabled = false;
        // The readers talk to the user (a grid file that does not fit, say) and show
        // the busy pointer; menu changes wait for commit(); the drawings they would
        // start are left out, since the open ends with a drawing of its own.
        stage_->services.main_window = &deferred_;
        stage_->services.views = &views_;
        stage_->services.solution = nullptr;
        stage_->data_file_path = path;
        clear_data_set(*stage_);
        status_ = older ? read_brv_file(*stage_, path) : read_data_file(*stage_, path);
        // A sliding surface read from its grid file is made ready and shown.
        if (status_.ok() && grid_file_surface_read(*stage_, stage_->surface_count))
            finish_grid_sliding_surface(*stage_);
    }

    const FileStatus& status() const { return status_; }

    // The other windows close, then the new project and the solution state that
    // went with the read take the place of the old ones. What belongs to the
    // windows (views, settings, the state of other windows) stays as it is.
    void commit() {
        main_window_or_silent(st_.services.main_window).unload_other_windows(false);
        static_cast<ModelState&>(st_) = std::move(static_cast<ModelState&>(*stage_));
        static_cast<AnalysisState&>(st_) = std::move(static_cast<AnalysisState&>(*stage_));
        stage_.reset();
        deferred_.replay();
    }

private:
    State& st_;
    std::unique_ptr<State> stage_;
    DeferredMainWindow deferred_;
    RecordedViews views_;
    FileStatus status_;
};

// The save dialog of Save As and of its older-extension twin.
bool save_as_with(State& st, const std::string& from_ext, const std::string& to_ext, const char* filter,
                  bool sets_save_cancelled) {
    const std::string kept = st.data_file_path;
    st.data_file_path = rename_extension(st.data_file_path, from_ext, to_ext);
    FileDialogRequest request;
    request.filter = filter;
    request.initial_name = st.data_file_path;
    request.ask_before_overwrite = true;
    const auto chosen = dialogs_or_silent(st.services.dialogs).save_file(request);
    if (!chosen || chosen->empty()) {
        st.data_file_path = kept;
        if (sets_save_cancelled) st.save_cancelled = kTrue;
        return false;
    }
    st.data_file_path = *chosen;
    const FileStatus status = write_project_file(st, st.data_file_path);
    if (!status.ok()) {
        st.data_file_path = kept;
        if (sets_save_cancelled) st.save_cancelled = kTrue;
        pointer_or_silent(st.services.pointer).restore();
        report(st, status);
        return false;
    }
    update_recent_files(st);
    set_main_caption(st);
    return true;
}

bool open_with_dialog(State& st, bool older, const std::string* recent_path) {
    // The path of a recent-file item is taken before the question: saving the
    // current project may add to the list and move its entries.
    std::string path = recent_path ? *recent_path : std::string();
    if (recent_path) st.open_recent_file = kTrue;
    if (!ask_to_save_changes(st)) {
        st.open_recent_file = kFalse;
        return false;
    }
    if (recent_path) {
        st.open_recent_file = kFalse;
    } else {
        FileDialogRequest request;
        request.filter = older ? kOlderFileFilter : kDataFileFilter;
        request.initial_name = st.data_file_path;
        request.must_exist = true;
        const auto chosen = dialogs_or_silent(st.services.dialogs).open_file(request);
        if (!chosen || chosen->empty()) return false;
        path = *chosen;
    }
    return open_project_path(st, path, older);
}

}  // namespace

std::string data_file_caption(const State& st) { return view_caption_prefix(st); }

std::string rename_extension(const std::string& path, const std::string& from, const std::string& to) {
    if (path.size() < from.size()) return path;
    const std::string tail = path.substr(path.size() - from.size());
    if (!same_ignoring_case(tail, from)) return path;
    return path.substr(0, path.size() - from.size()) + to;
}

bool save_data_file(State& st) {
    st.data_file_path = rename_extension(st.data_file_path, ".BRV", ".VEK");
    const FileStatus status = write_project_file(st, st.data_file_path);
    if (!status.ok()) {
        pointer_or_silent(st.services.pointer).restore();
        // Error 75 of a save without a file name means there is no file; with
        // a name (a folder, say) it is the writer's own error, shown as it is.
        if (status.error_number == kErrorNoFileLoaded && st.data_file_path.empty())
            dialogs_or_silent(st.services.dialogs)
                .message("No file loaded.", MessageButtons::Ok, MessageIcon::Exclamation);
        else report(st, status);
        return false;
    }
    update_recent_files(st);
    set_main_caption(st);
    return true;
}

bool save_data_file_as(State& st) { return save_as_with(st, ".BRV", ".VEK", kDataFileFilter, true); }

bool save_data_file_as_brv(State& st) { return save_as_with(st, ".VEK", ".BRV", kOlderFileFilter, false); }

bool save_data_file_or_ask(State& st) { return st.data_file_path.empty() ? save_data_file_as(st) : save_data_file(st); }

bool ask_to_save_changes(State& st) { return act_on_save_answer(st, ask_save_question(st)); }

std::string save_question(const State& st) {
    // A project never saved has no file to name: the question names it by
    // its title, as the new project it is.
    if (st.data_file_path.empty()) {
        const std::string title = st.project_title.empty() ? std::string() : " \"" + st.project_title + "\"";
        return "Do you want to save changes to the new project" + title + ", not saved to a file yet?";
    }
    return "Do you want to save changes to: " + st.data_file_path + "?";
}

MessageAnswer ask_save_question(State& st) {
    if (st.data_set_loaded == kFalse) return MessageAnswer::No;
    return dialogs_or_silent(st.services.dialogs).message(save_question(st), MessageButtons::YesNoCancel);
}

bool act_on_save_answer(State& st, MessageAnswer answer) {
    if (st.data_set_loaded == kFalse) return true;
    if (answer == MessageAnswer::No) return true;
    if (answer != MessageAnswer::Yes) return false;
    st.save_cancelled = kFalse;
    const bool saved = save_data_file_or_ask(st);
    st.save_cancelled = kFalse;
    return saved;
}

bool open_data_file(State& st) { return open_with_dialog(st, false, nullptr); }

bool open_recent_data_file(State& st, int item) {
    if (item < 0 || item >= st.recent_file_count || st.recent_file_count > 4) return false;
    const std::string path = st.recent_files(st.recent_file_count - item);
    if (path.empty()) return false;
    return open_with_dialog(st, false, &path);
}

bool open_brv_file(State& st) { return open_with_dialog(st, true, nullptr); }

bool open_project_path(State& st, const std::string& path, bool older) {
    auto& pointer = pointer_or_silent(st.services.pointer);
    std::unique_ptr<StagedOpen> staged;
    FileStatus status;
    try {
        staged = std::make_unique<StagedOpen>(st, path, older);
        status = staged->status();
    } catch (const std::bad_alloc&) {
        status = {file_error_number::kOutOfMemory, "Out of memory"};
    }
    if (!status.ok()) {
        pointer.restore();
        report(st, status);
        return false;
    }
    staged->commit();
    staged.reset();

    st.data_file_path = path;
    if (!older) update_recent_files(st);
    set_main_caption(st);
    try {
        compute_max_force(st);
        rebuild_all_surfaces(st);
        draw_whole_model(st);
    } catch (const std::bad_alloc&) {
        pointer.restore();
        report(st, {file_error_number::kOutOfMemory, "Out of memory"});
    }
    st.data_set_loaded = kTrue;
    return true;
}

void update_recent_files(State& st) {
    st.recent_file_count = static_cast<std::int16_t>(std::clamp<int>(st.recent_file_count, 0, 4));
    const int count = st.recent_file_count;
    for (int i = 1; i <= count; ++i)
        if (st.recent_files(i) == st.data_file_path) return;
    if (!st.data_file_path.empty()) {
        if (st.recent_file_count < 4) {
            ++st.recent_file_count;
        } else {
            for (int i = 1; i <= 3; ++i) st.recent_files(i) = st.recent_files(i + 1);
        }
        st.recent_files(st.recent_file_count) = st.data_file_path;
    }
    auto& window = main_window_or_silent(st.services.main_window);
    const int shown = st.recent_file_count;
    for (int i = 0; i < shown; ++i)
        window.set_recent_file_item(i, number_text(i + 1) + " " + st.recent_files(shown - i));
}

}  // namespace vek
