/* tiles.cga: 3 tiles of 64 bytes (16 rows of 4, four pixels a byte) */
#ifndef MVTILES_tiles_H
#define MVTILES_tiles_H
#define tiles_TILES 3
extern const unsigned char tiles[192];
#endif
