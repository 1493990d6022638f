#ifndef MORVALETH_TESTS_PICTUREFUZZ_H
#define MORVALETH_TESTS_PICTUREFUZZ_H

#include "support/LoaderFuzz.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

class TMorvalethImage;
class TMutator;
struct TPictureLimits;
struct TPictureLoad;
struct TPictureRound;

/// A picture the rounds start from: its name, its bytes, and whether every use whose limits hold its sides must
/// take it as it is.
struct TSeedPicture
{
	std::string name;
	std::string bytes;
	bool valid;
};

/// What a round of valid pictures costs in this build, measured when the first round starts.
struct TPictureCosts
{
	/// CPU milliseconds a pixel of a baseline JPEG costs a round.
	double pixelCpuMs = 0;
	/// CPU milliseconds a byte of a file costs a round, of one with the most bytes a picture may have before its
	/// pixels.
	double byteCpuMs = 0;
	/// CPU milliseconds a round may take beside what its pixels cost.
	double roundCpuMs = 0;
};

/// Damages a picture a round at a time and loads it through every way the game loads one: as a script picture, a
/// scenario picture, a power map, a field map, the window icon and the skin. A fault is anything printed to the
/// standard error, more than one log line from one load, a picture taken whose size is not its header's or lies
/// past the limits of its use, a picture one use takes and another refuses though its limits hold it (the script
/// pictures' bound aside), a valid picture, undamaged or with megabytes that change no pixel before its pixels, that
/// a use refuses, and a round that costs more CPU or memory than a valid picture of its header's sides.
class TPictureFuzz
{
public:
	/// Takes the PNGs of the sample scenario and of the system folder beside it, makes a small picture of every kind
	/// decoded and pictures whose few bytes ask for much, and takes the damaged pictures of the picture tests; the
	/// rounds write their files into folder.
	TPictureFuzz(const std::string& sampleScenario, const std::string& folder, const std::string& logPath);
	~TPictureFuzz();
	TPictureFuzz(const TPictureFuzz&) = delete;
	TPictureFuzz& operator=(const TPictureFuzz&) = delete;

	/// Round number round: a seed damaged by one to three mutations (left whole now and then), loaded every way.
	void Run(std::mt19937& random, long round, TFuzzRound& result);

private:
	/// A seed of one of the four kinds: the sample's, the pictures made, the damaged ones, now and then a costly one.
	const TSeedPicture& PickSeed(TMutator& mutator) const;
	/// Makes the costly seeds and calibrates the rounds' costs, once, before the first round.
	void Prepare();
	/// What valid pictures cost a round in this build: a pixel, from the best of a few rounds of a baseline JPEG of a
	/// megapixel; a byte, from the best of a few rounds of a small picture with the most bytes a picture may have
	/// before its pixels; a round's own allowance, from the median round of the small pictures made.
	TPictureCosts Calibrate();
	/// Writes the file and loads it every way, the script picture under the path given, counting what that cost.
	TPictureRound LoadRound(const std::string& bytes, const std::string& scriptPath) const;
	/// Makes the store of script pictures afresh at a round whose number is a multiple of a few, so that a picture
	/// met in an earlier round is sometimes known by its digest and sometimes decoded anew.
	void RenewScriptStore(long round);
	/// Loads the file every way, each with the log lines it wrote.
	std::vector<TPictureLoad> LoadEverywhere(const std::string& scriptPath) const;
	/// The log lines of the round so far.
	int LogLines() const;

	std::vector<TSeedPicture> m_Samples;
	std::vector<TSeedPicture> m_Made;
	std::vector<TSeedPicture> m_Damaged;
	/// Made before the first round, with the costs.
	std::vector<TSeedPicture> m_Costly;
	TPictureCosts m_Costs;
	/// The skin's folder: its System/window.png is the file every use loads.
	std::string m_Folder;
	std::string m_Path;
	std::string m_LogPath;
	/// The store of script pictures and the round it was made at.
	std::unique_ptr<TMorvalethImage> m_Scripts;
	long m_ScriptsSince;
};

#endif
