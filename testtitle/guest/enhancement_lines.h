/* The console lines of the enhancement checks and the inputs the driver
   hands the site routines, shared by the guest driver and the host tool
   that writes the expected output (a default run changes nothing but what
   the hooks do with default settings). */
#ifndef TESTTITLE_ENHANCEMENT_LINES_H
#define TESTTITLE_ENHANCEMENT_LINES_H

/* stage word, area words, punch power and radius bits, jump launch bits */
#define FORMAT_ENH_CHEATS "enhance cheats: stage %04x area %04x %04x punch %u %08x jump %08x\n"
/* bit 0 wall hit kept, bit 1 floor hit kept; bit k: hit k of the captured filters kept */
#define FORMAT_ENH_NOCLIP "enhance noclip: wall %x captured %03x\n"
/* music, voice and sfx gain bits; the groups of three sounds; music start volume */
#define FORMAT_ENH_AUDIO "enhance audio: gains %08x %08x %08x groups %u %u %u music %u\n"
/* shifted x, edge x at both sites, shifted float x (double bits), quad corners, projection r4 */
#define FORMAT_ENH_WIDESCREEN "enhance widescreen: shift %d %d edge %d %d float %08x%08x quad %d %d projection %u\n"
/* rectangle x and width, float position x and width bits */
#define FORMAT_ENH_HUD "enhance hud %u: rect %d %d pos %08x %08x\n"
#define FORMAT_ENH_POS "enhance pos: %08x %08x %08x\n"

#define ENH_FRAME 7
#define ENH_STAGE_FLAGS 0x0001
#define ENH_PUNCH_POWER 1
#define ENH_PUNCH_RADIUS 1.5f
#define ENH_JUMP_LAUNCH 2.0f
#define ENH_SOUND_SPECIAL 0x3BF
#define ENH_SOUND_VOICE 0x123
#define ENH_SOUND_OTHER 0x050
#define ENH_GROUP_SPECIAL 5
#define ENH_GROUP_VOICE 6
#define ENH_GROUP_OTHER 7
#define ENH_SPECIAL_SOUND_GROUP 29 /* the module's group for 0x3BF */
#define ENH_MUSIC_VOLUME 127
#define ENH_SHIFT_X 300
#define ENH_EDGE_X 100
#define ENH_FLOAT_X (-300.0)
#define ENH_QUAD_CORNER 320
#define ENH_SCREEN_WIDTH 640.0f
#define ENH_HALF_WIDTH_2D 427.0f
#define ENH_HUD_X 100
#define ENH_HUD_W 40
#define ENH_HUD_FX 100.0f
#define ENH_HUD_FW 40.0f
#define ENH_TAG_FRAMES 2

#endif
