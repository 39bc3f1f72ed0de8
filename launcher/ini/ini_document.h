// Line-preserving editing of INI files: only the keys we set change; every
// other line, comment and blank line stays as the file had it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct IniEdit {
  std::string section;
  std::string key;
  std::string value;
};

struct IniDocument {
  std::wstring path;
  std::vector<std::string> lines;  // without line terminators

  // The file's lines (none when it cannot be read).
  static IniDocument load(const std::wstring& path);

  // Splits file content into lines: a UTF-8 byte-order mark is dropped, one
  // CR before each LF is dropped, a final LF adds no empty line.
  void parse(const std::string& text);
  // Every line followed by CRLF; no byte-order mark.
  std::string text() const;

  // Index of the first header naming the section (ASCII case ignored).
  std::optional<size_t> find_section(const std::string& name) const;

  // The trimmed value of the first matching key of the first matching
  // section (ASCII case ignored), or nothing.
  std::optional<std::string> get(const std::string& section, const std::string& key) const;

  // Changes the first matching key of the first matching section in place,
  // or adds the key (and the section) when missing.
  void set(const std::string& section, const std::string& key, const std::string& value);

  // Writes text() through write_file_atomic.
  bool save() const;
};

// Load, set each edit in order, save; the save's result.
bool apply_ini_edits(const std::wstring& path, const std::vector<IniEdit>& edits);

// Blanks, tabs, CR and LF removed from both ends.
std::string trim(const std::string& text);
