/* The game-like routines at the enhancement hook sites. Each routine sits in
   its own section .pinned.enh_<name>, pinned so that enh_<name>_anchor (the
   offset of one instruction) lands on its site; further sites inside a
   routine are reached by padding with nops to the site's address. At every
   site the registers and guest data that its hook reads are what the
   game's code would hold there; the routines leave what the hook changed
   where the driver (enhancements.c) can print it. */
#include "guest_layout.h"

/* begin name: opens the routine; anchor name: marks its pinned instruction. */
	.macro begin name
	.section .pinned.enh_\name,"ax"
	.globl enh_\name
	.type enh_\name,@function
enh_\name:
	.endm
	.macro anchor name
.Lanchor_\name:
	.globl enh_\name\()_anchor
	.set enh_\name\()_anchor, .Lanchor_\name - enh_\name
	.endm
/* nops up to the instruction at `to`, given the anchor at `from`. */
	.macro pad_to name, from, to
	.rept ((\to - \from) - (. - .Lanchor_\name)) / 4
	nop
	.endr
	.if (. - .Lanchor_\name) != (\to - \from)
	.error "site out of reach"
	.endif
	.endm
	.macro prologue frame
	mflr r0
	stw r0,4(r1)
	stwu r1,-\frame(r1)
	.endm
	.macro epilogue frame
	addi r1,r1,\frame
	lwz r0,4(r1)
	mtlr r0
	blr
	.endm

/* --- cheats ---------------------------------------------------------- */

/* player_update(player): the per-frame player update. */
	begin player_update
	anchor player_update
	lfs f0,0x14(r3)
	stfs f0,0x24(r3)
	blr

/* punch(target, -, -, power, out) with the radius in f1. */
	begin punch
	anchor punch
	stw r6,0(r7)
	stfs f1,4(r7)
	blr

/* player_punch(target, -, -, power, out), radius f1: the player's call of
   the punch routine. */
	begin player_punch
	prologue 16
	anchor player_punch
	bl enh_punch
	epilogue 16

/* jump(out, body) with the launch speed in f1: the jump code works on the
   player's body in r30 and keeps the launch speed in f3. */
	begin jump
	stwu r1,-16(r1)
	stw r30,8(r1)
	mr r30,r4
	fmr f3,f1
	anchor jump
	stfs f3,0(r3)
	lwz r30,8(r1)
	addi r1,r1,16
	blr

/* wall_query(hit, query, normal) -> hit: after a collision query made for
   `query` (r30) whose hit normal lies at r1+0x2C. */
	begin wall_query
	stwu r1,-64(r1)
	stw r30,56(r1)
	mr r30,r4
	lwz r0,0(r5)
	stw r0,0x2C(r1)
	lwz r0,4(r5)
	stw r0,0x30(r1)
	lwz r0,8(r5)
	stw r0,0x34(r1)
	anchor wall_query
	clrlwi r3,r3,24
	lwz r30,56(r1)
	addi r1,r1,64
	blr

/* captured_<k>(callback, collider, normal) -> hit: a collision callback
   called with the hit normal in r6 and the collider in r29. */
	.macro captured k
	begin captured_\k
	prologue 16
	stw r29,8(r1)
	mr r29,r4
	mtctr r3
	mr r6,r5
	anchor captured_\k
	bctrl
	clrlwi r3,r3,24
	lwz r29,8(r1)
	epilogue 16
	.endm
	captured 0
	captured 1
	captured 2
	captured 3
	captured 4
	captured 5
	captured 6
	captured 7
	captured 8
	captured 9

/* --- audio ------------------------------------------------------------ */

/* mixer_update(): the game's mixer update. */
	begin mixer_update
	anchor mixer_update
	li r3,0
	blr

/* sound_start(id, group, out): the sound id in r27, its group byte in r28,
   the caller's return address at r1+0x64. */
	begin sound_start
	prologue 0x60
	stw r27,0x58(r1)
	stw r28,0x5C(r1)
	clrlwi r27,r3,16
	clrlwi r28,r4,24
	anchor sound_start
	stw r28,0(r5)
	lwz r27,0x58(r1)
	lwz r28,0x5C(r1)
	epilogue 0x60

/* start_music(out, volume): calls the music start routine. */
	begin start_music
	prologue 16
	anchor start_music
	bl enh_music_routine
	epilogue 16

	begin music_routine
	anchor music_routine
	stw r4,0(r3)
	blr

/* --- widescreen -------------------------------------------------------- */

/* shift_x_<k>(x) -> x: an edge-anchored x in r3. */
	.macro shift_x k
	begin shift_x_\k
	anchor shift_x_\k
	mr r4,r3
	mr r3,r4
	blr
	.endm
	shift_x 0
	shift_x 1

/* edge(x, out): the edge x in r3 at both offset sites. */
	begin edge
	mr r5,r3
	anchor edge
	stw r3,0(r4)
	mr r3,r5
	pad_to edge, SITE_EDGE_OFFSET_0, SITE_EDGE_OFFSET_1
	stw r3,4(r4)
	blr

/* shift_x_float(out) with x in f1. */
	begin shift_x_float
	anchor shift_x_float
	stfd f1,0(r3)
	blr

/* hud_<k>(x, -, w) with the float position in f1 and width in f3: a HUD
   element drawn once as an integer rectangle, once at a float position. */
	.macro hud k, rect_site, pos_site
	begin hud_\k
	prologue 32
	stfs f1,16(r1)
	stfs f3,20(r1)
	anchor hud_\k
	bl enh_draw_rect
	lfs f1,16(r1)
	lfs f3,20(r1)
	pad_to hud_\k, \rect_site, \pos_site
	bl enh_draw_pos
	epilogue 32
	.endm
	hud 0, SITE_SCALE_RECT_0, SITE_SCALE_POS_0
	hud 1, SITE_SCALE_RECT_1, SITE_SCALE_POS_1
	hud 2, SITE_SCALE_RECT_2, SITE_SCALE_POS_2
	hud 3, SITE_SCALE_RECT_3, SITE_SCALE_POS_3

/* pos_<k>() with the position in f1 and width in f3; at the sites 4 and 6
   the position is reloaded first and the draw call follows later in the
   block. */
	.macro pos k, deferred
	begin pos_\k
	prologue 32
	stfs f1,16(r1)
	anchor pos_\k
	.if \deferred
	lfs f1,16(r1)
	nop
	nop
	.endif
	bl enh_draw_pos
	epilogue 32
	.endm
	pos 4, 1
	pos 5, 0
	pos 6, 1

/* The 2D draw routines: they note what they were asked to draw. */
	begin draw_routines
	anchor draw_routines
	.globl enh_draw_pos
enh_draw_pos:
	lis r11,enh_draw_log@ha
	addi r11,r11,enh_draw_log@l
	stfs f1,8(r11)
	stfs f3,12(r11)
	blr
	pad_to draw_routines, DRAW_POS_ROUTINE, DRAW_RECT_ROUTINE
	.globl enh_draw_rect
enh_draw_rect:
	lis r11,enh_draw_log@ha
	addi r11,r11,enh_draw_log@l
	stw r3,0(r11)
	stw r5,4(r11)
	blr

/* quad(out): the corners of a full-screen quad. */
	begin quad
	anchor quad
	li r0,-320
	li r4,320
	stw r0,0(r3)
	stw r4,4(r3)
	blr

/* projection(out): the projection set-up call with r4 = 1. */
	begin projection
	prologue 16
	li r4,1
	anchor projection
	bl enh_projection_routine
	epilogue 16

	begin projection_routine
	anchor projection_routine
	stw r4,0(r3)
	blr

/* --- draw tags: the matrix stack {u32 -, matrices, level} ---------------- */

/* draw_a / draw_b(stack, depth): draw with the matrix `depth` levels below
   the top: a draw command byte to the graphics FIFO. */
	.macro draw name, command
	begin \name
	anchor \name
	lis r5,0xCC00
	ori r5,r5,0x8000
	li r6,\command
	stb r6,0(r5)
	blr
	.endm
	draw draw_a, 0x80
	draw draw_b, 0x90

/* mtx_push(stack): a copy of the top matrix becomes the new top. */
	begin mtx_push
	anchor mtx_push
	lwz r4,8(r3)
	addi r5,r4,1
	stw r5,8(r3)
	mulli r4,r4,48
	lwz r6,4(r3)
	add r6,r6,r4
	li r7,12
	mtctr r7
.Lpush_copy:
	lwz r8,0(r6)
	stw r8,48(r6)
	addi r6,r6,4
	bdnz .Lpush_copy
	blr

/* mtx_set(stack, matrix) and mtx_combine(stack, matrix): the top matrix
   becomes `matrix` (the combine of the test title does the same). */
	.macro mtx_load name
	begin \name
	anchor \name
	lwz r5,8(r3)
	mulli r5,r5,48
	lwz r6,4(r3)
	add r6,r6,r5
	li r7,12
	mtctr r7
.Lload_\name:
	lwz r8,0(r4)
	stw r8,0(r6)
	addi r4,r4,4
	addi r6,r6,4
	bdnz .Lload_\name
	blr
	.endm
	mtx_load mtx_set
	mtx_load mtx_combine

/* salted_combine(stack, matrix): the call of the combine routine whose tags
   get two more guest words mixed in. */
	begin salted_combine
	prologue 16
	anchor salted_combine
	bl enh_mtx_combine
	epilogue 16
