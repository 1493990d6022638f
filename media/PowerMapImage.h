#ifndef MORVALETH_MEDIA_POWERMAPIMAGE_H
#define MORVALETH_MEDIA_POWERMAPIMAGE_H

#include "media/CharDrawer.h"

// The parts of the power map and the field map that need no OpenGL: the flood fill and the tile layout.

/// 4-connected scanline fill of the region around (x, y) with fill; pixels of fill or boundary stop it, and
/// a seed outside the picture or on such a pixel fills nothing.
void FloodFill(TPackedColor* pixels, int width, int height, int x, int y, TPackedColor fill, TPackedColor boundary);

/// How a picture is cut into equal power-of-two tiles.
struct TTileLayout
{
	int tileWidth;
	int tileHeight;
	int across;
	int down;
};

/// The smallest power of two from 16 up that covers the side, but never doubled past maxSide.
int TileSide(int side, int maxSide);

/// Tiles for a picture, each side at most half the largest texture OpenGL accepts.
TTileLayout FieldMapTileLayout(int width, int height, int maxTextureSize);

#endif
