/* The test title's own guest operating system words: machine-state bits,
   special-purpose register numbers and the layout of the save area that
   the exception vectors fill. Plain preprocessor definitions, for C and
   assembly alike. */
#ifndef TESTTITLE_OS_H
#define TESTTITLE_OS_H

#define MSR_FP 0x2000
#define MSR_IR 0x20
#define MSR_DR 0x10
#define MSR_RI 0x2

#define SPR_HID0 1008
#define SPR_HID2 920
#define SPR_GQR0 912
#define HID2_LSQE 0x80000000
#define HID2_PSE 0x20000000

/* Save area: the registers a vector stub saves before it hands the
   exception to the handler of its exception number. */
#define CTX_GPR(n) (4 * (n))
#define CTX_CR 0x80
#define CTX_LR 0x84
#define CTX_CTR 0x88
#define CTX_XER 0x8C
#define CTX_SRR0 0x90
#define CTX_SRR1 0x94
#define CTX_SIZE 0x98

/* Program exception reasons in SRR1. */
#define SRR1_PROGRAM_REASONS 0x001F0000
#define SRR1_ILLEGAL 0x00080000

/* The main program's stack. */
#define STACK_SIZE 0x10000

#endif
