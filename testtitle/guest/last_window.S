/* The routines of the main program's last (short) window.
   window_hash(const u32* words, u32 count): an FNV-style hash of the words,
   each first mixed by window_mix32; a call inside the window, LR saved and
   restored, the saved registers moved with stmw/lmw.
   window_fold(const u8* bytes, u32 count): a rotate-and-add fold of bytes
   in a counted loop. */
	.section .pinned.last_window,"ax"
	.globl window_hash
	.type window_hash,@function
window_hash:
	stwu r1,-32(r1)
	mflr r0
	stw r0,36(r1)
	stmw r28,16(r1)
	mr r31,r3
	mr r30,r4
	lis r29,0x811C
	ori r29,r29,0x9DC5
	li r28,0
	cmpwi r30,0
	beq .Lhash_done
.Lhash_next:
	slwi r4,r28,2
	lwzx r3,r31,r4
	bl window_mix32
	xor r29,r29,r3
	lis r4,0x0100
	ori r4,r4,0x0193
	mullw r29,r29,r4
	rotlwi r29,r29,5
	addi r28,r28,1
	cmplw r28,r30
	blt .Lhash_next
.Lhash_done:
	mr r3,r29
	lmw r28,16(r1)
	lwz r0,36(r1)
	mtlr r0
	addi r1,r1,32
	blr
	.size window_hash, . - window_hash

	.type window_mix32,@function
window_mix32:
	srwi r4,r3,16
	xor r3,r3,r4
	lis r4,0x85EB
	ori r4,r4,0xCA6B
	mullw r3,r3,r4
	srwi r4,r3,13
	xor r3,r3,r4
	lis r4,0xC2B2
	ori r4,r4,0xAE35
	mullw r3,r3,r4
	srwi r4,r3,16
	xor r3,r3,r4
	blr
	.size window_mix32, . - window_mix32

	.globl window_fold
	.type window_fold,@function
window_fold:
	li r5,0
	cmpwi r4,0
	beq .Lfold_done
	mtctr r4
	addi r3,r3,-1
.Lfold_next:
	lbzu r6,1(r3)
	rotlwi r5,r5,3
	mulli r6,r6,31
	add r5,r5,r6
	xori r5,r5,0x55
	bdnz .Lfold_next
.Lfold_done:
	mr r3,r5
	blr
	.size window_fold, . - window_fold
