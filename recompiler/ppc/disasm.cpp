/*
 * Turns one decoded instruction into assembly text. disassemble picks a helper by operation, and
 * the helper returns a simplified mnemonic only when the fields match it exactly enough; otherwise
 * the text comes from generic, or for conditional branches from a raw form with a numeric BO.
 * generic expands the operand syntax string of the instruction's form, token by token. The address
 * pc serves only to work out branch targets, and the tables are constant, so calls do not affect
 * each other.
 */
#include "ppc/disasm.h"

#include <cstdio>
#include <string_view>

namespace ppc {
namespace {

std::string num(int64_t v) { return std::to_string(v); }
std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", v);
  return buf;
}
// Built with snprintf: GCC 12 warns falsely (-Wrestrict) on literal + string.
std::string reg(const char* prefix, uint32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%u", prefix, n);
  return buf;
}
std::string gpr(uint32_t n) { return reg("r", n); }
std::string fpr(uint32_t n) { return reg("f", n); }
std::string crf(uint32_t n) { return reg("cr", n); }
// A condition register bit: "eq" for CR0, "4*cr1+eq" for the others.
std::string crbit(uint32_t n) {
  static constexpr const char* kNames[] = {"lt", "gt", "eq", "so"};
  return (n < 4 ? std::string() : "4*" + crf(n / 4) + "+") + kNames[n % 4];
}

// Maps one token of a form's operand syntax to text. Several tokens read the same field under
// another role: rS, frD, crbD, BT, BO and TO all come from rD(), and only the way it is printed
// differs.
std::string operand(std::string_view tok, const Insn& in, uint32_t pc) {
  if (tok == "rD" || tok == "rS") return gpr(in.rD());
  if (tok == "rA") return gpr(in.rA());
  // In this position register number 0 means the constant zero, not the contents of r0, so it must
  // not print as a register.
  if (tok == "rA0") return in.rA() ? gpr(in.rA()) : "0";
  if (tok == "rB") return gpr(in.rB());
  if (tok == "frD" || tok == "frS") return fpr(in.rD());
  if (tok == "frA") return fpr(in.rA());
  if (tok == "frB") return fpr(in.rB());
  if (tok == "frC") return fpr(in.rC());
  if (tok == "crfD") return crf(in.crfD());
  if (tok == "crfS") return crf(in.crfS());
  if (tok == "crbD") return crbit(in.rD());
  if (tok == "crbA") return crbit(in.rA());
  if (tok == "crbB") return crbit(in.rB());
  if (tok == "BI") return crbit(in.BI());
  if (tok == "BF") return num(in.crfD());
  if (tok == "BT" || tok == "BO" || tok == "TO") return num(in.rD());
  if (tok == "SIMM") return num(in.SIMM());
  if (tok == "UIMM") return num(in.UIMM());
  if (tok == "SH") return num(in.SH());
  if (tok == "MB") return num(in.MB());
  if (tok == "ME") return num(in.ME());
  // A byte count of 32 is encoded as 0.
  if (tok == "NB") return num(in.NB() ? in.NB() : 32);
  if (tok == "L") return num(in.L());
  if (tok == "SPR" || tok == "TBR") return num(in.SPR());
  if (tok == "SR") return num(in.SR());
  if (tok == "CRM") return num(in.CRM());
  if (tok == "FM") return num(in.FM());
  if (tok == "IMM") return num(in.IMM());
  if (tok == "W") return num(in.W());
  if (tok == "I") return num(in.I());
  if (tok == "BD" || tok == "LI") return hex(in.branch_target(pc));
  if (tok == "d(rA0)") return num(in.d()) + "(" + operand("rA0", in, pc) + ")";
  if (tok == "d(rA)") return num(in.d()) + "(" + gpr(in.rA()) + ")";
  if (tok == "d12(rA)") return num(in.d12()) + "(" + gpr(in.rA()) + ")";
  return "?";
}

// Splits the syntax at commas and expands each piece. A memory operand has no comma inside, so it
// stays one token: "rD,d(rA0)" with rD 3, d 8 and rA 1 gives "r3,8(r1)".
std::string operands(std::string_view syntax, const Insn& in, uint32_t pc) {
  std::string out;
  while (!syntax.empty()) {
    const size_t comma = syntax.find(',');
    if (!out.empty()) out += ',';
    out += operand(syntax.substr(0, comma), in, pc);
    // Without a further comma, substr above has already taken the whole rest, and the empty view
    // ends the loop.
    syntax = comma == std::string_view::npos ? std::string_view() : syntax.substr(comma + 1);
  }
  return out;
}

std::string join(std::string mnemonic, const std::string& ops) {
  return ops.empty() ? mnemonic : mnemonic + " " + ops;
}

// The mnemonic with the "o" and "." of the OE and Rc bits where the form has them.
std::string full_mnemonic(const Insn& in) {
  const Form& f = in.form();
  std::string m(f.mnemonic);
  if (f.pattern.find('o') != std::string_view::npos && in.OE()) m += 'o';
  // The pattern has one character per instruction bit, highest first, so index 31 is the lowest
  // bit, where Rc sits. The pattern must be at least 32 characters long, as this index is not
  // checked.
  if (f.pattern[31] == 'r' && in.Rc()) m += '.';
  return m;
}

std::string generic(const Insn& in, uint32_t pc) {
  return join(full_mnemonic(in), operands(in.form().operands, in, pc));
}

// --- branches -------------------------------------------------------------------

// Names of the condition tested: true conditions by bit, false ones by bit.
constexpr const char* kTrueCond[] = {"lt", "gt", "eq", "so"};
constexpr const char* kFalseCond[] = {"ge", "le", "ne", "ns"};

// Decodes BO bit by bit: 0x10 skips the condition test, 0x08 is the condition value wanted, 0x04
// leaves CTR alone, 0x02 wants CTR to be zero after the decrement, and 0x01 is the hint y. Forms
// without a simplified name return the raw text.
std::string branch(const Insn& in, uint32_t pc) {
  const uint32_t bo = in.BO(), bi = in.BI();
  const bool y = bo & 1;
  const bool to_lr = in.op == Op::bclr, to_ctr = in.op == Op::bcctr;
  const bool has_disp = in.op == Op::bc;
  const std::string link = in.LK() ? "l" : "";
  const std::string abs = has_disp && in.AA() ? "a" : "";
  const std::string target = has_disp ? hex(in.branch_target(pc)) : std::string();
  // With a displacement the hint names the prediction, which flips for a
  // backward branch; without one it is the y bit itself.
  const bool backward = has_disp && in.BD() < 0;
  // A backward bc with y clear is predicted taken and prints "+", while a forward one prints "-";
  // setting y swaps the two.
  const std::string hint = (has_disp ? y != backward : y) ? "+" : "-";
  // The raw form prints a sign only when y is set, since its numeric BO already shows the bit.
  const std::string raw_hint = y ? (backward ? "-" : "+") : "";
  const std::string bh = (to_lr || to_ctr) && in.BH() ? reg(",", in.BH()) : std::string();
  auto with_target = [&](std::string ops) {
    if (!has_disp) return ops;
    return ops.empty() ? target : ops + "," + target;
  };
  const std::string suffix = to_lr ? "lr" : to_ctr ? "ctr" : "";
  const std::string base = to_lr ? "bclr" : to_ctr ? "bcctr" : "bc";
  const std::string raw = join(base + link + abs + raw_hint, with_target(num(bo) + "," + crbit(bi)) + bh);

  const bool test_cr = !(bo & 0x10), use_ctr = !(bo & 0x04);
  // For branches to LR or CTR, a BO bit that the simplified name cannot show must be zero. BO 12
  // with BI 2 on bclr becomes beqlr, but BO 14 also has 0x02 set and stays raw. For bc these bits
  // are not checked.
  const bool z_clear = to_lr || to_ctr ? (bo & (test_cr ? (use_ctr ? 0 : 0x02) : 0x08)) == 0 : true;
  if (test_cr && !use_ctr) {
    if (!z_clear) return raw;
    // BI holds the field number times 4 plus the bit. BO 12 with BI 6 on a forward bc gives "beq-
    // cr1,target"; for BI below 4 the field is CR0 and is left out.
    const std::string cond = (bo & 0x08) ? kTrueCond[bi % 4] : kFalseCond[bi % 4];
    const std::string field = bi >= 4 ? crf(bi / 4) : "";
    return join("b" + cond + suffix + link + abs + hint, with_target(field) + bh);
  }
  if (test_cr && use_ctr) {
    if (to_ctr) return raw;  // decrementing CTR while branching to it is invalid
    // Both tests apply, so the name carries both: BO 0 with BI 2 gives bdnzf with operand eq,
    // which branches when CTR is not zero after the decrement and eq is false.
    const std::string m = std::string("bd") + ((bo & 0x02) ? "z" : "nz") + ((bo & 0x08) ? "t" : "f");
    return join(m + suffix + link + abs + hint, with_target(crbit(bi)) + bh);
  }
  if (!test_cr && use_ctr) {
    // The names bdz and bdnz have no operand for BI, so a nonzero BI would vanish from the text;
    // the raw form keeps it.
    if (to_ctr || bi != 0 || !z_clear) return raw;
    const std::string m = std::string("bd") + ((bo & 0x02) ? "z" : "nz");
    return join(m + suffix + link + abs + hint, with_target("") + bh);
  }
  // Only BO 20 with BI 0 becomes blr or bctr. A bc that always branches stays raw, which tells it
  // apart from the plain b instruction.
  if (has_disp || bi != 0 || bo != 0x14) return raw;
  return join("b" + suffix + link, bh.empty() ? "" : bh.substr(1));
}

// --- special-purpose registers ---------------------------------------------------

struct SprName {
  uint32_t spr;
  const char* name;
  uint8_t count;  // > 1: a numbered family (sprg, gqr, BATs: stride given below)
  uint8_t stride;
  bool mf, mt;
};

constexpr SprName kSprNames[] = {
    {1, "xer", 1, 1, true, true},       {8, "lr", 1, 1, true, true},
    {9, "ctr", 1, 1, true, true},       {18, "dsisr", 1, 1, true, true},
    {19, "dar", 1, 1, true, true},      {22, "dec", 1, 1, true, true},
    {25, "sdr1", 1, 1, true, true},     {26, "srr0", 1, 1, true, true},
    {27, "srr1", 1, 1, true, true},     {272, "sprg", 4, 1, true, true},
    {282, "ear", 1, 1, true, true},     {284, "tbl", 1, 1, false, true},
    {285, "tbu", 1, 1, false, true},    {287, "pvr", 1, 1, true, false},
    {528, "ibatu", 4, 2, true, true},   {529, "ibatl", 4, 2, true, true},
    {536, "dbatu", 4, 2, true, true},   {537, "dbatl", 4, 2, true, true},
    {912, "gqr", 8, 1, true, true},     {920, "hid2", 1, 1, true, true},
    {921, "wpar", 1, 1, true, true},    {922, "dmau", 1, 1, true, true},
    {923, "dmal", 1, 1, true, true},    {936, "ummcr0", 1, 1, true, true},
    {937, "upmc1", 1, 1, true, true},   {938, "upmc2", 1, 1, true, true},
    {939, "usia", 1, 1, true, true},    {940, "ummcr1", 1, 1, true, true},
    {941, "upmc3", 1, 1, true, true},   {942, "upmc4", 1, 1, true, true},
    {952, "mmcr0", 1, 1, true, true},   {953, "pmc1", 1, 1, true, true},
    {954, "pmc2", 1, 1, true, true},    {955, "sia", 1, 1, true, true},
    {956, "mmcr1", 1, 1, true, true},   {957, "pmc3", 1, 1, true, true},
    {958, "pmc4", 1, 1, true, true},    {1008, "hid0", 1, 1, true, true},
    {1009, "hid1", 1, 1, true, true},   {1010, "iabr", 1, 1, true, true},
    {1013, "dabr", 1, 1, true, true},   {1017, "l2cr", 1, 1, true, true},
    {1019, "ictc", 1, 1, true, true},   {1020, "thrm1", 1, 1, true, true},
    {1021, "thrm2", 1, 1, true, true},  {1022, "thrm3", 1, 1, true, true},
};

std::string spr_move(const Insn& in, uint32_t pc) {
  const bool to = in.op == Op::mtspr;
  const uint32_t spr = in.SPR();
  for (const SprName& s : kSprNames) {
    // The first test must come first, because the unsigned subtraction would wrap for a smaller
    // number. For 531, the ibatu row gives 3 % 2 = 1 and is skipped, and the ibatl row gives 2 / 2
    // = 1, so a read into r3 prints "mfibatl r3,1".
    if (spr < s.spr || (spr - s.spr) % s.stride || (spr - s.spr) / s.stride >= s.count) continue;
    // No other row covers the same number, so a direction without a name goes straight to the
    // generic text.
    if (!(to ? s.mt : s.mf)) break;
    const std::string m = std::string(to ? "mt" : "mf") + s.name;
    const std::string reg = gpr(in.rD());
    if (s.count == 1) return join(m, reg);
    const std::string index = num((spr - s.spr) / s.stride);
    return join(m, to ? index + "," + reg : reg + "," + index);
  }
  return generic(in, pc);
}

std::string time_base(const Insn& in, uint32_t pc) {
  if (in.SPR() == 268) return join("mftb", gpr(in.rD()));
  if (in.SPR() == 269) return join("mftbu", gpr(in.rD()));
  return generic(in, pc);
}

// --- integer simplifications ----------------------------------------------------

std::string rotate(const Insn& in, uint32_t pc) {
  const uint32_t sh = in.SH(), mb = in.MB(), me = in.ME();
  const std::string dot = in.Rc() ? "." : "";
  const std::string ra_rs = gpr(in.rA()) + "," + gpr(in.rS());
  // The rotate amount is in a register here, so the names below that need a known shift cannot
  // apply.
  if (in.op == Op::rlwnm) {
    if (mb == 0 && me == 31) return join("rotlw" + dot, ra_rs + "," + gpr(in.rB()));
    return generic(in, pc);
  }
  // The order matters: with a full mask and shift 0, the clear and shift tests below would match
  // too, and this one takes precedence.
  if (mb == 0 && me == 31) return join("rotlwi" + dot, ra_rs + "," + num(sh));
  if (sh == 0 && me == 31) return join("clrlwi" + dot, ra_rs + "," + num(mb));
  // ME is the last bit kept, counted from the top: ME 23 clears the low 31 - 23 = 8 bits.
  if (sh == 0 && mb == 0) return join("clrrwi" + dot, ra_rs + "," + num(31 - me));
  // A left shift by 4 is a rotate by 4 with mask 0 to 27, and a right shift by 4 is a rotate by 28
  // with mask 4 to 31.
  if (mb == 0 && me == 31 - sh) return join("slwi" + dot, ra_rs + "," + num(sh));
  if (me == 31 && sh == 32 - mb) return join("srwi" + dot, ra_rs + "," + num(mb));
  return generic(in, pc);
}

std::string compare(const Insn& in, uint32_t pc) {
  // The names below mean word compares, so a set L bit must stay visible in the generic text.
  if (in.L()) return generic(in, pc);
  static constexpr std::string_view kNames[] = {"cmpwi", "cmplwi", "cmpw", "cmplw"};
  const int k = in.op == Op::cmpi ? 0 : in.op == Op::cmpli ? 1 : in.op == Op::cmp ? 2 : 3;
  std::string ops = in.crfD() ? crf(in.crfD()) + "," : "";
  ops += gpr(in.rA()) + ",";
  ops += k == 0 ? num(in.SIMM()) : k == 1 ? num(in.UIMM()) : gpr(in.rB());
  return join(std::string(kNames[k]), ops);
}

std::string trap(const Insn& in, uint32_t pc) {
  const bool imm = in.op == Op::twi;
  if (!imm && in.TO() == 31 && in.rA() == 0 && in.rB() == 0) return "trap";
  // TO is a sum of conditions: 16 signed less, 8 signed greater, 4 equal, 2 unsigned less, 1
  // unsigned greater. So "le" is 16 + 4 = 20 and "lge" is 4 + 1 = 5. Sums not listed, such as 3,
  // print generically.
  static constexpr struct { uint32_t to; const char* name; } kNames[] = {
      {16, "lt"}, {20, "le"}, {4, "eq"}, {12, "ge"}, {8, "gt"}, {24, "ne"},
      {2, "llt"}, {6, "lle"}, {5, "lge"}, {1, "lgt"}, {31, "u"}};
  for (const auto& n : kNames) {
    if (n.to != in.TO()) continue;
    return join(std::string("tw") + n.name + (imm ? "i" : ""),
                gpr(in.rA()) + "," + (imm ? num(in.SIMM()) : gpr(in.rB())));
  }
  return generic(in, pc);
}

std::string cr_logic(const Insn& in, uint32_t pc) {
  const uint32_t d = in.rD(), a = in.rA(), b = in.rB();
  if (in.op == Op::cror && a == b) return join("crmove", crbit(d) + "," + crbit(a));
  if (in.op == Op::crnor && a == b) return join("crnot", crbit(d) + "," + crbit(a));
  // A bit XORed with itself is 0 and its equivalence with itself is 1, whatever it held. The short
  // names have one operand, so all three bits must be the same.
  if (in.op == Op::crxor && d == a && a == b) return join("crclr", crbit(d));
  if (in.op == Op::creqv && d == a && a == b) return join("crset", crbit(d));
  return generic(in, pc);
}

}  // namespace

// Cases that return have final text; those that break found no simplified form and share the
// generic call at the end.
std::string disassemble(const Insn& in, uint32_t pc) {
  if (!in.legal()) return ".long " + hex(in.word);
  const std::string dot = in.Rc() ? "." : "";
  switch (in.op) {
    case Op::b:
      return join(std::string("b") + (in.LK() ? "l" : "") + (in.AA() ? "a" : ""),
                  hex(in.branch_target(pc)));
    case Op::bc:
    case Op::bclr:
    case Op::bcctr:
      return branch(in, pc);
    case Op::addi:
      // With rA 0 the instruction adds to the constant zero, so it simply loads the immediate.
      if (in.rA() == 0) return join("li", gpr(in.rD()) + "," + num(in.SIMM()));
      break;
    case Op::addis:
      if (in.rA() == 0) return join("lis", gpr(in.rD()) + "," + num(in.SIMM()));
      break;
    case Op::ori:
      // Only this exact word is the nop; any other ori keeps its operands.
      if (in.word == 0x60000000) return "nop";
      break;
    case Op::or_:
      if (in.rS() == in.rB()) return join("mr" + dot, gpr(in.rA()) + "," + gpr(in.rS()));
      break;
    case Op::nor:
      if (in.rS() == in.rB()) return join("not" + dot, gpr(in.rA()) + "," + gpr(in.rS()));
      break;
    case Op::rlwinm:
    case Op::rlwnm:
      return rotate(in, pc);
    case Op::cmpi:
    case Op::cmpli:
    case Op::cmp:
    case Op::cmpl:
      return compare(in, pc);
    case Op::cror:
    case Op::crnor:
    case Op::crxor:
    case Op::creqv:
      return cr_logic(in, pc);
    case Op::mtcrf:
      // A mask of 0xFF selects all eight condition fields, so it need not be printed.
      if (in.CRM() == 0xFF) return join("mtcr", gpr(in.rS()));
      break;
    case Op::mfspr:
    case Op::mtspr:
      return spr_move(in, pc);
    case Op::mftb:
      return time_base(in, pc);
    case Op::tw:
    case Op::twi:
      return trap(in, pc);
    default:
      break;
  }
  return generic(in, pc);
}

}  // namespace ppc
