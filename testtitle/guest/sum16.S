/* sum16(const u16* p, u32 count, u32 out[2]): the sum of the halfwords and
   the sum of their complements (a ones'-complement style checksum pair). */
	.section .pinned.sum16,"ax"
	.globl sum16
	.type sum16,@function
sum16:
	mr r8,r5
	li r6,0
	li r7,0
	cmpwi r4,0
	beq .Lsum16_done
	mtctr r4
	mr r4,r3
.Lsum16_loop:
	lhz r5,0(r4)
	addi r4,r4,2
	nor r0,r5,r5
	add r6,r6,r5
	add r7,r7,r0
	bdnz .Lsum16_loop
.Lsum16_done:
	stw r6,0(r8)
	stw r7,4(r8)
	blr
	.size sum16, . - sum16
	.globl sum16_anchor
	.set sum16_anchor, .Lsum16_loop - sum16
