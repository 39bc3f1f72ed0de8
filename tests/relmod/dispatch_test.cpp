// The dispatcher's last step: a run-time pc is offered to the modules in the
// order 6, 5, 7, 1, 2, 3, 4, 8 and runs the window of the first module whose
// loaded code holds it (recording fakes of the translated code).
#include <gtest/gtest.h>

#include "fake_generated.h"
#include "fixture_records.h"
#include "guest_list.h"
#include "interface/dispatcher.h"

namespace relmod_test {
namespace {

constexpr uint32_t kCode = 0x80200000;  // every module's code loaded here at once
constexpr uint32_t kPc = kCode + 0x4010;  // window 1 of each

struct ModuleDispatch : ::testing::Test {
  void SetUp() override {
    translated_calls().clear();
    for (size_t i = 0; i < layout::kRelModules.size(); ++i) {
      list.place(*rel_module_record(layout::kRelModules[i].id), kHeader + 0x1000 * i, kCode, 0x80300000);
    }
  }
  static constexpr uint32_t kHeader = 0x80100000;
  int dispatch(uint32_t pc) {
    list.ctx()->pc = pc;
    return dispatch_guest_pc(list.ctx());
  }
  GuestList list;
};

TEST_F(ModuleDispatch, ModulesAreTriedInTheirOrder) {
  for (size_t i = 0; i < layout::kRelModules.size(); ++i) {
    const uint32_t id = layout::kRelModules[i].id;
    translated_calls().clear();
    EXPECT_EQ(dispatch(kPc), 1) << id;
    EXPECT_EQ(translated_calls(), (std::vector<TranslatedCall>{{Translated::Module, id << 8 | 1, kPc}})) << id;
    list.put32(kHeader + 0x1000 * i + kHeaderVersion, 3);  // no longer found: the next module's turn
  }
  translated_calls().clear();
  EXPECT_EQ(dispatch(kPc), 0);
  EXPECT_TRUE(translated_calls().empty());
}

bool take_all(PpcContext*, uint32_t) { return true; }
std::vector<uint32_t> offered;
bool note_offer(PpcContext*, uint32_t pc) {
  offered.push_back(pc);
  return false;
}

TEST_F(ModuleDispatch, TheHookIsOfferedOnlyPcsOfAFoundModule) {
  offered.clear();
  list.ctx()->code_hook = note_offer;
  EXPECT_EQ(dispatch(kPc + 2), 0) << "misaligned: no further module is tried";
  EXPECT_EQ(dispatch(kCode - 4), 0) << "no module's code";
  EXPECT_EQ(offered, std::vector<uint32_t>{kPc + 2});
  EXPECT_TRUE(translated_calls().empty());
  list.ctx()->code_hook = take_all;
  EXPECT_EQ(dispatch(kPc), 1);
  EXPECT_TRUE(translated_calls().empty()) << "the hook took the pc";
}

TEST_F(ModuleDispatch, TheEntriesRunTheWindowOfTheirOwnModule) {
  EXPECT_EQ(rel_range_entry_3(list.ctx(), kPc + 0x8000), 1);
  EXPECT_EQ(rel_module_entry_8(list.ctx(), kCode), 1);
  EXPECT_EQ(rel_range_entry_5(list.ctx(), kCode + 0x78DC), 0) << "module 5's code ends there";
  EXPECT_EQ(translated_calls(), (std::vector<TranslatedCall>{{Translated::Module, 3 << 8 | 3, kPc + 0x8000},
                                                            {Translated::Module, 8 << 8 | 0, kCode}}));
  GuestList small(0x30CB);
  small.ctx()->pc = kPc;
  EXPECT_EQ(dispatch_guest_pc(small.ctx()), 0);
}

}  // namespace
}  // namespace relmod_test
