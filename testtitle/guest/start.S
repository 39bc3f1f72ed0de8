/* The start-up section: the entry point, the byte copy and cache routines
   the boot code uses, and the installation of the exception vectors. */
#include "guest_layout.h"
#include "os.h"
#include "runner/core/test_devices.h"
#include "cache.inc"

/* copy_bytes(r3 = destination, r4 = source, r5 = byte count) */
	.section .pinned.copy_bytes,"ax"
	.globl copy_bytes
	.type copy_bytes,@function
copy_bytes:
	cmpwi r5,0
	beqlr
	addi r4,r4,-1
	addi r6,r3,-1
.Lcopy:
	lbzu r0,1(r4)
	stbu r0,1(r6)
	subic. r5,r5,1
	bne .Lcopy
	blr
	.size copy_bytes, . - copy_bytes
	.globl copy_bytes_anchor
	.set copy_bytes_anchor, .Lcopy - copy_bytes

	.section .pinned.init_icache_range,"ax"
	ICACHE_SYNC_RANGE init_icache_range

	.section .pinned.init_icache_block,"ax"
	ICACHE_SYNC_BLOCK init_icache_block

	.section .pinned.entry,"ax"
	.globl _start
	.type _start,@function
_start:
	lis r1,(title_stack+STACK_SIZE)@ha
	addi r1,r1,(title_stack+STACK_SIZE)@l
	li r0,0
	stwu r0,-16(r1)
	/* Floating point, translation and recoverable exceptions on. */
	mfmsr r3
	ori r3,r3,MSR_FP|MSR_IR|MSR_DR|MSR_RI
	mtmsr r3
	isync
	/* Paired singles and quantized loads and stores on. */
	lis r3,(HID2_LSQE|HID2_PSE)@h
	mtspr SPR_HID2,r3
	bl clear_bss
	bl install_exception_vectors
	bl console_main
	lis r4,VORREK_CONSOLE_EXIT@ha
	stw r3,VORREK_CONSOLE_EXIT@l(r4)
.Lpark:
	b .Lpark
	.size _start, . - _start

/* Zeroes [_bss_start, _bss_end), a word at a time. */
	.type clear_bss,@function
clear_bss:
	lis r3,_bss_start@ha
	addi r3,r3,_bss_start@l
	lis r4,_bss_end@ha
	addi r4,r4,_bss_end@l
	subf r4,r3,r4
	srwi. r4,r4,2
	beqlr
	mtctr r4
	addi r3,r3,-4
	li r0,0
.Lclear:
	stwu r0,4(r3)
	bdnz .Lclear
	blr
	.size clear_bss, . - clear_bss

/* Copies the vector windows and the system-call window into low memory,
   makes them visible to instruction fetch, and fills the words the stubs
   read: the save area's two addresses and the handler table. */
	.type install_exception_vectors,@function
install_exception_vectors:
	stwu r1,-16(r1)
	mflr r0
	stw r0,20(r1)
	lis r3,0x8000
	ori r3,r3,VECTOR_IMAGE_START
	lis r4,vector_image@ha
	addi r4,r4,vector_image@l
	li r5,VECTOR_IMAGE_END-VECTOR_IMAGE_START
	bl copy_bytes
	lis r3,0x8000
	ori r3,r3,VECTOR_IMAGE_START
	li r4,VECTOR_IMAGE_END-VECTOR_IMAGE_START
	bl init_icache_range
	lis r3,0x8000
	ori r3,r3,SYSCALL_VECTOR
	lis r4,syscall_vector_image@ha
	addi r4,r4,syscall_vector_image@l
	li r5,SYSCALL_WINDOW_SIZE
	bl copy_bytes
	lis r3,0x8000
	ori r3,r3,SYSCALL_VECTOR
	bl init_icache_block
	lis r3,exception_context@ha
	addi r3,r3,exception_context@l
	clrlwi r4,r3,2
	lis r5,0x8000
	stw r4,CONTEXT_PHYSICAL_WORD(r5)
	stw r3,CONTEXT_WORD(r5)
	/* Every exception number goes to unexpected_exception but the ones
	   the title takes on purpose. */
	ori r3,r5,HANDLER_TABLE
	lis r4,unexpected_exception@ha
	addi r4,r4,unexpected_exception@l
	li r6,EXCEPTION_COUNT
	mtctr r6
	addi r6,r3,-4
.Lhandlers:
	stwu r4,4(r6)
	bdnz .Lhandlers
	lis r4,program_exception@ha
	addi r4,r4,program_exception@l
	stw r4,4*PROGRAM_EXCEPTION_NUMBER(r3)
	lwz r0,20(r1)
	mtlr r0
	addi r1,r1,16
	blr
	.size install_exception_vectors, . - install_exception_vectors
