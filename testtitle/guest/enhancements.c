/* The enhancement checks of the console build: the driver sets up the guest
   data the hooks read (frame counter, player object, stage and area words,
   screen values), calls the routines at the hook sites and prints what they
   were left with. With default settings every value is the game's own; the
   runner's settings and the module's environment switches change them. */
#include "enhancement_lines.h"
#include "guest_layout.h"
#include "title.h"

/* These take absolute guest addresses. Volatile keeps each access in place, since the hooks read
   and change this memory without the compiler seeing it. */
#define GUEST_U32(a) (*(volatile uint32_t*)(a))
#define GUEST_U16(a) (*(volatile uint16_t*)(a))
#define GUEST_F32(a) (*(volatile float*)(a))

/* Routines of enhancement_sites.S. */
void enh_player_update(uint8_t* player);
/* The PowerPC calling convention numbers integer and float arguments separately: power arrives in
   r6, out in r7 and radius in f1. The r4 and r5 parameters keep power in its register. */
void enh_player_punch(uint32_t target, uint32_t r4, uint32_t r5, uint32_t power, uint32_t out[2], float radius);
void enh_jump(uint32_t* out, uint32_t body, float launch);
uint32_t enh_wall_query(uint32_t hit, uint32_t query, const float normal[3]);
/* The ten captured routines share this signature so that check_cheats can call them from one
   table. */
typedef uint32_t (*CapturedFn)(uint32_t (*callback)(void), uint32_t collider, const float normal[3]);
uint32_t enh_captured_0(uint32_t (*)(void), uint32_t, const float*);
uint32_t enh_captured_1(uint32_t (*)(void), uint32_t, const float*);
uint32_t enh_captured_2(uint32_t (*)(void), uint32_t, const float*);
uint32_t enh_captured_3(uint32_t (*)(void), uint32_t, const float*);
uint32_t enh_captured_4(uint32_t (*)(void), uint32_t, const float*);
uint32_t enh_captured_5(uint32_t (*)(void), uint32_t, const float*);
uint32_t enh_captured_6(uint32_t (*)(void), uint32_t, const float*);
uint32_t enh_captured_7(uint32_t (*)(void), uint32_t, const float*);
uint32_t enh_captured_8(uint32_t (*)(void), uint32_t, const float*);
uint32_t enh_captured_9(uint32_t (*)(void), uint32_t, const float*);
void enh_mixer_update(void);
void enh_sound_start(uint32_t id, uint32_t group, uint32_t* out);
void enh_start_music(uint32_t* out, uint32_t volume);
int32_t enh_shift_x_0(int32_t x);
int32_t enh_shift_x_1(int32_t x);
void enh_edge(int32_t x, int32_t out[2]);
void enh_shift_x_float(double* out, double x);
/* x, r4 and w travel in r3 to r5, and fx, f2 and fw in f1 to f3. Nothing is returned; the driver
   reads the outcome from enh_draw_log. */
void enh_hud_0(int32_t x, uint32_t r4, int32_t w, float fx, float f2, float fw);
void enh_hud_1(int32_t x, uint32_t r4, int32_t w, float fx, float f2, float fw);
void enh_hud_2(int32_t x, uint32_t r4, int32_t w, float fx, float f2, float fw);
void enh_hud_3(int32_t x, uint32_t r4, int32_t w, float fx, float f2, float fw);
void enh_pos_4(float fx, float f2, float fw);
void enh_pos_5(float fx, float f2, float fw);
void enh_pos_6(float fx, float f2, float fw);
void enh_quad(int32_t out[2]);
void enh_projection(uint32_t* out);
/* Assembly routines receive a pointer to this, so the word offsets 0, 4 and 8 are part of the
   interface. matrices holds an address as a 32-bit word. */
struct MatrixStack {
  uint32_t reserved;
  uint32_t matrices;
  uint32_t level;
};
void enh_draw_a(struct MatrixStack* stack, uint32_t depth);
void enh_draw_b(struct MatrixStack* stack, uint32_t depth);
void enh_mtx_push(struct MatrixStack* stack);
void enh_mtx_set(struct MatrixStack* stack, const uint32_t* matrix);
void enh_mtx_combine(struct MatrixStack* stack, const uint32_t* matrix);
void enh_salted_combine(struct MatrixStack* stack, const uint32_t* matrix);

/* What the 2D draw routines were asked to draw: rect x, w; pos x, w. */
struct {
  int32_t x, w;
  float fx, fw;
} enh_draw_log;

/* The player object and the collision query made for it. */
static uint8_t player[0x300] __attribute__((aligned(32)));
static uint32_t punch_target[4];
static uint32_t query[8];
/* Room for 64 matrices of 3 rows by 4 columns, 48 bytes each. */
static uint32_t matrices[64 * 12];
/* Single-precision bit patterns, row by row: model_a is the identity with an x translation of 10,
   model_b scales by 0.5 with a y translation of 2. */
static const uint32_t model_a[12] = {0x3F800000, 0, 0, 0x41200000, 0, 0x3F800000, 0, 0, 0, 0, 0x3F800000, 0};
static const uint32_t model_b[12] = {0x3F000000, 0, 0, 0, 0, 0x3F000000, 0, 0x40000000, 0, 0, 0x3F000000, 0};

/* Reports a hit every time, so a cleared bit in the captured word comes from the site routine and
   not from the callback. */
static uint32_t collide(void) { return 1; }

/* con_printf has no float conversion, so floats are printed as their bits; 1.5 shows as 3fc00000. */
static uint32_t bits(float f) {
  union {
    float f;
    uint32_t u;
  } v = {f};
  return v.u;
}

static void check_cheats(void) {
  const uint32_t p = (uint32_t)player;
  /* The player pointer, punch target and query link are all stored before the first site routine
     runs, because the hooks find the player through guest data. */
  GUEST_U32(GD_PLAYER_POINTER) = p;
  *(uint32_t*)(player + 0x2E4) = (uint32_t)punch_target;
  query[6] = p + 20;
  GUEST_U16(GD_STAGE_FLAGS) = ENH_STAGE_FLAGS;
  enh_player_update(player);
  uint32_t punch[2];
  enh_player_punch((uint32_t)punch_target, 0, 0, ENH_PUNCH_POWER, punch, ENH_PUNCH_RADIUS);
  uint32_t launch;
  enh_jump(&launch, p + 0x160, ENH_JUMP_LAUNCH);
  /* The two area words are the first halfword of record 0 and the one at offset 0x18 of record 3.
     They are read here, after the routines have run. */
  con_printf(FORMAT_ENH_CHEATS, GUEST_U16(GD_STAGE_FLAGS), GUEST_U16(GD_AREA_RECORDS),
             GUEST_U16(GD_AREA_RECORDS + 3 * GD_AREA_RECORD_SIZE + 0x18), punch[0], punch[1], launch);

  static const float wall[3] = {0.9f, 0.1f, 0.0f}, floor[3] = {0.0f, 1.0f, 0.0f};
  /* Each result must be 0 or 1, or it would spill into the neighbouring bit. Both hits kept prints
     3. */
  const uint32_t walls = enh_wall_query(1, (uint32_t)query, wall) | enh_wall_query(1, (uint32_t)query, floor) << 1;
  static const CapturedFn captured[10] = {enh_captured_0, enh_captured_1, enh_captured_2, enh_captured_3,
                                          enh_captured_4, enh_captured_5, enh_captured_6, enh_captured_7,
                                          enh_captured_8, enh_captured_9};
  uint32_t kept = 0;
  /* Bit k belongs to table entry k, so the table order fixes the meaning of the printed word; all
     ten kept gives 3ff. */
  for (unsigned k = 0; k < 10; ++k) kept |= captured[k](collide, (uint32_t)query, wall) << k;
  con_printf(FORMAT_ENH_NOCLIP, walls, kept);
}

static void check_audio(void) {
  /* Runs before the gains are printed, so the line shows what the mixer update left in guest
     memory. */
  enh_mixer_update();
  uint32_t groups[3], music;
  enh_sound_start(ENH_SOUND_SPECIAL, ENH_GROUP_SPECIAL, &groups[0]);
  enh_sound_start(ENH_SOUND_VOICE, ENH_GROUP_VOICE, &groups[1]);
  enh_sound_start(ENH_SOUND_OTHER, ENH_GROUP_OTHER, &groups[2]);
  enh_start_music(&music, ENH_MUSIC_VOLUME);
  con_printf(FORMAT_ENH_AUDIO, GUEST_U32(GD_MUSIC_GAIN), GUEST_U32(GD_VOICE_GAIN), GUEST_U32(GD_SFX_GAIN), groups[0],
             groups[1], groups[2], music);
}

static void check_widescreen(void) {
  /* Both screen values are in place before any widescreen site is called. */
  GUEST_F32(GD_SCREEN_WIDTH) = ENH_SCREEN_WIDTH;
  GUEST_F32(GD_HALF_WIDTH_2D) = ENH_HALF_WIDTH_2D;
  int32_t edge[2], quad[2];
  enh_edge(ENH_EDGE_X, edge);
  /* Splits the double into two words for printing. On the big-endian guest w[0] is the high word,
     so an unchanged -300.0 prints as c072c00000000000. */
  union {
    double d;
    uint32_t w[2];
  } shifted;
  enh_shift_x_float(&shifted.d, ENH_FLOAT_X);
  enh_quad(quad);
  uint32_t projection;
  enh_projection(&projection);
  /* The two sites get x values of opposite sign, -300 and 300, so a shift is seen on both sides of
     zero. */
  con_printf(FORMAT_ENH_WIDESCREEN, enh_shift_x_0(-ENH_SHIFT_X), enh_shift_x_1(ENH_SHIFT_X), edge[0], edge[1],
             shifted.w[0], shifted.w[1], quad[0], quad[1], projection);

  static void (*const hud[4])(int32_t, uint32_t, int32_t, float, float, float) = {enh_hud_0, enh_hud_1, enh_hud_2,
                                                                            enh_hud_3};
  for (unsigned k = 0; k < 4; ++k) {
    hud[k](ENH_HUD_X, 0, ENH_HUD_W, ENH_HUD_FX, 0.0f, ENH_HUD_FW);
    /* Printed inside the loop because the next routine reuses the same log. */
    con_printf(FORMAT_ENH_HUD, k, enh_draw_log.x, enh_draw_log.w, bits(enh_draw_log.fx), bits(enh_draw_log.fw));
  }
  uint32_t pos[3];
  enh_pos_4(ENH_HUD_FX, 0.0f, ENH_HUD_FW);
  /* Saved straight away, since the next call uses the same log entry. */
  pos[0] = bits(enh_draw_log.fx);
  enh_pos_5(ENH_HUD_FX, 0.0f, ENH_HUD_FW);
  pos[1] = bits(enh_draw_log.fx);
  enh_pos_6(ENH_HUD_FX, 0.0f, ENH_HUD_FW);
  pos[2] = bits(enh_draw_log.fx);
  con_printf(FORMAT_ENH_POS, pos[0], pos[1], pos[2]);
}

/* One frame's scene. Not inlined: every frame makes its matrix-stack calls
   from the same return addresses, as a game's draw code does. */
static void __attribute__((noinline)) draw_scene(struct MatrixStack* stack) {
  /* Each frame pushes twice and pops nothing here, so the level must restart at zero for both
     frames to use the same matrix slots. */
  stack->level = 0;
  enh_mtx_set(stack, model_a);
  enh_draw_a(stack, 0);
  enh_mtx_push(stack);
  enh_mtx_combine(stack, model_b);
  enh_draw_b(stack, 0);
  /* Repeats the first draw routine after the push with depth 1, so one routine is called at two
     depths within a frame. */
  enh_draw_a(stack, 1);
  enh_mtx_push(stack);
  enh_salted_combine(stack, model_b);
  enh_draw_b(stack, 0);
}

/* The same scene in consecutive frames: its draw tags must repeat. */
static void draw_tagged_frames(void) {
  struct MatrixStack stack = {0, (uint32_t)matrices, 0};
  for (uint32_t frame = 0; frame < ENH_TAG_FRAMES; ++frame) {
    /* Counts on from the value used by the earlier checks: the frames are 8 and 9, so each scene
       falls in a new frame. */
    GUEST_U32(GD_FRAME_COUNTER) = ENH_FRAME + 1 + frame;
    draw_scene(&stack);
  }
}

void run_enhancement_checks(void) {
  /* Set first because the hooks read it; it stays at 7 through the three printed checks. */
  GUEST_U32(GD_FRAME_COUNTER) = ENH_FRAME;
  check_cheats();
  check_audio();
  check_widescreen();
  draw_tagged_frames();
}
