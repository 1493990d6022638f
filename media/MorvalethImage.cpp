#include "media/MorvalethImage.h"

#include "app/Logger.h"
#include "gui/GlQuad.h"
#include "gui/GuiContext.h"
#include "media/PictureImage.h"
#include "media/PictureTexture.h"
#include "media/PowerMapImage.h"

#include <GL/gl.h>
#include <guichan/color.hpp>
#include <guichan/exception.hpp>
#include <guichan/graphics.hpp>
#include <guichan/opengl/openglimage.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace
{
// Side of a map cell, a flag frame and the chip part of an enlarged chip.
const int CellSize = 32;
// Side of a chip enlarged in place of a missing face.
const int EnlargedChipSize = 96;
// Glyph size of area names.
const int AreaNameGlyphSize = 16;
// Half the advance of a byte of an area name: a name is centred by its bytes.
const int AreaNameHalfAdvance = 4;
const int AreaNameBoldWidth = 2;
const int AreaNameOutlineWidth = 1;
const TPackedColor AreaNameColor = 0xFFFFFFFF;
const TPackedColor AreaNameOutlineColor = 0xFF000000;
// What a kept script image name takes beside its characters: its table node and the blocks that hold them.
const std::uint64_t NameEntryBytes = 128;
// The top-left pixel of the power map: it holds the border colour in the picture, black in the result.
const TPackedColor PowerMapCornerColor = 0xFF000000;
// A packed colour's alpha: the maps are opaque, whatever their pictures' alpha.
const TPackedColor AlphaMask = 0xFF000000;
// The field map is cut into tiles a band of rows at a time, each band at most this large.
const std::size_t FieldMapBandBytes = std::size_t(1) << 20;

const char* const CommandImageFiles[COMMAND_COUNT] = {
	"command_wait.png", "command_move.png", "command_attack.png", "command_magic.png", "command_special.png",
	"command_charge.png", "command_redo.png", "command_redo2.png", "command_runaway.png"};
const char* const StatusChipFiles[STATUS_CHIP_COUNT] = {"chip_defense.png", "chip_departure.png"};

// The image at index, or null when the index lies outside the list.
const gcn::Image* ImageAt(const std::vector<gcn::Image*>& list, int index)
{
	return index >= 0 && std::size_t(index) < list.size() ? list[index] : nullptr;
}

// The index kept under a key; -1 for a key not kept.
int IndexOf(const std::map<std::string, int>& indices, const std::string& key)
{
	const std::map<std::string, int>::const_iterator found = indices.find(key);
	return found != indices.end() ? found->second : -1;
}

// Whole cells of a sheet cut into rows of cellsPerRow.
int SheetCells(const gcn::Image* sheet, int cellsPerRow)
{
	return sheet ? cellsPerRow * (sheet->getHeight() / CellSize) : 0;
}

// n modulo count, never negative, so that frame numbers counting down still cycle.
int WrapIndex(int n, int count)
{
	const int remainder = n % count;
	return remainder < 0 ? remainder + count : remainder;
}

// A side stretched by a scale of which 256 is the image's own size.
int ScaleSide(int side, int scale)
{
	return static_cast<int>((std::int64_t(side) * scale) >> 8);
}

// Draws an image at its own size; nothing for null.
void DrawWhole(gcn::Graphics* graphics, int x, int y, const gcn::Image* image)
{
	if (image)
		graphics->drawImage(image, x, y);
}

// Draws a whole image stretched by the scales; nothing for null.
void DrawWholeScaled(gcn::Graphics* graphics, int x, int y, const gcn::Image* image, int scaleX, int scaleY)
{
	if (!image)
		return;
	const int width = image->getWidth();
	const int height = image->getHeight();
	DrawImageScaled(graphics, image, 0, 0, width, height, x, y, ScaleSide(width, scaleX), ScaleSide(height, scaleY));
}

// Deletes an image whose texture quads drawn earlier in the frame may still wait in the quad batch.
void DeleteTexture(gcn::Image* image)
{
	if (image)
		GlQuadBatch().Flush();
	delete image;
}

// What a script image of the sides counts against the bound: its texture, and at least what any texture costs.
std::uint64_t MyImageBytes(int width, int height)
{
	return std::max(TextureBytes(width, height), SCRIPT_IMAGE_LEAST_BYTES);
}

// Decodes a picture file through the installed image loader into an image that still holds its pixels; null when
// it is refused, damaged or too large for the memory left.
std::unique_ptr<gcn::Image> DecodeImage(const std::string& path)
{
	try {
		return std::unique_ptr<gcn::Image>(gcn::Image::load(path, false));
	} catch (const gcn::Exception&) {
	} catch (const std::bad_alloc&) {
	}
	return nullptr;
}

// Makes a decoded image's pixels its texture; false, with an Error logged, when OpenGL refuses.
bool UploadImage(gcn::Image& image)
{
	try {
		GlQuadBatch().NoteNewTexture();
		image.convertToDisplayFormat();
		return true;
	} catch (const gcn::Exception& exception) {
		LOG_ERROR("failed to create gcn::OpenGLImage: %s", exception.getMessage());
		return false;
	}
}

}

TMorvalethImage::TMorvalethImage()
	: m_FieldMapTilesPerRow(0), m_FieldMapWidth(0), m_FieldMapHeight(0), m_MyImageNameBytes(0),
	  m_MyImageTextureBytes(0), m_MapChipImage(nullptr), m_MapObjImage(nullptr), m_MapChipsPerRow(0), m_MapObjsPerRow(0), m_CommandImages(),
	  m_StatusChips(), m_PowerMapImage(nullptr), m_PowerMapBoundaryColor(0)
{
}

TMorvalethImage::~TMorvalethImage()
{
	for (gcn::Image* image : m_OwnedImages)
		DeleteTexture(image);
	DeleteTexture(m_PowerMapImage);
}

std::unique_ptr<gcn::Image> TMorvalethImage::DecodeMyImage(const std::string& path)
{
	std::unique_ptr<gcn::Image> image = DecodeImage(path);
	if (!image)
		RefuseUnloadable(path);
	return image;
}

gcn::Image* TMorvalethImage::LoadMyImage(const std::string& path)
{
	std::unique_ptr<gcn::Image> image = DecodeMyImage(path);
	if (!image || !UploadImage(*image))
		return nullptr;
	m_OwnedImages.push_back(image.release());
	return m_OwnedImages.back();
}

int TMorvalethImage::LoadIntoList(std::vector<gcn::Image*>& list, const std::string& path)
{
	gcn::Image* image = LoadMyImage(path);
	if (!image)
		return -1;
	list.push_back(image);
	return int(list.size()) - 1;
}

int TMorvalethImage::LoadFlagImage(const std::string& folder, const std::string& name)
{
	return LoadIntoList(m_FlagImages, folder + "/" + name);
}

int TMorvalethImage::LoadFaceImage(const std::string& folder, const std::string& name)
{
	return LoadIntoList(m_FaceImages, folder + "/" + name);
}

int TMorvalethImage::LoadCharaImage(const std::string& folder, const std::string& name)
{
	return LoadIntoList(m_CharaImages, folder + "/" + name);
}

int TMorvalethImage::LoadEffectImage(const std::string& path)
{
	return LoadIntoList(m_EffectImages, path);
}

bool TMorvalethImage::LoadSheet(const std::string& path, gcn::Image*& sheet, int& cellsPerRow)
{
	sheet = LoadMyImage(path);
	if (!sheet)
		return false;
	cellsPerRow = sheet->getWidth() / CellSize;
	return true;
}

bool TMorvalethImage::LoadMapChipImage(const std::string& path)
{
	return LoadSheet(path, m_MapChipImage, m_MapChipsPerRow);
}

bool TMorvalethImage::LoadMapObjImage(const std::string& path)
{
	return LoadSheet(path, m_MapObjImage, m_MapObjsPerRow);
}

bool TMorvalethImage::LoadCommandImages()
{
	for (int command = 0; command < COMMAND_COUNT; ++command) {
		const std::string name = CommandImageFiles[command];
		gcn::Image* image = LoadMyImage(m_ScenarioDir + "/System/" + name);
		if (!image)
			image = LoadMyImage(m_SystemDir + "/" + name);
		m_CommandImages[command] = image;
		if (!image)
			return false;
	}
	return true;
}

bool TMorvalethImage::LoadStatusChips()
{
	for (int chip = 0; chip < STATUS_CHIP_COUNT; ++chip) {
		m_StatusChips[chip] = LoadMyImage(m_ScenarioDir + "/System/" + StatusChipFiles[chip]);
		if (!m_StatusChips[chip])
			return false;
	}
	return true;
}

int TMorvalethImage::AddAreaNameImage(const std::string& name)
{
	TGcnCharDrawer* drawer = g_GuiContext.GetCharDrawer(AreaNameGlyphSize);
	if (!drawer)
		return -1;
	gcn::Image* image = drawer->MakeTextImage(name.c_str(), AreaNameBoldWidth, 1, AreaNameColor, AreaNameOutlineWidth,
		1, AreaNameOutlineColor);
	if (!image)
		return -1;
	m_OwnedImages.push_back(image);
	m_AreaNameImages.push_back(image);
	m_AreaNameLengths.push_back(int(drawer->TextImageLength(name.c_str(), AreaNameBoldWidth, AreaNameOutlineWidth)));
	return int(m_AreaNameImages.size()) - 1;
}

void TMorvalethImage::ClearAreaNameImages()
{
	for (gcn::Image* image : m_AreaNameImages)
		RemoveMyImage(image);
	m_AreaNameImages.clear();
	m_AreaNameLengths.clear();
}

int TMorvalethImage::AddMyImage(const std::string& path, bool* pastBound)
{
	if (pastBound)
		*pastBound = false;
	// A path kept gives its picture without a look at the file, however it changed since.
	int index = IndexOf(m_MyImageByPath, path);
	if (index >= 0)
		return index;
	index = FindOrLoadMyImage(path, pastBound);
	if (index >= 0)
		KeepMyImageName(path, index);
	return index;
}

int TMorvalethImage::FindOrLoadMyImage(const std::string& path, bool* pastBound)
{
	// A picture is known by the bytes of its file, never by its name, inode or times: names, links and copies of
	// one picture share one texture, and another picture is loaded anew whatever it shares with one loaded before.
	// The bytes known are the very bytes decoded, from one read of the file, so that a file replaced meanwhile never
	// leaves one picture under another's bytes.
	TPictureFile file;
	if (!file.Open(path, TextureLimits(), true))
		return RefuseUnloadable(path);
	// A usual picture's file is read whole before it is decoded: a new name of a picture loaded before costs that
	// read and no decoding.
	std::string digest;
	int index = -1;
	if (file.IsWhole() && (index = IndexOf(m_MyImageByDigest, digest = file.Digest())) >= 0)
		return index;
	// A picture past the bound is refused undecoded, unless it may be one loaded before: a longer file's bytes are
	// known only once it is decoded, and a picture of its sides was loaded.
	if (!FitsMyImageBound(MyImageBytes(file.Width(), file.Height()))
		&& (file.IsWhole() || !HasMyImageOfSides(file.Width(), file.Height())))
		return RefusePastBound(pastBound);
	std::unique_ptr<gcn::Image> image = DecodeTextureImage(file);
	if (!image)
		return RefuseUnloadable(path);
	if (!file.IsWhole() && (index = IndexOf(m_MyImageByDigest, digest = file.Digest())) >= 0)
		return index;
	index = KeepMyImage(std::move(image), pastBound);
	if (index >= 0)
		m_MyImageByDigest[digest] = index;
	return index;
}

int TMorvalethImage::RefuseUnloadable(const std::string& path)
{
	LOG_ERROR("Failed to load image %s", path);
	return -1;
}

bool TMorvalethImage::FitsMyImageBound(std::uint64_t bytes) const
{
	return bytes <= SCRIPT_IMAGE_TEXTURE_BYTES - m_MyImageTextureBytes;
}

bool TMorvalethImage::HasMyImageOfSides(int width, int height) const
{
	return std::any_of(m_MyImages.begin(), m_MyImages.end(),
		[=](const gcn::Image* image) { return image->getWidth() == width && image->getHeight() == height; });
}

int TMorvalethImage::RefusePastBound(bool* pastBound)
{
	if (pastBound)
		*pastBound = true;
	return -1;
}

int TMorvalethImage::KeepMyImage(std::unique_ptr<gcn::Image> image, bool* pastBound)
{
	const std::uint64_t bytes = MyImageBytes(image->getWidth(), image->getHeight());
	if (!FitsMyImageBound(bytes))
		return RefusePastBound(pastBound);
	if (!UploadImage(*image))
		return -1;
	m_MyImageTextureBytes += bytes;
	m_OwnedImages.push_back(image.get());
	m_MyImages.push_back(image.release());
	return int(m_MyImages.size()) - 1;
}

void TMorvalethImage::KeepMyImageName(const std::string& path, int index)
{
	// Past the bound a name is found again by its file's bytes at every load.
	const std::uint64_t bytes = path.size() + NameEntryBytes;
	if (bytes > SCRIPT_IMAGE_NAME_BYTES - m_MyImageNameBytes)
		return;
	m_MyImageNameBytes += bytes;
	m_MyImageByPath[path] = index;
}

void TMorvalethImage::RemoveMyImage(gcn::Image* image)
{
	const std::vector<gcn::Image*>::iterator found = std::find(m_OwnedImages.begin(), m_OwnedImages.end(), image);
	if (found == m_OwnedImages.end()) {
		LOG_ERROR("存在しない画像を削除しようとしました。");
		return;
	}
	DeleteTexture(image);
	m_OwnedImages.erase(found);
}

void TMorvalethImage::DrawFlag(gcn::Graphics* graphics, int x, int y, int flag, int frame) const
{
	const gcn::Image* image = ImageAt(m_FlagImages, flag);
	if (!image)
		return;
	const int frames = image->getWidth() / CellSize;
	if (frames < 1)
		return;
	graphics->drawImage(image, WrapIndex(frame, frames) * CellSize, 0, x, y, CellSize, image->getHeight());
}

void TMorvalethImage::DrawFace(gcn::Graphics* graphics, int x, int y, int face) const
{
	DrawWhole(graphics, x, y, ImageAt(m_FaceImages, face));
}

void TMorvalethImage::DrawChara(gcn::Graphics* graphics, int x, int y, int chara) const
{
	DrawWhole(graphics, x, y, ImageAt(m_CharaImages, chara));
}

void TMorvalethImage::DrawMyImage(gcn::Graphics* graphics, int x, int y, int image) const
{
	DrawWhole(graphics, x, y, ImageAt(m_MyImages, image));
}

void TMorvalethImage::DrawAreaNameCentred(gcn::Graphics* graphics, int x, int y, int areaName) const
{
	const gcn::Image* image = ImageAt(m_AreaNameImages, areaName);
	if (image)
		graphics->drawImage(image, x - AreaNameHalfAdvance * m_AreaNameLengths[areaName], y);
}

void TMorvalethImage::DrawFaceScaled(gcn::Graphics* graphics, int x, int y, int face, int scaleX, int scaleY) const
{
	DrawWholeScaled(graphics, x, y, ImageAt(m_FaceImages, face), scaleX, scaleY);
}

void TMorvalethImage::DrawCharaScaled(gcn::Graphics* graphics, int x, int y, int chara, int scaleX,
	int scaleY) const
{
	DrawWholeScaled(graphics, x, y, ImageAt(m_CharaImages, chara), scaleX, scaleY);
}

void TMorvalethImage::DrawMyImageScaled(gcn::Graphics* graphics, int x, int y, int image, int scaleX,
	int scaleY) const
{
	DrawWholeScaled(graphics, x, y, ImageAt(m_MyImages, image), scaleX, scaleY);
}

void TMorvalethImage::DrawFaceOrChara(gcn::Graphics* graphics, int x, int y, int face, int chara) const
{
	if (face != -1) {
		DrawFace(graphics, x, y, face);
		return;
	}
	const gcn::Image* chip = ImageAt(m_CharaImages, chara);
	if (chip)
		DrawImageScaled(graphics, chip, 0, 0, CellSize, CellSize, x, y, EnlargedChipSize, EnlargedChipSize);
}

void TMorvalethImage::DrawEffect(gcn::Graphics* graphics, int x, int y, int effect, int frameWidth,
	int frameHeight, int frame, int row) const
{
	const gcn::Image* image = ImageAt(m_EffectImages, effect);
	if (!image) {
		g_Logger.Error("effect image out of range");
		return;
	}
	const int perRow = frameWidth > 0 && frameHeight > 0 ? image->getWidth() / frameWidth : 0;
	if (perRow == 0) {
		g_Logger.Error("effect image invalid size for animation");
		return;
	}
	// A row that starts below the sheet has nothing to show.
	if (row < 0 || row >= (image->getHeight() + frameHeight - 1) / frameHeight)
		return;
	graphics->drawImage(image, WrapIndex(frame, perRow) * frameWidth, row * frameHeight, x, y, frameWidth,
		frameHeight);
}

void TMorvalethImage::DrawSheetCell(gcn::Graphics* graphics, int x, int y, const gcn::Image* sheet,
	int cellsPerRow, int cell, const char* nullText, const char* rangeText) const
{
	if (!sheet) {
		g_Logger.Warning(nullText);
		return;
	}
	// Every column of a row lies inside the sheet, so only the row can run beyond it.
	if (cell < 0 || cellsPerRow < 1 || cell / cellsPerRow >= sheet->getHeight() / CellSize) {
		g_Logger.Warning(FormatText(rangeText, cell));
		return;
	}
	graphics->drawImage(sheet, (cell % cellsPerRow) * CellSize, (cell / cellsPerRow) * CellSize, x, y, CellSize,
		CellSize);
}

void TMorvalethImage::DrawMapChip(gcn::Graphics* graphics, int x, int y, int chip) const
{
	DrawSheetCell(graphics, x, y, m_MapChipImage, m_MapChipsPerRow, chip, "map chip image is null",
		"map chip index out of range %d");
}

void TMorvalethImage::DrawMapObj(gcn::Graphics* graphics, int x, int y, int object) const
{
	DrawSheetCell(graphics, x, y, m_MapObjImage, m_MapObjsPerRow, object, "map obj image is null",
		"map obj index out of range %d");
}

void TMorvalethImage::DrawStatusChip(gcn::Graphics* graphics, int x, int y, int chip) const
{
	if (chip >= 0 && chip < STATUS_CHIP_COUNT)
		DrawWhole(graphics, x, y, m_StatusChips[chip]);
}

int TMorvalethImage::GetMapChipCells() const
{
	return SheetCells(m_MapChipImage, m_MapChipsPerRow);
}

int TMorvalethImage::GetMapObjCells() const
{
	return SheetCells(m_MapObjImage, m_MapObjsPerRow);
}

gcn::Image* TMorvalethImage::GetCommandImage(int command) const
{
	return command >= 0 && command < COMMAND_COUNT ? m_CommandImages[command] : nullptr;
}

void TMorvalethImage::GetEffectImageSize(int effect, int& width, int& height) const
{
	const gcn::Image* image = ImageAt(m_EffectImages, effect);
	width = image ? image->getWidth() : 0;
	height = image ? image->getHeight() : 0;
}

void TMorvalethImage::GetMyImageSize(int image, int& width, int& height) const
{
	const gcn::Image* found = ImageAt(m_MyImages, image);
	width = found ? found->getWidth() : 0;
	height = found ? found->getHeight() : 0;
}

bool TMorvalethImage::LoadPowerMap(const std::string& path)
{
	m_PowerMapFile.clear();
	// The picture is decoded whole once, so that a damaged one is refused now, and its file's bytes are kept. Its
	// pixels are let go at once, as one block: an interlaced picture's rows held one by one would stay with the
	// process.
	TPictureFile file;
	std::string bytes;
	TPicturePixels pixels;
	file.KeepReadBytes(bytes);
	if (!file.Open(path, TextureLimits()) || !file.Decode(pixels)) {
		LOG_ERROR("failed to load %s", path);
		return false;
	}
	m_PowerMapFile.swap(bytes);
	return true;
}

void TMorvalethImage::InitPowerMap()
{
	DeleteTexture(m_PowerMapImage);
	m_PowerMapImage = nullptr;
	// Nothing of an earlier map may show through when the picture cannot be read.
	m_PowerMapPixels = TPicturePixels();
	TPictureFile picture;
	if (m_PowerMapFile.empty() || !picture.OpenBytes(m_PowerMapFile, PICTURE_LIMITS)
		|| !picture.Decode(m_PowerMapPixels)) {
		LOG_ERROR("power map is not loaded");
		return;
	}
	TPackedColor* const pixels = m_PowerMapPixels.words.get();
	std::for_each(pixels, pixels + std::size_t(m_PowerMapPixels.width) * m_PowerMapPixels.height,
		[](TPackedColor& pixel) { pixel |= AlphaMask; });
	m_PowerMapBoundaryColor = pixels[0];
	pixels[0] = PowerMapCornerColor;
}

void TMorvalethImage::PaintPowerMap(TPackedColor color, const std::vector<point_t>& seeds)
{
	const TPicturePixels& map = m_PowerMapPixels;
	if (!map.words)
		return;
	for (const point_t& seed : seeds)
		if (seed.x >= 0 && seed.x < map.width && seed.y >= 0 && seed.y < map.height)
			FloodFill(map.words.get(), map.width, map.height, seed.x, seed.y, color, m_PowerMapBoundaryColor);
}

gcn::Image* TMorvalethImage::GetPowerMap()
{
	// An image asked for twice without a reset replaces the first, which would otherwise leak.
	DeleteTexture(m_PowerMapImage);
	m_PowerMapImage = nullptr;
	const TPicturePixels& map = m_PowerMapPixels;
	if (!map.words)
		return nullptr;
	std::string error;
	gcn::OpenGLImage* image = NewColourTexture(map.width, map.height, map.width, map.height, error);
	if (!image) {
		LOG_ERROR("failed to create gcn::OpenGLImage exception=%s", error);
		return nullptr;
	}
	FillTexture(*image, 0, 0, map.width, map.height, map.words.get(), map.width);
	m_PowerMapImage = image;
	return m_PowerMapImage;
}

bool TMorvalethImage::LoadFieldMapImage(const std::string& path)
{
	RemoveFieldMapTiles();
	TPictureFile picture;
	if (!picture.Open(path, PICTURE_LIMITS))
		return false;
	GLint maxTextureSize = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
	const TTileLayout layout = FieldMapTileLayout(picture.Width(), picture.Height(), maxTextureSize);
	if (!CutFieldMapTiles(picture, layout)) {
		for (gcn::Image* tile : m_FieldMapTiles)
			DeleteTexture(tile);
		m_FieldMapTiles.clear();
		return false;
	}
	m_OwnedImages.insert(m_OwnedImages.end(), m_FieldMapTiles.begin(), m_FieldMapTiles.end());
	m_FieldMapTilesPerRow = layout.across;
	m_FieldMapWidth = picture.Width();
	m_FieldMapHeight = picture.Height();
	return true;
}

void TMorvalethImage::RemoveFieldMapTiles()
{
	for (gcn::Image* tile : m_FieldMapTiles)
		RemoveMyImage(tile);
	m_FieldMapTiles.clear();
	m_FieldMapWidth = 0;
	m_FieldMapHeight = 0;
}

bool TMorvalethImage::CutFieldMapTiles(TPictureFile& picture, const TTileLayout& layout)
{
	// The picture is never held whole: its rows gather in a band, which is written into its tiles once full, at
	// the end of a row of tiles or at the picture's last row.
	const int width = picture.Width();
	const int height = picture.Height();
	const int bandRows = std::min(layout.tileHeight, std::max(1, int(FieldMapBandBytes / (4 * std::size_t(width)))));
	std::vector<TPackedColor> band(std::size_t(width) * bandRows);
	int top = 0;
	bool keyed = false;
	return picture.DecodeRows([&](int y, const std::uint32_t* row) {
		TPackedColor* to = &band[std::size_t(y - top) * width];
		for (int x = 0; x < width; ++x)
			to[x] = row[x] | AlphaMask;
		if (y + 1 < height && y + 1 - top < bandRows && (y + 1) % layout.tileHeight != 0)
			return true;
		const bool filled = FillFieldMapTiles(layout, band, top, y + 1 - top, width, height);
		top = y + 1;
		return filled;
	}, keyed);
}

bool TMorvalethImage::FillFieldMapTiles(const TTileLayout& layout, const std::vector<TPackedColor>& band, int top,
	int rows, int width, int height)
{
	const int tileTop = top - top % layout.tileHeight;
	for (int tileX = 0; tileX < layout.across; ++tileX) {
		const int left = tileX * layout.tileWidth;
		const int columns = std::min(width - left, layout.tileWidth);
		if (top == tileTop) {
			std::string error;
			gcn::OpenGLImage* tile = NewColourTexture(layout.tileWidth, layout.tileHeight, columns,
				std::min(height - tileTop, layout.tileHeight), error);
			if (!tile) {
				LOG_ERROR("failed to create gcn::OpenGLImage");
				return false;
			}
			m_FieldMapTiles.push_back(tile);
		}
		const std::size_t index = std::size_t(tileTop / layout.tileHeight) * layout.across + tileX;
		FillTexture(*static_cast<gcn::OpenGLImage*>(m_FieldMapTiles[index]), 0, top - tileTop, columns, rows,
			&band[left], width);
	}
	return true;
}

void DrawImageScaled(gcn::Graphics* graphics, const gcn::Image* image, int srcX, int srcY, int srcWidth,
	int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight)
{
	const gcn::OpenGLImage* texture = dynamic_cast<const gcn::OpenGLImage*>(image);
	if (!texture)
		return;
	// Blending stays as the graphics left it: on only for a translucent current colour.
	TQuadStyle style;
	style.texture = texture->getTextureHandle();
	style.blend = GlQuadBatch().Blend();
	// The image takes nothing of the current colour.
	AddTexturedQuad(style, texture, graphics->getCurrentClipArea(), srcX, srcY, srcWidth, srcHeight,
		dstX, dstY, dstWidth, dstHeight, IMAGE_COLOR);
	GlQuadBatch().SetBlend(false);
	FlushUnlessBatching(graphics);
}

gcn::Color ColorFromPacked(TPackedColor packed)
{
	return gcn::Color(packed & 255, (packed >> 8) & 255, (packed >> 16) & 255, packed >> 24);
}
