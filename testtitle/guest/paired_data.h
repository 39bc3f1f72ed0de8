/* Inputs of the paired-single kernel, shared by the guest, which runs it,
   and the host reference, which computes the expected output from the
   same values. The offsets are the assembly's view of the record. */
#ifndef TESTTITLE_PAIRED_DATA_H
#define TESTTITLE_PAIRED_DATA_H

#define PI_GQR 0x00
#define PI_U8 0x20
#define PI_S8 0x28
#define PI_S16 0x30
#define PI_U16 0x40
#define PI_F32 0x50
#define PI_WIDE 0x70
#define PAIRED_OUT_WORDS 40
#define PAIRED_WORDS_PER_LINE 8

#ifndef __ASSEMBLER__
#include <stdint.h>

struct PairedInputs {
  uint32_t gqr[8];
  uint8_t u8[8];
  int8_t s8[8];
  int16_t s16[8];
  uint16_t u16[8];
  float f32[8];
  double wide; /* a multiplier with more bits than a single holds */
};

/* GQR: load type bits 16-18, load scale bits 24-29, store type bits 0-2,
   store scale bits 8-13; types 0 float, 4 u8, 5 u16, 6 s8, 7 s16. */
static const struct PairedInputs paired_inputs = {
    {0x00000000, 0x00000000,
     0x01040204,  /* u8, load scale 1, store scale 2 */
     0x08070807,  /* s16, scale 8 both ways */
     0x3F063E06,  /* s8, load scale -1, store scale -2 */
     0x04050005,  /* u16, load scale 4, store scale 0 */
     0x00020001,  /* reserved types: loads give 0.0, stores store nothing */
     0x3D070007}, /* s16, load scale -3, store scale 0 */
    {0xFF, 0x80, 0x01, 0x00, 0x7F, 0xFE, 0x10, 0x20},
    {-128, 127, -1, 1, 64, -64, 3, -3},
    {-32768, 32767, -1, 256, 1000, -1000, 12345, -4321},
    {0xFFFF, 0x8000, 1, 2, 0x1234, 0xABCD, 100, 200},
    {1.5f, -2.25f, 3.0f, 0.1f, 0.75f, 10.0f, -0.3f, 2.5f},
    0x1.000000Cp+0, /* 1 + 2^-25 + 2^-26 */
};
#endif

#endif
