/* Device addresses of the stand-in runner that the test title uses. Plain C
   preprocessor definitions so guest C and assembly sources can include it. */
#ifndef VORREK_TEST_DEVICES_H
#define VORREK_TEST_DEVICES_H

/* Console port: a byte store writes one character of console output. */
#define VORREK_CONSOLE_PUTC 0xCC00F000u
/* A word store ends the program with that status (0 = success); the guest
   then parks in an idle loop. */
#define VORREK_CONSOLE_EXIT 0xCC00F004u
/* Video output: a word store gives the guest address of the picture the
   screen shows (0 = none). The picture is VORREK_VIDEO_WIDTH x
   VORREK_VIDEO_HEIGHT pixels in main RAM, rows top to bottom, each pixel a
   big-endian word 0xRRGGBBxx (the low byte is ignored). */
#define VORREK_VIDEO_PICTURE 0xCC00F010u
#define VORREK_VIDEO_WIDTH 320
#define VORREK_VIDEO_HEIGHT 240
/* Graphics FIFO write port (draw commands and tags). */
#define VORREK_GX_FIFO 0xCC008000u

#endif
