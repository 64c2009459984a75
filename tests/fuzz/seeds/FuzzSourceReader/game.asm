; Data of a CGA game, as MASM and NASM both assemble it.
SCREEN_SEG  equ 0B800h
SPR_ROWS    equ 4

section .data
hero_mask:  dw 0F00Fh, 0C003h, 0C003h, 0F00Fh
hero_pix    dw 0550h, 1AA4h, 1AA4h, 0550h
pairs:
    dw 0FFFFh, 0000h    ; mask, pixels
    dw 0C003h, 1AA4h
    dd 12345678h
tiles:
    db 055h, 0AAh, $FF, 00011011b, 27, -1
    DB 0x1B, 1Bh, 033q, 0b0101
message db 'score', 0
buffer: times 16 db 0

section .text
draw:
    mov ax, SCREEN_SEG
    mov es, ax
    ret
