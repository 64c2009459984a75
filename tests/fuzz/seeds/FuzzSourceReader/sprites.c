/* Sprites of the hero, 16 pixels wide: a mask word and a pixel word a row. */
#include <stdint.h>
#include "types.h"

#define HERO_FRAMES 2
#define HERO_ROWS 4

typedef uint16_t word_t;
typedef struct sprite_row { word_t mask; word_t pixels; } sprite_row_t;
struct frame { uint8_t width, height; sprite_row_t rows[HERO_ROWS]; };

static const char *names[] = {"stand", "walk"};
const int16_t offsets[HERO_FRAMES] = {0, -4};

const sprite_row_t hero_rows[HERO_FRAMES][HERO_ROWS] = {
    { {0xF00F, 0x0550}, {0xC003, 0x1AA4}, {0xC003, 0x1AA4}, {0xF00F, 0x0550} },
    { {0xF00F, 0x0550}, {0xC003, 0x1AA4}, 0xC003, 0x1AA4, {0xFFFF} },
};

const struct frame frames[] = {
    {16, 4, {{0xF00F, 0x0550}, {0xC003, 0x1AA4}}},
    {16, 4, 0xF00F, 0x0550, 0xC003, 0x1AA4, 0xC003, 0x1AA4, 0xF00F, 0x0550},
};

const U16 palette[4] __attribute__((aligned(2))) = {0x0000, 0x0B0B, 0x0D0D, 0x0F0F};
const unsigned long masks[] = {0xFFFFFFFFul, 0x0000FFFFul};

int frame_width(int f)
{
    static const unsigned char widths[2] = {16, 16};
    return widths[f] + offsets[f];
}
