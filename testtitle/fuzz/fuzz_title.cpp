/*
 * Turns generated programs into a bootable title on disk and reads its program list back.
 * build_title() runs fill() on the main text and then on each module; fill() generates programs
 * and a Placer gives their pieces addresses. Only when everything is placed does resolve() patch
 * branches and addresses, after which the words are copied into the sections. write_title() stores
 * the executable, the modules and a text manifest, which read_manifest() parses. One random
 * generator and one jump-table cursor run through the whole build, so the order of the steps
 * decides the output.
 */
#include "fuzz/fuzz_title.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "formats/big_endian.h"
#include "fuzz/cpu_state.h"
#include "fuzz/fuzz_layout.h"
#include "fuzz/program_gen.h"

namespace fuzz {

namespace {

// In bytes: four words per jump table.
constexpr uint32_t kTableSize = 16;

// Far pieces wait until a later program so that calls leave their window.
struct Pending {
  int piece;
  // An index rather than a pointer, because the program list may reallocate as it grows.
  size_t program;
};

// Places programs one after another into [start, limit), leaving out the
// enhancement ranges; jump tables go to the shared table cursor.
class Placer {
 public:
  // The table cursor is a reference, so the next Placer carries on behind the tables of this one.
  Placer(Assembly& a, uint32_t start, uint32_t limit, uint32_t& table_cursor)
      : a_(a), limit_(limit), cursor_(start), start_(start), table_cursor_(table_cursor),
        reserved_(enhancement_ranges()) {}

  // Places the program's pieces when they fit; false leaves it unplaced.
  bool place(const GeneratedProgram& p, std::vector<ProgramInfo>& programs, ppc::Rng& rng) {
    // All sizes are added up before anything is changed, so a refusal leaves the cursors and lists
    // as they were and the caller can roll the assembly back.
    uint32_t code = static_cast<uint32_t>(a_.size(p.main_piece));
    for (int piece : p.near_pieces) code += static_cast<uint32_t>(a_.size(piece));
    for (int piece : p.far_pieces) code += static_cast<uint32_t>(a_.size(piece));
    const uint32_t tables = kTableSize * static_cast<uint32_t>(p.table_pieces.size());
    // Room for the skipped ranges too, at most one per piece.
    const uint32_t pieces = static_cast<uint32_t>(1 + p.near_pieces.size() + p.far_pieces.size() + pending_.size());
    // A skipped range is 2 * 0x20 + 4 = 68 bytes. With one main, two near and one far piece plus
    // three waiting ones, 7 * 68 = 476 bytes are set aside.
    const uint32_t skips = pieces * (2 * kEnhancementMargin + 4);
    // Space for the waiting far pieces is counted as well, since flush() places them without
    // another check.
    if (cursor_ + code + pending_bytes_ + skips > limit_ || table_cursor_ + tables > kTableAreaEnd) return false;

    ProgramInfo info;
    info.budget = p.budget;
    append(p.main_piece, info);
    // Read back after append(), which may have moved the piece past a reserved range.
    info.start = a_.address(p.main_piece);
    for (int piece : p.near_pieces) append(piece, info);
    // A label's address is its piece's address plus an offset, so this has to follow the placing
    // of the main and near pieces.
    info.end = a_.label_address(p.end);
    for (int piece : p.table_pieces) {
      a_.place(piece, table_cursor_);
      table_cursor_ += kTableSize;
    }
    programs.push_back(std::move(info));
    for (int piece : p.far_pieces) {
      pending_.push_back({piece, programs.size() - 1});
      pending_bytes_ += static_cast<uint32_t>(a_.size(piece));
    }
    // Each waiting piece goes in after one program in three, on average.
    for (size_t i = 0; i < pending_.size();) {
      // The first test holds a piece back until at least one later program has been placed. After
      // place_pending() the index stays put, because the next entry has moved into this slot.
      if (pending_[i].program + 1 < programs.size() && rng.below(3) == 0) {
        place_pending(i, programs);
      } else {
        ++i;
      }
    }
    return true;
  }

  void flush(std::vector<ProgramInfo>& programs) {
    while (!pending_.empty()) place_pending(0, programs);
  }

  // The distance from the start to the cursor, including any ranges that were skipped.
  uint32_t code_bytes() const { return cursor_ - start_; }

 private:
  // Relies on reserved_ being sorted: after a jump, the later ranges are tested against the new
  // cursor. With the cursor at 0x1000, a size of 0x100 and a range from 0x1080 to 0x10C4, the
  // piece goes to 0x10C4.
  void append(int piece, ProgramInfo& info) {
    const uint32_t size = static_cast<uint32_t>(a_.size(piece));
    for (const CodeRange& r : reserved_) {
      if (cursor_ < r.end && r.start < cursor_ + size) cursor_ = r.end;
    }
    a_.place(piece, cursor_);
    // An empty piece still gets an address, so labels in it resolve, but it adds no code range.
    if (size) info.code.push_back({cursor_, cursor_ + size});
    cursor_ += size;
  }

  void place_pending(size_t i, std::vector<ProgramInfo>& programs) {
    pending_bytes_ -= static_cast<uint32_t>(a_.size(pending_[i].piece));
    // The range is credited to the program that owns the piece, though it lies among the code of
    // later ones.
    append(pending_[i].piece, programs[pending_[i].program]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  Assembly& a_;
  uint32_t limit_;
  uint32_t cursor_;
  uint32_t start_;
  uint32_t& table_cursor_;
  std::vector<CodeRange> reserved_;
  std::vector<Pending> pending_;
  uint32_t pending_bytes_ = 0;
};

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in the same failed state, so this test covers both cases.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The words must lie wholly inside the section, as the index is simply the distance from its
// address. Guest memory is big-endian, hence the byte order.
void copy_words(const std::vector<uint32_t>& words, uint32_t address, formats::DolSection& section) {
  for (size_t i = 0; i < words.size(); ++i) {
    formats::put_be32(&section.bytes[address - section.address + 4 * i], words[i]);
  }
}

// Fills [start, limit) with programs as long as they fit (and max_programs
// allows); returns the words placed.
uint32_t fill(Assembly& a, ProgramGenerator& generator, ppc::Rng& rng, uint32_t start, uint32_t limit,
              uint32_t& table_cursor, uint32_t max_programs, std::vector<ProgramInfo>& programs,
              std::vector<GeneratedProgram>& placed) {
  Placer placer(a, start, limit, table_cursor);
  // A maximum of 0 means no limit. The count is that of the whole list passed in, not just of the
  // programs added by this call.
  while (max_programs == 0 || programs.size() < max_programs) {
    const Assembly::Mark mark = a.mark();
    GeneratedProgram p = generator.generate();
    if (!placer.place(p, programs, rng)) {
      // Drops the pieces, labels and fix-ups of the program that did not fit; otherwise resolve()
      // would go on to process fix-ups in pieces without an address.
      a.rollback(mark);
      break;
    }
    placed.push_back(std::move(p));
  }
  // Far pieces still waiting need their addresses before resolve() and copy_code() use them.
  placer.flush(programs);
  return placer.code_bytes() / 4;
}

// Must run after resolve(), because it copies the words as they stand. Tables go to their own
// section, as they lie outside the code.
void copy_code(const Assembly& a, const std::vector<GeneratedProgram>& placed, formats::DolSection& code,
               formats::DolSection& tables) {
  for (const GeneratedProgram& p : placed) {
    copy_words(a.words(p.main_piece), a.address(p.main_piece), code);
    for (int piece : p.near_pieces) copy_words(a.words(piece), a.address(piece), code);
    for (int piece : p.far_pieces) copy_words(a.words(piece), a.address(piece), code);
    for (int piece : p.table_pieces) copy_words(a.words(piece), a.address(piece), tables);
  }
}

}  // namespace

std::vector<CodeRange> enhancement_ranges() {
  std::vector<uint32_t> at = {layout::kMusicStartRoutine, layout::kDrawRectRoutine, layout::kDrawPosRoutine,
                              layout::kProjectionCallee};
  for (const layout::HookSite& h : layout::kHookSites) at.push_back(h.pc);
  for (const layout::HookSite& h : layout::kInlineHookSites) at.push_back(h.pc);
  // Placer::append() walks the ranges once and needs them in ascending order.
  std::sort(at.begin(), at.end());
  std::vector<CodeRange> r;
  // The guarded span covers the instruction itself and the margin on both sides: a pc of
  // 0x80010000 gives 0x8000FFE0 up to, but not including, 0x80010024.
  for (uint32_t pc : at) r.push_back({pc - kEnhancementMargin, pc + 4 + kEnhancementMargin});
  return r;
}

FuzzTitle build_title(const TitleOptions& options) {
  // A request for 0 windows is raised to 1, and one above the layout's count is lowered to it.
  const uint32_t windows = std::clamp<uint32_t>(options.windows, 1, layout::kMainWindowCount);
  const uint32_t limit = std::min(kCodeEnd, kCodeStart + windows * layout::kWindowSize);
  ppc::Rng rng(options.seed);
  Assembly a;
  ProgramGenerator generator(a, rng);
  FuzzTitle title;
  // The tables start behind the constant pool, which shares their section.
  uint32_t table_cursor = kJumpTables;
  std::vector<GeneratedProgram> main_placed;
  title.instructions = fill(a, generator, rng, kCodeStart, limit, table_cursor, options.max_programs,
                            title.programs, main_placed);
  // Module code, in layout order; its programs are not listed.
  std::vector<std::vector<GeneratedProgram>> module_placed(options.modules ? layout::kRelModules.size() : 0);
  std::vector<ProgramInfo> unlisted;
  for (size_t m = 0; m < module_placed.size(); ++m) {
    const layout::RelModule& place = layout::kRelModules[m];
    title.instructions += fill(a, generator, rng, place.code_link, place.code_link + place.code_size, table_cursor,
                               0, unlisted, module_placed[m]);
  }
  // One call for main text and modules together, since they share the assembly and its fix-ups.
  a.resolve();

  const layout::Range start_up = layout::kInitSection;
  formats::DolSection init{start_up.start, std::vector<uint8_t>(start_up.end - start_up.start)};
  formats::DolSection text{kCodeStart, std::vector<uint8_t>(kCodeEnd - kCodeStart)};
  formats::DolSection scratch{kRamScratch, std::vector<uint8_t>(kRamScratchEnd - kRamScratch)};
  // Sized by the final cursor, so it can only be created after the last fill().
  formats::DolSection tables{kTableArea, std::vector<uint8_t>(table_cursor - kTableArea)};
  fill_data(rng, scratch.bytes.data(), static_cast<uint32_t>(scratch.bytes.size()));
  for (size_t i = 0; i < std::size(kConstants); ++i) formats::put_be64(&tables.bytes[8 * i], kConstants[i]);
  copy_code(a, main_placed, text, tables);
  for (size_t m = 0; m < module_placed.size(); ++m) {
    const layout::RelModule& place = layout::kRelModules[m];
    formats::DolSection code{place.code_link, std::vector<uint8_t>(place.code_size)};
    copy_code(a, module_placed[m], code, tables);
    formats::RelModule module;
    module.id = place.id;
    // The remaining sections stay empty but keep the code at its expected index.
    module.sections.resize(place.section_count);
    module.sections[layout::kRelCodeSection].bytes = std::move(code.bytes);
    module.sections[layout::kRelCodeSection].executable = true;
    title.modules.push_back(std::move(module));
  }
  title.dol.text = {std::move(init), std::move(text)};
  title.dol.data = {std::move(scratch), std::move(tables)};
  title.dol.entry = layout::kEntryPoint;
  return title;
}

// Relies on title.modules following the order of layout::kRelModules, as build_title() creates
// them, because the recorded size is looked up by the same index.
void write_title(const FuzzTitle& title, const std::filesystem::path& game_dir) {
  const formats::Result<std::vector<uint8_t>> dol = formats::write_dol(title.dol);
  if (!dol) throw std::runtime_error("fuzz title: " + dol.error());
  std::filesystem::create_directories(game_dir / "sys");
  write_file(game_dir / "sys" / "main.dol", *dol);

  for (size_t m = 0; m < title.modules.size(); ++m) {
    const formats::Result<std::vector<uint8_t>> rel =
        formats::write_rel(title.modules[m], layout::kRelModules[m].recorded_size);
    if (!rel) throw std::runtime_error("fuzz title module " + std::to_string(title.modules[m].id) + ": " + rel.error());
    const std::filesystem::path dir = game_dir / "files" / "dll";
    std::filesystem::create_directories(dir);
    write_file(dir / ("fuzz" + std::to_string(title.modules[m].id) + ".rel"), *rel);
  }

  const std::filesystem::path list_path = game_dir / kManifestName;
  std::ofstream list(list_path, std::ios::trunc);
  list << "# start end budget code-ranges (one program per line)\n";
  for (const ProgramInfo& p : title.programs) {
    // Enough for both formats: two 10-character addresses, a 64-bit budget of at most 20
    // characters and the separators.
    char line[64];
    std::snprintf(line, sizeof line, "0x%08X 0x%08X %" PRId64, p.start, p.end, p.budget);
    list << line;
    for (const CodeRange& r : p.code) {
      std::snprintf(line, sizeof line, " 0x%08X-0x%08X", r.start, r.end);
      list << line;
    }
    list << '\n';
  }
  if (!list) throw std::runtime_error("cannot write " + list_path.string());
}

std::vector<ProgramInfo> read_manifest(const std::filesystem::path& game_dir) {
  const std::filesystem::path path = game_dir / kManifestName;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::vector<ProgramInfo> programs;
  std::string line;
  // Skipped lines are counted too, so the number in an error message matches the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ProgramInfo p;
    std::string start, end, range;
    // The budget is read as decimal, while the addresses are taken as text and converted as
    // hexadecimal below.
    fields >> start >> end >> p.budget;
    const auto fail = [&] {
      throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": malformed line");
    };
    if (!fields) fail();
    try {
      p.start = static_cast<uint32_t>(std::stoul(start, nullptr, 16));
      p.end = static_cast<uint32_t>(std::stoul(end, nullptr, 16));
      // A program without any code range is accepted; the loop just ends with the line.
      while (fields >> range) {
        const size_t dash = range.find('-');
        if (dash == std::string::npos) fail();
        p.code.push_back({static_cast<uint32_t>(std::stoul(range.substr(0, dash), nullptr, 16)),
                          static_cast<uint32_t>(std::stoul(range.substr(dash + 1), nullptr, 16))});
      }
    } catch (const std::logic_error&) {
      // stoul reports bad or oversized numbers with exceptions derived from logic_error, which
      // become the common message here. The runtime_error thrown by fail() inside the block is not
      // caught and passes straight through.
      fail();
    }
    programs.push_back(std::move(p));
  }
  return programs;
}

}  // namespace fuzz
