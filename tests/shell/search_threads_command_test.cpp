// vek-search on one thread and on several prints the same best surface and
// counts and writes the same summary file, byte for byte, for the search
// example with external forces (horizontal, vertical, several, inside and
// outside the sliding mass) and a tension crack by its Y or by its depth.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "search/search_command.h"
#include "support/command_project.h"
#include "support/project_loads.h"
#include "support/test_support.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

using test::Force;

struct Variant {
    const char* name;
    std::vector<Force> forces;
    std::int16_t crack;
    float crack_at, water;
    std::vector<std::string> args;
};

// examples/search-3d.VEK (Y 0..60 in 61 columns over 61 rows of X 0..60;
// the toe at Z 0 up to Y 15, the crest at Z 10 from Y 35) with the variant's
// forces and crack, written into `dir`.
fs::path write_variant(const Variant& v, const fs::path& dir) {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    EXPECT_TRUE(read_data_file(*st, fs::path(VEK_EXAMPLES) / "search-3d.VEK").ok());
    test::set_external_forces(*st, v.forces);
    test::set_tension_crack(*st, v.crack, v.crack_at, v.water);
    const fs::path file = dir / "variant.VEK";
    EXPECT_TRUE(write_data_file(*st, file).ok());
    return file;
}

// What vek-search printed, but the lines that tell how fast and on how many
// threads it ran.
std::string printed(const test::ToolRun& r) {
    std::string out;
    for (const auto& [name, value] : r.values)
        if (name.find("second") == std::string::npos && name != "threads") out += name + " " + value + "\n";
    return out;
}

TEST(VekSearchThreads, ForcesAndCracksPrintAndSummariseAlikeOnEveryNumberOfThreads) {
    const Variant variants[] = {
        {"a horizontal force at the toe, a dry crack at Y 23", {{500, 0, 30, 10, 7}}, kCrackAtY, 23, 0, {"--grid"}},
        {"the same, Janbu's automatic search",
         {{500, 0, 30, 10, 7}},
         kCrackAtY,
         23,
         0,
         {"--auto", "--method", "janbu"}},
        {"two forces in the face, Spencer",
         {{50, -1000, 29.24f, 19.54f, 6.71f}, {100, -1000, 31.99f, 22.28f, 9.28f}},
         kCrackNone,
         0,
         0,
         {"--grid", "--method", "spencer"}},
        {"a force behind the crest, a crack by depth full of water",
         {{100, -500, 34.32f, 41.69f, 10.57f}},
         kCrackByDepth,
         2,
         100,
         {"--grid", "--method", "morgenstern-price"}},
        {"forces on the first and last rows, through the common point",
         {{-200, 300, 0, 20, 3}, {300, -800, 60, 25, 6}},
         kCrackAtY,
         40,
         50,
         {"--auto", "--common-point"}},
    };
    test::TempDir dir;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const fs::path file = write_variant(v, dir.path());
        std::string first_printed, first_summary;
        for (const char* threads : {"1", "2", "3", "4", "8"}) {
            SCOPED_TRACE(std::string(threads) + " threads");
            const fs::path summary = dir / (std::string("summary") + threads + ".txt");
            std::vector<std::string> args{file.string()};
            args.insert(args.end(), v.args.begin(), v.args.end());
            args.insert(args.end(), {"--threads", threads, "--summary", summary.string()});
            const test::ToolRun r = test::run_tool(run_search_command, "vek-search", args);
            ASSERT_EQ(r.status, 0) << r.out << r.err;
            if (v.crack != kCrackByDepth)
                EXPECT_EQ(r.values.at("threads"), threads);  // one by one: see trials_run_side_by_side
            const std::string text = test::summary_without_date(test::read_file(summary));
            if (first_printed.empty()) {
                first_printed = printed(r);
                first_summary = text;
                continue;
            }
            EXPECT_EQ(printed(r), first_printed);
            EXPECT_EQ(text, first_summary);
        }
    }
}

}  // namespace
}  // namespace vek
