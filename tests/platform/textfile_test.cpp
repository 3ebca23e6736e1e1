// The print-zone writer, the item reader and the safe save.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/textfile.h"
#include "support/test_support.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// ---- writer -------------------------------------------------------------------

TEST(TextWriter, PrintZonesAndItems) {
    const struct {
        const char* name;
        std::string written;
        std::string expected;
    } cases[] = {
        // numbers: number text and one blank, zones at columns 1, 15, 29, 43
        {"row 4 of a project",
         TextWriter(NumberForm::ForPeople).num(9.81f).comma().num(2).comma().num(0).comma().num(0).end_line().str(),
         " 9.81         "
         " 2            "
         " 0            "
         " 0 \r\n"},
        {"semicolon joins", TextWriter(NumberForm::ForPeople).num(1).semi().num(-2).semi().num(0.5f).end_line().str(),
         " 1 -2  .5 \r\n"},
        {"text unchanged",
         TextWriter(NumberForm::ForPeople).text("PROJECT:").comma().text("Dam, left bank").end_line().str(),
         "PROJECT:      Dam, left bank\r\n"},
        {"a full zone moves to the zone after it",
         TextWriter(NumberForm::ForPeople).text("ABCDEFGHIJKLMN").comma().text("x").end_line().str(),
         "ABCDEFGHIJKLMN              x\r\n"},
        {"13 characters leave one blank",
         TextWriter(NumberForm::ForPeople).text("ABCDEFGHIJKLM").comma().text("x").str(), "ABCDEFGHIJKLM x"},
        {"comma at the start of a line", TextWriter(NumberForm::ForPeople).comma().text("x").str(), "              x"},
        {"two commas skip a zone", TextWriter(NumberForm::ForPeople).text("a").comma().comma().text("b").str(),
         "a                           b"},
        {"negative numbers have no blank before", TextWriter(NumberForm::ForPeople).num(-0.25f).comma().num(-3).str(),
         "-.25          -3 "},
        {"exponent form", TextWriter(NumberForm::ForPeople).num(std::bit_cast<float>(0x7EFFFFEEu)).end_line().str(),
         " 1.70141E+38 \r\n"},
        {"a double item", TextWriter(NumberForm::ForPeople).num(1.0 / 3.0).str(), " .333333333333333 "},
        {"empty line", TextWriter(NumberForm::ForPeople).end_line().str(), "\r\n"},
        {"line()", TextWriter(NumberForm::ForPeople).line("Sand").line("").str(), "Sand\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, c.expected);
    }
}

TEST(TextWriter, ColumnFollowsTheLine) {
    TextWriter w(NumberForm::ForPeople);
    EXPECT_EQ(w.column(), 1);
    w.text("Total water thrust (toe submergence):");  // 37 characters
    EXPECT_EQ(w.column(), 38);
    w.comma();
    EXPECT_EQ(w.column(), 43);
    w.text("Hor. Earthquake Accel.:");
    w.end_line();
    EXPECT_EQ(w.column(), 1);
    w.text("Hor. Earthquake Accel.:").comma();  // 23 characters: value at column 29
    EXPECT_EQ(w.column(), 29);
    // A character outside ASCII takes one column, whatever its bytes.
    TextWriter u(NumberForm::ForPeople);
    u.text("Temp\xC3\xA9rature").comma().text("x");  // 11 characters, 12 bytes
    EXPECT_EQ(u.str(), "Temp\xC3\xA9rature   x");
    EXPECT_EQ(u.column(), 16);
}

// ---- reader -------------------------------------------------------------------

void reads_what_the_writer_writes(NumberForm form, float big_read);

// Written for people, 12345678 has seven digits and reads back as 12345680;
// written to be read again, it has the eight it needs.
TEST(TextReader, ReadsWhatTheWriterWritesWithEveryLineEnd) {
    for (const auto& [form, big_read] :
         {std::pair{NumberForm::ForPeople, 12345680.0f}, std::pair{NumberForm::ReadBack, 12345678.0f}}) {
        SCOPED_TRACE(form == NumberForm::ReadBack ? "read back" : "for people");
        reads_what_the_writer_writes(form, big_read);
    }
}

void reads_what_the_writer_writes(NumberForm form, float big_read) {
    TextWriter w(form);
    w.line("My project, west slope  ");
    w.num(9.81f).comma().num(2).comma().num(0).comma().num(1).end_line();
    w.num(-0.25f).comma().num(std::bit_cast<float>(0x7EFFFFEEu)).comma().num(12345678.0f).end_line();
    w.num(1).comma().num(0.5f).comma().text("C:\\data\\ground level.grd").end_line();
    w.num(-32768).semi().num(32767).end_line();
    w.num(0.1).end_line();  // a double

    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(eol == "\r\n" ? "CR LF" : eol == "\n" ? "LF" : "CR");
        std::string content = w.str();
        if (eol != "\r\n") {
            std::string converted;
            for (std::size_t i = 0; i < content.size(); ++i) {
                if (content.compare(i, 2, "\r\n") == 0) {
                    converted += eol;
                    ++i;
                } else {
                    converted += content[i];
                }
            }
            content = converted;
        }
        TextReader r(content);
        EXPECT_EQ(r.read_line(), "My project, west slope  ");
        EXPECT_EQ(r.read_float(), 9.81f);
        EXPECT_EQ(r.read_int16(), 2);
        EXPECT_EQ(r.read_int16(), 0);
        EXPECT_EQ(r.read_int16(), 1);
        EXPECT_EQ(r.line_number(), 3);
        EXPECT_EQ(r.read_float(), -0.25f);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(r.read_float()), 0x7EFFFFEEu);
        EXPECT_EQ(r.read_float(), big_read);
        EXPECT_EQ(r.read_int16(), 1);
        EXPECT_EQ(r.read_float(), 0.5f);
        EXPECT_EQ(r.read_text(), "C:\\data\\ground level.grd");
        EXPECT_EQ(r.read_int16(), -32768);
        EXPECT_EQ(r.read_int16(), 32767);
        EXPECT_DOUBLE_EQ(r.read_double(), 0.1);
        EXPECT_TRUE(r.at_end());
    }
}

TEST(TextReader, ItemRules) {
    {  // blanks, commas and line ends end number items; empty lines are skipped
        TextReader r("1 2,3\t4\r\n\r\n  5  ,  6\r\n");
        for (int expect = 1; expect <= 6; ++expect) EXPECT_EQ(r.read_int16(), expect);
        EXPECT_TRUE(r.at_end());
    }
    {  // text items end at a comma or the line end, keep inner blanks, lose outer ones
        TextReader r("  Sand, silty clay  \r\nnext\r\n");
        EXPECT_EQ(r.read_text(), "Sand");
        EXPECT_EQ(r.read_text(), "silty clay");
        EXPECT_EQ(r.read_text(), "next");
        EXPECT_TRUE(r.at_end());
    }
    {  // a quoted text item is read whole
        TextReader r("\"a, b\" ,c\r\n\"unclosed, item\r\n");
        EXPECT_EQ(r.read_text(), "a, b");
        EXPECT_EQ(r.read_text(), "c");
        EXPECT_EQ(r.read_text(), "unclosed, item");
        EXPECT_TRUE(r.at_end());
    }
    {  // a quoted item written by the writer keeps its commas
        TextWriter w(NumberForm::ForPeople);
        w.num(1).comma().num(0.5f).comma().quoted("C:\\a, b\\c.grd").end_line().text("next").end_line();
        TextReader r(w.str());
        EXPECT_EQ(r.read_int16(), 1);
        EXPECT_EQ(r.read_float(), 0.5f);
        EXPECT_EQ(r.read_text(), "C:\\a, b\\c.grd");
        EXPECT_EQ(r.read_line(), "next");
    }
    {  // a text read on an empty line gives an empty text and moves on
        TextReader r("x\r\n\r\ny\r\n");
        EXPECT_EQ(r.read_text(), "x");
        EXPECT_EQ(r.read_text(), "");
        EXPECT_EQ(r.read_text(), "y");
    }
    {  // a whole-line read after items takes the rest of the line
        TextReader r(" 5 rest, of line\r\nlast line");
        EXPECT_EQ(r.read_int16(), 5);
        EXPECT_EQ(r.read_line(), "rest, of line");
        EXPECT_EQ(r.read_line(), "last line");
        EXPECT_TRUE(r.at_end());
    }
    {  // 2-byte items round halves to even
        TextReader r("2.5 3.5 -2.5 1E2");
        EXPECT_EQ(r.read_int16(), 2);
        EXPECT_EQ(r.read_int16(), 4);
        EXPECT_EQ(r.read_int16(), -2);
        EXPECT_EQ(r.read_int16(), 100);
    }
    {
        TextReader r("2147483647 -2147483648");
        EXPECT_EQ(r.read_int32(), 2147483647);
        EXPECT_EQ(r.read_int32(), -2147483647 - 1);
    }
}

// A grid file: rows of semicolon-joined values, each followed by an empty line
// that the reader takes as one further (empty) item.
TEST(TextReader, ItemOfAnyKindTakesTheEmptyLineAfterAGridRow) {
    TextWriter w(NumberForm::ForPeople);
    w.line("DSAA");
    w.num(3).comma().num(2).end_line();
    w.num(0.0f).comma().num(10.0f).end_line();
    w.num(0.0f).comma().num(5.0f).end_line();
    w.num(1.0f).comma().num(6.0f).end_line();
    w.num(1.0f).semi().num(2.0f).semi().num(3.0f).end_line().end_line();
    w.num(4.0f).semi().num(5.0f).semi().num(std::bit_cast<float>(0x7EFFFFEEu)).end_line().end_line();

    TextReader r(w.str());
    EXPECT_EQ(r.read_item(), "DSAA");
    EXPECT_EQ(r.read_int16(), 3);
    EXPECT_EQ(r.read_int16(), 2);
    for (int i = 0; i < 6; ++i) r.read_float();
    std::vector<float> values;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) values.push_back(r.read_float());
        EXPECT_EQ(r.read_item(), "");
    }
    EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4, 5, std::bit_cast<float>(0x7EFFFFEEu)}));
    EXPECT_TRUE(r.at_end());

    // Without the empty line the further item is the first value of the next row.
    TextReader no_blank(" 1  2 \r\n 3  4 \r\n");
    no_blank.read_float();
    no_blank.read_float();
    EXPECT_EQ(no_blank.read_item(), "3");
    EXPECT_EQ(no_blank.read_float(), 4.0f);
    EXPECT_THROW(no_blank.read_item(), FileFormatError);
}

TEST(TextReader, SevenDigitNumbersReadBackToTheSameText) {
    const float values[] = {0.1f,     2.0408163f, 1.0f / 3.0f, -1234.5678f, 3.4028235e38f,
                            1.0e-45f, 9.81f,      123456.7f,   -0.000123f};
    for (float v : values) {
        SCOPED_TRACE(number_text(v));
        TextWriter w(NumberForm::ForPeople);
        w.num(v).end_line();
        TextReader r(w.str());
        const float back = r.read_float();
        EXPECT_EQ(number_text(back), number_text(v));
        EXPECT_LE(std::fabs(back - v), std::fabs(v) * 5e-7f);
    }
}

struct ErrorCase {
    const char* name;
    std::string content;
    // reads done before the failing one: 'i' int16, 'f' float, 't' text, 'l' line
    std::string reads;
    int number;
    int line;
    const char* message_part;
};

void do_read(TextReader& r, char kind) {
    switch (kind) {
    case 'i': r.read_int16(); break;
    case 'I': r.read_int32(); break;
    case 'f': r.read_float(); break;
    case 'd': r.read_double(); break;
    case 't': r.read_text(); break;
    case 'l': r.read_line(); break;
    }
}

TEST(TextReader, FailuresAreClearErrors) {
    const ErrorCase cases[] = {
        {"empty file", "", "f", 62, 1, "Input past end of file: expected a number on line 1 of p.vek"},
        {"truncated after a line", " 1 \r\n", "ii", 62, 2, "expected a number on line 2"},
        {"truncated within a line", "1 2", "fff", 62, 1, "Input past end of file"},
        {"line past end", "a\r\n", "ll", 62, 2, "expected a line on line 2"},
        {"text past end", "a\r\n", "tt", 62, 2, "expected a text on line 2"},
        {"text for a number", "Sand\r\n", "f", 13, 1,
         "Type mismatch: expected a number on line 1 of p.vek, found \"Sand\""},
        {"number with a tail", "\r\n12abc", "i", 13, 2, "found \"12abc\""},
        {"lone sign", "-", "d", 13, 1, "found \"-\""},
        {"empty item before a comma", ",5", "i", 13, 1, "found a comma"},
        {"2-byte too large", "40000", "i", 6, 1,
         "Overflow: expected a whole number from -32768 to 32767 on line 1 of p.vek, found \"40000\""},
        {"2-byte too small", "-32769", "i", 6, 1, "found \"-32769\""},
        {"2-byte half above the limit", "32767.5", "i", 6, 1, "Overflow"},
        {"4-byte too large", "1E39", "f", 6, 1, "within the 4-byte range"},
        {"8-byte too large", "1E999", "d", 6, 1, "Overflow"},
        {"4-byte integer too large", "2147483648", "I", 6, 1, "Overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextReader r(c.content, "p.vek");
        for (std::size_t i = 0; i + 1 < c.reads.size(); ++i) do_read(r, c.reads[i]);
        try {
            do_read(r, c.reads.back());
            ADD_FAILURE() << "no error";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.line(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

TEST(TextReader, FieldNamesInMessagesAndErrorFamily) {
    TextReader r("9.81 x\r\n", "slope.vek");
    r.read_float();
    try {
        r.read_int16("the number of layers");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {  // callers may catch the family
        EXPECT_STREQ(e.what(), "Type mismatch: expected the number of layers on line 1 of slope.vek, found \"x\"");
        const auto* run = dynamic_cast<const RunTimeError*>(&e);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->number(), 13);
        EXPECT_NE(dynamic_cast<const FileError*>(&e), nullptr);
    }
}

// ---- files --------------------------------------------------------------------

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SafeSave, WritesAndReplacesWholeFiles) {
    TempDir dir;
    const fs::path target = dir / "p.vek";
    save_text_file(target, "first\r\n");
    EXPECT_EQ(read_file(target), "first\r\n");
    TextWriter w(NumberForm::ForPeople);
    w.num(1.5f).end_line();
    w.save(target);
    EXPECT_EQ(read_file(target), " 1.5 \r\n");
    EXPECT_EQ(read_text_file(target), " 1.5 \r\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"p.vek"});  // no temporary left

    {  // a writer dropped without commit changes nothing
        SafeFileWriter dropped(target);
        dropped.write("half");
    }
    EXPECT_EQ(read_file(target), " 1.5 \r\n");
}

TEST(SafeSave, KeepsModeAndLinks) {
    TempDir dir;
    const fs::path real = dir / "real.cfg";
    write_file(real, "old");
    ::chmod(real.c_str(), 0640);
    const fs::path link = dir / "link.cfg";
    fs::create_symlink(real, link);
    save_text_file(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(real), "new");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeSave, FailuresLeaveTheTargetAndReportTheCause) {
    TempDir dir;
    write_file(dir / "plain.txt", "not a folder");
    const struct {
        const char* name;
        fs::path target;
        int number;
    } cases[] = {
        {"no name", fs::path(), 75},
        {"missing folder", dir / "missing" / "p.vek", 76},
        {"folder in place of the file", dir.path(), 75},
        {"a file in place of the folder", dir / "plain.txt" / "p.vek", 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            save_text_file(c.target, "data");
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.number(), c.number) << e.what();
        }
    }
    EXPECT_EQ(read_file(dir / "plain.txt"), "not a folder");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plain.txt"});
}

// A write that fails half way (the file-size limit stands in for a full disk)
// leaves the old file whole and no temporary behind.
TEST(SafeSave, WriteFailingHalfWayKeepsTheOldFile) {
    TempDir dir;
    const fs::path target = dir / "good.vek";
    const std::string old_content = "a good project\r\n";
    write_file(target, old_content);

    bool failed = false;
    {
        test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        try {
            save_text_file(target, std::string(100000, 'x'));
        } catch (const FileError& e) {
            failed = true;
            EXPECT_NE(std::string(e.what()).find("good.vek"), std::string::npos) << e.what();
            EXPECT_EQ(e.number(), 61) << e.what();  // Disk full
        }
    }

    EXPECT_TRUE(failed);
    EXPECT_EQ(read_file(target), old_content);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"good.vek"});
}

// A read-only file is not replaced, although its folder would let a new file
// take its place: the save is refused as Permission denied and the file, its
// mode and its owner stay as they were.
TEST(SafeSave, ReadOnlyFileIsRefusedAndStaysAsItWas) {
    TempDir dir;
    const fs::path target = dir / "kept.vek";
    write_file(target, "kept\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    try {
        save_text_file(target, "new\r\n");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), 70) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("Permission denied", 0), 0u) << e.what();
    }
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    ::chmod(target.c_str(), 0644);
    EXPECT_EQ(read_file(target), "kept\r\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"kept.vek"});
}

// A save killed part-way leaves its temporary file (named for the file it was
// to replace); the next save of that file removes it. Look-alikes stay: the
// temporary of another file, a name with a different tail, a folder, a link.
TEST(SafeSave, TheNextSaveRemovesATemporaryFileLeftByAKilledSave) {
    TempDir dir;
    const fs::path target = dir / "slope.vek";
    write_file(target, "old\r\n");
    const std::string prefix = safe_save_temp_prefix("slope.vek");
    EXPECT_EQ(prefix, ".slope.vek.vek-save.");
    write_file(dir / (prefix + "a1B2c3"), std::string(1000, 'x'));  // left by a killed save
    write_file(dir / (prefix + "Zz9900"), "half");                  // and by another
    write_file(dir / (safe_save_temp_prefix("other.vek") + "a1B2c3"), "other's");
    write_file(dir / (prefix + "a1B2c"), "short tail");
    write_file(dir / (prefix + "a1B2c3d"), "long tail");
    write_file(dir / (prefix + "a1-2c3"), "not letters");
    fs::create_directory(dir / (prefix + "folder"));
    fs::create_symlink(target, dir / (prefix + "linked"));
    save_text_file(target, "new\r\n");
    EXPECT_EQ(read_file(target), "new\r\n");
    std::vector<std::string> want = {".other.vek.vek-save.a1B2c3",
                                     prefix + "a1-2c3",
                                     prefix + "a1B2c",
                                     prefix + "a1B2c3d",
                                     prefix + "folder",
                                     prefix + "linked",
                                     "slope.vek"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(dir.path()), want);
}

// Names the file system takes up to its limit (255 bytes) are saved: the
// temporary name is cut short, and a leftover of the long name is still found.
TEST(SafeSave, NamesUpToTheLongestTheFolderTakesAreSaved) {
    TempDir dir;
    for (const std::size_t length :
         {std::size_t{240}, std::size_t{246}, std::size_t{247}, std::size_t{248}, std::size_t{250}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".vek";
        const std::string prefix = safe_save_temp_prefix(name);
        EXPECT_LE(prefix.size() + 6, 255u);
        const fs::path target = dir / name;
        write_file(dir / (prefix + "qwerty"), "left over");
        save_text_file(target, "saved\r\n");
        EXPECT_EQ(read_file(target), "saved\r\n");
        save_text_file(target, "again\r\n");
        EXPECT_EQ(read_file(target), "again\r\n");
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name});
        fs::remove(target);
    }
    // Two long names alike in their first 220 bytes have temporaries of their own.
    const std::string a = std::string(230, 'a') + "1.vek", b = std::string(230, 'a') + "2.vek";
    EXPECT_NE(safe_save_temp_prefix(a), safe_save_temp_prefix(b));
    // Short enough names keep the plain form.
    EXPECT_EQ(safe_save_temp_prefix(std::string(238, 'x')), "." + std::string(238, 'x') + ".vek-save.");
    EXPECT_NE(safe_save_temp_prefix(std::string(239, 'x')).find('~'), std::string::npos);
}

// A link is written through, also when the file it names is not there yet or
// when it names another link; a link into a missing folder is refused as Path
// not found and stays a link.
TEST(SafeSave, LinksAreWrittenThroughOrRefusedButNeverReplaced) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    const fs::path dangling = dir / "dangling.vek";
    fs::create_symlink("sub/new.vek", dangling);  // relative, to a file not made yet
    save_text_file(dangling, "through\r\n");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(read_file(dir / "sub" / "new.vek"), "through\r\n");

    const fs::path chain = dir / "chain.vek";
    fs::create_symlink(dangling, chain);
    save_text_file(chain, "chained\r\n");
    EXPECT_TRUE(fs::is_symlink(chain));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(read_file(dir / "sub" / "new.vek"), "chained\r\n");

    const fs::path lost = dir / "lost.vek";
    fs::create_symlink(dir / "gone" / "p.vek", lost);
    try {
        save_text_file(lost, "data\r\n");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), 76) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("Path not found", 0), 0u) << e.what();
    }
    EXPECT_TRUE(fs::is_symlink(lost));
    EXPECT_FALSE(fs::exists(dir / "gone"));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"chain.vek", "dangling.vek", "lost.vek", "sub"}));
}

// What is no plain file is never replaced by the save: a device and a pipe
// with a reader take the content as a stream, an open descriptor of the
// process takes it where its stream stands, the rest is refused with a message
// that says why. Nothing is left in the folder.
TEST(SafeSave, DevicesPipesAndOpenStreamsAreWrittenAsStreamsNeverReplaced) {
    TempDir dir;
    const std::string content = "PROJECT\r\n 1 \r\n";

    // A copy of the null device; where devices may not be made (no
    // privilege), the null device itself, which such a user cannot replace.
    const bool copied = ::mknod((dir / "null.vek").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const fs::path device = copied ? dir / "null.vek" : fs::path("/dev/null");
    save_text_file(device, content);
    struct stat dev {};
    ASSERT_EQ(::lstat(device.c_str(), &dev), 0);
    EXPECT_TRUE(S_ISCHR(dev.st_mode));
    EXPECT_EQ(dev.st_rdev, makedev(1, 3));
    EXPECT_EQ(names_in(dir.path()), copied ? std::vector<std::string>{"null.vek"} : std::vector<std::string>{});
    if (copied) fs::remove(device);

    // A named pipe that a program reads from gets the whole content.
    const fs::path pipe = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    {
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        save_text_file(pipe, content);
        std::string got(256, '\0');
        const ssize_t n = ::read(reader, got.data(), got.size());
        ::close(reader);
        EXPECT_EQ(got.substr(0, n > 0 ? static_cast<std::size_t>(n) : 0), content);
        EXPECT_TRUE(fs::is_fifo(pipe));
    }
    // One that nobody reads from is refused at once and stays a pipe.
    try {
        save_text_file(pipe, content);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), 57) << e.what();
        EXPECT_NE(std::string(e.what()).find("no program reads from it"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_fifo(pipe));

    // A socket is no file to write.
    const fs::path socket_path = dir / "socket.vek";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.string().size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, socket_path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    try {
        save_text_file(socket_path, content);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), 75) << e.what();
        EXPECT_NE(std::string(e.what()).find("it is not a file"), std::string::npos) << e.what();
    }
    ::close(sock);
    EXPECT_TRUE(fs::is_socket(socket_path));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"pipe.txt", "socket.vek"}));

    // A file open as a stream of this process (as the standard output is when
    // it is redirected), named through the descriptor folders and through a
    // link to one of them: the content follows what the stream holds, in the
    // same file.
    const fs::path out = dir / "out.txt";
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "lines\n", 6), 6);
    struct stat before {};
    ASSERT_EQ(::stat(out.c_str(), &before), 0);
    const std::string n = std::to_string(fd);
    fs::create_symlink("/proc/self/fd/" + n, dir / "stdout");
    const fs::path names[] = {"/proc/self/fd/" + n, "/dev/fd/" + n, dir / "stdout"};
    std::string expected = "lines\n";
    for (const fs::path& name : names) {
        SCOPED_TRACE(name.string());
        save_text_file(name, content);
        expected += content;
        struct stat after {};
        ASSERT_EQ(::stat(out.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(read_file(out), expected);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "stdout"));

    // The standard output itself, redirected to a file, named /dev/stdout.
    std::fflush(stdout);
    const int saved = ::dup(1);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(::dup2(fd, 1), 1);
    bool written = true;
    try {
        save_text_file("/dev/stdout", "summary\r\n");
    } catch (const FileError&) {
        written = false;
    }
    ::dup2(saved, 1);
    ::close(saved);
    ::close(fd);
    EXPECT_TRUE(written);
    struct stat after {};
    ASSERT_EQ(::stat(out.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read_file(out), expected + "summary\r\n");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"out.txt", "pipe.txt", "socket.vek", "stdout"}));
}

// A pipe whose reader has gone fails the save with a message; the program goes
// on (no SIGPIPE ends it).
TEST(SafeSave, APipeWhoseReaderHasGoneIsAnErrorNotTheEndOfTheProgram) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    try {
        save_text_file("/proc/self/fd/" + std::to_string(ends[1]), "lost\r\n");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), 57) << e.what();
        EXPECT_NE(std::string(e.what()).find("Broken pipe"), std::string::npos) << e.what();
    }
    ::close(ends[1]);
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "the signal of the failed write is left pending";
}

TEST(ReadTextFile, MissingAndWrongPaths) {
    TempDir dir;
    const struct {
        const char* name;
        fs::path path;
        int number;
    } cases[] = {
        {"missing file", dir / "none.vek", 53},
        {"missing folder", dir / "none" / "p.vek", 76},
        {"no name", fs::path(), 75},
        {"a folder", dir.path(), 75},
        {"a device that never ends", "/dev/zero", 75},
        {"a pipe with no writer", dir / "pipe.grd", 75},
    };
    ASSERT_EQ(::mkfifo((dir / "pipe.grd").c_str(), 0600), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TextReader::open(c.path);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.number(), c.number) << e.what();
        }
    }
    write_file(dir / "short.vek", " 1 \r\n");
    TextReader r = TextReader::open(dir / "short.vek");
    EXPECT_EQ(r.read_int16(), 1);
    try {
        r.read_int16();
        FAIL() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("of short.vek"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace vek
