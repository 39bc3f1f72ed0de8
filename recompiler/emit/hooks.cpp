#include "emit/hooks.h"

namespace recomp {

namespace {

using layout::Hook;

// An li of the 4:3 quad corner, -320 or +320.
bool loads_quad_corner(const ppc::Insn& in) {
  return in.op == ppc::Op::addi && in.rA() == 0 && (in.SIMM() == 320 || in.SIMM() == -320);
}

// A hook reads and writes the record: the cached registers are written back
// before it and read again after it.
void call(Emitter& e, const char* hook) { e.line("{ " + e.flush() + hook + "(ctx);" + e.reload() + " }"); }

// Draw-tag operations do nothing at all while tagging is off.
void tag_operation(Emitter& e, int op) {
  e.line("if (ostrel_fps_tagging) { " + e.flush() + "fps_tag_hook(ctx, " + std::to_string(op) + ");" + e.reload() +
         " }");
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
      e.line("{ const int32_t x = static_cast<int32_t>(" + e.gpr(3) + "); " + e.flush() +
             "const int32_t shifted = widescreen_shift_x(ctx, x);" + e.reload());
      e.set_gpr(3, "static_cast<uint32_t>(shifted)");
      e.line("}");
      break;
    case Hook::WidescreenEdgeOffset:
      e.line("{ " + e.flush() + "const int32_t offset = widescreen_edge_offset(ctx);" + e.reload());
      e.set_gpr(3, e.gpr(3) + " + static_cast<uint32_t>(offset)");
      e.line("}");
      break;
    case Hook::WidescreenShiftXFloat:
      e.line("{ " + e.flush() + "ctx->ps0[1] = widescreen_shift_x_float(ctx, ctx->ps0[1]);" + e.reload() + " }");
      break;
    case Hook::WidescreenScaleRect: call(e, "widescreen_scale_rect"); break;
    case Hook::WidescreenScalePos: call(e, "widescreen_scale_pos"); break;
    case Hook::Projection: call(e, "widescreen_projection"); break;
    case Hook::FullscreenQuadCorner:
      if (!loads_quad_corner(e.in)) {
        e.comment("no quad corner here: the instruction runs unchanged");
        return false;
      }
      e.set_gpr(e.in.rD(), "static_cast<uint32_t>(widescreen_quad_corner(" + std::to_string(e.in.SIMM()) + "))");
      return true;
    case Hook::FpsTagPush: tag_operation(e, 1); break;
    case Hook::FpsTagSet: tag_operation(e, 2); break;
    case Hook::FpsTagCombine: tag_operation(e, 3); break;
    case Hook::FpsTagEmit: tag_operation(e, 4); break;
  }
  return false;
}

}  // namespace recomp
