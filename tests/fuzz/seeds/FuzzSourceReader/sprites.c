/* The hero: a mask word and a pixel word a row. */
#include <stdint.h>
#define ROWS 2
typedef uint16_t word_t;
typedef struct row { word_t mask; word_t pixels; } row_t;
struct frame { uint8_t w, h; row_t rows[ROWS]; };
static const char *names[] = {"stand"};
const int16_t dx[2] = {0, -4};
const row_t hero[2][ROWS] = {
    {{0xF00F, 0x0550}, {0xC003, 0x1AA4}},
    {{0xF00F, 0x0550}, 0xC003, 0x1AA4},
};
const struct frame frames[] = {{16, 2, {{0xF00F, 0x0550}}}, {16, 2, 1, 2, 3, 4}};
const U16 pal[4] __attribute__((aligned(2))) = {0, 0x0B0B};
int f(int i) { static const unsigned char w[2] = {16, 8}; return w[i]; }
