/* The console build's screen: the last lines of console text and a coin,
   drawn into a picture the stand-in runner's video port shows. */
#ifndef TESTTITLE_SCREEN_H
#define TESTTITLE_SCREEN_H

/* Keeps one character of console output for the screen. */
void screen_keep_char(char c);
/* Draws the screen and shows it. */
void screen_show(void);

#endif
