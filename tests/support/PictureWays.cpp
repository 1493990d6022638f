/*
 * Puts the game's six ways of loading a picture into one table, each loading the same file and
 * reporting whether it took a picture and with what sides. The scenario picture and the skin
 * install the game's image loader only for the call. Every way but the script picture makes its
 * own store for each call, so nothing carries over between loads; the script picture goes into the
 * caller's store.
 */
#include "support/PictureWays.h"

#include "gui/SkinManager.h"
#include "media/MorvalethImage.h"
#include "media/PictureImage.h"

#include <SDL/SDL.h>
#include <guichan/image.hpp>

namespace
{
// Installs the game's image loader for the lifetime of the object, as the game does before it loads a picture, and
// puts back the one installed before.
class TInstalledLoader
{
public:
	// The loader in place is read before this one is set, so the destructor can put it back.
	TInstalledLoader() : m_Previous(gcn::Image::getImageLoader()) { gcn::Image::setImageLoader(&m_Loader); }
	~TInstalledLoader() { gcn::Image::setImageLoader(m_Previous); }
	TInstalledLoader(const TInstalledLoader&) = delete;
	TInstalledLoader& operator=(const TInstalledLoader&) = delete;

private:
	TPictureImageLoader m_Loader;
	gcn::ImageLoader* m_Previous;
};

TPictureTake Take(int width, int height)
{
	TPictureTake take;
	take.took = true;
	take.width = width;
	take.height = height;
	return take;
}

TPictureTake TakeImage(const gcn::Image* image)
{
	// A null image counts as refused, with zero sides.
	return image ? Take(image->getWidth(), image->getHeight()) : TPictureTake();
}

TPictureTake LoadScriptPicture(const TPicturePlace& place)
{
	TPictureTake take;
	const int index = place.scripts->AddMyImage(place.scriptPath, &take.pastBound);
	// The store's index alone decides whether it took the picture; the store sets pastBound
	// itself.
	take.took = index >= 0;
	place.scripts->GetMyImageSize(index, take.width, take.height);
	return take;
}

TPictureTake LoadScenarioPicture(const TPicturePlace& place)
{
	const TInstalledLoader loader;
	TMorvalethImage store;
	return TakeImage(store.LoadMyImage(place.Path()));
}

TPictureTake LoadPowerMap(const TPicturePlace& place)
{
	TMorvalethImage store;
	if (!store.LoadPowerMap(place.Path()))
		return TPictureTake();
	// Initialised only after a load that succeeded, before the map is read.
	store.InitPowerMap();
	return TakeImage(store.GetPowerMap());
}

TPictureTake LoadFieldMap(const TPicturePlace& place)
{
	TMorvalethImage store;
	return store.LoadFieldMapImage(place.Path()) ? Take(store.m_FieldMapWidth, store.m_FieldMapHeight)
												 : TPictureTake();
}

TPictureTake LoadIcon(const TPicturePlace& place)
{
	SDL_Surface* icon = LoadWindowIcon(place.Path());
	if (!icon)
		return TPictureTake();
	// The sides are copied before the surface is freed, since this function owns it.
	const TPictureTake take = Take(icon->w, icon->h);
	SDL_FreeSurface(icon);
	return take;
}

TPictureTake LoadSkin(const TPicturePlace& place)
{
	const TInstalledLoader loader;
	TGcnSkinManager skin;
	skin.LoadImage(place.folder);
	return TakeImage(skin.m_Image);
}

TPictureLimits PictureLimits()
{
	return PICTURE_LIMITS;
}

TPictureLimits IconLimits()
{
	// The icon way is marked exact in the table, so only 32 by 32 is right for it.
	return TPictureLimits{32, 32};
}
}

const std::vector<TPictureWay>& PictureWays()
{
	// Built on the first call and shared by every later one.
	static const std::vector<TPictureWay> ways = {
		{"the script picture", TextureLimits, false, LoadScriptPicture},
		{"the scenario picture", TextureLimits, false, LoadScenarioPicture},
		{"the power map", TextureLimits, false, LoadPowerMap},
		{"the field map", PictureLimits, false, LoadFieldMap},
		{"the window icon", IconLimits, true, LoadIcon},
		{"the skin", TextureLimits, false, LoadSkin},
	};
	return ways;
}
