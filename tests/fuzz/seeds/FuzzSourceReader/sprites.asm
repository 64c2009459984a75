; hero.cga: 12 sprites of 8 x 2 pixels (2 rows of 2 bytes, four pixels a byte), the cells of a grid laid on the 256 x 128 sheet from its top left, in reading order; hero_mask: 11 where a pixel is colour 3, 00 elsewhere, and those pixels are 0 in hero
hero_SPRITES equ 12
hero_WIDTH equ 8
hero_HEIGHT equ 2
hero:
    db 08Ah, 001h, 066h, 012h, 020h, 050h, 010h, 018h, 001h, 009h, 008h, 028h, 098h, 018h, 010h, 086h
    db 060h, 024h, 088h, 002h, 004h, 006h, 085h, 080h, 050h, 054h, 026h, 060h, 000h, 049h, 080h, 0A0h
    db 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h
hero_mask:
    db 000h, 0FCh, 000h, 0CCh, 003h, 00Fh, 000h, 0C0h, 0C0h, 0C0h, 0C3h, 0C0h, 003h, 000h, 0CFh, 030h
    db 003h, 0C3h, 000h, 0C0h, 003h, 0F0h, 030h, 00Ch, 00Fh, 000h, 000h, 000h, 000h, 000h, 033h, 000h
    db 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h
