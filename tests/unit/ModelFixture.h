#ifndef MORVALETH_TESTS_UNIT_MODELFIXTURE_H
#define MORVALETH_TESTS_UNIT_MODELFIXTURE_H

#include "support/SampleCopy.h"
#include "support/TestSupport.h"

#include <string>

class TMorvalethData;

/// The sample database, loaded once for the tests that only read it.
const TMorvalethData& LoadedSample();

/// A change to one file of the sample and what loading the changed scenario must report.
struct TBrokenFile
{
	const char* file;
	/// Text to replace everywhere in the file; null removes the file.
	const char* from;
	const char* to;
	/// Error text the loader logs behind the file's path (a bare text when it starts with no blank).
	const char* error;
	/// Text of the failure dialog.
	const char* dialog;
};

/// Loads a copy of the sample with the change applied and checks that the load fails with both texts and no other Error.
void ExpectLoadFailure(const TBrokenFile& broken);

/// Number of Error lines and of Warning lines in the captured log.
int CountErrors(const TCapturedLog& log);
int CountWarnings(const TCapturedLog& log);

#endif
