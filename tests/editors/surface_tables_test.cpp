// The layer and piezometric surface tables, driven as their windows drive them.
#include <gtest/gtest.h>

#include "editor_fixtures.h"
#include "editors/surface_tables.h"
#include "model/help_topics.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"

namespace vek {
namespace {

using test::labelled_project;

// The prompt the layer table shows when it asks for a constant depth. The piezometric table uses
// its own prompts, which name either the ground or the next higher piezo surface.
constexpr const char* kDepthPrompt = "Enter value of constant depth beneath the next higher surface";

// A project of `layers` cross-section based layers and `piezos` piezometric
// surfaces (cross-section based), with the services a table uses recorded.
struct Fixture {
    // Owned here and built by labelled_project. Layer surfaces come first, numbered from the
    // bottom, with the top layer as the ground. The piezometric surfaces follow, and the sliding
    // surface is last. So Fixture(2, 1) gives surface 3 as piezo 1 and surface 4 as the sliding
    // surface.
    std::unique_ptr<State> st;
    // Holds the queue of expected dialogs and their replies. verify() returns "" once every
    // expected dialog has been met in order and no other dialog was shown.
    ScriptedDialogs dialogs;
    // Records, as strings in views.calls, each view call the tables make, such as "unload
    // vek_inputm" or "draw_isometry 2".
    RecordedViews views;
    // Records the names of the windows a table opens next, in opened_windows.
    RecordedMainWindow main;

    // Every surface starts as cross-section input with depth 0. That way no refresh asks anything
    // unless a test sets a surface to constant depth 0 or to a grid file without a name.
    Fixture(int layers, int piezos, int discs = 0) : st(labelled_project(layers, piezos, discs)) {
        for (int k = 1; k <= st->surface_count; ++k) {
            st->surface_input_method(k) = kInputCrossSections;
            st->surface_depth(k) = 0;
        }
        st->services.dialogs = &dialogs;
        st->services.views = &views;
        st->services.main_window = &main;
        views.canvases_enabled = false;
    }
    // Clears the service pointers before the members they point at are destroyed. st is declared
    // first, so it outlives dialogs, views and main.
    ~Fixture() { st->services = Services{}; }
};

// The name a layer row shows (the cell under the edit box shows what is typed).
std::string name(const SurfaceTable& t, int i) { return t.editor().cell_text(i); }

// One heading per visible row, from row 1 up to visible_rows(). Rows without an item give "", so
// the layer window yields ten entries and the piezometric window five.
std::vector<std::string> headings(const SurfaceTable& t) {
    std::vector<std::string> h;
    for (int i = 1; i <= t.visible_rows(); ++i) h.push_back(t.row(i).heading);
    return h;
}

// Row 1 holds layer 1, and the top layer is headed "Ground". Three layers leave rows 4 to 10
// empty, with method -1. The edit box starts on row 1, and three layers need no scroll bar.
TEST(LayerTable, ShowsTheLayersFromTheBottomUpWithEmptyRowsAbove) {
    Fixture f(3, 0);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Layer  1", "Layer  2", "Ground", "", "", "", "", "", "", ""}));
    EXPECT_EQ(name(t, 2), "M2");
    EXPECT_TRUE(t.row(4).empty);
    EXPECT_EQ(t.row(4).method, -1);
    EXPECT_EQ(t.edit_text(), "M1");
    EXPECT_FALSE(t.scroll_visible());
    EXPECT_EQ(f.dialogs.verify(), "");
}

// load() asks nothing even if a surface needs a value. The question waits for shown(), and the
// typed reply then reaches both the project and the row.
TEST(LayerTable, QuestionsOfTheFirstRefreshWaitUntilTheWindowIsShown) {
    Fixture f(3, 0);
    f.st->surface_input_method(2) = kInputConstantDepth;  // constant depth 0: the depth is asked
    f.st->surface_depth(2) = 0;
    LayerSurfacesTable t(*f.st);
    t.load();
    EXPECT_EQ(f.dialogs.verify(), "");  // nothing asked while the window is not on screen
    f.dialogs.expect_input(kDepthPrompt, "4.5");
    t.shown();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->surface_depth(2), 4.5f);
    // A depth filled in by a refresh is shown formatted with a leading space: " 4.5", not "4.5".
    EXPECT_EQ(t.row(2).depth, " 4.5");
}

// The top layer surface, the ground, may not take a constant depth. The message is shown, the
// method stays cross-sections (row method 0), and the cursor still moves to the chosen row.
TEST(LayerTable, ConstantDepthIsRefusedForTheGround) {
    Fixture f(3, 0);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    f.dialogs.expect_message("Thickness cannot be specified for this surface");
    t.method_chosen(3, input_method::kConstantDepth);
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->surface_input_method(3), kInputCrossSections);
    EXPECT_EQ(t.row(3).method, 0);
    EXPECT_EQ(t.cursor_row(), 3);
}

// The ground is read from a grid file and filled at 50, so a depth of 3 under it gives 50 - 3 = 47
// at every point. Both (1,1) and (3,4) are checked.
TEST(LayerTable, ADepthBelowAGridFileSurfaceIsDerivedAtOnceAndOnlyThere) {
    Fixture f(3, 0);
    f.st->surface_input_method(3) = kInputGridFile;  // the ground from a grid file already read
    f.st->surface_grd_file(3) = "ground.grd";
    test::fill_surface(*f.st, 3, 50);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    // Refresh path: below the grid-file ground, derived at once.
    f.dialogs.expect_input(kDepthPrompt, "3");
    t.method_chosen(2, input_method::kConstantDepth);
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->surface_elevation(1, 1, 2), 47.0f);
    EXPECT_EQ(f.st->surface_elevation(3, 4, 2), 47.0f);
    // Refresh path below a constant-depth layer: not derived now.
    test::fill_surface(*f.st, 1, -7);
    f.dialogs.expect_input(kDepthPrompt, "2");
    t.method_chosen(1, input_method::kConstantDepth);
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->surface_elevation(2, 2, 1), -7.0f);
    EXPECT_EQ(f.st->surface_depth(1), 2.0f);
    // The Change button below a constant-depth layer derives at once.
    f.dialogs.expect_input(kDepthPrompt, "1.5");
    t.change_clicked(1);
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->surface_elevation(2, 2, 1), 45.5f);
    EXPECT_EQ(t.row(1).depth, " 1.5");
}

// A cancelled depth leaves 0, and 0 means the depth is asked again. A cancelled file leaves the
// name empty. A refresh goes row by row, so layer 1's depth is asked before layer 2's file.
TEST(LayerTable, ACancelledDepthOrFileIsAskedAgainAtTheNextRefresh) {
    Fixture f(3, 0);
    f.st->surface_grd_file(2) = "";
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    f.dialogs.expect_input(kDepthPrompt, std::nullopt);
    t.method_chosen(1, input_method::kConstantDepth);
    EXPECT_EQ(f.st->surface_depth(1), 0.0f);
    // An empty reply counts the same as std::nullopt: the depth stays 0.
    f.dialogs.expect_input(kDepthPrompt, "");  // the depth of layer 1 again; empty is Cancel
    f.dialogs.expect_open_file(std::nullopt);
    t.method_chosen(2, input_method::kGridFile);
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->surface_grd_file(2), "");
    EXPECT_EQ(t.row(2).file, "");
    // Even with the file dialog cancelled, the row and the project keep the grid-file method.
    EXPECT_EQ(t.row(2).method, input_method::kGridFile);
    f.dialogs.expect_input(kDepthPrompt, "1");
    f.dialogs.expect_open_file(std::nullopt);
    // A click does not refresh, so no dialog is queued for it. The next scroll does refresh, and
    // it takes the "1" and the cancelled file queued above.
    t.click_row(3);  // no refresh: nothing asked
    t.scrolled(1);   // a refresh: both asked again
    EXPECT_EQ(f.dialogs.verify(), "");
}

// A surface saved without a grid file is stored under the placeholder "*.GRD":
// like an empty name it names no file, so choosing the grid-file method asks
// for one; a real name is kept and nothing is asked.
TEST(SurfaceTables, ChoosingAGridFileAsksForOneUnlessARealFileIsNamed) {
    // One case per window and stored name: empty, the "*.GRD" placeholder, or a real file name.
    // asked says whether a file dialog must appear.
    struct Case {
        bool piezo;
        const char* stored;
        bool asked;
    };
    for (const Case& c : {Case{false, "", true}, Case{false, "*.GRD", true}, Case{false, "old.grd", false},
                          Case{true, "", true}, Case{true, "*.GRD", true}, Case{true, "old.grd", false}}) {
        SCOPED_TRACE(std::string(c.piezo ? "piezometric " : "layer ") + "'" + c.stored + "'");
        Fixture f(2, 1);
        // Row 1 of either window: layer 1, or piezometric surface 1 (surface 3).
        const int k = c.piezo ? 3 : 1;
        f.st->surface_grd_file(k) = c.stored;
        std::unique_ptr<SurfaceTable> t;
        if (c.piezo) t = std::make_unique<PiezoSurfacesTable>(*f.st);
        else t = std::make_unique<LayerSurfacesTable>(*f.st);
        t->load();
        t->shown();
        if (c.asked) f.dialogs.expect_open_file(std::nullopt);
        t->method_chosen(1, input_method::kGridFile);
        EXPECT_EQ(f.dialogs.verify(), "");
        // A cancelled dialog changes nothing.
        EXPECT_EQ(f.st->surface_input_method(k), input_method::kGridFile);
        EXPECT_EQ(f.st->surface_grd_file(k), c.stored);
        EXPECT_EQ(t->row(1).file, c.stored);
    }
}

// Layer 1 already has depth 2 stored, so switching to constant depth only shows " 2". Switching
// back shows "old.grd" without opening a dialog or reading the file.
TEST(LayerTable, SwitchingBackToAGridFileShowsTheOldNameAndReadsNothing) {
    Fixture f(3, 0);
    f.st->surface_input_method(1) = kInputGridFile;
    f.st->surface_grd_file(1) = "old.grd";
    f.st->surface_depth(1) = 2;
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.method_chosen(1, input_method::kConstantDepth);
    EXPECT_EQ(t.row(1).depth, " 2");
    t.method_chosen(1, input_method::kGridFile);
    EXPECT_EQ(t.row(1).file, "old.grd");
    EXPECT_EQ(f.dialogs.verify(), "");  // no dialog, no read
}

// Up or Tab on the ground row asks to add a layer. No leaves the cursor, the item and the count as
// they were. Yes adds a new top layer named "Material Name" as the ground, the old ground becomes
// "Layer  3", and the cursor follows it to row 4.
TEST(LayerTable, UpOnTheGroundAsksToAddALayerButScrollingDoesNot) {
    Fixture f(3, 0);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.click_row(3);
    f.dialogs.expect_message("Do you wish to add a material layer?", MessageButtons::YesNo, MessageAnswer::No);
    t.key_up();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(t.cursor_row(), 3);
    EXPECT_EQ(t.current_item(), 3);
    EXPECT_EQ(f.st->layer_count, 3);
    f.dialogs.expect_message("Do you wish to add a material layer?", MessageButtons::YesNo, MessageAnswer::Yes);
    t.key_tab();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->layer_count, 4);
    EXPECT_EQ(t.row(4).heading, "Ground");
    EXPECT_EQ(name(t, 4), "Material Name");
    EXPECT_EQ(t.row(3).heading, "Layer  3");
    EXPECT_EQ(t.cursor_row(), 4);
}

// 11 layers plus discontinuities as materials 12 and 13. A name typed in the edit box is stored
// only when the cursor leaves the row, here by key_up.
TEST(LayerTable, TypedNamesAreStoredByTheNextMoveAndNeverPastTheLastLayer) {
    Fixture f(11, 0, 2);  // materials 12 and 13 are discontinuities
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.edit_changed("Clay");
    t.key_up();
    EXPECT_EQ(f.st->material_names(1), "Clay");
    // Scrolling to 10 puts layers 10 and 11 in rows 1 and 2. The cursor stays on row 2, so the
    // current item becomes 11.
    t.scrolled(10);  // layers 10 and 11 in rows 1 and 2, the cursor on row 2: the ground
    EXPECT_EQ(t.current_item(), 11);
    // A click two rows above the ground is ignored.
    t.click_row(4);
    EXPECT_EQ(t.current_item(), 11);
    // The row just above the ground: the question; No brings the cursor back.
    f.dialogs.expect_message("Do you wish to add a material layer?", MessageButtons::YesNo, MessageAnswer::No);
    t.click_row(3);
    EXPECT_EQ(t.current_item(), 11);
    // Scrolled onto the row above the ground: no question, and a name typed
    // there lands nowhere (its slot is a discontinuity's).
    t.scrolled(11);
    EXPECT_EQ(t.current_item(), 12);
    t.edit_changed("Typed on an empty row");
    t.click_row(1);
    // The name typed on the empty row is dropped when the cursor leaves it, so the discontinuities
    // keep their names.
    EXPECT_EQ(f.st->material_names(12), "M12");
    EXPECT_EQ(f.st->material_names(13), "M13");
    // A method chosen there changes nothing (the surface is the sliding surface);
    // its list's click first moves the cursor there, which asks the question.
    f.dialogs.expect_message("Do you wish to add a material layer?", MessageButtons::YesNo, MessageAnswer::No);
    // The list click moves the cursor to row 2 first, which is the row above the ground, so the
    // add question comes before the method. Surface 12 is the sliding surface and keeps
    // cross-sections.
    t.method_chosen(2, input_method::kGridFile);
    EXPECT_EQ(f.st->surface_input_method(12), kInputCrossSections);
    EXPECT_EQ(f.dialogs.verify(), "");
}

// 11 layers, 1 piezo and 1 discontinuity. With the ground in row 1, cursor row 2 is item 12, one
// past the last layer.
TEST(LayerTable, DeleteOnTheEmptyRowDoesNothingAndInsertThereAdds) {
    Fixture f(11, 1, 1);
    const test::Records before = test::records_of(*f.st);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.click_row(2);
    t.scrolled(11);
    ASSERT_EQ(t.current_item(), 12);
    // Delete on the empty row leaves every surface record unchanged.
    t.delete_layer();
    EXPECT_EQ(test::records_of(*f.st).surfaces, before.surfaces);
    // Insert on the empty row adds layer 12 named "Material Name". The discontinuity that held
    // material 12 moves to 13, and the current item stays 12.
    t.insert_layer();
    EXPECT_EQ(f.st->layer_count, 12);
    EXPECT_EQ(f.st->material_names(12), "Material Name");
    EXPECT_EQ(f.st->material_names(11), "M11");
    EXPECT_EQ(f.st->material_names(13), "M12");  // the discontinuity moved up
    EXPECT_EQ(t.current_item(), 12);
    EXPECT_EQ(f.dialogs.verify(), "");
}

// The typed "Silt" is stored on layer 2 before the insert. Insert then pushes it up to material 3,
// and the new layer 2 becomes current.
TEST(LayerTable, InsertPutsTheNewLayerBeneathTheCurrentOne) {
    Fixture f(3, 0);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.click_row(2);
    t.edit_changed("Silt");
    t.insert_layer();
    EXPECT_EQ(f.st->material_names(2), "Material Name");
    EXPECT_EQ(f.st->material_names(3), "Silt");
    EXPECT_EQ(t.current_item(), 2);
    EXPECT_EQ(t.row(4).heading, "Ground");
}

// The question names the layer by its number. The first reply of No leaves three layers. After
// Yes, M3 moves down to layer 2, which is now the ground.
TEST(LayerTable, DeleteAsksAndMovesTheLayersAboveDown) {
    Fixture f(3, 0);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.click_row(2);
    f.dialogs.expect_question("Are you sure you wish to delete Layer  2?", MessageButtons::YesNo, MessageAnswer::No,
                              MessageAnswer::No);
    t.delete_layer();
    EXPECT_EQ(f.st->layer_count, 3);
    f.dialogs.expect_message("Are you sure you wish to delete Layer  2?", MessageButtons::YesNo, MessageAnswer::Yes);
    t.delete_layer();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->layer_count, 2);
    EXPECT_EQ(t.row(2).heading, "Ground");
    EXPECT_EQ(name(t, 2), "M3");
    EXPECT_EQ(f.st->material_names(1), "M1");
    EXPECT_EQ(f.st->material_names(2), "M3");
}

// 11 layers exceed the ten rows, so the bar shows with a limit of 11. Up on the top row scrolls
// the view to start at 2 instead of moving the cursor.
TEST(LayerTable, TenLayersShowTheBarAndUpOnTheTopRowScrolls) {
    Fixture f(11, 0);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    EXPECT_TRUE(t.scroll_visible());
    EXPECT_EQ(t.scroll_limit(), 11);
    t.click_row(10);
    t.key_up();  // layer 11, the ground
    EXPECT_EQ(t.first_shown(), 2);
    EXPECT_EQ(t.cursor_row(), 10);
    EXPECT_EQ(t.row(10).heading, "Ground");
    t.scrolled(11);  // the ground in row 1; nothing asked
    EXPECT_EQ(t.first_shown(), 11);
    EXPECT_EQ(f.dialogs.verify(), "");
    // Delete the ground (11 -> 10 layers), then another: the bar goes and the view starts at layer 1.
    t.click_row(1);
    f.dialogs.expect_message("Are you sure you wish to delete Layer  11?", MessageButtons::YesNo, MessageAnswer::Yes);
    t.delete_layer();
    f.dialogs.expect_message("Are you sure you wish to delete Layer  10?", MessageButtons::YesNo, MessageAnswer::Yes);
    t.delete_layer();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->layer_count, 9);
    EXPECT_FALSE(t.scroll_visible());
    EXPECT_EQ(t.first_shown(), 1);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(f.st->material_names(k), "M" + std::to_string(k));
}

// 48 layers plus 2 piezos reach the limit of 50 combined, so add_layer shows the message and adds
// nothing.
TEST(LayerTable, AddPastTheLimitShowsTheMessage) {
    Fixture f(48, 2);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    f.dialogs.expect_message("Combined number of materials and piezo surfaces must not exceed  50.");
    t.add_layer();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->layer_count, 48);
}

// ---- where Continue, Cancel and the close box lead ----

struct ChainCase {
    // Used as the suffix of the instantiated test name.
    const char* name;
    int piezos;
    // When true, surface 1 uses cross-sections in the layer chain and surface 2 in the piezo
    // chain. Every other surface is a grid file.
    bool cross_section_layer;
    // 1 installs a one-row grid through test::set_grid. Any other value leaves the grid as built.
    int rows;
    std::vector<std::string> opened;
    std::vector<std::string> calls;  // of the views
    // The raw pending_action expected after Continue. It is compared directly with the field.
    int pending_after;
};

class LayerChain : public ::testing::TestWithParam<ChainCase> {};

// Each case starts a new data set with every surface read from a grid file. Continue must always
// close the table and ask nothing.
TEST_P(LayerChain, ContinueOfANewProject) {
    const ChainCase& c = GetParam();
    Fixture f(2, c.piezos);
    for (int k = 1; k <= f.st->surface_count; ++k) f.st->surface_input_method(k) = kInputGridFile;  // grid files, read
    if (c.cross_section_layer) f.st->surface_input_method(1) = kInputCrossSections;
    if (c.rows == 1) test::set_grid(*f.st, test::GridSpec{1, 4, 0, 0, 0, 30});
    f.st->pending_action = kPendingNewDataSet;
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.continue_chain();
    EXPECT_EQ(f.main.opened_windows, c.opened);
    EXPECT_EQ(f.views.calls, c.calls);
    EXPECT_EQ(f.st->pending_action, c.pending_after);
    EXPECT_TRUE(t.closed());
    EXPECT_EQ(f.dialogs.verify(), "");
}

// Piezos lead to the piezometric window. Otherwise a cross-section layer leads to section
// positions, with the plan view drawn first. With neither, the chain ends: pending becomes 0 and
// the isometry is drawn after the unload, or the longitudinal section when the grid has one row.
INSTANTIATE_TEST_SUITE_P(
    Branches, LayerChain,
    ::testing::Values(
        ChainCase{"PiezometricSurfacesNext", 1, true, 3, {window_names::kPiezoSurfaces}, {"unload vek_inputm"}, 2},
        ChainCase{"CrossSectionPositionsNext",
                  0,
                  true,
                  3,
                  {window_names::kSectionPositions},
                  {"draw_plan_view", "unload vek_inputm"},
                  2},
        ChainCase{"NoCrossSectionLayerEndsTheChain", 0, false, 3, {}, {"unload vek_inputm", "draw_isometry 2"}, 0},
        ChainCase{"OneRowEndsWithTheLongitudinalSection",
                  0,
                  false,
                  1,
                  {},
                  {"unload vek_inputm", "draw_longitudinal_section"},
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// Only surface 12, the ground, uses cross-sections, and the first view of ten rows does not show
// it. Continue still finds it, so the check covers every layer, not only the rows on screen.
TEST(LayerChain, WithMoreThanTenLayersEveryLayerIsLookedAt) {
    Fixture f(12, 0);
    for (int k = 1; k <= 12; ++k) f.st->surface_input_method(k) = kInputGridFile;
    f.st->surface_input_method(12) = kInputCrossSections;  // only the ground, shown in no row of the first view
    f.st->pending_action = kPendingNewDataSet;
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.continue_chain();
    EXPECT_EQ(f.main.opened_windows, std::vector<std::string>{window_names::kSectionPositions});
}

// Cancel and the close box both end the new-data-set chain. Both store the typed name and rebuild
// surface 2 from its lines, so (2,2) reads 40. Only Cancel also unloads the window, and the
// isometry is drawn first.
TEST(LayerChain, CancelAndTheCloseBoxEndTheChainAndRebuild) {
    for (bool close_box : {false, true}) {
        Fixture f(2, 0);
        f.st->pending_action = kPendingNewDataSet;
        test::set_line(*f.st, 1, 2, {{0, 40}, {30, 40}});
        test::set_line(*f.st, 2, 2, {{0, 40}, {30, 40}});
        test::set_line(*f.st, 3, 2, {{0, 40}, {30, 40}});
        LayerSurfacesTable t(*f.st);
        t.load();
        t.shown();
        t.edit_changed("Typed");
        if (close_box) t.close_box();
        else t.cancel();
        EXPECT_EQ(f.st->pending_action, kPendingNone);
        EXPECT_EQ(f.st->material_names(1), "Typed");
        EXPECT_EQ(f.st->surface_elevation(2, 2, 2), 40.0f);  // rebuilt from its lines
        const std::vector<std::string> expected =
            close_box ? std::vector<std::string>{"draw_isometry 2"}
                      : std::vector<std::string>{"draw_isometry 2", "unload vek_inputm"};
        EXPECT_EQ(f.views.calls, expected);
        EXPECT_EQ(f.dialogs.verify(), "");
    }
}

// Help needs only load(), not shown().
TEST(LayerTable, HelpOpensItsTopic) {
    Fixture f(2, 0);
    LayerSurfacesTable t(*f.st);
    t.load();
    f.dialogs.expect_help(kTopicLayerSurfaces);
    t.help();
    EXPECT_EQ(f.dialogs.verify(), "");
}

// ---- piezometric surfaces ----

TEST(PiezoTable, OpeningWithoutPiezometricSurfacesMakesTheFirst) {
    Fixture f(6, 0);
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.shown();
    EXPECT_EQ(f.st->piezo_surface_count, 1);
    EXPECT_EQ(f.st->surface_count, 8);
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Piezometric Surface  1", "", "", "", ""}));
    EXPECT_EQ(t.row(1).method, 0);
    EXPECT_EQ(t.edit_text(), "Piezometric Surface  1");
    EXPECT_EQ(t.first_shown(), 1);
    EXPECT_EQ(f.dialogs.verify(), "");
}

// Piezo 1 is asked for its depth beneath the ground, and later piezos beneath the next higher
// piezo surface. The title is "Piezo  n". With two layers, rows 1 and 3 store into surfaces 3 and
// 5.
TEST(PiezoTable, DepthPromptsNameTheSurfaceAsked) {
    Fixture f(2, 3);
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.shown();
    f.dialogs.expect(DialogExpectation{.kind = DialogKind::Input,
                                       .text = "Enter value of constant depth beneath the ground surface",
                                       .exact = true,
                                       .title = "Piezo  1",
                                       .reply = "2"});
    t.method_chosen(1, input_method::kConstantDepth);
    f.dialogs.expect(DialogExpectation{.kind = DialogKind::Input,
                                       .text = "Enter value of constant depth beneath the next higher piezo surface",
                                       .exact = true,
                                       .title = "Piezo  3",
                                       .reply = "1"});
    t.method_chosen(3, input_method::kConstantDepth);
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(t.cursor_row(), 1);  // a method choice does not move the cursor
    EXPECT_EQ(f.st->surface_depth(3), 2.0f);
    EXPECT_EQ(f.st->surface_depth(5), 1.0f);
}

// The ground, surface 2, is read at 30, so a depth of 2 gives piezo surface 3 an elevation of 28
// at every point checked.
TEST(PiezoTable, BelowAGridFileGroundTheDepthIsDerivedAtOnce) {
    Fixture f(2, 1);
    f.st->surface_input_method(2) = kInputGridFile;
    f.st->surface_grd_file(2) = "ground.grd";
    test::fill_surface(*f.st, 2, 30);
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.shown();
    f.dialogs.expect_input("Enter value of constant depth beneath the ground surface", "2");
    t.method_chosen(1, input_method::kConstantDepth);
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->surface_elevation(1, 1, 3), 28.0f);
    EXPECT_EQ(f.st->surface_elevation(3, 4, 3), 28.0f);
}

// Change on row 3 asks with that row's title but leaves the cursor on row 1. The reply "2.50" is
// shown exactly as typed, while 2.5 is stored on surface 5.
TEST(PiezoTable, ChangeOfAnotherRowLeavesTheCursorAndShowsTheAnswerAsTyped) {
    Fixture f(2, 3);
    f.st->surface_input_method(5) = kInputConstantDepth;
    f.st->surface_depth(5) = 1;
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.shown();
    f.dialogs.expect(DialogExpectation{.kind = DialogKind::Input, .title = "Piezo  3", .reply = "2.50"});
    t.change_clicked(3);
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(t.cursor_row(), 1);
    EXPECT_EQ(t.row(3).depth, "2.50");
    EXPECT_EQ(f.st->surface_depth(5), 2.5f);
}

// The refresh in shown() stops at the cancelled file of piezo 2. Piezo 3's depth of 0 is therefore
// not asked, and verify() would report that dialog if it were.
TEST(PiezoTable, ACancelledFileDialogStopsTheRefreshAtItsRow) {
    Fixture f(2, 3);
    f.st->surface_input_method(4) = kInputGridFile;  // piezometric 2, grid file without a name
    f.st->surface_grd_file(4) = "";
    f.st->surface_input_method(5) = kInputConstantDepth;  // piezometric 3, depth 0: would be asked
    f.st->surface_depth(5) = 0;
    PiezoSurfacesTable t(*f.st);
    t.load();
    f.dialogs.expect_open_file(std::nullopt);
    t.shown();
    EXPECT_EQ(f.dialogs.verify(), "");
}

// key_enter moves the cursor to row 2. The Yes reply deletes piezo 2, and a message lists each
// material that used it, here material 2.
TEST(PiezoTable, DeleteMovesTheLaterSurfacesDown) {
    Fixture f(2, 3);
    const test::Records before = test::records_of(*f.st);
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.key_enter();
    EXPECT_EQ(t.cursor_row(), 2);
    f.dialogs.expect_question("Are you sure you wish to delete Piezo  2?", MessageButtons::YesNo, MessageAnswer::No,
                              MessageAnswer::Yes);
    f.dialogs.expect_message("\nMaterial  2  M2");  // material 2 used surface 2
    t.delete_piezo();
    EXPECT_EQ(f.dialogs.verify(), "");
    // Material 2 pointed at the deleted surface and is reset to 0. Material 1 reads -1 afterwards.
    EXPECT_EQ(f.st->material_pore_pressure(1), -1.0f);
    EXPECT_EQ(f.st->material_pore_pressure(2), 0.0f);
    EXPECT_EQ(f.st->piezo_surface_count, 2);
    // before.surfaces is indexed one below the surface number. So before.surfaces[4] is the former
    // piezo 3 (surface 5), now surface 4, and before.surfaces[5] is the sliding surface, now
    // surface 5.
    EXPECT_EQ(test::surface_signature(*f.st, 4), before.surfaces[4]);  // former piezometric 3
    EXPECT_EQ(test::surface_signature(*f.st, 5), before.surfaces[5]);  // the sliding surface
    EXPECT_EQ(t.row(2).heading, "Piezometric Surface  2");
    EXPECT_TRUE(t.row(3).empty);
}

// Pore pressures of 0 mean no material uses a piezo, so a delete shows only its question. Row 4 is
// empty, so its method list and Change alter nothing.
TEST(PiezoTable, NothingHappensOnEmptyRowsOrWithoutSurfaces) {
    Fixture f(2, 2);
    f.st->material_pore_pressure(1) = f.st->material_pore_pressure(2) = 0;
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.shown();
    const test::Records before = test::records_of(*f.st);
    t.method_chosen(4, input_method::kGridFile);
    t.change_clicked(4);
    EXPECT_EQ(test::records_of(*f.st).surfaces, before.surfaces);
    // Delete both; a third Delete finds none.
    for (int p : {1, 1}) {
        f.dialogs.expect_message("Are you sure you wish to delete Piezo  " + std::to_string(p) + "?",
                                 MessageButtons::YesNo, MessageAnswer::Yes);
        t.delete_piezo();
    }
    EXPECT_EQ(f.st->piezo_surface_count, 0);
    // With no piezo surface left, Delete and the method list do nothing. Only the 2 layers and the
    // sliding surface remain, giving a surface_count of 3.
    t.delete_piezo();
    t.method_chosen(1, input_method::kConstantDepth);
    EXPECT_EQ(f.st->piezo_surface_count, 0);
    EXPECT_EQ(f.st->surface_count, 3);
    EXPECT_EQ(f.dialogs.verify(), "");
}

// Down from the last piezo asks to add one, and No keeps the cursor on row 1. Tab asks again, and
// Yes adds piezo 2 in row 2.
TEST(PiezoTable, DownFromTheLastAsksToAddOne) {
    Fixture f(2, 1);
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.shown();
    f.dialogs.expect_message("Do you wish to add a piezo surface?", MessageButtons::YesNo, MessageAnswer::No);
    t.key_down();
    EXPECT_EQ(t.cursor_row(), 1);
    f.dialogs.expect_message("Do you wish to add a piezo surface?", MessageButtons::YesNo, MessageAnswer::Yes);
    t.key_tab();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->piezo_surface_count, 2);
    EXPECT_EQ(t.row(2).heading, "Piezometric Surface  2");
}

// Four piezos plus one fill all five rows and the bar appears. A sixth lands below row 5, so the
// view scrolls to start at 2 and shows it in row 5.
TEST(PiezoTable, AddScrollsWhenTheNewSurfaceIsBelowTheLastRow) {
    Fixture f(2, 4);
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.add_piezo();
    EXPECT_TRUE(t.scroll_visible());
    t.add_piezo();
    EXPECT_EQ(f.st->piezo_surface_count, 6);
    EXPECT_EQ(t.first_shown(), 2);
    EXPECT_EQ(t.row(5).heading, "Piezometric Surface  6");
}

class PiezoChain : public ::testing::TestWithParam<ChainCase> {};

// Every surface is a grid file except, when the case says so, surface 2, the ground of the two
// layers. Piezo 1 stays a grid file.
TEST_P(PiezoChain, ContinueOfANewProject) {
    const ChainCase& c = GetParam();
    Fixture f(2, c.piezos);
    for (int k = 1; k <= f.st->surface_count; ++k) f.st->surface_input_method(k) = kInputGridFile;
    if (c.cross_section_layer) f.st->surface_input_method(2) = kInputCrossSections;
    f.st->pending_action = kPendingNewDataSet;
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.shown();
    t.continue_chain();
    EXPECT_EQ(f.main.opened_windows, c.opened);
    EXPECT_EQ(f.views.calls, c.calls);
    EXPECT_EQ(f.st->pending_action, c.pending_after);
    EXPECT_TRUE(t.closed());
}

// A cross-section ground leads to section positions and keeps the pending action. Without one, the
// chain ends and the isometry is drawn after the unload.
INSTANTIATE_TEST_SUITE_P(
    Branches, PiezoChain,
    ::testing::Values(
        ChainCase{"CrossSectionPositionsNext", 1, true, 3, {window_names::kSectionPositions}, {"unload vek_piezom"}, 2},
        ChainCase{"NoCrossSectionLayerEndsTheChain", 1, false, 3, {}, {"unload vek_piezom", "draw_isometry 2"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Cancel ends the chain and only unloads the window. A later Continue, with nothing pending, opens
// no window and only unloads.
TEST(PiezoChain, CancelEndsTheChainOutsideItContinueOnlyCloses) {
    Fixture f(2, 1);
    f.st->pending_action = kPendingNewDataSet;
    {
        PiezoSurfacesTable t(*f.st);
        t.load();
        t.cancel();
        EXPECT_EQ(f.st->pending_action, kPendingNone);
        EXPECT_EQ(f.views.calls, std::vector<std::string>{"unload vek_piezom"});
    }
    f.views.calls.clear();
    PiezoSurfacesTable t(*f.st);
    t.load();
    t.continue_chain();
    EXPECT_TRUE(f.main.opened_windows.empty());
    EXPECT_EQ(f.views.calls, std::vector<std::string>{"unload vek_piezom"});
}

}  // namespace
}  // namespace vek

#include "editors/general_surface.h"
#include "model/project_holds.h"
#include "model/window_names.h"

namespace vek {
namespace {

// While a search runs, nothing these windows do reaches the project: the
// method lists, Change, Continue, Cancel and the close box (each close would
// rebuild every surface) are refused with the message and the window stays.
TEST(SurfaceTables, EveryHandlerThatChangesTheProjectWaitsForASearch) {
    // Each handler is one entry point that could change the project. act runs it on the table
    // under test.
    struct Handler {
        const char* name;
        void (*act)(SurfaceTable&);
    };
    const Handler handlers[] = {
        {"method list", [](SurfaceTable& t) { t.method_chosen(1, input_method::kConstantDepth); }},
        {"Change", [](SurfaceTable& t) { t.change_clicked(1); }},
        {"Continue", [](SurfaceTable& t) { t.continue_chain(); }},
        {"Cancel", [](SurfaceTable& t) { t.cancel(); }},
        {"close box", [](SurfaceTable& t) { EXPECT_FALSE(t.close_box()); }},
    };
    for (bool piezo : {false, true})
        for (const Handler& h : handlers) {
            SCOPED_TRACE(std::string(piezo ? "piezo " : "layer ") + h.name);
            Fixture f(2, 1);
            // A real grid file name on row 1 means Change would open a file dialog. The refusal
            // must come before that dialog.
            f.st->surface_input_method(piezo ? 3 : 1) = input_method::kGridFile;  // Change would ask for a file
            f.st->surface_grd_file(piezo ? 3 : 1) = "a.grd";
            std::unique_ptr<SurfaceTable> t;
            if (piezo) t = std::make_unique<PiezoSurfacesTable>(*f.st);
            else t = std::make_unique<LayerSurfacesTable>(*f.st);
            t->load();
            t->shown();
            // With the search flag set, each handler shows only kRefusedWhileSearching. The window
            // stays open, the method stays a grid file, no view call is made and no window opens.
            f.st->search_running = kTrue;
            f.dialogs.expect_message(kRefusedWhileSearching);
            h.act(*t);
            EXPECT_FALSE(t->closed());
            EXPECT_EQ(f.st->surface_input_method(piezo ? 3 : 1), input_method::kGridFile);
            EXPECT_TRUE(f.views.calls.empty());  // nothing rebuilt, drawn or closed
            EXPECT_TRUE(f.main.opened_windows.empty());
            EXPECT_EQ(f.dialogs.verify(), "");
            f.st->search_running = kFalse;
        }
}

// The sliding surface uses cross-sections. The two refusals are queued in order, one for the
// method list and one for Change, and the method is still cross-sections afterwards.
TEST(SurfaceTables, TheGeneralSurfacesMethodListAndChangeWaitForASearch) {
    Fixture f(2, 0);
    f.st->surface_input_method(f.st->surface_count) = input_method::kCrossSections;
    GeneralSurfaceTable t(*f.st);
    t.load();
    t.shown();
    f.st->search_running = kTrue;
    f.dialogs.expect_message(kRefusedWhileSearching).expect_message(kRefusedWhileSearching);
    t.method_chosen(1, input_method::kGridFile);  // would ask for a file and read it
    t.change_clicked(1);
    EXPECT_EQ(f.st->surface_input_method(f.st->surface_count), input_method::kCrossSections);
    EXPECT_FALSE(t.closed());
    EXPECT_EQ(f.dialogs.verify(), "");
    f.st->search_running = kFalse;
}

// The material editor writes back every name it holds: a layer is not renamed
// here meanwhile (the row shows its name again); moves that rename nothing ask
// nothing.
TEST(LayerTable, ARenameWaitsForTheMaterialEditorsCopyOfTheNames) {
    // While the material editor holds the names, a rename is refused with
    // kMaterialNamesHeldMessage. The row shows M1 again, but the cursor still moves.
    Fixture f(3, 0);
    LayerSurfacesTable t(*f.st);
    t.load();
    t.shown();
    declare_hold(*f.st, Holder::MaterialEditor);
    t.edit_changed("Clay");
    f.dialogs.expect_message(kMaterialNamesHeldMessage);
    t.key_up();
    EXPECT_EQ(f.st->material_names(1), "M1");
    EXPECT_EQ(name(t, 1), "M1");
    EXPECT_EQ(t.current_item(), 2);
    // Down from row 2 renames nothing, because nothing new was typed, so no message is shown.
    t.key_down();
    EXPECT_EQ(t.current_item(), 1);
    EXPECT_EQ(f.dialogs.verify(), "");
    // The editor closed, the rename goes through.
    release_hold(*f.st, Holder::MaterialEditor);
    t.edit_changed("Clay");
    t.key_up();
    EXPECT_EQ(f.st->material_names(1), "Clay");
    EXPECT_EQ(f.dialogs.verify(), "");
}

}  // namespace
}  // namespace vek
