/* The first routines of every relocatable module (MODULE_ID set by the
   build): the prolog registers the module's work routine with the main
   program, handing it the value of the module's absolute relocation pair
   (a lis/addi against the empty section 2, which resolves to its addend),
   the epilog unregisters it, and unresolved calls end the title. The pair
   must sit at code offsets 0x28 and 0x30. */
#include "guest_layout.h"

#define SET_ADDEND(id, addend) .if MODULE_ID == id; .set section2_addend, addend; .endif;
	FOR_EACH_REL_MODULE(SET_ADDEND)
#define WORK_NAME(id) rel_work_##id
#define WORK(id) WORK_NAME(id)

	.section .absolute,"a"
absolute_base:

	.section .module_head,"ax"
	.globl _prolog
	.type _prolog,@function
_prolog:
	stwu r1,-16(r1)
	mflr r0
	stw r0,20(r1)
	li r3,MODULE_ID
	lis r4,WORK(MODULE_ID)@ha
	addi r4,r4,WORK(MODULE_ID)@l
	lis r6,prolog_calls@ha
	addi r6,r6,prolog_calls@l
	lwz r7,0(r6)
	addi r7,r7,1
.Lpair_high:
	lis r5,(absolute_base+section2_addend)@ha
	stw r7,0(r6)
.Lpair_low:
	addi r5,r5,(absolute_base+section2_addend)@l
	bl rel_register
	lwz r0,20(r1)
	mtlr r0
	addi r1,r1,16
	blr
	.size _prolog, . - _prolog
	.if .Lpair_high - _prolog != 0x28 || .Lpair_low - _prolog != 0x30
	.error "the absolute pair is not at code offsets 0x28/0x30"
	.endif

	.globl _epilog
	.type _epilog,@function
_epilog:
	li r3,MODULE_ID
	li r4,0
	li r5,0
	b rel_register
	.size _epilog, . - _epilog

	.globl _unresolved
	.type _unresolved,@function
_unresolved:
	b rel_unresolved
	.size _unresolved, . - _unresolved

	.section .bss.prolog_calls,"aw",@nobits
	.balign 4
prolog_calls:
	.space 4
