/* Main-program code that works with the machine itself: the exception
   handlers, the system call, the real-mode routine and its caller, the
   program exception the title takes on purpose, and cache maintenance. */
#include "guest_layout.h"
#include "os.h"
#include "cache.inc"

	.section .pinned.icache_range,"ax"
	ICACHE_SYNC_RANGE icache_sync_range

	.section .pinned.icache_block,"ax"
	ICACHE_SYNC_BLOCK icache_sync_block

/* Handlers, entered from a vector stub with r3 = exception number, r4 = the
   save area, translation on and floating point off. */

/* An exception taken while MSR[RI] was clear. */
	.section .pinned.unrecoverable,"ax"
	.globl unrecoverable_exception
	.type unrecoverable_exception,@function
unrecoverable_exception:
	li r5,1
	b report_exception
	.size unrecoverable_exception, . - unrecoverable_exception

	.text
/* An exception the title does not expect. */
	.globl unexpected_exception
	.type unexpected_exception,@function
unexpected_exception:
	li r5,0
	b report_exception
	.size unexpected_exception, . - unexpected_exception

/* Reports the exception (C, which may use floating point) and ends. */
	.type report_exception,@function
report_exception:
	mfmsr r6
	ori r6,r6,MSR_FP
	mtmsr r6
	isync
	bl exception_fatal
	.size report_exception, . - report_exception

/* Program exception: logs it and resumes after the faulting instruction with
   every register the stub used restored. */
	.globl program_exception
	.type program_exception,@function
program_exception:
	lis r3,program_exception_log@ha
	addi r3,r3,program_exception_log@l
	lwz r5,0(r3)
	addi r5,r5,1
	stw r5,0(r3)
	lwz r5,CTX_SRR1(r4)
	stw r5,8(r3)
	mtsrr1 r5
	lwz r5,CTX_SRR0(r4)
	stw r5,4(r3)
	addi r5,r5,4
	mtsrr0 r5
	lwz r5,CTX_CR(r4)
	mtcrf 0xff,r5
	lwz r3,CTX_GPR(3)(r4)
	lwz r5,CTX_GPR(5)(r4)
	lwz r4,CTX_GPR(4)(r4)
	rfi
	.size program_exception, . - program_exception

/* trigger_program_exception(u32 seen[4]): runs an illegal instruction with
   known values in r3-r5 and CR0, and stores what those registers hold after
   the handler resumed it. */
	.globl trigger_program_exception
	.type trigger_program_exception,@function
trigger_program_exception:
	mr r6,r3
	lis r3,0x1357
	ori r3,r3,0x9BDF
	li r4,-2
	li r5,0x5A5
	cmpwi r4,0
	.globl illegal_instruction
illegal_instruction:
	.long 0
	stw r3,0(r6)
	stw r4,4(r6)
	stw r5,8(r6)
	mfcr r7
	stw r7,12(r6)
	blr
	.size trigger_program_exception, . - trigger_program_exception

/* system_call(u32 out[4]): HID0 as the system-call window read it and as it
   set it for a moment, and MSR before and after the call. */
	.section .pinned.syscall,"ax"
	.globl system_call
	.type system_call,@function
system_call:
	mfmsr r4
	li r9,0
	li r10,0
.Lsc:
	sc
	mfmsr r5
	stw r9,0(r3)
	stw r10,4(r3)
	stw r4,8(r3)
	stw r5,12(r3)
	blr
	.size system_call, . - system_call
	.globl syscall_anchor
	.set syscall_anchor, .Lsc - system_call

/* Runs with translation off at its physical address: sets the block
   address translation of the first 256 MiB (instructions and data) and of
   the device area, then returns to LR with translation on. The isync after
   the first sync orders the register set-up before the BAT writes. */
	.section .pinned.realmode,"ax"
	.globl realmode_set_bats
	.type realmode_set_bats,@function
realmode_set_bats:
	li r7,0
	li r4,2
	lis r3,0x8000
	ori r3,r3,0x01FF
	lis r6,0x0100
	ori r6,r6,0x0002
	lis r5,0x8100
	ori r5,r5,0x00FF
	sync
	isync
	mtspr 536,r7
	mtspr 537,r4
	mtspr 536,r3
	sync
	mtspr 528,r7
	mtspr 529,r4
	mtspr 528,r3
	sync
	mtspr 540,r7
	mtspr 541,r6
	mtspr 540,r5
	sync
	mtspr 532,r7
	mtspr 533,r6
	mtspr 532,r5
	sync
	mfmsr r3
	ori r3,r3,MSR_IR|MSR_DR
	mtsrr1 r3
	mflr r3
	mtsrr0 r3
	rfi
	.size realmode_set_bats, . - realmode_set_bats
	.if . - realmode_set_bats != 32 * 4
	.error "the real-mode routine must be 32 instructions"
	.endif

/* call_realmode(u32 out[6]): enters the real-mode routine at its physical
   address with translation off; stores r3-r7 and MSR as it returned. */
	.text
	.globl call_realmode
	.type call_realmode,@function
call_realmode:
	stwu r1,-16(r1)
	mflr r0
	stw r0,20(r1)
	stw r3,8(r1)
	lis r3,REALMODE_PHYSICAL@h
	ori r3,r3,REALMODE_PHYSICAL@l
	mtsrr0 r3
	mfmsr r3
	rlwinm r3,r3,0,28,25
	mtsrr1 r3
	lis r3,realmode_return@ha
	addi r3,r3,realmode_return@l
	mtlr r3
	rfi
	.globl realmode_return
realmode_return:
	lwz r8,8(r1)
	stw r3,0(r8)
	stw r4,4(r8)
	stw r5,8(r8)
	stw r6,12(r8)
	stw r7,16(r8)
	mfmsr r3
	stw r3,20(r8)
	lwz r0,20(r1)
	mtlr r0
	addi r1,r1,16
	blr
	.size call_realmode, . - call_realmode
