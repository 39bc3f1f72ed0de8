// The launcher's text parsers without any file: game settings lines, and INI
// edits checked by their invariants over many generated documents (run
// natively under the sanitizers as well as under wine).
#include <gtest/gtest.h>

#include <random>

#include "config/game_settings.h"
#include "ini/ini_document.h"

namespace {

TEST(GameSettings, Parsing) {
  const struct {
    std::string text;
    GameSettings expected;
  } cases[] = {
      {"backend=vulkan\n", {{"backend", "vulkan"}}},
      {"#fullscreen=1\n\nno equals here\n key = a = b \r\nkey2=\t v \r\n",
       {{"key", "a = b"}, {"key2", "v"}}},
      {"  # indented=not a comment\n", {{"# indented", "not a comment"}}},
      {"fullscreen=0\nfullscreen=1", {{"fullscreen", "1"}}},
      {"Backend=Vulkan\nbackend=opengl\n", {{"Backend", "Vulkan"}, {"backend", "opengl"}}},
      {"\xEF\xBB\xBF" "backend=opengl\n", {{"\xEF\xBB\xBF" "backend", "opengl"}}},
      {"=\n\n\n", {{"", ""}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_game_settings(c.text), c.expected) << c.text;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Lines built from fragments that make headers, keys, comments and blanks.
std::vector<std::string> random_lines(std::mt19937& rng) {
  static const char* const kFragments[] = {"[", "]", "A", "a", "B", "x", "X", "=", " ", "\t",
                                           "#", ";", "\r", "v", "\xC3\xA4", "[A]", "[b]", "x="};
  std::uniform_int_distribution<int> count(0, 8), pieces(0, 5), pick(0, std::size(kFragments) - 1);
  std::vector<std::string> lines(count(rng));
  for (std::string& line : lines)
    for (int n = pieces(rng); n > 0; --n) line += kFragments[pick(rng)];
  return lines;
}

// Index of the first key line in the section at `header` whose key matches.
std::optional<size_t> find_key(const IniDocument& doc, size_t header, const std::string& key) {
  for (size_t i = header + 1; i < doc.lines.size(); ++i) {
    const std::string t = trim(doc.lines[i]);
    if (!t.empty() && t.front() == '[') break;
    if (t.empty() || t.front() == '#' || t.front() == ';' || t.find('=') == std::string::npos)
      continue;
    if (lower(trim(t.substr(0, t.find('=')))) == lower(key)) return i;
  }
  return std::nullopt;
}

TEST(IniInvariants, SetChangesOneLineOrAddsAndEverythingElseStays) {
  std::mt19937 rng(20240531);
  const char* const sections[] = {"A", "a", "B", "C"};
  const char* const keys[] = {"x", "X", "Key"};
  for (int round = 0; round < 20000; ++round) {
    IniDocument doc;
    doc.lines = random_lines(rng);
    const std::vector<std::string> before = doc.lines;
    const std::string section = sections[rng() % 4], key = keys[rng() % 3];
    const std::string value = std::to_string(round);
    doc.set(section, key, value);
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << testing::PrintToString(before));

    IniDocument old;
    old.lines = before;
    const bool section_existed = old.find_section(section).has_value();

    // The key now reads back with the value, as the first match of its section.
    const std::optional<size_t> header = doc.find_section(section);
    ASSERT_TRUE(header);
    const std::optional<size_t> line = find_key(doc, *header, key);
    ASSERT_TRUE(line);

    // No other line changed: one replaced in place (keeping the file's
    // spelling of the key), one inserted, or a new section appended after the
    // document's last filled line.
    std::vector<std::string> others = doc.lines;
    if (!section_existed) {
      ASSERT_EQ(*header + 2, doc.lines.size());
      ASSERT_EQ(doc.lines[*line], key + " = " + value);
      std::vector<std::string> kept = before;
      while (!kept.empty() && trim(kept.back()).empty()) kept.pop_back();
      if (!kept.empty()) kept.emplace_back();
      others.resize(*header);
      ASSERT_EQ(others, kept);
    } else if (others.size() == before.size()) {
      const std::string old_line = trim(before[*line]);
      ASSERT_EQ(doc.lines[*line], trim(old_line.substr(0, old_line.find('='))) + " = " + value);
      others[*line] = before[*line];
      ASSERT_EQ(others, before);
    } else {
      ASSERT_EQ(others.size(), before.size() + 1);
      ASSERT_EQ(doc.lines[*line], key + " = " + value);
      others.erase(others.begin() + static_cast<std::ptrdiff_t>(*line));
      ASSERT_EQ(others, before);
    }

    // What save writes, load reads back line for line.
    IniDocument again;
    again.parse(doc.text());
    ASSERT_EQ(again.lines, doc.lines);
  }
}

}  // namespace
