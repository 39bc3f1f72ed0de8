/*
 * Parses, searches and edits INI text as a list of raw lines, with no separate key table. Lookups
 * compare trimmed, lower-cased copies, so stored lines keep their spelling and spacing until an
 * edit rewrites one. Reading and setting a key share one walk: find the first matching header,
 * then scan until a line that begins with a bracket.
 */
#include "ini/ini_document.h"

#include <cctype>
#include <string_view>

namespace {

std::string lower_ascii(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // non-ASCII bytes can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool is_header(const std::string& trimmed) {
  // The size test comes first because front() and back() need non-empty text.
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

// The trimmed key of a key line, or nothing for headers, comments, blank
// lines and lines without "=".
std::optional<std::string> key_of(const std::string& line) {
  const std::string trimmed = trim(line);
  if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';') return std::nullopt;
  // Cuts at the first "=", so "path = a=b" has the key "path"; the value keeps the later ones.
  const size_t eq = trimmed.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return trim(trimmed.substr(0, eq));
}

}  // namespace

std::string trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  // Text of blanks alone ends here; substr would throw on npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void IniDocument::parse(const std::string& text) {
  lines.clear();
  std::string_view content(text);
  if (content.size() > 2 && content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);

  size_t start = 0;
  // "a\r\n\r\nb" becomes "a", an empty line and "b".
  while (start < content.size()) {
    const size_t lf = content.find('\n', start);
    const size_t end = lf == std::string_view::npos ? content.size() : lf;
    std::string line(content.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A last piece without a line feed counts only when it holds something.
    if (lf != std::string_view::npos || !line.empty()) lines.push_back(std::move(line));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
}

std::string IniDocument::text() const {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::optional<size_t> IniDocument::find_section(const std::string& name) const {
  const std::string wanted = lower_ascii(name);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string trimmed = trim(lines[i]);
    // The name inside the brackets is not trimmed, so "[ Core ]" does not match "Core".
    if (is_header(trimmed) && lower_ascii(trimmed.substr(1, trimmed.size() - 2)) == wanted)
      return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::get(const std::string& section, const std::string& key) const {
  const std::optional<size_t> header = find_section(section);
  if (!header) return std::nullopt;
  const std::string wanted = lower_ascii(key);
  for (size_t i = *header + 1; i < lines.size(); ++i) {
    const std::string trimmed = trim(lines[i]);
    // Must come before key_of, which would read "[a=b]" as a key line.
    if (!trimmed.empty() && trimmed.front() == '[') break;
    const std::optional<std::string> found = key_of(lines[i]);
    if (found && lower_ascii(*found) == wanted) return trim(trimmed.substr(trimmed.find('=') + 1));
  }
  return std::nullopt;
}

void IniDocument::set(const std::string& section, const std::string& key,
                      const std::string& value) {
  const std::optional<size_t> header = find_section(section);
  if (!header) {
    while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
    // One blank line sets the new section apart; an empty document starts with the header itself.
    if (!lines.empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(key + " = " + value);
    return;
  }

  const std::string wanted = lower_ascii(key);
  // Starting at the header puts the first key of an empty section directly below it. Comments
  // count as filled lines too.
  size_t last_filled = *header;
  for (size_t i = *header + 1; i < lines.size(); ++i) {
    const std::string trimmed = trim(lines[i]);
    if (!trimmed.empty() && trimmed.front() == '[') break;
    if (!trimmed.empty()) last_filled = i;
    const std::optional<std::string> found = key_of(lines[i]);
    if (found && lower_ascii(*found) == wanted) {
      // Keeps the file's spelling of the key, but drops indentation and replaces everything after
      // the "=".
      lines[i] = *found + " = " + value;
      return;
    }
  }
  // After the section's last filled line, so blank lines that close the
  // section stay after the new key.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last_filled) + 1, key + " = " + value);
}
