/* Console lines whose text the host knows without running the guest: the
   console-only checks print these on success, and the expected-output tool
   writes the same strings. */
#ifndef TESTTITLE_EXPECTED_LINES_H
#define TESTTITLE_EXPECTED_LINES_H

#define LINE_START "testtitle: start"
#define LINE_DONE "testtitle: done"
#define LINE_SYSCALL_OK "syscall: ok"
#define LINE_REALMODE_OK "realmode: ok"
#define LINE_PROGRAM_OK "program exception: recovered, registers intact"
/* Followed by PAIRED_WORDS_PER_LINE words " %08x". */
#define FORMAT_PAIRED "paired %u:"

#endif
