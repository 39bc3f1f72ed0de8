/*
 * Tests a module descriptor step by step and returns the text of the first mismatch. The version
 * comes first, before the other fields are relied on.
 */
#include "core/descriptor_check.h"

#include <cstdio>
#include <cstring>

namespace vorrek {

namespace {

std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", v);
  return text;
}

}  // namespace

std::string check_descriptor(const ModuleDescriptor& d, const std::optional<std::string>& disc_id) {
  if (d.version_word_1 != kKnownVersionWord1 || d.version_word_2 != kKnownVersionWord2) {
    return "module interface version " + std::to_string(d.version_word_1) + "." +
           std::to_string(d.version_word_2) + " is not the supported " +
           std::to_string(kKnownVersionWord1) + "." + std::to_string(kKnownVersionWord2);
  }
  // A larger record passes, since the runner needs only its own layout to fit.
  if (d.context_size < sizeof(PpcContext)) {
    return "module guest state record of " + hex(d.context_size) + " bytes is smaller than " +
           hex(sizeof(PpcContext));
  }
  if (d.dispatch == nullptr) return "module descriptor has no dispatcher";
  // strnlen bounds the read, so an id that fills the array needs no terminator.
  const std::string module_disc(d.disc_id, strnlen(d.disc_id, sizeof d.disc_id));
  // Without a disc id from the game tree this comparison is skipped.
  if (disc_id && *disc_id != module_disc) {
    return "the module was made for disc " + module_disc + ", the game is " + *disc_id;
  }
  return {};
}

}  // namespace vorrek
