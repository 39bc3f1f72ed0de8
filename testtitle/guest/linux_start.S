/* Process entry and the two system calls of the Linux build. */
	.text
	.globl _start
_start:
	clrrwi r1,r1,4
	li r0,0
	stwu r0,-16(r1)
	bl linux_main

/* long linux_write(int fd, const void* buffer, unsigned long size) */
	.globl linux_write
linux_write:
	li r0,4
	sc
	bnslr
	neg r3,r3
	blr

/* void linux_exit(int status) */
	.globl linux_exit
linux_exit:
	li r0,1
	sc
	b linux_exit
