/* tiles.cga: 2 tiles of 64 bytes (16 rows of 4, four pixels a byte); tiles_mask: 11 where a pixel is colour 0, 00 elsewhere */
#ifndef MVTILES_tiles_H
#define MVTILES_tiles_H
#define tiles_TILES 2
extern const unsigned char tiles[128];
extern const unsigned char tiles_mask[128];
#endif
