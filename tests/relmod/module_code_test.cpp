// The test title's module code as the built module translated it, run
// through the module's dispatcher with the module linked where a test wants
// it: stored pcs are run-time addresses, returns leave by run-time address,
// and loader-filled immediates take the module's run-time addresses.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/module_library.h"
#include "core/rel_loader.h"
#include "formats/rel.h"
#include "interface/game_layout.h"

namespace {

using vorrek::GuestMachine;

constexpr uint32_t kWordFill = layout::kLoopRel5WordFill - 0x10;  // rel5_word_fill, link time
constexpr uint32_t kMainReturn = 0x80003100;
constexpr uint32_t kDevice = 0xCC002000;
const layout::RelModule& kModule5 = layout::kRelModules[layout::rel_module_index(5)];

std::vector<uint8_t> module5_file() {
  std::ifstream in(QV_GAME_DIR "/files/dll/QZUSOP.rel", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Module5 : ::testing::Test {
  // Module 5 linked with its header at `header`; returns its code's run-time base.
  uint32_t link_at(uint32_t header) {
    code = linker.link(module5_file(), header, "QZUSOP.rel").sections[layout::kRelCodeSection];
    return code;
  }
  uint32_t run_time(uint32_t link) const { return code + (link - kModule5.code_link); }
  // One dispatch from pc with a full budget.
  int dispatch_at(uint32_t pc) {
    ctx()->pc = pc;
    ctx()->downcount = 100000;
    return module.exports().get_module()->dispatch(ctx());
  }
  PpcContext* ctx() { return machine.ctx(); }

  vorrek::ModuleLibrary module{QV_MODULE_FILE};
  GuestMachine machine;
  vorrek::RelLinker linker{machine};
  uint32_t code = 0;
};

// Each store of the fill loop goes to a device that notes the pc.
std::vector<uint32_t> fill_store_pcs(Module5& t) {
  std::vector<uint32_t> pcs;
  t.machine.add_device({"pc probe", kDevice, 0x100, nullptr,
                        [&](uint32_t, uint64_t, uint8_t) { pcs.push_back(t.ctx()->pc); }});
  t.ctx()->gpr[3] = kDevice;
  t.ctx()->gpr[4] = 0x5A5A5A5A;
  t.ctx()->gpr[5] = 3;
  t.ctx()->lr = kMainReturn;
  EXPECT_EQ(t.dispatch_at(t.run_time(kWordFill)), 1);
  EXPECT_EQ(t.ctx()->pc, kMainReturn) << "the blr leaves for the main program";
  return pcs;
}

TEST_F(Module5, LinkedAtItsLinkTimeAddressItStoresTheLinkTimePcs) {
  EXPECT_EQ(link_at(kModule5.base), kModule5.code_link);
  EXPECT_EQ(fill_store_pcs(*this), std::vector<uint32_t>(3, layout::kLoopRel5WordFill));
}

TEST_F(Module5, LinkedElsewhereItStoresTheRunTimePcs) {
  EXPECT_NE(link_at(0x80312340), kModule5.code_link);
  EXPECT_EQ(fill_store_pcs(*this), std::vector<uint32_t>(3, run_time(layout::kLoopRel5WordFill)));
}

TEST_F(Module5, AReturnIntoAnotherWindowLeavesWithTheRunTimeAddress) {
  link_at(0x80312340);
  ASSERT_NE((kWordFill - kModule5.code_link) >> 14, 0u) << "the fill routine must not lie in window 0";
  const uint32_t in_window0 = run_time(kModule5.code_link + 0x100);
  ctx()->gpr[5] = 0;  // nothing to fill: beqlr returns at once
  ctx()->lr = in_window0 | 3;
  ASSERT_EQ(dispatch_at(run_time(kWordFill)), 1);
  EXPECT_EQ(ctx()->pc, in_window0);
  EXPECT_EQ(ctx()->lr, in_window0 | 3);
}

TEST_F(Module5, HighAdjustedHalvesCarryForALowHalfOfAtLeast0x8000) {
  // The prolog loads its work routine's address with lis/addi against the
  // module's own code; find its addend and link the module so the routine's
  // run-time address has a low half of 0x8000 or more.
  const formats::RelFile rel = *formats::read_rel(module5_file());
  uint32_t work = 0;
  for (const formats::Relocation& r : rel.module.relocations) {
    if (r.section == layout::kRelCodeSection && r.offset < 0x28 && r.type == formats::rel_type::kAddr16Ha &&
        r.target_section == layout::kRelCodeSection) {
      work = r.addend;
    }
  }
  ASSERT_NE(work, 0u);
  uint32_t header = 0x80300000;
  while (((header + (kModule5.code_link - kModule5.base) + work) & 0xFFFF) < 0x8000) header += 0x1000;
  link_at(header);
  const uint32_t address = code + work;
  ASSERT_GE(address & 0xFFFF, 0x8000u);

  ctx()->gpr[1] = 0x80700000;
  ctx()->lr = kMainReturn;
  ASSERT_EQ(dispatch_at(code), 1);  // the prolog, up to its call of the main program
  EXPECT_EQ(ctx()->gpr[3], 5u);
  EXPECT_EQ(ctx()->gpr[4], address) << std::hex << "high half " << (ctx()->gpr[4] >> 16);
  EXPECT_EQ(ctx()->gpr[5], kModule5.section2_addend) << "the empty section's pair is the bare addend";
  EXPECT_LT(ctx()->pc, layout::kMainText.end) << "left for rel_register in the main program";
  EXPECT_EQ(ctx()->lr, code + 0x38) << "the run-time address after the bl at code offset 0x34";
}

}  // namespace
