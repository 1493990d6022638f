#ifndef MORVALETH_TESTS_PICTUREWAYS_H
#define MORVALETH_TESTS_PICTUREWAYS_H

#include "platform/PictureFile.h"

#include <functional>
#include <string>
#include <vector>

class TMorvalethImage;

/// What one of the game's ways into a picture made of a file.
struct TPictureTake
{
	bool took = false;
	/// The sides of the picture taken.
	int width = 0;
	int height = 0;
	/// The script pictures' bound had no room for it.
	bool pastBound = false;
};

/// Where a way loads from: the file is a folder's "System/window.png" (the skin's own name); a script picture is
/// loaded under a name of its own into a store that lives as long as the caller wants.
struct TPicturePlace
{
	std::string folder;
	std::string scriptPath;
	TMorvalethImage* scripts;

	/// The file every way but the script picture loads.
	std::string Path() const { return folder + "/System/window.png"; }
};

/// One of the game's ways into a picture: a script picture, a scenario picture, the power map, the field map, the
/// window icon and the skin, each as the game takes it (with the game's image loader installed).
struct TPictureWay
{
	const char* name;
	/// The largest sides it takes; exact: only those.
	std::function<TPictureLimits()> limits;
	bool exact;
	std::function<TPictureTake(const TPicturePlace& place)> load;
};

/// Every way into a picture.
const std::vector<TPictureWay>& PictureWays();

#endif
