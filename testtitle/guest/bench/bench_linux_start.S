/* Process entry of the Linux benchmark build: hands the initial stack
   (argc, argv) to bench_linux_main. */
	.text
	.globl bench_start
bench_start:
	mr r3,r1
	clrrwi r1,r1,4
	li r0,0
	stwu r0,-16(r1)
	bl bench_linux_main
	b .
