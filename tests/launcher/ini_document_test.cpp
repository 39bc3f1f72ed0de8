// Line-preserving INI edits: each case loads a file, applies edits and
// compares the saved bytes.
#include <gtest/gtest.h>

#include "ini/ini_document.h"
#include "release_folder.h"

namespace {

// Both texts are compared as raw bytes, so line endings must be spelled out. The name becomes part
// of the test's name and may hold only letters, digits and underscores.
struct IniCase {
  const char* name;
  std::string before;
  std::vector<IniEdit> edits;
  std::string after;
};

// An existing key is rewritten as "key = value" in the file's own spelling, losing indentation and
// any trailing comment. A new key goes after the last filled line of its section, or right after
// the header if the section is empty. For a new section, trailing blank lines collapse to one:
// "x=1" followed by three blank lines becomes "x=1", one blank line, then "[B]".
const IniCase kCases[] = {
    {"lf_endings_come_back_as_crlf", "[A]\nx = 1\n; note\n\nz=2", {{"A", "x", "1"}},
     "[A]\r\nx = 1\r\n; note\r\n\r\nz=2\r\n"},
    {"key_changed_in_place_whatever_the_case",
     "[video]\n  FullScreen   =  true ; old comment\nother=1\n", {{"Video", "fullscreen", "false"}},
     "[video]\r\nFullScreen = false\r\nother=1\r\n"},
    {"commented_keys_stay_new_key_after_last_filled_line", "[A]\n#x = 1\n;x = 2\n\n\n[B]\n",
     {{"A", "x", "3"}}, "[A]\r\n#x = 1\r\n;x = 2\r\nx = 3\r\n\r\n\r\n[B]\r\n"},
    {"blank_inside_brackets_names_another_section", "[ Video ]\nfullscreen = true\n",
     {{"Video", "fullscreen", "false"}},
     "[ Video ]\r\nfullscreen = true\r\n\r\n[Video]\r\nfullscreen = false\r\n"},
    {"new_section_after_exactly_one_blank_line", "[A]\nx=1\n\n\n \t\n", {{"B", "y", "2"}},
     "[A]\r\nx=1\r\n\r\n[B]\r\ny = 2\r\n"},
    {"new_section_in_empty_file_starts_it", "", {{"B", "y", "2"}}, "[B]\r\ny = 2\r\n"},
    {"only_first_duplicate_section_and_key_change", "[A]\nx=1\nx=2\n[a]\nx=3\n",
     {{"A", "X", "9"}}, "[A]\r\nx = 9\r\nx=2\r\n[a]\r\nx=3\r\n"},
    {"byte_order_mark_dropped", "\xEF\xBB\xBF[A]\r\nx=1\r\n", {{"A", "y", "2"}},
     "[A]\r\nx=1\r\ny = 2\r\n"},
    {"key_into_empty_section_goes_right_after_header", "[A]\n\n[B]\nz=1\n", {{"A", "Key", "1"}},
     "[A]\r\nKey = 1\r\n\r\n[B]\r\nz=1\r\n"},
    {"stretch_ends_at_any_line_starting_with_bracket", "[A]\nx=1\n  [broken\ny=2\n",
     {{"A", "y", "5"}}, "[A]\r\nx=1\r\ny = 5\r\n  [broken\r\ny=2\r\n"},
    {"key_is_text_before_first_equals", "[A]\nurl = a=b\n", {{"A", "url", "c=d"}},
     "[A]\r\nurl = c=d\r\n"},
    {"only_one_carriage_return_dropped", "[A]\r\nx=1\r\r\ny=2", {{"A", "y", "3"}},
     "[A]\r\nx=1\r\r\ny = 3\r\n"},
    {"edits_apply_in_order", "", {{"S", "k", "1"}, {"T", "k", "2"}, {"S", "k", "3"}, {"S", "j", "4"}},
     "[S]\r\nk = 3\r\nj = 4\r\n\r\n[T]\r\nk = 2\r\n"},
};

class IniCaseTest : public testing::TestWithParam<IniCase> {};

// Each case gets its own folder, so no file carries over from one row to the next.
TEST_P(IniCaseTest, SavedBytes) {
  ReleaseFolder folder;
  const IniCase& c = GetParam();
  folder.put(L"test.ini", c.before);
  ASSERT_TRUE(apply_ini_edits(folder.path(L"test.ini"), c.edits));
  EXPECT_EQ(folder.get(L"test.ini"), c.after);
}

// Uses the case name in place of a running number, so names must be unique within the table.
INSTANTIATE_TEST_SUITE_P(Ini, IniCaseTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Config folder is missing too and has to be created. Sections appear in the order of the
// edits, and the second Options edit joins the section the first one made.
TEST(IniDocument, MissingFileIsCreatedWithOnlyTheEditedSections) {
  ReleaseFolder folder;
  const std::wstring path = folder.path(L"Config\\Logger.ini");
  ASSERT_TRUE(apply_ini_edits(path, {{"Logs", "FileMon", "False"},
                                     {"Options", "WriteToFile", "False"},
                                     {"Options", "Verbosity", "3"}}));
  EXPECT_EQ(folder.get(L"Config\\Logger.ini"),
            "[Logs]\r\nFileMon = False\r\n\r\n[Options]\r\nWriteToFile = False\r\nVerbosity = 3\r\n");
}

TEST(IniDocument, FindSectionIgnoresAsciiCaseOnly) {
  IniDocument doc;
  doc.lines = {"x=1", "  [CORE]  ", "[Core ]", "[\xC3\x84]"};
  EXPECT_EQ(doc.find_section("core"), 1u);
  EXPECT_EQ(doc.find_section("Core "), 2u);
  EXPECT_EQ(doc.find_section("\xC3\xA4"), std::nullopt);  // no folding beyond ASCII
  EXPECT_EQ(doc.find_section("x"), std::nullopt);
}

// The old bytes must survive exactly, bare LF endings included, which shows that the file was not
// even normalised before the failure.
TEST(IniDocument, SaveFailureIsReportedAndKeepsTheFile) {
  ReleaseFolder folder;
  folder.put(L"a.ini", "[A]\nx=1\n");
  std::filesystem::create_directories(folder.path(L"a.ini.tmp"));  // the temporary cannot be made
  EXPECT_FALSE(apply_ini_edits(folder.path(L"a.ini"), {{"A", "x", "2"}}));
  EXPECT_EQ(folder.get(L"a.ini"), "[A]\nx=1\n");
}

}  // namespace
