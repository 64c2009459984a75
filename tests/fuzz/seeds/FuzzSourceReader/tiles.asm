; tiles.cga, tile 0: 1 tile of 64 bytes (16 rows of 4, four pixels a byte)
tiles_TILES equ 1
tiles:
    db 0C8h, 093h, 052h, 06Ah, 026h, 02Fh, 005h, 04Bh, 07Dh, 054h, 04Ch, 0DDh, 068h, 0A8h, 0D9h, 059h
    db 08Ah, 00Eh, 00Ch, 02Ch, 0C0h, 059h, 0E4h, 0B5h, 0C8h, 0D6h, 02Bh, 029h, 007h, 0AAh, 071h, 08Fh
    db 034h, 004h, 0C7h, 0FFh, 0D7h, 03Eh, 040h, 0C4h, 00Ah, 003h, 047h, 098h, 0ECh, 048h, 0AAh, 017h
    db 011h, 0A1h, 0ECh, 067h, 022h, 073h, 0BAh, 016h, 0D6h, 077h, 0A2h, 018h, 0C7h, 056h, 0E6h, 043h
