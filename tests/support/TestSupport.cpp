/*
 * Helpers that change process-wide state for an object's lifetime and put it back in the
 * destructor: a temporary folder, the working folder, the logger's file and level, the file-size
 * limit and standard error. The standard error capture keeps its descriptors in two file-scope
 * variables that it shares with ReleaseCapturedStderr.
 */
#include "support/TestSupport.h"

#include "app/Logger.h"

#include <boost/filesystem.hpp>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = boost::filesystem;

TTempDir::TTempDir()
{
	fs::path base = fs::current_path() / "tmp";
	fs::create_directories(base);
	m_Path = (base / fs::unique_path("t-%%%%-%%%%-%%%%")).string();
	fs::create_directories(m_Path);
}

TTempDir::~TTempDir()
{
	boost::system::error_code ignored;
	// The error_code overload keeps the destructor from throwing when removal fails.
	fs::remove_all(m_Path, ignored);
}

TScopedCwd::TScopedCwd(const std::string& dir)
	: m_Previous(fs::current_path().string())
{
	fs::current_path(dir);
}

TScopedCwd::~TScopedCwd()
{
	fs::current_path(m_Previous);
}

TCapturedLog::TCapturedLog(int level)
	: m_PreviousLevel(g_Logger.GetLevel()), m_PreviousFlush(g_Logger.m_FlushEveryLine)
{
	g_Logger.Open(m_Dir / "log.txt");
	g_Logger.SetLevel(level);
	g_Logger.m_FlushEveryLine = true;
}

TCapturedLog::~TCapturedLog()
{
	// Reopens log.txt in the current working folder, not whatever file was open before the
	// capture.
	g_Logger.Open("log.txt");
	g_Logger.SetLevel(m_PreviousLevel);
	g_Logger.m_FlushEveryLine = m_PreviousFlush;
}

std::string TCapturedLog::Text() const
{
	return ReadFile(m_Dir / "log.txt");
}

int TCapturedLog::CountLines(const std::string& text) const
{
	return ::CountLines(Text(), text);
}

TFullDisk::TFullDisk(unsigned long bytes)
	: m_PreviousHandler(std::signal(SIGXFSZ, SIG_IGN))
{
	rlimit limit;
	getrlimit(RLIMIT_FSIZE, &limit);
	m_PreviousLimit = limit.rlim_cur;
	limit.rlim_cur = bytes;
	setrlimit(RLIMIT_FSIZE, &limit);
}

TFullDisk::~TFullDisk()
{
	rlimit limit;
	getrlimit(RLIMIT_FSIZE, &limit);
	limit.rlim_cur = m_PreviousLimit;
	setrlimit(RLIMIT_FSIZE, &limit);
	std::signal(SIGXFSZ, m_PreviousHandler);
}

namespace
{
// The real standard error while a TCapturedStderr lives, and the file that takes it; -1 when none does.
int g_SavedError = -1;
int g_CapturedError = -1;

void GiveBackStandardError()
{
	::dup2(g_SavedError, STDERR_FILENO);
	::close(g_SavedError);
	::close(g_CapturedError);
	g_SavedError = -1;
	g_CapturedError = -1;
}
}

TCapturedStderr::TCapturedStderr(const std::string& path)
{
	// Flushed first, so text buffered so far goes to the old target.
	std::fflush(stderr);
	g_CapturedError = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	if (g_CapturedError < 0)
		throw std::runtime_error("cannot make " + path);
	g_SavedError = ::dup(STDERR_FILENO);
	::dup2(g_CapturedError, STDERR_FILENO);
}

TCapturedStderr::~TCapturedStderr()
{
	std::fflush(stderr);
	// ReleaseCapturedStderr may already have given standard error back.
	if (g_SavedError >= 0)
		GiveBackStandardError();
}

std::string TCapturedStderr::Text() const
{
	std::fflush(stderr);
	std::string text;
	char buffer[4096];
	// pread reads from the offset of what has been read so far. It does not move the file offset
	// at which standard error, which shares the open file, writes.
	for (ssize_t got; (got = ::pread(g_CapturedError, buffer, sizeof buffer, off_t(text.size()))) > 0;)
		text.append(buffer, std::size_t(got));
	return text;
}

void ReleaseCapturedStderr()
{
	// Uses only dup2, pread, write and close, which are async-signal-safe, so a signal handler can
	// call it.
	if (g_SavedError < 0)
		return;
	::dup2(g_SavedError, STDERR_FILENO);
	char buffer[4096];
	off_t at = 0;
	for (ssize_t got; (got = ::pread(g_CapturedError, buffer, sizeof buffer, at)) > 0; at += got)
		if (::write(STDERR_FILENO, buffer, std::size_t(got)) != got)
			break;
	GiveBackStandardError();
}

int CountLines(const std::string& text, const std::string& part)
{
	std::istringstream in(text);
	std::string line;
	int count = 0;
	while (std::getline(in, line))
		if (line.find(part) != std::string::npos)
			++count;
	return count;
}

std::string ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream out;
	out << in.rdbuf();
	return out.str();
}

void WriteFile(const std::string& path, const std::string& content)
{
	std::ofstream out(path, std::ios::binary);
	out << content;
}

bool FileExists(const std::string& path)
{
	return fs::exists(path);
}
