/*
 * Helpers shared by the model tests: a sample database loaded once and reused, a check that a
 * broken copy of the sample fails to load with exactly its expected texts, and counts of Error and
 * Warning lines in a captured log.
 */
#include "ModelFixture.h"

#include "model/MorvalethData.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace fs = boost::filesystem;

const TMorvalethData& LoadedSample()
{
	static TMorvalethData data;
	// A static initialiser runs only once, so Load runs on the first call alone and later calls
	// reuse its result and data.
	static const bool loaded = data.Load(SampleScenario(), 0);
	EXPECT_TRUE(loaded);
	return data;
}

void ExpectLoadFailure(const TBrokenFile& broken)
{
	SCOPED_TRACE(std::string(broken.file) + ": " + (broken.from ? broken.from : "removed"));
	TSampleCopy copy;
	if (broken.from)
		copy.Replace(broken.file, broken.from, broken.to);
	else
		fs::remove(copy.Folder() + "/" + broken.file);
	TCapturedLog log;
	TMorvalethData data;
	EXPECT_FALSE(data.Load(copy.Folder(), 0));
	// An error text that starts with a blank is logged right after the copied file's path, so the
	// path is put in front; any other text is matched as it stands.
	const std::string error = broken.error[0] == ' ' ? copy.Folder() + "/" + broken.file + broken.error : broken.error;
	// A chapter file is read twice, by the scenario's chapter list and as the chapter to play.
	const int reasons = log.CountLines(" Error " + error);
	EXPECT_LE(1, reasons) << log.Text();
	EXPECT_EQ(1, log.CountLines(std::string(" Error ") + broken.dialog)) << log.Text();
	// The reason lines plus the single dialog line must make up every Error line, so any other
	// error fails the case.
	EXPECT_EQ(reasons + 1, CountErrors(log)) << log.Text();
}

int CountErrors(const TCapturedLog& log)
{
	return log.CountLines(" Error ");
}

int CountWarnings(const TCapturedLog& log)
{
	return log.CountLines(" Warning ");
}
