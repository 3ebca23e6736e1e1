// The configuration file: default colours, the exact layout written at exit, the
// reading of complete, missing and damaged files.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/config_file.h"
#include "model/state.h"
#include "support/test_support.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// Slot s (1..51) of a colour table repeats slot ((s - 1) mod 15) + 1.
int base_slot(int s) { return (s - 1) % 15 + 1; }

// Expected defaults of layer colour slots 1..15, where entry k-1 holds slot k. These are also the
// first 15 lines the writer puts out for an untouched table.
const char* kLayerDefaults[15] = {"46888",   "32456",   "53728", "10072702", "30890",   "1697070", "36297",  "43727",
                                  "8361818", "7444951", "24576", "57814",    "6778228", "13231",   "9408399"};
// Piezometric defaults in the same order. Entries for slots 12 and 14 are equal, and the
// default-colour test relies on that.
const char* kPiezoDefaults[15] = {"16750969", "16736075", "16721956", "13972837", "16756600",
                                  "16745029", "16733262", "16719973", "16754797", "16739666",
                                  "16729391", "15631495", "16759178", "15631495", "16748108"};

// Checks both fixed colours and all 51 slots of each table. base_slot maps a slot to its table
// entry: for example, slot 47 gives (46 mod 15) + 1 = 2, so it must hold "32456".
void expect_default_colours(const State& st) {
    EXPECT_EQ(st.colour_selected_layer, "255");
    EXPECT_EQ(st.colour_sliding_surface, "16711935");
    for (int s = 1; s <= 51; ++s) {
        EXPECT_EQ(st.layer_colours(s), kLayerDefaults[base_slot(s) - 1]) << "layer slot " << s;
        EXPECT_EQ(st.piezo_colours(s), kPiezoDefaults[base_slot(s) - 1]) << "piezo slot " << s;
    }
}

// The 34 + n lines of a configuration file, each ended by CR LF.
std::string config_bytes(const std::vector<std::string>& lines) {
    // Every line, the last included, ends in CR LF, so an expected file always ends with "\r\n".
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// Lines of a file whose layer colour k is 1000 + k and piezometric colour k is
// 2000 + k, selected 300, sliding 400.
std::vector<std::string> numbered_lines(const std::string& text, const std::string& count,
                                        const std::vector<std::string>& paths) {
    std::vector<std::string> l;
    for (int k = 1; k <= 15; ++k) l.push_back(std::to_string(1000 + k));
    for (int k = 1; k <= 15; ++k) l.push_back(std::to_string(2000 + k));
    l.push_back("300");
    l.push_back("400");
    l.push_back(text);
    l.push_back(count);
    for (const std::string& p : paths) l.push_back(p);
    return l;
}

// Each test gets a fresh State and its own temporary folder. dir is declared before cfg because
// cfg is built from dir during member initialisation.
class ConfigFileTest : public ::testing::Test {
protected:
    std::unique_ptr<State> st = std::make_unique<State>();
    test::TempDir dir;
    fs::path cfg = dir / "vek.cfg";
};

// Slot 0 stays empty because the tables are used from index 1. Piezometric slots 12 and 14 share
// one default.
TEST_F(ConfigFileTest, DefaultColoursFillEveryRepeatedSlot) {
    set_default_colours(*st);
    expect_default_colours(*st);
    EXPECT_EQ(st->layer_colours(0), "");  // slot 0 is never set
    EXPECT_EQ(st->piezo_colours(12), st->piezo_colours(14));
}

// Entries left in the state beforehand must be cleared. A missing file is reported by name, is
// neither found nor complete, and leaves defaults, the setting text "C:" and an empty recent list.
TEST_F(ConfigFileTest, MissingFileGivesDefaultsSettingTextCAndNoRecentFiles) {
    st->recent_file_count = 2;  // whatever was there is replaced
    st->recent_files(1) = "old.VEK";
    const ConfigReadResult r = read_config_file(*st, cfg);
    EXPECT_FALSE(r.found);
    EXPECT_FALSE(r.complete);
    EXPECT_NE(r.problem.find("vek.cfg"), std::string::npos) << r.problem;
    expect_default_colours(*st);
    EXPECT_EQ(st->config_text, "C:");
    EXPECT_EQ(st->recent_file_count, 0);
    EXPECT_EQ(st->recent_files(1), "");
}

// After a failed read the writer puts out exactly 34 lines: 30 colours, the two fixed colours,
// "C:" and the count. The count is written with a blank on each side.
TEST_F(ConfigFileTest, FirstExitWithoutAFileWrites34Lines) {
    (void)read_config_file(*st, cfg);
    ASSERT_EQ(write_config_file(*st, cfg), "");
    std::vector<std::string> l;
    for (const char* c : kLayerDefaults) l.push_back(c);
    for (const char* c : kPiezoDefaults) l.push_back(c);
    l.insert(l.end(), {"255", "16711935", "C:", " 0 "});
    EXPECT_EQ(test::read_file(cfg), config_bytes(l));
}

TEST_F(ConfigFileTest, WriterLayoutAndRepetitionInMemory) {
    set_default_colours(*st);
    st->layer_colours(3) = "65280";  // edited slots, copies not yet made
    st->layer_colours(10) = "16776960";
    st->piezo_colours(6) = "8421504";
    st->colour_selected_layer = "16711680";
    st->colour_sliding_surface = "0";
    st->config_text = "";  // after File > New
    st->recent_file_count = 2;
    st->recent_files(1) = "/data/old dam.VEK";
    st->recent_files(2) = "/data/new, final.VEK";
    ASSERT_EQ(write_config_file(*st, cfg), "");

    std::vector<std::string> l;
    for (const char* c : kLayerDefaults) l.push_back(c);
    l[2] = "65280";
    l[9] = "16776960";
    for (const char* c : kPiezoDefaults) l.push_back(c);
    l[15 + 5] = "8421504";
    l.insert(l.end(), {"16711680", "0", "", " 2 ", "/data/old dam.VEK", "/data/new, final.VEK"});
    EXPECT_EQ(test::read_file(cfg), config_bytes(l));

    // Slot 3 repeats at 18, 33, 48; slot 10 at 25 and 40 only; piezo 6 at 21, 36, 51.
    for (int s : {3, 18, 33, 48}) EXPECT_EQ(st->layer_colours(s), "65280") << s;
    // Slot 10 repeats only at 25 and 40, because the next repeat, 55, lies beyond slot 51.
    for (int s : {10, 25, 40}) EXPECT_EQ(st->layer_colours(s), "16776960") << s;
    for (int s : {6, 21, 36, 51}) EXPECT_EQ(st->piezo_colours(s), "8421504") << s;
}

// Write then read into a second State. The reader spreads each of the 15 values over its repeated
// slots, as the base_slot check shows. Paths holding a comma or a leading blank come back whole.
TEST_F(ConfigFileTest, RoundTripKeepsEveryValue) {
    set_default_colours(*st);
    for (int k = 1; k <= 15; ++k) {
        st->layer_colours(k) = std::to_string(1000 + k);
        st->piezo_colours(k) = std::to_string(70000 * k);
    }
    st->colour_selected_layer = "16777215";
    st->colour_sliding_surface = "0";
    st->config_text = "D:\\PROJECTS";
    st->recent_file_count = 4;
    st->recent_files(1) = "/a/one.VEK";
    st->recent_files(2) = "/a/two, with comma.VEK";
    st->recent_files(3) = "/a/ three.VEK";
    st->recent_files(4) = "/a/four.VEK";
    ASSERT_EQ(write_config_file(*st, cfg), "");

    auto back = std::make_unique<State>();
    const ConfigReadResult r = read_config_file(*back, cfg);
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.complete) << r.problem;
    for (int s = 1; s <= 51; ++s) {
        EXPECT_EQ(back->layer_colours(s), std::to_string(1000 + base_slot(s))) << s;
        EXPECT_EQ(back->piezo_colours(s), std::to_string(70000 * base_slot(s))) << s;
    }
    EXPECT_EQ(back->colour_selected_layer, "16777215");
    EXPECT_EQ(back->colour_sliding_surface, "0");
    EXPECT_EQ(back->config_text, "D:\\PROJECTS");
    ASSERT_EQ(back->recent_file_count, 4);
    // A path holding a comma reads back whole, and the paths after it stay in place.
    EXPECT_EQ(back->recent_files(1), "/a/one.VEK");
    EXPECT_EQ(back->recent_files(2), "/a/two, with comma.VEK");
    EXPECT_EQ(back->recent_files(3), "/a/ three.VEK");
    EXPECT_EQ(back->recent_files(4), "/a/four.VEK");
}

// Texts the reader would trim or unquote are written so that they come back
// as they were given.
TEST_F(ConfigFileTest, TextsComeBackExactlyAsGiven) {
    // These texts hold quotes, blanks, tabs or nothing, the kinds of text the reader trims or
    // unquotes. Recent file 3 wraps each one in quotes as well. The writer must encode them so
    // that reading gives back the same characters.
    const std::vector<std::string> texts = {"\"quoted\"", " ", "  padded  ", "\"", "\"\"", "", "a \"b\" c", "\tTab"};
    for (const std::string& text : texts) {
        SCOPED_TRACE("[" + text + "]");
        set_default_colours(*st);
        st->config_text = text;
        st->recent_file_count = 3;
        st->recent_files(1) = text;
        st->recent_files(2) = "/a/after.VEK";
        st->recent_files(3) = "\"" + text + "\"";
        ASSERT_EQ(write_config_file(*st, cfg), "");
        // Saved and read again twice: nothing is lost on the way.
        for (int round = 1; round <= 2; ++round) {
            // Each round reads and then rewrites from the read-back state. Passing twice shows the
            // encoding survives its own output, not only the first write.
            auto back = std::make_unique<State>();
            const ConfigReadResult r = read_config_file(*back, cfg);
            EXPECT_TRUE(r.complete) << r.problem;
            EXPECT_EQ(back->config_text, text);
            ASSERT_EQ(back->recent_file_count, 3);
            EXPECT_EQ(back->recent_files(1), text);
            EXPECT_EQ(back->recent_files(2), "/a/after.VEK");
            EXPECT_EQ(back->recent_files(3), "\"" + text + "\"");
            ASSERT_EQ(write_config_file(*back, cfg), "");
        }
    }
}

TEST_F(ConfigFileTest, EmptySettingTextReadsBackEmpty) {
    test::write_file(cfg, config_bytes(numbered_lines("", " 0 ", {})));
    const ConfigReadResult r = read_config_file(*st, cfg);
    EXPECT_TRUE(r.complete) << r.problem;
    EXPECT_EQ(st->config_text, "");
    EXPECT_EQ(st->layer_colours(46), "1001");
    EXPECT_EQ(st->piezo_colours(30), "2015");
}

// A damaged file is read as far as it is sound.
struct DamagedCase {
    const char* name;
    std::string content;
    int bad_layer_slot;     // a layer slot left at its default (0: none)
    int layer_slots_read;   // layer slots 1..n read from the file
    int piezo_slots_read;   // piezometric slots 1..n read from the file
    bool two_colours_read;  // selected and sliding colours read
    std::string config_text;
    // Expected recent paths in order; recent_file_count must equal their number.
    std::vector<std::string> recent;
};

// Full file with setting text "E:", so a text taken from the file cannot be mistaken for the
// default.
std::string numbered(const std::string& count, const std::vector<std::string>& paths) {
    return config_bytes(numbered_lines("E:", count, paths));
}

// File cut after n lines. For example, n = 20 keeps all 15 layer colours and the first 5
// piezometric colours.
std::string first_lines(int n) {
    std::vector<std::string> all = numbered_lines("E:", " 0 ", {});
    all.resize(static_cast<std::size_t>(n));
    return config_bytes(all);
}

// Full file with one path, with the 1-based line replaced. For example, with_line(3, "blue")
// spoils layer slot 3.
std::string with_line(int line, const std::string& text) {
    std::vector<std::string> all = numbered_lines("E:", " 1 ", {"/p/a.VEK"});
    all[static_cast<std::size_t>(line - 1)] = text;
    return config_bytes(all);
}

// Every case is found, incomplete and has a problem text. Values read before the damage are kept.
// A bad colour line leaves only its own slot at the default, and later lines are still read. A
// count that is not a whole number from 0 to 4 gives an empty list. A count larger than the paths
// keeps the paths present, and an empty path line ends the list.
TEST_F(ConfigFileTest, DamagedFilesAreReadAsFarAsTheyAreSound) {
    const std::vector<DamagedCase> cases = {
        {"count 2 but one path", numbered(" 2 ", {"/p/a.VEK"}), 0, 15, 15, true, "E:", {"/p/a.VEK"}},
        {"count above 4", numbered(" 7 ", {"/p/a", "/p/b", "/p/c", "/p/d", "/p/e"}), 0, 15, 15, true, "E:", {}},
        {"negative count", numbered("-1", {}), 0, 15, 15, true, "E:", {}},
        {"count not a number", numbered("two", {"/p/a", "/p/b"}), 0, 15, 15, true, "E:", {}},
        {"count not whole", numbered("1.5", {"/p/a", "/p/b"}), 0, 15, 15, true, "E:", {}},
        {"empty path line ends the list", numbered(" 3 ", {"/p/a", "", "/p/c"}), 0, 15, 15, true, "E:", {"/p/a"}},
        {"colour that is no number", with_line(3, "blue"), 3, 15, 15, true, "E:", {"/p/a.VEK"}},
        {"colour beyond white", with_line(5, "16777216"), 5, 15, 15, true, "E:", {"/p/a.VEK"}},
        {"negative colour", with_line(7, "-255"), 7, 15, 15, true, "E:", {"/p/a.VEK"}},
        {"colour with a fraction", with_line(9, "12.5"), 9, 15, 15, true, "E:", {"/p/a.VEK"}},
        {"ends within the piezometric colours", first_lines(20), 0, 15, 5, false, "C:", {}},
        {"ends before the setting text", first_lines(32), 0, 15, 15, true, "C:", {}},
        {"ends before the count", first_lines(33), 0, 15, 15, true, "E:", {}},
        {"empty file", "", 0, 0, 0, false, "C:", {}},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = std::make_unique<State>();
        test::write_file(cfg, c.content);
        const ConfigReadResult r = read_config_file(*s, cfg);
        EXPECT_TRUE(r.found);
        EXPECT_FALSE(r.complete);
        EXPECT_FALSE(r.problem.empty());
        for (int slot = 1; slot <= 51; ++slot) {
            const int k = base_slot(slot);
            // bad_layer_slot 0 never equals a base slot, since base slots start at 1, so 0 spoils
            // no slot.
            const bool read = k <= c.layer_slots_read && k != c.bad_layer_slot;
            EXPECT_EQ(s->layer_colours(slot), read ? std::to_string(1000 + k) : kLayerDefaults[k - 1]) << slot;
            EXPECT_EQ(s->piezo_colours(slot),
                      k <= c.piezo_slots_read ? std::to_string(2000 + k) : kPiezoDefaults[k - 1])
                << slot;
        }
        EXPECT_EQ(s->colour_selected_layer, c.two_colours_read ? "300" : "255");
        EXPECT_EQ(s->colour_sliding_surface, c.two_colours_read ? "400" : "16711935");
        EXPECT_EQ(s->config_text, c.config_text);
        // ASSERT ends the case before the path loop when the count differs, so no path beyond the
        // list is compared.
        ASSERT_EQ(s->recent_file_count, static_cast<int>(c.recent.size()));
        for (std::size_t i = 0; i < c.recent.size(); ++i)
            EXPECT_EQ(s->recent_files(static_cast<int>(i) + 1), c.recent[i]);
    }
}

// The reader takes lone LF line ends, trims blanks around a value and strips enclosing double
// quotes. For example, "  1001 " becomes "1001" and "\"2001\"" becomes "2001". A bare count "2" is
// accepted, and a quoted path keeps its comma.
TEST_F(ConfigFileTest, ReaderTakesBlanksQuotesAndLoneLineFeeds) {
    std::string content;
    for (int k = 1; k <= 15; ++k) content += "  " + std::to_string(1000 + k) + " \n";
    for (int k = 1; k <= 15; ++k) content += "\"" + std::to_string(2000 + k) + "\"\n";
    content += "300\n400\n  \"C:\\VEK\"  \n2\n  /p/a.VEK\n\"/p/b,c.VEK\"\n";
    test::write_file(cfg, content);
    const ConfigReadResult r = read_config_file(*st, cfg);
    EXPECT_TRUE(r.complete) << r.problem;
    EXPECT_EQ(st->layer_colours(1), "1001");
    EXPECT_EQ(st->piezo_colours(15), "2015");
    EXPECT_EQ(st->config_text, "C:\\VEK");
    ASSERT_EQ(st->recent_file_count, 2);
    EXPECT_EQ(st->recent_files(1), "/p/a.VEK");
    EXPECT_EQ(st->recent_files(2), "/p/b,c.VEK");
}

// A failed write returns a message with "could not be written" and the file name; success returns
// an empty string. Nothing is created in a missing folder.
TEST_F(ConfigFileTest, AWriteThatFailsIsReportedAndLeavesNoFile) {
    set_default_colours(*st);
    st->config_text = "C:";
    const fs::path missing_folder = dir / "no such folder" / "vek.cfg";
    const std::string message = write_config_file(*st, missing_folder);
    EXPECT_NE(message.find("could not be written"), std::string::npos) << message;
    EXPECT_NE(message.find("vek.cfg"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(missing_folder));

    // A folder standing where the file goes is left as it is.
    fs::create_directory(cfg);
    // A folder at the file's path makes the write fail and is not removed or replaced.
    EXPECT_NE(write_config_file(*st, cfg), "");
    EXPECT_TRUE(fs::is_directory(cfg));
}

// Without a path argument, both calls use vek.cfg in the working directory. The directory is
// restored before any check, so later tests run where they started.
TEST_F(ConfigFileTest, BareNameLivesInTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    set_default_colours(*st);
    st->config_text = "X:";
    const std::string message = write_config_file(*st);
    auto back = std::make_unique<State>();
    const ConfigReadResult r = read_config_file(*back);
    fs::current_path(before);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(fs::exists(cfg));
    EXPECT_TRUE(r.complete) << r.problem;
    EXPECT_EQ(back->config_text, "X:");
}

}  // namespace
}  // namespace vek
