# Tiles for a game built with the GNU assembler.
    .section .rodata
    .globl tiles
tiles:
    .byte 0x55, 0xaa, 0x1b, 0xe4
    .byte 27, 0b11011, 033, 0xff
words:
    .word 0x0102, 0x0304
    .short -2
longs:
    .long 0x11223344
    .int 5
