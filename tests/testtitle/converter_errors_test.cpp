// The converters refuse what the formats or the layout cannot hold, with a
// message saying what, and a nonzero exit.
#include <gtest/gtest.h>

#include "testtitle_files.h"

namespace {

using namespace testtitle_test;

// An input and a piece of the message it must provoke. The fixture is a bare name for Elf2Rel and
// a full path for Elf2Dol.
struct Refusal {
  const char* fixture;
  const char* message;
};

TEST(Elf2Rel, RefusesWhatAModuleCannotHold) {
  // The main program, against which the module's outside symbols are resolved.
  const std::string title = kDir + "/title.elf";
  for (const Refusal& c : {
           Refusal{"unsupported_relocation", "relocation type 5 at offset 2 is not supported"},
           Refusal{"unplaced_section", "section .sdata has no place in a module"},
           Refusal{"unresolved_symbol", "symbol no_such_routine is neither in the module nor in the main program"},
           Refusal{"oversized_code", "code larger than the module's code section"},
       }) {
    SCOPED_TRACE(c.fixture);
    const std::string out = "/tmp/testtitle_refused.rel";
    // Removes the output of an earlier run, so that the emptiness check below speaks for this run
    // alone.
    std::remove(out.c_str());
    const CommandResult r =
        run(std::string(ELF2REL) + " 5 " + TESTTITLE_FIXTURES + "/" + c.fixture + ".o " + title + " " + out);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_TRUE(read_file(out).empty()) << "a refused module was written";
  }
}

// Neither input name is a fixture, so the expected message depends on the id being checked before
// the inputs are opened.
TEST(Elf2Rel, RefusesAnUnknownModuleId) {
  const CommandResult r = run(std::string(ELF2REL) + " 9 x.o y.elf /tmp/testtitle_refused.rel");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("no module with id 9"), std::string::npos) << r.output;
}

// The first input is a real ELF object of the wrong kind, the second plain text, so each reaches a
// different check.
TEST(Elf2Dol, RefusesARelocatableObjectAndANonElfFile) {
  for (const Refusal& c : {
           Refusal{TESTTITLE_FIXTURES "/unresolved_symbol.o", "not an executable"},
           Refusal{TESTTITLE_DIR "/expected_output.txt", "not an ELF file"},
       }) {
    const CommandResult r = run(std::string(ELF2DOL) + " " + c.fixture + " /tmp/testtitle_refused.dol");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
