/*
 * Tests for TGameConfig, which reads an ini-style settings file, falls back to defaults with
 * logged warnings, and saves changed settings back into the same file with backups. The fixture
 * gives each test a temporary directory as its working directory, a captured log and a default
 * config, so every file name here is relative to that directory. The helpers flatten every
 * readable setting into strings, so a save followed by a reload can be compared in one step.
 * READ_LIMIT matches the 4194304-byte limit named in the expected messages, and several tests
 * build files exactly that size.
 */
#include "app/GameConfig.h"
#include "app/Logger.h"
#include "support/TestSupport.h"

#include <boost/filesystem.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace
{
class GameConfigTest : public ::testing::Test
{
protected:
	TTempDir m_Dir;
	TCapturedLog m_Log;
	// Members are constructed in declaration order, so the temporary directory already exists when
	// it becomes the working directory.
	TScopedCwd m_Cwd{ m_Dir.Path() };
	TGameConfig m_Config;

	// Writes the text to the file and loads it into the shared m_Config. An ASSERT inside this
	// void helper returns only from the helper, not from the calling test.
	void LoadText(const std::string& text)
	{
		WriteFile("morvaleth.ini", text);
		ASSERT_TRUE(m_Config.Load("morvaleth.ini"));
	}
};

/// Bytes of the largest configuration a load reads.
const std::size_t READ_LIMIT = 4u << 20;

std::string ColorText(const gcn::Color& color)
{
	// Writes all four channels in decimal, so colours compare as strings inside Settings.
	return FormatText("%d,%d,%d,%d", color.r, color.g, color.b, color.a);
}

/// Every setting the game takes from its configuration, one line each.
std::vector<std::string> Settings(const TGameConfig& config)
{
	// One string per setting, so vector equality compares everything and a failed comparison
	// prints the line that differs. Fixed fields come first, then each indexed table in index
	// order.
	std::vector<std::string> lines = { config.m_FontName, config.GetFileNameEncoding(),
		FormatText("log %d %d", config.m_LogLevel, config.m_LogEveryFlush ? 1 : 0),
		FormatText("frames %d %d", config.m_DoubleClickFrame, config.m_MessageTimeoutFrame),
		ColorText(config.m_FontColor), ColorText(config.m_FontDisabledColor), ColorText(config.m_MsgDlgColor),
		ColorText(config.m_WorldMapEdgeColor), ColorText(config.m_BattleMapShadeColor),
		ColorText(config.GetColor(EXTRACOLOR_TOP)) };
	for (int i = 0; i < CONFIG_COUNT; ++i)
		lines.push_back(FormatText("int %d %d", i, config.GetIntValue(i)));
	for (int i = 0; i < SWITCH_COUNT; ++i)
		lines.push_back(FormatText("switch %d %d", i, config.GetBoolValue(i) ? 1 : 0));
	for (int i = 0; i < SHORTCUT_COUNT; ++i)
		lines.push_back(FormatText("shortcut %d %d", i, config.GetShortcut(i)));
	for (int i = 0; i < GUICOLOR_COUNT; ++i)
		lines.push_back(ColorText(config.GetGuiColor(i)));
	return lines;
}

/// What 設定 → OK sets: every setting of its tabs, each to a value unlike any default.
void SetAsTheSettingsWindowDoes(TGameConfig& config)
{
	// 1000 + index gives each of these ints a different value, so a value read back under the
	// wrong key would show up in Settings.
	for (int index : { CONFIG_ANIMATION_SPEED, CONFIG_WIDTH, CONFIG_HEIGHT, CONFIG_SLIDE_LEFT, CONFIG_SLIDE_RIGHT,
			 CONFIG_SLIDE_TOP, CONFIG_SLIDE_BOTTOM })
		config.SetIntValue(index, 1000 + index);
	for (int i = 0; i < SWITCH_COUNT; ++i)
		config.SetBoolValue(i, true);
	// 97 + i gives each shortcut its own nonzero key code. Zero would be treated as unassigned by
	// FindShortcutAction.
	for (int i = 0; i < SHORTCUT_COUNT; ++i)
		config.SetShortcut(i, 97 + i);
}

/// The text padded with a comment line to exactly the bytes given.
std::string PaddedTo(std::size_t bytes, const std::string& before, const std::string& after)
{
	// The '#' makes the padding a comment line that the reader accepts.
	const std::string head = before + "#";
	// Total size is head + padding + newline + after, which equals bytes. For example, bytes=20
	// with empty before and after gives "#" plus 18 'c' plus "\n". Since the subtraction is
	// unsigned, bytes must exceed head.size() + after.size() + 1.
	return head + std::string(bytes - head.size() - after.size() - 1, 'c') + "\n" + after;
}
}

// A file that is missing, or that cannot be read as a configuration, gives one Warning (with the reason when
// something stands there) and leaves every default in place.
TEST_F(GameConfigTest, AFileThatCannotBeReadGivesOneWarningAndTheDefaults)
{
	// Each make() puts something, or nothing, at the config path before loading.
	const struct
	{
		const char* what;
		std::function<void()> make;
		const char* warning;
	} cases[] = {
		{ "missing", [] {}, "デフォルト値を用いて続行します。\n" },
		{ "a pipe", [] { ASSERT_EQ(0, ::mkfifo("morvaleth.ini", 0600)); },
			"デフォルト値を用いて続行します。 (通常のファイルではありません)\n" },
		{ "a sparse file of a gigabyte", [] {
			// The valid Width line is written first so the test can show that even readable
			// content is ignored once the file is too large.
			WriteFile("morvaleth.ini", "[Window]\nWidth=1024\n");
			// Extends the file to 1 GiB (1u << 30), past the 4194304-byte limit, so the whole file
			// is refused and width stays 800.
			boost::filesystem::resize_file("morvaleth.ini", 1u << 30);
		}, "デフォルト値を用いて続行します。 (4194304 バイトを超えています)\n" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		c.make();
		TCapturedLog log;
		TGameConfig config;
		// Load still reports success: an unusable file only produces a warning and the defaults.
		EXPECT_TRUE(config.Load("morvaleth.ini"));
		EXPECT_EQ(1, log.CountLines(" Warning ")) << log.Text();
		EXPECT_NE(std::string::npos,
			log.Text().find(" Warning morvaleth.ini の読込に失敗しましたがデフォルト値を用いて続行します。"));
		EXPECT_NE(std::string::npos, log.Text().find(c.warning)) << log.Text();

		// The window the game opens, and no switch or shortcut set.
		EXPECT_EQ(60, config.GetIntValue(CONFIG_FPS));
		EXPECT_EQ(800, config.GetIntValue(CONFIG_WIDTH));
		EXPECT_EQ(600, config.GetIntValue(CONFIG_HEIGHT));
		for (int i = 0; i < SWITCH_COUNT; ++i)
			EXPECT_FALSE(config.GetBoolValue(i)) << i;
		for (int i = 0; i < SHORTCUT_COUNT; ++i)
			EXPECT_EQ(0, config.GetShortcut(i)) << i;
		EXPECT_EQ("utf-8", config.GetFileNameEncoding());
		// Clears the path so the next case starts with no file; mkfifo would fail if the path were
		// still taken.
		boost::filesystem::remove("morvaleth.ini");
	}
}

// A worked case: FontColor=80ff0000 is read as alpha, red, green, blue, giving Color(255,0,0,128).
// "FPS = 30" leaves FPS at 60 with no warning, because the key does not match with spaces around
// '='. TopColor under [Screen] keeps its default, because the key is only read under [GUI].
// SoundEnabled=2 turns the switch on, because any nonzero number counts as true.
TEST_F(GameConfigTest, ValuesComeFromTheirOwnSectionAndBadOnesKeepDefaults)
{
	LoadText(
		"[Log]\nLogLevel=1\nLogEveryFlush=abc\n"
		"[GUI]\nFontName=IPAGothic\nFontColor=80ff0000\nFontDisabledColor=zz\nDoubleClickFrame=x\n"
		"WindowColor=ff112233\nMsgDlgColor= 0x00000000ff445566\n"
		"[Mixer]\nMusicEnabled=abc\nSoundEnabled=2\n"
		"[Window]\nFPS = 30\nWidth=1024\n"
		"[Battle]\nTurnMax=15\n"
		"[File]\nFileNameEncoding=shift_jis\n"
		"[Screen]\nTopColor=ff000000\n"
		"[Shortcut]\nCharge=99\n");
	// Each value that does not read as a number keeps its default and says so once.
	EXPECT_EQ(4, m_Log.CountLines(" Warning ")) << m_Log.Text();
	EXPECT_EQ(1, m_Log.CountLines("Log/LogEveryFlush=abc is not a number; the default 1 is used"));
	EXPECT_EQ(1, m_Log.CountLines("morvaleth.ini: Mixer/MusicEnabled=abc is not a number; the default 0 is used"));
	EXPECT_EQ(1, m_Log.CountLines("GUI/FontDisabledColor=zz is not a hexadecimal colour; the default ff808080 is used"));
	EXPECT_EQ(1, m_Log.CountLines("GUI/DoubleClickFrame=x is not a number; the default 30 is used"));
	EXPECT_EQ(1, m_Config.m_LogLevel);
	EXPECT_TRUE(m_Config.m_LogEveryFlush);
	EXPECT_EQ("IPAGothic", m_Config.m_FontName);
	EXPECT_EQ(gcn::Color(255, 0, 0, 128), m_Config.m_FontColor);
	EXPECT_EQ(gcn::Color(0x80, 0x80, 0x80, 255), m_Config.m_FontDisabledColor);
	EXPECT_EQ(30, m_Config.m_DoubleClickFrame);
	EXPECT_EQ(gcn::Color(0x11, 0x22, 0x33, 255), m_Config.GetGuiColor(GUICOLOR_WINDOW));
	EXPECT_EQ(gcn::Color(0x44, 0x55, 0x66, 255), m_Config.m_MsgDlgColor) << "leading zeros are no digits too many";
	EXPECT_FALSE(m_Config.GetBoolValue(SWITCH_MUSIC_ENABLED));
	EXPECT_TRUE(m_Config.GetBoolValue(SWITCH_SOUND_ENABLED));
	EXPECT_EQ(60, m_Config.GetIntValue(CONFIG_FPS));
	EXPECT_EQ(1024, m_Config.GetIntValue(CONFIG_WIDTH));
	EXPECT_EQ(15, m_Config.GetIntValue(CONFIG_TURN_MAX));
	EXPECT_EQ("shift_jis", m_Config.GetFileNameEncoding());
	EXPECT_EQ(gcn::Color(0x60, 0x60, 0x80, 255), m_Config.GetColor(EXTRACOLOR_TOP));
	EXPECT_EQ(99, m_Config.GetShortcut(SHORTCUT_CHARGE));
}

// The main loop needs a frame rate, the lists a scroll bar width, and the window room for the settings window
// that could change its size again.
TEST_F(GameConfigTest, UnusableFrameRateAndWindowSizesFallBackWithAWarning)
{
	// Each case gives the text and the values expected after it is read. The minimums are FPS 1,
	// Width 640, Height 600 and ScrollbarWidth 1. The last case sits exactly on each minimum and
	// must give no warning.
	const struct
	{
		std::string text;
		int fps, width, height, scrollbar;
		std::vector<std::string> warnings;
	} cases[] = {
		{ "[Window]\nFPS=0\nWidth=-5\nHeight=700\n[GUI]\nScrollbarWidth=0\n", 60, 800, 700, 16,
			{ "Window/FPS=0 is below 1; the default 60 is used",
				"Window/Width=-5 is below 640; the default 800 is used",
				"GUI/ScrollbarWidth=0 is below 1; the default 16 is used" } },
		{ "[Window]\nWidth=1\nHeight=1\n", 60, 800, 600, 16,
			{ "Window/Width=1 is below 640; the default 800 is used",
				"Window/Height=1 is below 600; the default 600 is used" } },
		{ "[Window]\nWidth=639\nHeight=599\n", 60, 800, 600, 16,
			{ "Window/Width=639 is below 640", "Window/Height=599 is below 600" } },
		{ "[Window]\nFPS=1\nWidth=640\nHeight=600\n[GUI]\nScrollbarWidth=1\n", 1, 640, 600, 1, {} },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		// A log created inside each case counts only that case's warnings, not the fixture's
		// earlier loads.
		TCapturedLog log;
		LoadText(c.text);
		EXPECT_EQ(c.fps, m_Config.GetIntValue(CONFIG_FPS));
		EXPECT_EQ(c.width, m_Config.GetIntValue(CONFIG_WIDTH));
		EXPECT_EQ(c.height, m_Config.GetIntValue(CONFIG_HEIGHT));
		EXPECT_EQ(c.scrollbar, m_Config.GetIntValue(CONFIG_SCROLLBAR_WIDTH));
		EXPECT_EQ(int(c.warnings.size()), log.CountLines(" Warning TGameConfig::KeepUsableSizes:")) << log.Text();
		for (const std::string& warning : c.warnings)
			EXPECT_EQ(1, log.CountLines("morvaleth.ini: " + warning)) << warning;
	}
	// The number 0 switches flushing off, while a word such as "abc" keeps the default of on.
	LoadText("[Log]\nLogEveryFlush=0\n");
	EXPECT_FALSE(m_Config.m_LogEveryFlush) << "zero turns log flushing off";
}

// A damaged file starts the game on the defaults of what it spoils, says so naming
// the file and the key, and loses none of the player's lines when settings are saved.
TEST_F(GameConfigTest, DamagedFilesKeepTheRestWarnAndSurviveASave)
{
	struct TCase
	{
		const char* what;
		std::string text;
		std::vector<std::string> warnings;
	};
	// The garbage string gives its length as 29 so the embedded NUL byte and the bytes after it
	// stay in the text: 6 + 9 + 11 + 3 bytes. Each case keeps Width=1024 readable, so the test
	// shows that the damage spoils only its own keys.
	const std::vector<TCase> cases = {
		{ "binary garbage", std::string("\x01\xff\xfe\x00\x80\n[Window]\nWidth=1024\n\x7f\x9a\n", 29),
			{ "morvaleth.ini: 2 line(s) from line 1 on are neither a [section] nor a key=value line" } },
		{ "cut short", "[Window]\nWidth=1024\n[Batt",
			{ "morvaleth.ini: 1 line(s) from line 3 on are neither" } },
		{ "switch that is a word", "[Window]\nWidth=1024\n[Watch]\nUse=yes\n",
			{ "morvaleth.ini: Watch/Use=yes is not a number; the default 0 is used" } },
		{ "numbers beyond 32 bits", "[Window]\nWidth=1024\nHeight=99999999999\n[Battle]\nTurnMax=-99999999999\n",
			{ "morvaleth.ini: Window/Height=99999999999 is out of range; the default 600 is used",
				"morvaleth.ini: Battle/TurnMax=-99999999999 is out of range; the default 10 is used" } },
		{ "value below 1", "[Window]\nWidth=1024\nFPS=-5\n",
			{ "morvaleth.ini: Window/FPS=-5 is below 1; the default 60 is used" } },
		{ "colour that is a word", "[Window]\nWidth=1024\n[GUI]\nFontColor=red\n",
			{ "morvaleth.ini: GUI/FontColor=red is not a hexadecimal colour" } },
		{ "colours with a sign or past 32 bits",
			"[Window]\nWidth=1024\n[GUI]\nFontColor=-1\nWindowColor=0x1234567890\nTopColor=123456789abcdef01234\n",
			{ "morvaleth.ini: GUI/FontColor=-1 is not a hexadecimal colour; the default ffffffff is used",
				"morvaleth.ini: GUI/WindowColor=0x1234567890 is not a hexadecimal colour; the default ff4040ff is used",
				"morvaleth.ini: GUI/TopColor=123456789abcdef01234 is not a hexadecimal colour; the default "
				"ff606080" } },
	};
	for (const TCase& c : cases) {
		TCapturedLog log;
		LoadText(c.text);
		EXPECT_EQ(static_cast<int>(c.warnings.size()), log.CountLines(" Warning ")) << c.what << "\n" << log.Text();
		for (const std::string& warning : c.warnings)
			EXPECT_EQ(1, log.CountLines(warning)) << c.what << ": " << warning << "\n" << log.Text();
		// Width comes from the file in every case, while Height, TurnMax and the Watch switch fall
		// back to their defaults.
		EXPECT_EQ(1024, m_Config.GetIntValue(CONFIG_WIDTH)) << c.what;
		EXPECT_EQ(600, m_Config.GetIntValue(CONFIG_HEIGHT)) << c.what;
		EXPECT_EQ(10, m_Config.GetIntValue(CONFIG_TURN_MAX)) << c.what;
		EXPECT_FALSE(m_Config.GetBoolValue(SWITCH_WATCH_USE)) << c.what;

		// Changing one setting forces a real rewrite, which must keep every damaged line byte for
		// byte.
		m_Config.SetIntValue(CONFIG_ANIMATION_SPEED, 5);
		ASSERT_TRUE(m_Config.Save("morvaleth.ini")) << c.what;
		const std::string saved = ReadFile("morvaleth.ini");
		// The backup holds the file exactly as it was before the save.
		EXPECT_EQ(c.text, ReadFile("morvaleth.bak")) << c.what;
		std::string expected = c.text;
		// The expected result is built from the original text. AnimationSpeed is inserted after
		// the TurnMax line of an existing [Battle] section, or a new [Battle] section is appended
		// at the end.
		const std::size_t battle = expected.find("[Battle]\n");
		if (battle == std::string::npos)
			expected += "[Battle]\nAnimationSpeed=5\n";
		else
			expected.insert(expected.find('\n', expected.find("TurnMax")) + 1, "AnimationSpeed=5\n");
		// A file that does not end in a newline gets one before the appended lines, for example
		// after the truncated "[Batt".
		if (c.text.back() != '\n')
			expected.insert(c.text.size(), "\n");
		EXPECT_EQ(expected, saved) << c.what;
	}
}

// A save that grew a file the reader took past what it reads would start the next game on every default, and no
// save could mend it. What is written from any file the reader accepted reads back with the same settings; when
// the old file's lines do not fit, only the settings the game reads are written, and the old file stays whole in the
// backups.
TEST_F(GameConfigTest, WhatASaveWritesFromAnyFileTheReaderAcceptedReadsBackWithTheSameSettings)
{
	const std::string settings = "[Window]\nWidth=1024\nFPS=30\n[GUI]\nFontName=IPAGothic\nFontColor=ff102030\n"
		"[Log]\nLogLevel=2\n[File]\nFileNameEncoding=shift_jis\n";
	// Each "Width=\n" is 7 bytes, and the loop stops before the next copy would pass READ_LIMIT,
	// so this text stays within the limit.
	std::string copies = "[Window]\n";
	while (copies.size() + 7 <= READ_LIMIT)
		copies += "Width=\n";
	const struct
	{
		const char* what;
		std::string text;
		// Only the small file has room for the old lines plus new ones. Each other case is padded
		// to the limit, so any added line would push it past.
		bool whole;
	} cases[] = {
		{ "a small file", settings + "# kept\n", true },
		{ "a long comment after the settings", PaddedTo(READ_LIMIT, settings, ""), false },
		{ "a long comment before the settings", PaddedTo(READ_LIMIT, "", settings), false },
		{ "a key the game does not read", PaddedTo(READ_LIMIT, settings + "[Other]\nNotes=", ""), false },
		{ "a key given again and again", copies, false },
		{ "no line feed at the end", PaddedTo(READ_LIMIT, settings, "[Watch]\nUse=0"), false },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		ASSERT_LE(c.text.size(), READ_LIMIT);
		TCapturedLog log;
		LoadText(c.text);
		SetAsTheSettingsWindowDoes(m_Config);
		ASSERT_TRUE(m_Config.Save("morvaleth.ini")) << m_Config.GetFileError();
		const std::string saved = ReadFile("morvaleth.ini");
		// The saved file must stay within the limit so the next load can read it.
		EXPECT_LE(saved.size(), READ_LIMIT);
		// Comments are kept when the old lines fit.
		EXPECT_EQ(c.whole, saved.find('#') != std::string::npos);
		// The notice naming morvaleth.full.bak is logged once, and only when the old lines had to
		// be dropped.
		EXPECT_EQ(c.whole ? 0 : 1, log.CountLines("使われている設定だけを書き出します。元のファイルは morvaleth.full.bak に残ります"))
			<< log.Text();
		// morvaleth.bak is written on every save, and morvaleth.full.bak is checked only when the
		// old lines were dropped.
		EXPECT_EQ(c.text, ReadFile("morvaleth.bak"));
		if (!c.whole) {
			EXPECT_EQ(c.text, ReadFile("morvaleth.full.bak"));
		}
		TGameConfig reread;
		ASSERT_TRUE(reread.Load("morvaleth.ini"));
		EXPECT_EQ("", reread.GetFileError());
		EXPECT_EQ(Settings(m_Config), Settings(reread));
	}
}

// Only settings of megabytes fill a file with what the game reads: such a file stays as it was, and loads.
TEST_F(GameConfigTest, SettingsThatCannotBeWrittenWithinTheLimitLeaveTheFileAsItWas)
{
	// "[GUI]\n" (6) + "FontName=" (9) + "\n" (1) is 16 bytes, so the text is exactly READ_LIMIT.
	// FontName alone fills the limit, so even writing only the read settings cannot fit.
	const std::string text = "[GUI]\nFontName=" + std::string(READ_LIMIT - 16, 'f') + "\n";
	ASSERT_EQ(READ_LIMIT, text.size());
	LoadText(text);
	SetAsTheSettingsWindowDoes(m_Config);
	// The save fails with the reason in GetFileError, leaves the file untouched and leaves no
	// tmp.txt behind.
	EXPECT_FALSE(m_Config.Save("morvaleth.ini"));
	EXPECT_EQ(" (書き出すと 4194304 バイトを超えます)", m_Config.GetFileError());
	EXPECT_EQ(text, ReadFile("morvaleth.ini"));
	EXPECT_FALSE(FileExists("tmp.txt"));
	TGameConfig reread;
	ASSERT_TRUE(reread.Load("morvaleth.ini"));
	EXPECT_EQ(READ_LIMIT - 16, reread.m_FontName.size());
}

TEST_F(GameConfigTest, ShortcutLookupTakesTheLowestIndexAndNeverKeyZero)
{
	LoadText("[Shortcut]\nCharge=99\nMagic=97\nRunAway=97\n");
	int action = -1;
	// 99 is bound only to Charge.
	EXPECT_TRUE(m_Config.FindShortcutAction(99, action));
	EXPECT_EQ(SHORTCUT_CHARGE, action);
	// Magic and RunAway share 97, and the lower index, Magic, wins.
	EXPECT_TRUE(m_Config.FindShortcutAction(97, action));
	EXPECT_EQ(SHORTCUT_MAGIC, action);
	// Unassigned shortcuts hold 0, and so does a key that SDL cannot name.
	action = -1;
	EXPECT_FALSE(m_Config.FindShortcutAction(0, action));
	EXPECT_FALSE(m_Config.FindShortcutAction(50, action));
	// A failed lookup leaves action unchanged.
	EXPECT_EQ(-1, action);
	// WAIT has a lower index than MAGIC, so it now takes 97.
	m_Config.SetShortcut(SHORTCUT_WAIT, 97);
	EXPECT_TRUE(m_Config.FindShortcutAction(97, action));
	EXPECT_EQ(SHORTCUT_WAIT, action);
}

TEST_F(GameConfigTest, SettersRewriteTheFileInPlaceOnSave)
{
	// Values that change are rewritten on their own lines and the comment stays. A new key goes at
	// the end of its existing section (SoundEnabled under [Mixer]), and a key with no section gets
	// a new section at the end of the file.
	LoadText("# config\n[Window]\nFPS=60\nWidth=800\n[Mixer]\nMusicEnabled=1\n");
	m_Config.SetIntValue(CONFIG_FPS, 30);
	m_Config.SetBoolValue(SWITCH_SOUND_ENABLED, true);
	m_Config.SetBoolValue(SWITCH_MUSIC_ENABLED, false);
	m_Config.SetShortcut(SHORTCUT_MOVE, 109);
	EXPECT_EQ(30, m_Config.GetIntValue(CONFIG_FPS));
	EXPECT_TRUE(m_Config.GetBoolValue(SWITCH_SOUND_ENABLED));
	ASSERT_TRUE(m_Config.Save("morvaleth.ini"));
	EXPECT_EQ("# config\n[Window]\nFPS=30\nWidth=800\n[Mixer]\nMusicEnabled=0\nSoundEnabled=1\n[Shortcut]\nMove=109\n",
		ReadFile("morvaleth.ini"));

	TGameConfig reloaded;
	ASSERT_TRUE(reloaded.Load("morvaleth.ini"));
	EXPECT_EQ(30, reloaded.GetIntValue(CONFIG_FPS));
	EXPECT_FALSE(reloaded.GetBoolValue(SWITCH_MUSIC_ENABLED));
	EXPECT_EQ(109, reloaded.GetShortcut(SHORTCUT_MOVE));
}

TEST_F(GameConfigTest, SettingsAreSavedWhenThereWasNoFile)
{
	// The return value is not checked: a missing file still loads as defaults.
	m_Config.Load("morvaleth.ini");
	m_Config.SetIntValue(CONFIG_FPS, 30);
	EXPECT_TRUE(m_Config.Save("morvaleth.ini"));
	// Only the changed setting is written, not the defaults.
	EXPECT_EQ("[Window]\nFPS=30\n", ReadFile("morvaleth.ini"));
}

TEST_F(GameConfigTest, WindowSizeInUseIsNotWrittenToTheFile)
{
	LoadText("[Window]\nWidth=1024\n");
	// The window size in use is separate from the configured Width and Height that Save writes.
	m_Config.SetWindowSize(1000, 700);
	int width = 0, height = 0;
	m_Config.GetWindowSize(width, height);
	EXPECT_EQ(1000, width);
	EXPECT_EQ(700, height);
	ASSERT_TRUE(m_Config.Save("morvaleth.ini"));
	EXPECT_EQ("[Window]\nWidth=1024\n", ReadFile("morvaleth.ini"));
}

TEST_F(GameConfigTest, AnIndexOutsideItsTableIsAnErrorAndChangesNothing)
{
	LoadText("[Window]\nFPS=50\n");
	const std::string before = ReadFile("morvaleth.ini");
	struct TCase
	{
		const char* what;
		std::function<void()> call;
	};
	// Each call uses an index just past either end of its table. Getters return 0, false or opaque
	// black, and each call logs one Error line prefixed with its method name.
	const std::vector<TCase> cases = {
		{ "TGameConfig::GetIntValue", [&] { EXPECT_EQ(0, m_Config.GetIntValue(CONFIG_COUNT)); } },
		{ "TGameConfig::GetIntValue", [&] { EXPECT_EQ(0, m_Config.GetIntValue(-1)); } },
		{ "TGameConfig::SetIntValue", [&] { m_Config.SetIntValue(CONFIG_COUNT, 7); } },
		{ "TGameConfig::GetBoolValue", [&] { EXPECT_FALSE(m_Config.GetBoolValue(SWITCH_COUNT)); } },
		{ "TGameConfig::SetBoolValue", [&] { m_Config.SetBoolValue(-1, true); } },
		{ "TGameConfig::GetShortcut", [&] { EXPECT_EQ(0, m_Config.GetShortcut(SHORTCUT_COUNT)); } },
		{ "TGameConfig::SetShortcut", [&] { m_Config.SetShortcut(SHORTCUT_COUNT, 97); } },
		{ "TGameConfig::GetColor", [&] { EXPECT_EQ(gcn::Color(0, 0, 0, 255), m_Config.GetColor(EXTRACOLOR_COUNT)); } },
		{ "TGameConfig::GetGuiColor",
			[&] { EXPECT_EQ(gcn::Color(0, 0, 0, 255), m_Config.GetGuiColor(GUICOLOR_COUNT)); } },
	};
	for (const TCase& c : cases) {
		TCapturedLog log;
		c.call();
		EXPECT_EQ(1, log.CountLines(std::string(" Error ") + c.what + ":")) << c.what << "\n" << log.Text();
	}
	EXPECT_EQ(50, m_Config.GetIntValue(CONFIG_FPS));
	// The save rewrites identical text, which shows that none of the out-of-range setters stored
	// anything.
	EXPECT_TRUE(m_Config.Save("morvaleth.ini"));
	EXPECT_EQ(before, ReadFile("morvaleth.ini")) << "nothing reached the store";
	// SetShortcut(SHORTCUT_COUNT, 97) did not reach any real shortcut.
	for (int i = 0; i < SHORTCUT_COUNT; ++i)
		EXPECT_EQ(0, m_Config.GetShortcut(i)) << i;
}
