// Record moves: every surface and material keeps its data under its new index.
#include <functional>

#include <gtest/gtest.h>

#include "editor_fixtures.h"
#include "model/project_holds.h"
#include "model/surface_records.h"
#include "platform/scripted_dialogs.h"

namespace vek {
namespace {

using test::labelled_project;
using test::material_signature;
using test::records_of;
using test::surface_signature;

// Project: 3 layers, 2 piezometric surfaces, 2 discontinuities; surfaces 1..6
// (6 the sliding surface), materials 1..5.
constexpr int kLayers = 3, kPiezos = 2, kDiscs = 2;

// surfaces_from and materials_from are indexed by the new index minus 1 and hold the old 1-based
// index. layers and piezos are the expected counts after the move.
struct MoveCase {
    const char* name;
    std::function<bool(State&)> run;
    // Where each new index took its record from: old index, or 0 for a new record.
    std::vector<int> surfaces_from;
    std::vector<int> materials_from;
    int layers, piezos;
    // Run on the project before the move (the renumbering of pore pressure
    // references has its own test).
    std::function<void(State&)> prepare = [](State&) {};
};

// Gives every material a positive ratio, so no material refers to a piezometric surface. Deleting
// one then renumbers nothing, and materials_from can expect each material unchanged.
void ratios_only(State& st) {
    for (int m = 1; m <= st.material_count; ++m) st.material_pore_pressure(m) = 0.1f * static_cast<float>(m);
}

class RecordMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(RecordMoves, EveryRecordLandsUnderItsNewIndex) {
    const MoveCase& c = GetParam();
    auto st = labelled_project(kLayers, kPiezos, kDiscs);
    // Some surfaces marked as not holding their grid file: the mark moves too.
    for (int k = 1; k <= st->surface_count; ++k) st->surface_grd_unread(k) = k % 3 == 1 ? kTrue : kFalse;
    c.prepare(*st);
    const test::Records before = records_of(*st);
    // The blank signatures come from record 1 of a fresh project once it is cleared, material name
    // "Material Name". These are what an index with 0 in the from-lists must hold.
    auto fresh = labelled_project(kLayers, kPiezos, kDiscs);
    clear_surface_record(*fresh, 1);
    clear_material_record(*fresh, 1, "Material Name");
    const std::string blank_surface = surface_signature(*fresh, 1);
    const std::string blank_material = material_signature(*fresh, 1);

    ASSERT_TRUE(c.run(*st));
    EXPECT_EQ(st->layer_count, c.layers);
    EXPECT_EQ(st->piezo_surface_count, c.piezos);
    // Counts every move must keep: materials are layers plus discontinuities, and
    // layer_piezo_count is layers plus piezometric surfaces. Surfaces are that plus the sliding
    // surface, and the elevation store holds one more than the surface count.
    EXPECT_EQ(st->material_count, c.layers + kDiscs);
    EXPECT_EQ(st->layer_piezo_count, c.layers + c.piezos);
    EXPECT_EQ(st->surface_count, c.layers + c.piezos + 1);
    EXPECT_EQ(st->surface_elevation.surfaces(), st->surface_count + 1);
    ASSERT_EQ(static_cast<int>(c.surfaces_from.size()), st->surface_count);
    ASSERT_EQ(static_cast<int>(c.materials_from.size()), st->material_count);
    for (int k = 1; k <= st->surface_count; ++k) {
        const int from = c.surfaces_from[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(surface_signature(*st, k), from ? before.surfaces[static_cast<std::size_t>(from - 1)] : blank_surface)
            << "surface " << k;
    }
    for (int m = 1; m <= st->material_count; ++m) {
        const int from = c.materials_from[static_cast<std::size_t>(m - 1)];
        EXPECT_EQ(material_signature(*st, m),
                  from ? before.materials[static_cast<std::size_t>(from - 1)] : blank_material)
            << "material " << m;
    }
}

// Inserting at layer_count + 1 (4) appends a layer on top. Its blank surface 4 precedes the
// piezometric surfaces, and its blank material 4 precedes the discontinuities. Adding a
// piezometric surface puts the blank at 6 and pushes the sliding surface to 7, leaving materials
// as they are.
INSTANTIATE_TEST_SUITE_P(
    LayersAndPiezometricSurfaces, RecordMoves,
    ::testing::Values(
        MoveCase{"InsertLayerFirst",
                 [](State& st) { return insert_layer(st, 1); },
                 {0, 1, 2, 3, 4, 5, 6},
                 {0, 1, 2, 3, 4, 5},
                 4,
                 2},
        MoveCase{"InsertLayerMiddle",
                 [](State& st) { return insert_layer(st, 2); },
                 {1, 0, 2, 3, 4, 5, 6},
                 {1, 0, 2, 3, 4, 5},
                 4,
                 2},
        MoveCase{"InsertLayerLast",
                 [](State& st) { return insert_layer(st, 3); },
                 {1, 2, 0, 3, 4, 5, 6},
                 {1, 2, 0, 3, 4, 5},
                 4,
                 2},
        MoveCase{"AddLayerOnTop",
                 [](State& st) { return insert_layer(st, 4); },
                 {1, 2, 3, 0, 4, 5, 6},
                 {1, 2, 3, 0, 4, 5},
                 4,
                 2},
        MoveCase{
            "DeleteLayerFirst", [](State& st) { return delete_layer(st, 1); }, {2, 3, 4, 5, 6}, {2, 3, 4, 5}, 2, 2},
        MoveCase{
            "DeleteLayerMiddle", [](State& st) { return delete_layer(st, 2); }, {1, 3, 4, 5, 6}, {1, 3, 4, 5}, 2, 2},
        MoveCase{"DeleteLayerLast", [](State& st) { return delete_layer(st, 3); }, {1, 2, 4, 5, 6}, {1, 2, 4, 5}, 2, 2},
        MoveCase{
            "AddPiezo", [](State& st) { return add_piezo_surface(st); }, {1, 2, 3, 4, 5, 0, 6}, {1, 2, 3, 4, 5}, 3, 3},
        MoveCase{"DeletePiezoFirst",
                 [](State& st) { return delete_piezo_surface(st, 1); },
                 {1, 2, 3, 5, 6},
                 {1, 2, 3, 4, 5},
                 3,
                 1,
                 ratios_only},
        MoveCase{"DeletePiezoLast",
                 [](State& st) { return delete_piezo_surface(st, 2); },
                 {1, 2, 3, 4, 6},
                 {1, 2, 3, 4, 5},
                 3,
                 1,
                 ratios_only}),
    [](const auto& info) { return std::string(info.param.name); });

// Surfaces are 1..4 layers, 5..7 piezometric and 8 sliding, and material 5 is the discontinuity.
// References −2 and −3 drop by one, −1 becomes ratio 0, and the positive ratio 0.3 is untouched.
TEST(RecordMoves, DeletingAPiezometricSurfaceRenumbersTheMaterialsThatUseTheLaterOnes) {
    // Layers 1..4 refer to piezometric surfaces 1, 2, 0 (none), 1 of three; the
    // discontinuities have a ratio. Deleting surface 1 sends its users to a
    // ratio of 0 and the users of surface 2 to surface 1, with one message.
    auto st = labelled_project(4, 3, 1);
    st->material_pore_pressure(1) = -1;
    st->material_pore_pressure(2) = -2;
    st->material_pore_pressure(3) = 0.3f;
    st->material_pore_pressure(4) = -1;
    st->material_pore_pressure(5) = -3;  // the discontinuity
    const test::Records before = records_of(*st);
    ScriptedDialogs dialogs;
    dialogs.expect_message(
        "Piezometric surface  1 was used by these materials; their pore pressure ratio is now 0:\n"
        "Material  1  M1\nMaterial  4  M4");
    st->services.dialogs = &dialogs;
    ASSERT_TRUE(delete_piezo_surface(*st, 1));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->material_pore_pressure(1), 0.0f);
    EXPECT_EQ(st->material_pore_pressure(2), -1.0f);
    EXPECT_EQ(st->material_pore_pressure(3), 0.3f);
    EXPECT_EQ(st->material_pore_pressure(4), 0.0f);
    EXPECT_EQ(st->material_pore_pressure(5), -2.0f);
    // Surfaces 6 and 7 (piezometric 2 and 3) and the sliding surface 8 moved down.
    EXPECT_EQ(surface_signature(*st, 5), before.surfaces[5]);
    EXPECT_EQ(surface_signature(*st, 6), before.surfaces[6]);
    EXPECT_EQ(surface_signature(*st, 7), before.surfaces[7]);
    EXPECT_EQ(st->surface_count, 7);
}

TEST(RecordMoves, NoMessageWhenNoMaterialUsedTheDeletedSurface) {
    auto st = labelled_project(2, 2);
    // Both materials use surface 2, so deleting surface 1 only renumbers them to −1 and raises no
    // dialog.
    for (int m = 1; m <= 2; ++m) st->material_pore_pressure(m) = -2;
    ScriptedDialogs dialogs;  // no dialog expected
    st->services.dialogs = &dialogs;
    ASSERT_TRUE(delete_piezo_surface(*st, 1));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->material_pore_pressure(1), -1.0f);
    EXPECT_EQ(st->material_pore_pressure(2), -1.0f);
}

struct LimitCase {
    const char* name;
    int layers, piezos, discs;
    std::function<bool(State&)> run;
    const char* message;
};

class Limits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limits, RefusedWithTheMessageAndNothingChanges) {
    const LimitCase& c = GetParam();
    auto st = labelled_project(c.layers, c.piezos, c.discs);
    const test::Records before = records_of(*st);
    ScriptedDialogs dialogs;
    dialogs.expect_message(c.message);
    st->services.dialogs = &dialogs;
    EXPECT_FALSE(c.run(*st));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->layer_count, c.layers);
    EXPECT_EQ(st->piezo_surface_count, c.piezos);
    EXPECT_EQ(st->surface_count, c.layers + c.piezos + 1);
    const test::Records after = records_of(*st);
    EXPECT_EQ(after.surfaces, before.surfaces);
    EXPECT_EQ(after.materials, before.materials);
}

// Each case sits exactly at 50: 45 + 5 piezometric surfaces, 40 + 10 discontinuities, 48 + 2. The
// move would make the pair 51. Inserting at 41 with 40 layers adds a layer on top.
INSTANTIATE_TEST_SUITE_P(
    MaterialsLimit, Limits,
    ::testing::Values(LimitCase{"LayerPastLayersAndPiezos", 45, 5, 0, [](State& st) { return insert_layer(st, 2); },
                                "Combined number of materials and piezo surfaces must not exceed  50."},
                      LimitCase{"LayerPastLayersAndDiscontinuities", 40, 0, 10,
                                [](State& st) { return insert_layer(st, 41); },
                                "Combined number of materials and discontinuities must not exceed  50."},
                      LimitCase{"PiezoPastLayersAndPiezos", 48, 2, 0, [](State& st) { return add_piezo_surface(st); },
                                "Combined number of materials and piezo surfaces must not exceed  50."}),
    [](const auto& info) { return std::string(info.param.name); });

// With one layer the deletion fails and both the count and every surface record stay.
TEST(RecordMoves, TheLastLayerIsNeverDeleted) {
    auto st = labelled_project(1, 1);
    const test::Records before = records_of(*st);
    EXPECT_FALSE(delete_layer(*st, 1));
    EXPECT_EQ(st->layer_count, 1);
    EXPECT_EQ(records_of(*st).surfaces, before.surfaces);
}

TEST(RecordMoves, UpToTheLimitEveryLineFitsItsArrays) {
    // 49 layers and one piezometric surface: the sliding surface is surface 51,
    // the last one the cross-section arrays hold.
    auto st = labelled_project(48, 1);
    ASSERT_TRUE(insert_layer(*st, 1));
    EXPECT_EQ(st->surface_count, 51);
    EXPECT_EQ(st->section_point_z(2, 1, 51), 10.0f * 50 + 2);  // the former sliding surface 50
}

// Cross-section lines: insert and delete move every surface's line with its section.
TEST(SectionLines, InsertAndDeleteMoveTheLinesOfEverySurface) {
    // After the insert, section 2 is blank and the old sections 2 and 3 hold Z 10k + 2 and 10k + 3
    // as sections 3 and 4.
    auto st = labelled_project(2, 1);  // surfaces 1..4, three sections
    auto line = [&](int s, int k) { return st->section_point_z(s, 1, k); };
    insert_section_lines(*st, 2, 3);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(line(1, k), 10.0f * k + 1) << k;
        EXPECT_EQ(st->section_point_count(2, k), 0) << k;
        EXPECT_EQ(line(3, k), 10.0f * k + 2) << k;
        EXPECT_EQ(line(4, k), 10.0f * k + 3) << k;
    }
    // After the delete, the blank section is section 1, and the lines with Z 10k + 2 and 10k + 3
    // sit on sections 2 and 3.
    delete_section_lines(*st, 1, 4);  // drops section 1: 2 (blank), 3, 4 move down
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(st->section_point_count(1, k), 0) << k;
        EXPECT_EQ(line(2, k), 10.0f * k + 2) << k;
        EXPECT_EQ(line(3, k), 10.0f * k + 3) << k;
    }
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

TEST(RecordMoves, RefusedWhileTheMaterialEditorHoldsItsCopy) {
    auto st = test::labelled_project(3, 2, 1);
    const test::Records before = test::records_of(*st);
    ScriptedDialogs dialogs;
    st->services.dialogs = &dialogs;
    {
        // The hold lasts for this block only. Insert, delete layer and delete piezometric surface
        // are each refused with the material editor's message.
        ProjectHold hold(*st, Holder::MaterialEditor);
        for (int i = 0; i < 3; ++i) dialogs.expect_message(kMaterialCopyHeldMessage);
        EXPECT_FALSE(insert_layer(*st, 1));
        EXPECT_FALSE(delete_layer(*st, 1));
        EXPECT_FALSE(delete_piezo_surface(*st, 1));
        EXPECT_EQ(dialogs.verify(), "");
    }
    EXPECT_EQ(test::records_of(*st).surfaces, before.surfaces);
    EXPECT_EQ(test::records_of(*st).materials, before.materials);
    // Once the hold's scope has ended, the same insert succeeds.
    EXPECT_TRUE(insert_layer(*st, 1));  // the hold is gone
}

// The cross-section editor writes its section back by surface number: no
// surface is added, inserted or deleted under it (adding a piezometric surface
// moves the sliding surface's lines too), nor under a search.
TEST(RecordMoves, RefusedWhileTheCrossSectionEditorOrASearchHoldsTheProject) {
    const std::pair<Holder, const char*> holders[] = {{Holder::SectionEditor, kSectionCopyHeldMessage},
                                                      {Holder::Search, kRefusedWhileSearching},
                                                      {Holder::Solution, kRefusedWhileRunning}};
    // For each holder all four moves are refused with its message, and the project keeps its 6
    // surfaces (3 + 2 + 1) and every record. After release_hold, adding a piezometric surface
    // succeeds.
    for (const auto& [holder, message] : holders) {
        auto st = test::labelled_project(3, 2, 1);
        const test::Records before = test::records_of(*st);
        ScriptedDialogs dialogs;
        st->services.dialogs = &dialogs;
        declare_hold(*st, holder);
        for (int i = 0; i < 4; ++i) dialogs.expect_message(message);
        EXPECT_FALSE(insert_layer(*st, 1));
        EXPECT_FALSE(delete_layer(*st, 1));
        EXPECT_FALSE(add_piezo_surface(*st));
        EXPECT_FALSE(delete_piezo_surface(*st, 1));
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(test::records_of(*st).surfaces, before.surfaces);
        EXPECT_EQ(test::records_of(*st).materials, before.materials);
        EXPECT_EQ(st->surface_count, 6);
        release_hold(*st, holder);
        EXPECT_TRUE(add_piezo_surface(*st));
        // The dialogs are declared after the State in the loop body and so are destroyed first;
        // clearing the services leaves no pointer to them.
        st->services = Services{};
    }
}

}  // namespace
}  // namespace vek
