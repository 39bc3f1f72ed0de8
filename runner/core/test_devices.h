/* Device addresses of the stand-in runner that the test title uses. Plain C
   preprocessor definitions so guest C and assembly sources can include it. */
#ifndef VORREK_TEST_DEVICES_H
#define VORREK_TEST_DEVICES_H

/* Console port: a byte store writes one character of console output. */
#define VORREK_CONSOLE_PUTC 0xCC00F000u
/* A word store ends the program with that status (0 = success); the guest
   then parks in an idle loop. */
#define VORREK_CONSOLE_EXIT 0xCC00F004u
/* Graphics FIFO write port (draw commands and tags). */
#define VORREK_GX_FIFO 0xCC008000u

#endif
