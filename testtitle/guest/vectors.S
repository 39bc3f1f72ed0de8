/* Low-memory exception vector code, kept here as data: the boot code
   copies vector_image to physical VECTOR_IMAGE_START and
   syscall_vector_image to SYSCALL_VECTOR. The code has no absolute
   branches, so it runs where it is copied. */
#include "guest_layout.h"
#include "os.h"

/* One stub: save r3-r5, CR, LR, CTR, XER, SRR0 and SRR1 in the save area
   (physical address at CONTEXT_PHYSICAL_WORD), then return from the
   exception into the handler of its number (r3) with the save area in r4
   and translation on. An exception taken while MSR[RI] was clear cannot be
   resumed and goes to UNRECOVERABLE_HANDLER instead. */
.macro VECTOR_STUB vector, number
	.org \vector - VECTOR_IMAGE_START
.Lstub_\number:
	mtsprg 0,r4
	lwz r4,CONTEXT_PHYSICAL_WORD(0)
	stw r3,CTX_GPR(3)(r4)
	mfsprg r3,0
	stw r3,CTX_GPR(4)(r4)
	stw r5,CTX_GPR(5)(r4)
	mfcr r3
	stw r3,CTX_CR(r4)
	mflr r3
	stw r3,CTX_LR(r4)
	mfctr r3
	stw r3,CTX_CTR(r4)
	mfxer r3
	stw r3,CTX_XER(r4)
	mfsrr0 r3
	stw r3,CTX_SRR0(r4)
	mfsrr1 r3
	stw r3,CTX_SRR1(r4)
	mr r5,r3
	mfmsr r3
	ori r3,r3,MSR_IR|MSR_DR
	mtsrr1 r3
	li r3,\number
	lwz r4,CONTEXT_WORD(0)
	rlwinm. r5,r5,0,30,30
	beq .Lunrecoverable_\number
	rlwinm r5,r3,2,22,29
	lwz r5,HANDLER_TABLE(r5)
	b .Lenter_\number
.Lunrecoverable_\number:
	lis r5,UNRECOVERABLE_HANDLER@h
	ori r5,r5,UNRECOVERABLE_HANDLER@l
.Lenter_\number:
	mtsrr0 r5
	rfi
	.if . - .Lstub_\number > VECTOR_WINDOW_SIZE
	.error "vector stub larger than its window"
	.endif
.endm

#define STUB(vector, number) VECTOR_STUB vector, number;

	.section .rodata.vectors,"a"
	.balign 32
	.globl vector_image
	.type vector_image,@object
vector_image:
	FOR_EACH_VECTOR_STUB(STUB)
	.org VECTOR_IMAGE_END - VECTOR_IMAGE_START
	.size vector_image, . - vector_image

/* The system-call window: sets HID0 bit 0x8 for a moment, then returns to
   the instruction after the sc. */
	.section .rodata.syscall_vector,"a"
	.balign 32
	.globl syscall_vector_image
	.type syscall_vector_image,@object
syscall_vector_image:
	mfspr r9,SPR_HID0
	ori r10,r9,8
	mtspr SPR_HID0,r10
	isync
	sync
	mtspr SPR_HID0,r9
	rfi
	.size syscall_vector_image, . - syscall_vector_image
	.if . - syscall_vector_image != SYSCALL_WINDOW_SIZE
	.error "system-call window of the wrong size"
	.endif
