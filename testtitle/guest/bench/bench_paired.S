/* bench_transform(const float m[12], const float* xyz1, float* out, u32 count):
   per vertex, quantized float loads of (x, y) and (z, 1), two products and
   multiply-adds per row against the matrix rows held as pairs, sums across
   the slots, and quantized float stores of (x', y') and (z', 0). */
#include "os.h"

	.text
	.globl bench_transform
	.type bench_transform,@function
bench_transform:
	li r7,0
	mtspr SPR_GQR0,r7
	cmpwi r6,0
	beqlr
	mtctr r6
	psq_l f0,0(r3),0,0
	psq_l f1,8(r3),0,0
	psq_l f2,16(r3),0,0
	psq_l f3,24(r3),0,0
	psq_l f4,32(r3),0,0
	psq_l f5,40(r3),0,0
	ps_sub f11,f0,f0
1:	psq_l f6,0(r4),0,0
	psq_l f7,8(r4),0,0
	ps_mul f8,f0,f6
	ps_madd f8,f1,f7,f8
	ps_sum0 f8,f8,f8,f8
	ps_mul f9,f2,f6
	ps_madd f9,f3,f7,f9
	ps_sum1 f9,f9,f8,f9
	ps_mul f10,f4,f6
	ps_madd f10,f5,f7,f10
	ps_sum0 f10,f10,f11,f10
	psq_st f9,0(r5),0,0
	psq_st f10,8(r5),0,0
	addi r4,r4,16
	addi r5,r5,16
	bdnz 1b
	blr
	.size bench_transform, . - bench_transform
