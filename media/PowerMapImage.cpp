#include "media/PowerMapImage.h"

#include "app/HexGrid.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
// The smallest tile side: tiny pictures still get a texture of a sensible size.
const int MinTileSide = 16;

// The picture a fill works on, with its two stop colours.
struct TFillPicture
{
	TPackedColor* pixels;
	int width;
	int height;
	TPackedColor fill;
	TPackedColor boundary;

	TPackedColor& At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
	bool IsOpen(int x, int y) const { return At(x, y) != fill && At(x, y) != boundary; }
};

// Fills the open run through (x, y) of its row: rightwards from x, then leftwards from x - 1.
// left and right become the outermost filled columns (right < left when nothing was filled).
void FillSpan(const TFillPicture& picture, int x, int y, int& left, int& right)
{
	int column = x;
	for (; column < picture.width && picture.IsOpen(column, y); ++column)
		picture.At(column, y) = picture.fill;
	right = column - 1;
	column = x - 1;
	for (; column >= 0 && picture.IsOpen(column, y); --column)
		picture.At(column, y) = picture.fill;
	left = column + 1;
}

// Pushes the first column of every open run of row y between left and right.
void PushOpenRuns(const TFillPicture& picture, int y, int left, int right, std::vector<point_t>& stack)
{
	int column = left;
	while (column <= right) {
		while (column <= right && !picture.IsOpen(column, y))
			++column;
		if (column > right)
			break;
		point_t seed;
		seed.x = column;
		seed.y = y;
		stack.push_back(seed);
		while (column <= right && picture.IsOpen(column, y))
			++column;
	}
}
}

void FloodFill(TPackedColor* pixels, int width, int height, int x, int y, TPackedColor fill, TPackedColor boundary)
{
	const TFillPicture picture = {pixels, width, height, fill, boundary};
	// A seed on a border or already filled belongs to no region of this fill: starting there would
	// spill into the region on its left.
	if (x < 0 || x >= width || y < 0 || y >= height || !picture.IsOpen(x, y))
		return;
	std::vector<point_t> stack(1);
	stack[0].x = x;
	stack[0].y = y;
	while (!stack.empty()) {
		const point_t seed = stack.back();
		stack.pop_back();
		int left = 0;
		int right = 0;
		FillSpan(picture, seed.x, seed.y, left, right);
		if (seed.y > 0)
			PushOpenRuns(picture, seed.y - 1, left, right, stack);
		if (seed.y < height - 1)
			PushOpenRuns(picture, seed.y + 1, left, right, stack);
	}
}

int TileSide(int side, int maxSide)
{
	int tile = MinTileSide;
	while (tile < side && tile < maxSide)
		tile *= 2;
	return tile;
}

TTileLayout FieldMapTileLayout(int width, int height, int maxTextureSize)
{
	TTileLayout layout;
	layout.tileWidth = TileSide(width, maxTextureSize / 2);
	layout.tileHeight = TileSide(height, maxTextureSize / 2);
	layout.across = std::max(1, (width + layout.tileWidth - 1) / layout.tileWidth);
	layout.down = std::max(1, (height + layout.tileHeight - 1) / layout.tileHeight);
	return layout;
}
