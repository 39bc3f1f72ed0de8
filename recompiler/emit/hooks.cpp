/*
 * Emits the C++ that runs ahead of a guest instruction at a hook site, chosen by the kind of hook.
 * Plain hooks become a call taking ctx, while some widescreen hooks rewrite r3 or f1 in the record
 * and the tag hooks sit behind a run-time test. The quad corner form alone can replace the guest
 * instruction, and so is the only one to return true.
 */
#include "emit/hooks.h"

namespace recomp {

namespace {

using layout::Hook;

// An li of the 4:3 quad corner, -320 or +320.
bool loads_quad_corner(const ppc::Insn& in) {
  // With a zero rA field addi loads its immediate: li r3,-320 matches, addi r3,r1,320 does not.
  return in.op == ppc::Op::addi && in.rA() == 0 && (in.SIMM() == 320 || in.SIMM() == -320);
}

void call(Emitter& e, const char* hook) { e.line(std::string(hook) + "(ctx);"); }

// Draw-tag operations do nothing at all while tagging is off.
void tag_operation(Emitter& e, int op) {
  // The flag is tested in the emitted code, so tagging can be switched without translating again.
  e.line("if (ostrel_fps_tagging) fps_tag_hook(ctx, " + std::to_string(op) + ");");
}

}  // namespace

bool emit_hook_site(Emitter& e, const layout::HookSite& site) {
  e.comment("enhancement hook");
  e.store_pc();
  switch (site.hook) {
    case Hook::CheatPlayerTick: call(e, "cheat_player_tick"); break;
    case Hook::CheatSuperPunch: call(e, "cheat_super_punch_hook"); break;
    case Hook::CheatJump: call(e, "cheat_jump_hook"); break;
    case Hook::NoclipWallFilter: call(e, "noclip_wall_filter"); break;
    case Hook::NoclipCapturedWallFilter:
    case Hook::NoclipInlineFilter: call(e, "noclip_captured_wall_filter"); break;
    case Hook::NoclipCaptureStore: call(e, "noclip_capture"); break;
    case Hook::AudioVolumeTick: call(e, "audio_volume_tick"); break;
    case Hook::SoundStart: call(e, "audio_sound_start"); break;
    case Hook::MusicStart: call(e, "audio_music_start"); break;
    // The x of an edge-anchored element is in r3 (f1 for the float form).
    case Hook::WidescreenShiftX:
      e.line("ctx->gpr[3] = static_cast<uint32_t>(widescreen_shift_x(ctx, static_cast<int32_t>(ctx->gpr[3])));");
      break;
    case Hook::WidescreenEdgeOffset:
      e.line("ctx->gpr[3] += static_cast<uint32_t>(widescreen_edge_offset(ctx));");
      break;
    case Hook::WidescreenShiftXFloat: e.line("ctx->ps0[1] = widescreen_shift_x_float(ctx, ctx->ps0[1]);"); break;
    case Hook::WidescreenScaleRect: call(e, "widescreen_scale_rect"); break;
    case Hook::WidescreenScalePos: call(e, "widescreen_scale_pos"); break;
    case Hook::Projection: call(e, "widescreen_projection"); break;
    case Hook::FullscreenQuadCorner:
      if (!loads_quad_corner(e.in)) {
        // Returning false makes the caller emit the instruction as usual.
        e.comment("no quad corner here: the instruction runs unchanged");
        return false;
      }
      // Takes over the whole li, so rD must be written here.
      e.line(Emitter::r(e.in.rD()) + " = static_cast<uint32_t>(widescreen_quad_corner(" +
             std::to_string(e.in.SIMM()) + "));");
      return true;
    case Hook::FpsTagPush: tag_operation(e, 1); break;
    case Hook::FpsTagSet: tag_operation(e, 2); break;
    case Hook::FpsTagCombine: tag_operation(e, 3); break;
    case Hook::FpsTagEmit: tag_operation(e, 4); break;
  }
  return false;
}

}  // namespace recomp
