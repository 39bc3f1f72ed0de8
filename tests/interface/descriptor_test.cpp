// The module descriptor and its tables, checked against the published values
// (written out here, not taken from the layout header the module uses).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "generated/generated_symbols.h"
#include "interface/dispatcher.h"
#include "interface/module_descriptor.h"
#include "runtime/runtime.h"

// Found by argument-dependent lookup, so beside GuestRange.
static bool operator==(const GuestRange& a, const GuestRange& b) {
  // Lets whole tables be compared as vectors, which needs an equality for their elements.
  return a.start == b.start && a.end == b.end;
}

// GoogleTest calls this to print a range, so a failed table comparison shows hex addresses.
static void PrintTo(const GuestRange& r, std::ostream* os) {
  *os << std::hex << "[0x" << r.start << ", 0x" << r.end << ")";
}

namespace {

const ModuleDescriptor& descriptor() { return *staticrecomp_get_module(); }

template <typename T>
std::vector<T> table(const T* p, uint64_t n) {
  // Copies the n entries at p into a vector, which brings its own comparison and length, so a
  // wrong count fails along with a wrong entry.
  return std::vector<T>(p, p + n);
}

TEST(Descriptor, FixedFields) {
  const ModuleDescriptor* first = staticrecomp_get_module();
  // Repeated calls must give the same object, not an equal copy.
  EXPECT_EQ(staticrecomp_get_module(), first);
  EXPECT_EQ(first->version_word_1, 3u);
  EXPECT_EQ(first->version_word_2, 4u);
  EXPECT_EQ(first->context_size, 0xDD0u);
  // Compares all eight bytes, so the two zero bytes after the six-character id are checked as
  // well.
  EXPECT_EQ(std::memcmp(first->disc_id, "GQZE7K\0\0", 8), 0);
  EXPECT_EQ(first->entry_point, 0x80005304u);
  EXPECT_EQ(first->dispatch, &dispatch_guest_pc);
  EXPECT_EQ(first->fpscr_summary, &ppc_update_fpscr_summary);
  EXPECT_EQ(first->code_range_count, 26u);
  EXPECT_EQ(first->marked_range_count, 110u);
  EXPECT_EQ(first->chunk_range_count, 267u);
  EXPECT_EQ(first->chunk_hashes, expected_chunk_hashes);
  EXPECT_EQ(first->rel_module_count, 8u);
}

TEST(Descriptor, CodeRanges) {
  // Ends are exclusive. The vector windows are 0x98 bytes, 38 instructions, except the one at
  // 0xC00 with 0x1C bytes, 7 instructions.
  const std::vector<GuestRange> expected = {
      {0x100, 0x198},           {0x200, 0x298},           {0x300, 0x398},
      {0x400, 0x498},           {0x500, 0x598},           {0x600, 0x698},
      {0x700, 0x798},           {0x800, 0x898},           {0x900, 0x998},
      {0xC00, 0xC1C},           {0xD00, 0xD98},           {0xF00, 0xF98},
      {0x1300, 0x1398},         {0x1400, 0x1498},         {0x1700, 0x1798},
      {0x1A146C, 0x1A14EC},     {0x80003100, 0x80005620}, {0x8002FC00, 0x801B3DE0},
      {0x805000F8, 0x8050973C}, {0x805100F8, 0x805179D4}, {0x80520100, 0x8054E840},
      {0x80570100, 0x805BA314}, {0x805F0100, 0x8067B598}, {0x806D0108, 0x80765920},
      {0x807C0108, 0x808600A8}, {0x808C00F8, 0x808C9A44},
  };
  EXPECT_EQ(table(descriptor().code_ranges, descriptor().code_range_count), expected);
}

TEST(Descriptor, ChunkRangesAreTheCodeRangesCutIntoWindows) {
  const ModuleDescriptor& d = descriptor();
  std::vector<GuestRange> cut;
  std::vector<size_t> windows_per_range;
  for (const GuestRange& c : table(d.code_ranges, d.code_range_count)) {
    size_t n = 0;
    // Windows are counted from the start of each range and not from multiples of 0x4000, so no
    // window spans two ranges.
    for (uint32_t s = c.start; s < c.end; s += 0x4000, ++n) {
      // The last window is cut at the range's end. In the main text the window at 0x801B3C00 has
      // 0x1E0 bytes left and ends at 0x801B3DE0.
      cut.push_back({s, c.end - s < 0x4000 ? c.end : s + 0x4000});
    }
    windows_per_range.push_back(n);
  }
  const std::vector<GuestRange> chunks = table(d.chunk_ranges, d.chunk_range_count);
  EXPECT_EQ(chunks, cut);

  // One window for each vector and the real-mode routine; the start-up
  // section one short window; 98 main windows; the modules' window counts.
  const std::vector<size_t> expected_windows = {1, 1, 1, 1, 1, 1, 1,  1,  1,  1,  1,  1, 1,
                                                1, 1, 1, 1, 98, 3, 2, 12, 19, 35, 38, 40, 3};
  EXPECT_EQ(windows_per_range, expected_windows);
  ASSERT_EQ(chunks.size(), 267u);
  // Indices 0 to 15 are the vectors and the real-mode routine, so start-up is 16 and the main text
  // runs from 17 to 17 + 97 = 114.
  EXPECT_EQ(chunks[16], (GuestRange{0x80003100, 0x80005620}));
  EXPECT_EQ(chunks[17], (GuestRange{0x8002FC00, 0x80033C00}));
  EXPECT_EQ(chunks[114], (GuestRange{0x801B3C00, 0x801B3DE0}));
  // First window of each relocatable module, in descriptor order.
  const std::vector<std::pair<size_t, uint32_t>> module_starts = {
      {115, 0x805000F8}, {118, 0x805100F8}, {120, 0x80520100}, {132, 0x80570100},
      {151, 0x805F0100}, {186, 0x806D0108}, {224, 0x807C0108}, {264, 0x808C00F8}};
  // Each index is the previous one plus that module's window count: 115 + 3 = 118, then 118 + 2 =
  // 120.
  for (auto [index, start] : module_starts) EXPECT_EQ(chunks[index].start, start) << index;
}

TEST(Descriptor, RangeTablesAreSortedWithoutOverlap) {
  const ModuleDescriptor& d = descriptor();
  const std::pair<const GuestRange*, uint64_t> tables[] = {
      {d.code_ranges, d.code_range_count},
      {d.marked_ranges, d.marked_range_count},
      {d.chunk_ranges, d.chunk_range_count}};
  for (auto [ranges, count] : tables) {
    for (uint64_t i = 0; i < count; ++i) {
      EXPECT_LT(ranges[i].start, ranges[i].end) << i;
      if (i > 0) {
        // Equality is allowed because neighbouring ranges may touch, as the chunks cut from one
        // code range do.
        EXPECT_LE(ranges[i - 1].end, ranges[i].start) << i;
      }
    }
  }
}

TEST(Descriptor, MarkedRangesCover127InstructionsOfTheMainProgram) {
  const ModuleDescriptor& d = descriptor();
  const std::vector<GuestRange> marked = table(d.marked_ranges, d.marked_range_count);
  uint32_t instructions = 0;
  for (const GuestRange& r : marked) {
    EXPECT_EQ((r.end - r.start) % 4, 0u);
    // A range must lie wholly inside one of the two sections; one reaching from one into the other
    // fails both tests.
    const bool in_startup = r.start >= 0x80003100 && r.end <= 0x80005620;
    const bool in_main = r.start >= 0x8002FC00 && r.end <= 0x801B3DE0;
    EXPECT_TRUE(in_startup || in_main) << std::hex << r.start;
    // Instructions are four bytes. The range from 0x80191018 to 0x8019102C, for example, adds 0x14
    // / 4 = 5.
    instructions += (r.end - r.start) / 4;
  }
  EXPECT_EQ(instructions, 127u);
  EXPECT_EQ(marked.front(), (GuestRange{0x8000335C, 0x80003360}));
  EXPECT_EQ(marked[1], (GuestRange{0x80005554, 0x80005558}));
  EXPECT_EQ(marked[4], (GuestRange{0x80191018, 0x8019102C}));  // five stores
  EXPECT_EQ(marked[107], (GuestRange{0x801B1A4C, 0x801B1A64}));  // six stores
  EXPECT_EQ(marked.back(), (GuestRange{0x801B1A78, 0x801B1A7C}));
}

TEST(Descriptor, RelocatableModules) {
  struct Row {
    uint32_t id, section_count, recorded_size, link_address, size;
  };
  // Rows go by rising link address and not by id. Link address plus size gives the end of the
  // module's code range: 0x805000F8 + 0x9644 = 0x8050973C.
  const Row expected[] = {
      {6, 22, 0xF480, 0x805000F8, 0x9644},    {5, 22, 0xC1D4, 0x805100F8, 0x78DC},
      {7, 23, 0x44940, 0x80520100, 0x2E740},  {1, 23, 0x77844, 0x80570100, 0x4A214},
      {2, 23, 0xD6F3C, 0x805F0100, 0x8B498},  {3, 24, 0xE439C, 0x806D0108, 0x95818},
      {4, 24, 0xF6ED4, 0x807C0108, 0x9FFA0},  {8, 22, 0xE840, 0x808C00F8, 0x994C},
  };
  const RelModuleInfo* modules = descriptor().rel_modules;
  // The first module's pointer serves as the base of the shared record array, against which the
  // loop checks the others.
  const RelCodeSection* sections = modules[0].code_sections;
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const RelModuleInfo& m = modules[i];
    EXPECT_EQ(m.id, expected[i].id);
    EXPECT_EQ(m.format_version, 2u);
    EXPECT_EQ(m.section_count, expected[i].section_count);
    EXPECT_EQ(m.section_table_offset, 0x48u);
    EXPECT_EQ(m.recorded_size, expected[i].recorded_size);
    EXPECT_EQ(m.reserved, 0u);
    EXPECT_EQ(m.code_section_count, 1u);
    // The eight code-section records lie consecutively, in module order.
    EXPECT_EQ(m.code_sections, sections + i);
    EXPECT_EQ(m.code_sections->module_id, expected[i].id);
    EXPECT_EQ(m.code_sections->section_index, 3u);
    EXPECT_EQ(m.code_sections->link_address, expected[i].link_address);
    // For the link address check that follows, 22 sections give 0x48 + 8 * 22 = 0xF8 and 24 give
    // 0x108, the low halves seen in the table.
    EXPECT_EQ(m.code_sections->size, expected[i].size);
    // The code section follows the module header and its section table.
    EXPECT_EQ(m.code_sections->link_address % 0x10000, 0x48 + 8 * m.section_count);
  }
}

}  // namespace
