/*
 * Ties the in-memory document to its file: a missing file loads as an empty document, and a batch
 * of edits costs one write.
 */
#include "ini/ini_document.h"

#include "core/files.h"

IniDocument IniDocument::load(const std::wstring& path) {
  IniDocument doc;
  doc.path = path;
  doc.parse(read_whole_file(path).value_or(std::string()));
  return doc;
}

bool IniDocument::save() const { return write_file_atomic(path, text()); }

bool apply_ini_edits(const std::wstring& path, const std::vector<IniEdit>& edits) {
  IniDocument doc = IniDocument::load(path);
  for (const IniEdit& edit : edits) doc.set(edit.section, edit.key, edit.value);
  return doc.save();
}
