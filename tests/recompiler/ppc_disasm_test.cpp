// The decoder and disassembler against the GNU tools: every form's instances
// are assembled by powerpc-linux-gnu-as -mgekko from our own text and
// disassembled by powerpc-linux-gnu-objdump -d -M gekko. The words must come
// back as we encoded them and objdump's text must equal ours.
//
// Deliberate differences, excluded by form and listed here:
//   mftb  objdump's Gekko table has no mftb and prints ".long"; we print
//         mftb/mftbu, the 750's own mnemonics.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ppc/disasm.h"
#include "ppc/insn.h"

namespace {

struct Line {
  uint32_t word;
  std::string text;
  std::string form;
};

std::string squeeze(const std::string& s) {  // objdump pads the mnemonic column
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::vector<Line> read_expected() {
  std::ifstream in(QV_EXPECTED_FILE);
  std::vector<Line> lines;
  std::string s;
  while (std::getline(in, s)) {
    std::istringstream fields(s);
    std::string word, text, form;
    std::getline(fields, word, '\t');
    std::getline(fields, text, '\t');
    std::getline(fields, form, '\t');
    lines.push_back({static_cast<uint32_t>(std::stoul(word, nullptr, 16)), text, form});
  }
  return lines;
}

// objdump lines "   4:\t38 60 00 05 \tli      r3,5"
std::map<uint32_t, Line> read_dump() {
  std::ifstream in(QV_DUMP_FILE);
  std::map<uint32_t, Line> lines;
  std::string s;
  while (std::getline(in, s)) {
    const size_t colon = s.find(":\t");
    if (colon == std::string::npos) continue;
    std::istringstream fields(s.substr(colon + 2));
    std::string bytes, text;
    std::getline(fields, bytes, '\t');
    std::getline(fields, text);
    unsigned b[4];
    if (std::sscanf(bytes.c_str(), "%x %x %x %x", &b[0], &b[1], &b[2], &b[3]) != 4) continue;
    const uint32_t offset = static_cast<uint32_t>(std::stoul(s.substr(0, colon), nullptr, 16));
    lines[offset] = {b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3], squeeze(text), ""};
  }
  return lines;
}

TEST(PpcDisassembler, MatchesObjdumpForEveryForm) {
  const std::set<std::string> kExcluded = {"mftb"};
  const std::vector<Line> expected = read_expected();
  const std::map<uint32_t, Line> dump = read_dump();
  ASSERT_EQ(expected.size(), ppc::kFormCount * 8);
  ASSERT_EQ(dump.size(), expected.size());
  std::set<std::string> covered;
  for (size_t i = 0; i < expected.size(); ++i) {
    const Line& e = expected[i];
    const Line& d = dump.at(static_cast<uint32_t>(4 * i));
    EXPECT_EQ(d.word, e.word) << "form " << e.form << ": the assembler encoded \"" << e.text
                              << "\" differently (objdump: " << d.text << ")";
    if (kExcluded.count(e.form)) continue;
    EXPECT_EQ(e.text, d.text) << "form " << e.form << " word " << std::hex << e.word;
    covered.insert(e.form);
  }
  EXPECT_EQ(covered.size() + kExcluded.size(), ppc::kFormCount);
}

}  // namespace
