# Synthetic guest window for the chunk-rule tests, loaded and translated at
# 0x80100000-0x80101000. Each case sits at a fixed offset; the tests enter
# at those pcs. 0x80200000 lies outside the window (a call or jump out).
# A branch in the word before a case makes the case start a basic block.
	.text
	.globl counted
	.set out, counted + 0x100000	# 0x80200000

	.org 0x000		# a counted loop with a backward branch
counted:
	addi r3,r3,1
	addi r4,r4,1
	cmpwi r3,10
	blt counted
	b out

	.org 0xfc
	b out
	.org 0x100		# call and return inside the window
	bl callee
	addi r5,r5,1		# the return site
	b out
	.org 0x120
callee:
	addi r6,r6,1
	blr

	.org 0x200		# idle loop
idle:
	b idle

	.org 0x300		# floating point
	fadd f1,f2,f3
	b out

	.org 0x3fc
	b out
	.org 0x400		# store multiple: weight 11
	stmw r30,0(r1)
	addi r3,r3,1
	b out

	.org 0x500		# a bdnz loop: becomes a loop function
sum_loop:
	lhz r5,0(r4)
	addi r4,r4,2
	nor r0,r5,r5
	add r6,r6,r5
	add r7,r7,r0
	bdnz sum_loop
	b out

	.org 0x600		# byte copy loop with update forms
copy_loop:
	lbzu r0,1(r4)
	stbu r0,1(r6)
	subic. r5,r5,1
	bne copy_loop
	b out

	.org 0x700		# system call
	sc

	.org 0x7fc
	b out
	.org 0x800		# bctr to a known target inside the window
	mtctr r8
	bctr
	.org 0x810
	addi r3,r3,7
	b out

	.org 0x900		# untranslatable words: a run of zeros follows
	.long 0

	.org 0xAFC
	b out
	.org 0xB00		# a special register the record does not hold
	mtsprg 0,r4
	b out

	.org 0xBFC
	b out
	.org 0xC00		# return from interrupt
	rfi

	.org 0xCFC
	b out
	.org 0xD00		# special registers the record holds
	mtspr 921,r31		# extra_spr (WPAR)
	mfspr r30,921
	mtgqr 3,r29
	mfspr r28,26		# srr0
	.long 0x7C6C42E6	# mftb r3
	b out

	.org 0xDFC
	b out
	.org 0xE00		# transfers between the segments of the window
	addi r3,r3,2
	b counted		# backward, into the first segment
	.org 0xE10
	bl callee		# a callee in the first segment ...
	addi r5,r5,1		# ... returning to a site in the second
	b out

	.org 0xE7C
	b out
	.org 0xE80		# floating-point moves, single loads and stores, FPSCR
	lfs f1,0(r3)
	fneg f2,f1
	fabs f3,f2
	fnabs f4,f1
	stfs f2,4(r3)
	fsel f5,f2,f1,f4
	ps_merge10 f6,f7,f1
	mtfsf 255,f8
	fmr. f9,f1
	psq_lu f10,8(r3),0,0	# quantized loads are off in HID2: program exception
	b out

	.org 0xFFC		# last word: falls through past the window's end
	addi r3,r3,1
