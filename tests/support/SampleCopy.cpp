/*
 * Copies the source tree's sample scenario into a temporary folder, keeping its folder layout but
 * only its .xml and .txt files, so a test can change one file. Replace converts both texts from
 * Shift-JIS to UTF-8 and rewrites the whole file.
 */
#include "support/SampleCopy.h"

#include "common/babel/babel.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace fs = boost::filesystem;

std::string SampleScenario()
{
	return MORVALETH_SOURCE_DIR "/data/Scenario/Default";
}

// m_Dir is declared before m_Folder, so it already exists when m_Folder is built from it.
TSampleCopy::TSampleCopy()
	: m_Folder(m_Dir / "Default")
{
	// The data files only: the database never opens pictures or sounds.
	const fs::path source = SampleScenario();
	for (fs::recursive_directory_iterator it(source), end; it != end; ++it) {
		const fs::path target = fs::path(m_Folder) / fs::relative(it->path(), source);
		const std::string extension = it->path().extension().string();
		if (fs::is_directory(it->path()))
			fs::create_directories(target);
		else if (extension == ".xml" || extension == ".txt")
			fs::copy_file(it->path(), target);
	}
}

void TSampleCopy::Replace(const std::string& file, const std::string& sjisFrom, const std::string& sjisTo) const
{
	// The test's texts are Shift-JIS literals; the files are UTF-8.
	const std::string from = SjisToUtf8(sjisFrom);
	const std::string to = SjisToUtf8(sjisTo);
	const std::string path = m_Folder + "/" + file;
	std::string text = ReadFile(path);
	std::size_t at = text.find(from);
	ASSERT_NE(std::string::npos, at) << from << " not in " << file;
	// The search resumes past the inserted text, so a replacement that holds the searched text,
	// such as "a" to "aa", is not matched again.
	for (; at != std::string::npos; at = text.find(from, at + to.size()))
		text.replace(at, from.size(), to);
	WriteFile(path, text);
}
