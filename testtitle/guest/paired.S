/* paired_kernel(const struct PairedInputs* in, u32 out[PAIRED_OUT_WORDS]):
   quantized loads through every GQR type, the paired-single arithmetic, a
   4-vector dot product, and quantized stores back; out must be zeroed. */
#include "os.h"
#include "paired_data.h"

	.text
	.globl paired_kernel
	.type paired_kernel,@function
paired_kernel:
	.irp n,0,1,2,3,4,5,6,7
	lwz r5,PI_GQR+4*\n(r3)
	mtspr SPR_GQR0+\n,r5
	.endr
	/* One load per quantization type. */
	psq_l f1,PI_U8(r3),0,2
	psq_l f2,PI_S16(r3),0,3
	psq_l f3,PI_S8(r3),0,4
	psq_l f4,PI_U16(r3),0,5
	psq_l f5,PI_F32(r3),0,0
	psq_l f6,PI_F32+8(r3),1,0
	addi r6,r3,PI_F32
	psq_lu f7,8(r6),0,0
	li r7,4
	psq_lx f8,r6,r7,0,0
	psq_l f9,PI_S16+4(r3),0,7
	psq_l f10,PI_U8+2(r3),0,6
	lfd f11,PI_WIDE(r3)
	/* Arithmetic. */
	ps_add f12,f1,f2
	ps_sub f13,f3,f4
	ps_mul f14,f5,f7
	ps_muls0 f15,f5,f11
	ps_madd f16,f5,f7,f8
	ps_msub f17,f2,f9,f1
	ps_nmadd f18,f5,f8,f6
	ps_nmsub f19,f7,f8,f5
	ps_madds0 f20,f7,f5,f8
	ps_madds1 f21,f7,f5,f8
	ps_sum0 f22,f5,f7,f8
	/* Dot product of in->f32[0..3] and in->f32[4..7]. */
	psq_l f23,PI_F32(r3),0,0
	psq_l f24,PI_F32+8(r3),0,0
	psq_l f25,PI_F32+16(r3),0,0
	psq_l f26,PI_F32+24(r3),0,0
	ps_mul f27,f23,f25
	ps_madd f27,f24,f26,f27
	ps_sum0 f28,f27,f27,f27
	/* Float pairs out: words 0-22. */
	psq_st f12,0(r4),0,0
	psq_st f13,8(r4),0,0
	psq_st f14,16(r4),0,0
	psq_st f15,24(r4),0,0
	psq_st f16,32(r4),0,0
	psq_st f17,40(r4),0,0
	psq_st f18,48(r4),0,0
	psq_st f19,56(r4),0,0
	psq_st f20,64(r4),0,0
	psq_st f21,72(r4),0,0
	psq_st f22,80(r4),0,0
	psq_st f28,88(r4),1,0
	/* Quantized stores: words 23-33. */
	psq_st f1,92(r4),0,2
	psq_st f2,94(r4),0,3
	psq_st f9,98(r4),0,4
	psq_st f4,100(r4),0,5
	psq_st f16,104(r4),1,7
	psq_st f10,106(r4),1,7
	psq_st f12,108(r4),0,6
	addi r6,r4,108
	psq_stu f7,4(r6),0,0
	li r7,8
	psq_stx f22,r6,r7,0,0
	psq_st f3,128(r4),0,4
	psq_st f17,132(r4),0,3
	blr
	.size paired_kernel, . - paired_kernel
