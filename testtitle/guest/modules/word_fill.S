/* rel5_word_fill(u32* words, u32 value, u32 count): the module's word-fill
   loop, pinned to its link-time address. */
	.section .pinned.word_fill,"ax"
	.globl rel5_word_fill
	.type rel5_word_fill,@function
rel5_word_fill:
	cmpwi r5,0
	beqlr
	mtctr r5
	addi r3,r3,-0xF8
.Lfill:
	stw r4,0xF8(r3)
	addi r3,r3,4
	bdnz .Lfill
	blr
	.size rel5_word_fill, . - rel5_word_fill
	.globl word_fill_anchor
	.set word_fill_anchor, .Lfill - rel5_word_fill
