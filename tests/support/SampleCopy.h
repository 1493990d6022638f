#ifndef MORVALETH_TESTS_SAMPLECOPY_H
#define MORVALETH_TESTS_SAMPLECOPY_H

#include "support/TestSupport.h"

#include <string>

/// The sample scenario of the source tree.
std::string SampleScenario();

/// A copy of the sample scenario's data in a temporary folder, for tests that change one file.
class TSampleCopy
{
public:
	TSampleCopy();
	/// The copied scenario folder.
	const std::string& Folder() const { return m_Folder; }
	/// Path of a file of the copy's "Data" folder.
	std::string Data(const std::string& name) const { return m_Folder + "/Data/" + name; }
	/// Replaces every occurrence of a Shift-JIS text, written to the file as UTF-8, in a file of the copy; the text
	/// must be there.
	void Replace(const std::string& file, const std::string& from, const std::string& to) const;

private:
	TTempDir m_Dir;
	std::string m_Folder;
};

#endif
