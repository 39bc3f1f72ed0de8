// The runner loads the built module by file name, binds its exports and
// reads its descriptor as the binary record it is.
#include <gtest/gtest.h>

#include <cstring>

#include "core/descriptor_check.h"
#include "core/module_library.h"
#include "formats/big_endian.h"

namespace {

using vorrek::ModuleError;
using vorrek::ModuleLibrary;

// Reads by raw offset instead of through the struct, so a field that moves is caught even if the
// runner and the module were built with the same header. Copying the bytes avoids any alignment
// requirement.
uint32_t u32_at(const void* base, size_t offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, 4);
  return v;
}
// Also used for pointers, so these tests assume a 64-bit build.
uint64_t u64_at(const void* base, size_t offset) {
  uint64_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, 8);
  return v;
}

TEST(ModuleLibrary, BindsTheBuiltModule) {
  ModuleLibrary module(QV_MODULE_FILE);
  const vorrek::ModuleExports& x = module.exports();
  // Asked before anything else: the module needs no set-up for it.
  ASSERT_NE(x.runtime_pc_module, nullptr);
  EXPECT_EQ(x.runtime_pc_module(), 1);
  ASSERT_NE(x.get_module, nullptr);
  EXPECT_NE(x.rel_symbol, nullptr);
  EXPECT_NE(x.expected_chunk_hash, nullptr);
  EXPECT_NE(x.set_mem_write_journal, nullptr);
  const ModuleDescriptor* d = x.get_module();
  // Repeated calls must hand out the same descriptor.
  EXPECT_EQ(x.get_module(), d);
  EXPECT_EQ(vorrek::check_descriptor(*d, std::string("GQZE7K")), "");
  // Asked again to show that fetching the descriptor does not change the answer.
  EXPECT_EQ(x.runtime_pc_module(), 1);
}

TEST(ModuleLibrary, DescriptorBytesAtTheirOffsets) {
  ModuleLibrary module(QV_MODULE_FILE);
  const void* d = module.exports().get_module();
  EXPECT_EQ(u32_at(d, 0x00), 3u);
  EXPECT_EQ(u32_at(d, 0x04), 4u);
  EXPECT_EQ(u32_at(d, 0x08), 0xDD0u);
  // Compares eight bytes: the six characters of the disc id and the two zeros that pad the field.
  EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(d) + 0x0C, "GQZE7K\0\0", 8), 0);
  EXPECT_EQ(u32_at(d, 0x14), 0x80005304u);
  EXPECT_NE(u64_at(d, 0x18), 0u);  // dispatcher
  EXPECT_NE(u64_at(d, 0x20), 0u);  // FPSCR summary
  EXPECT_EQ(u64_at(d, 0x30), 26u);
  EXPECT_EQ(u64_at(d, 0x40), 110u);
  EXPECT_EQ(u64_at(d, 0x50), 267u);
  EXPECT_EQ(u64_at(d, 0x68), 8u);
  // Tables through their pointers: first code range, last chunk range, the
  // first module record and its code section.
  const auto* code = reinterpret_cast<const uint8_t*>(u64_at(d, 0x28));
  EXPECT_EQ(u32_at(code, 0), 0x100u);
  EXPECT_EQ(u32_at(code, 4), 0x198u);
  const auto* chunks = reinterpret_cast<const uint8_t*>(u64_at(d, 0x48));
  // Each range is a start and an end of four bytes, so the last of the 267 entries begins at 266 *
  // 8.
  EXPECT_EQ(u32_at(chunks, 266 * 8), 0x808C80F8u);
  EXPECT_EQ(u32_at(chunks, 266 * 8 + 4), 0x808C9A44u);
  const auto* rel = reinterpret_cast<const uint8_t*>(u64_at(d, 0x60));
  EXPECT_EQ(u32_at(rel, 0x00), 6u);
  EXPECT_EQ(u32_at(rel, 0x10), 0xF480u);
  EXPECT_EQ(u64_at(rel, 0x20), 1u);
  // Module records are 40 bytes apart and code section records 16. The first module has one code
  // section, so the second module's pointer must lie exactly 16 bytes further on.
  EXPECT_EQ(u64_at(rel + 40, 0x18), u64_at(rel, 0x18) + 16);  // consecutive code sections
  const auto* section = reinterpret_cast<const uint8_t*>(u64_at(rel, 0x18));
  // The section record holds the module id, the section number, the link address and the size.
  EXPECT_EQ(u32_at(section, 0), 6u);
  EXPECT_EQ(u32_at(section, 4), 3u);
  EXPECT_EQ(u32_at(section, 8), 0x805000F8u);
  EXPECT_EQ(u32_at(section, 12), 0x9644u);
}

TEST(ModuleLibrary, ExpectedChunkHashes) {
  ModuleLibrary module(QV_MODULE_FILE);
  // Checked before the possible skip below, so it also runs for a module built without translated
  // code.
  const ModuleDescriptor* d = module.exports().get_module();
  // Relocatable-module windows depend on the load address: 0 here.
  for (size_t i = 115; i < 267; ++i) EXPECT_EQ(d->chunk_hashes[i], 0u) << i;
  size_t stored = 0;
  for (size_t i = 0; i < 115; ++i) stored += d->chunk_hashes[i] != 0;
  // No hashes at all is accepted as a build without code, but a partly filled table fails the
  // check after this.
  if (stored == 0) GTEST_SKIP() << "module built without translated code";
  EXPECT_EQ(stored, 115u);
}

// Without a context there is no list to search, and both exports answer 0 instead of an address or
// a hash.
TEST(ModuleLibrary, RelocatableModuleExportsFailWithoutAModuleList) {
  ModuleLibrary module(QV_MODULE_FILE);
  EXPECT_EQ(module.exports().rel_symbol(nullptr, 6, 3, 0x10), 0u);
  EXPECT_EQ(module.exports().expected_chunk_hash(nullptr, 0x805000F8, 0x805040F8), 0u);
}

TEST(ModuleLibrary, ErrorsNameTheFileAndTheExport) {
  try {
    ModuleLibrary missing("no-such-module.bin");
    // FAIL records the failure and returns from the test, so a load that wrongly succeeds cannot
    // pass unnoticed.
    FAIL() << "loaded a missing file";
  } catch (const ModuleError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-module.bin"), std::string::npos) << e.what();
  }
  try {
    // This library does export staticrecomp_get_module, so binding gets past that one and must
    // name the next export it misses.
    ModuleLibrary incomplete(QV_INCOMPLETE_MODULE_FILE);
    FAIL() << "bound a module without all exports";
  } catch (const ModuleError& e) {
    EXPECT_NE(std::string(e.what()).find("has no export ostrel_rel_symbol"), std::string::npos)
        << e.what();
  }
}

TEST(DescriptorCheck, RejectsWhatTheRunnerCannotRun) {
  // The smallest descriptor that is accepted: value initialisation leaves the tables empty and the
  // last two bytes of the disc id zero.
  const ModuleDescriptor good = [] {
    ModuleDescriptor d{};
    d.version_word_1 = 3;
    d.version_word_2 = 4;
    d.context_size = 0xDD0;
    std::memcpy(d.disc_id, "GQZE7K", 6);
    d.dispatch = [](PpcContext*) { return 0; };
    return d;
  }();
  struct Case {
    const char* what;
    void (*change)(ModuleDescriptor&);
    std::optional<std::string> disc;
    const char* error;  // substring; empty: accepted
  };
  // Each case changes at most one thing. The context size is a minimum, so 0x1000 passes and
  // 0xDCF, one byte short of 0xDD0, does not, while both version words must match exactly. Without
  // a disc id there is nothing to compare.
  const Case cases[] = {
      {"as built", [](ModuleDescriptor&) {}, "GQZE7K", ""},
      {"no disc named", [](ModuleDescriptor&) {}, std::nullopt, ""},
      {"larger record", [](ModuleDescriptor& d) { d.context_size = 0x1000; }, "GQZE7K", ""},
      {"other version 1", [](ModuleDescriptor& d) { d.version_word_1 = 2; }, "GQZE7K", "version 2.4"},
      {"other version 2", [](ModuleDescriptor& d) { d.version_word_2 = 5; }, "GQZE7K", "version 3.5"},
      {"small record", [](ModuleDescriptor& d) { d.context_size = 0xDCF; }, "GQZE7K", "0xDCF"},
      {"no dispatcher", [](ModuleDescriptor& d) { d.dispatch = nullptr; }, "GQZE7K", "dispatcher"},
      {"other disc", [](ModuleDescriptor&) {}, "GQZP7K", "disc GQZE7K, the game is GQZP7K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleDescriptor d = good;
    c.change(d);
    const std::string error = vorrek::check_descriptor(d, c.disc);
    // Acceptance needs its own branch, because searching for an empty string succeeds in any text
    // and would let every error through.
    if (*c.error == 0) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

}  // namespace
