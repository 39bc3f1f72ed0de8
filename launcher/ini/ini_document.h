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

  // The file's lines (none when it cannot be read); a UTF-8 byte-order mark
  // is dropped.
  static IniDocument load(const std::wstring& path);

  // Index of the first header naming the section (ASCII case ignored).
  std::optional<size_t> find_section(const std::string& name) const;

  // Changes the first matching key of the first matching section in place,
  // or adds the key (and the section) when missing.
  void set(const std::string& section, const std::string& key, const std::string& value);

  // Writes every line with CRLF through write_file_atomic.
  bool save() const;
};

// Load, set each edit in order, save; the save's result.
bool apply_ini_edits(const std::wstring& path, const std::vector<IniEdit>& edits);

// Blanks, tabs, CR and LF removed from both ends.
std::string trim(const std::string& text);
