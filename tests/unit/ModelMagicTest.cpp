/*
 * Tests the loading of the magic, magic group, race, attribute and revive tables. Broken files
 * must fail with their logged reason and dialog text, and a failed attribute file keeps the
 * records read before it. Unknown race ids, repeated ids and a misspelt first attribute type give
 * warnings, and the load goes on. Colour words are read as hexadecimal, and each sample group
 * colour is checked against the magic pane through Luminance and Contrast.
 */
#include "ModelFixture.h"

#include "app/GameConfig.h"
#include "model/MorvalethData.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace
{
/// The relative luminance of a colour (sRGB channels 0 to 255), as legibility guidelines define it.
double Luminance(int red, int green, int blue)
{
	// Turns a 0 to 255 channel into linear light before the channels are weighted.
	auto linear = [](int channel) {
		const double c = channel / 255.0;
		// Small values lie on the straight segment: 10 gives c ≈ 0.0392, which is not above
		// 0.03928, so 0.0392 / 12.92 ≈ 0.003; 255 gives c = 1 and 1 to the power 2.4 is 1.
		return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
	};
	// The weights add up to 1, so white gives 1 and black gives 0.
	return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

/// How far apart two luminances are for the eye: 1 for the same, 21 for black and white.
double Contrast(double first, double second)
{
	// The 0.05 offsets keep the ratio finite for black: white against black is 1.05 / 0.05 = 21.
	return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}
}

TEST(ModelMagic, BrokenMagicAndGroupFilesFailWithTheirReasons)
{
	const char* const magic = "魔法情報の読み込みに失敗しました。";
	const char* const group = "魔法グループ情報の読み込みに失敗しました。";
	// A null from removes the file, which for these two files is expected as an XML parse error
	// rather than a missing file. The two rank cases have no leading blank, so their text may
	// appear anywhere in the Error line.
	const TBrokenFile cases[] = {
		{"Data/MagicTable.xml", nullptr, nullptr, " XML parse error", magic},
		{"Data/MagicTable.xml", "MagicList", "Magics", " MagicList検索失敗", magic},
		{"Data/MagicTable.xml", "<Name>ヒール</Name>", "", " MagicのName検索失敗", magic},
		{"Data/MagicTable.xml", "rank=\"2\"", "rank=\"high\"", "Magicのrankが無い", magic},
		{"Data/MagicTable.xml", " rank=\"1\"", "", "Magicのrankが無い", magic},
		{"Data/MagicGroup.xml", nullptr, nullptr, " XML parse error", group},
		{"Data/MagicGroup.xml", "MagicGroupList", "Groups", " MagicGroupList検索失敗", group},
		{"Data/MagicGroup.xml", "<Name>神聖魔法</Name>", "", " MagicGroupのName検索失敗", group},
	};
	// ExpectLoadFailure makes a fresh copy of the sample for each case, so no change carries over
	// into the next one.
	for (const TBrokenFile& broken : cases)
		ExpectLoadFailure(broken);
}

TEST(ModelMagic, BrokenRaceAttributeAndReviveFilesFailWithTheirReasons)
{
	const char* const race = "種族情報の読み込みに失敗しました。";
	const char* const attribute = "属性情報の読み込みに失敗しました。";
	const char* const revive = "復活情報の読み込みに失敗しました。";
	// Unlike the magic files, a removed race, attribute or revive file is expected to be reported
	// as not found.
	const TBrokenFile cases[] = {
		{"Data/Race.xml", nullptr, nullptr, " file not found", race},
		{"Data/Race.xml", "</RaceList>", "", " XML parse error", race},
		{"Data/Race.xml", "<Race id=\"elf\">", "<Race>", " id not found", race},
		{"Data/Race.xml", "<Name>獣</Name>", "", " Name not found", race},
		{"Data/Race.xml", "distance=\"3\"", "distance=\"-1\"", " 種族 human のAffinityのdistance -1 が負の値です。", race},
		{"Data/Attribute.xml", nullptr, nullptr, " file not found", attribute},
		{"Data/Attribute.xml", " id=\"poison\"", " id=\"\"", " id not found", attribute},
		{"Data/Attribute.xml", " type=\"Attack\"", "", " type not found", attribute},
		{"Data/Attribute.xml", "type=\"Boost\"", "type=\"None\"", " 属性タイプ None の認識に失敗しました。", attribute},
		{"Data/Attribute.xml", "type=\"Boost\"", "type=\"boost\"", " 属性タイプ boost の認識に失敗しました。", attribute},
		{"Data/Attribute.xml", "<ShortName>死</ShortName>", "", " ShortName not found", attribute},
		{"Data/Attribute.xml", "<Name>破壊</Name>", "", " Name not found", attribute},
		{"Data/Attribute.xml", "id=\"Poison\"", "id=\"None\"", " SystemEffect None の認識に失敗しました。", attribute},
		{"Data/Attribute.xml", "id=\"Poison\"", "id=\"Venom\"", " SystemEffect Venom の認識に失敗しました。", attribute},
		{"Data/Revive.xml", nullptr, nullptr, " file not found", revive},
		{"Data/Revive.xml", "ReviveList", "Revives", " ReviveList検索失敗", revive},
		{"Data/Revive.xml", "<SelectMethod value=\"Same\"/>", "", " SelectMethod検索失敗", revive},
		{"Data/Revive.xml", "value=\"Same\"", "value=\"same\"", " ReviveType認識失敗", revive},
		{"Data/Revive.xml", "CharacterList", "Characters", " ReviveTypeにFromListが指定されましたがCharacterListが見つかりませんでした。", revive},
		{"Data/Revive.xml", "<Character id=\"skeleton\"/>\n\t\t\t<Character id=\"zombie\"/>", "",
			" ReviveTypeにFromListが指定されましたがCharacterListにCharacterが見つかりませんでした。", revive},
	};
	for (const TBrokenFile& broken : cases)
		ExpectLoadFailure(broken);
}

TEST(ModelMagic, AFailedFileKeepsTheRecordsReadBeforeItAndDropsTheBrokenOne)
{
	TSampleCopy copy;
	// The misspelt id makes LoadAttribute fail. The four attributes read before it stay, and the
	// record holding the misspelt id is not added, so its id "death" is not found.
	copy.Replace("Data/Attribute.xml", "id=\"Death\"", "id=\"Deth\"");
	TCapturedLog log;
	TMorvalethData data;
	EXPECT_FALSE(data.LoadAttribute(copy.Data("Attribute.xml")));
	EXPECT_EQ(4, data.GetAttributeCount());
	EXPECT_EQ(-1, data.GetAttributeIndex("death"));
}

TEST(ModelMagic, AFileWithoutElementsIsReportedAsEmpty)
{
	TSampleCopy copy;
	// One file holds only a declaration and a comment and the other only a comment; both have no
	// element, and each gets its own empty-file error.
	WriteFile(copy.Data("Race.xml"), "<?xml version=\"1.0\"?>\n<!-- no races yet -->\n");
	WriteFile(copy.Data("Attribute.xml"), "<!-- no attributes yet -->");
	TCapturedLog log;
	TMorvalethData data;
	EXPECT_FALSE(data.LoadRace(copy.Data("Race.xml")));
	EXPECT_FALSE(data.LoadAttribute(copy.Data("Attribute.xml")));
	EXPECT_EQ(1, log.CountLines(" Error " + copy.Data("Race.xml") + " に中身が無い？"));
	EXPECT_EQ(1, log.CountLines(" Error " + copy.Data("Attribute.xml") + " に中身が無い？"));
}

TEST(ModelMagic, RaceWarningsNameTheRaceAndTheLoadGoesOn)
{
	TSampleCopy copy;
	// Swapping beast for an unknown id leaves human's affinity list with one unknown id and one
	// race fewer than the other three.
	copy.Replace("Data/Race.xml", "<Race id=\"beast\" distance=\"2\"/>", "<Race id=\"dwarf\" distance=\"2\"/>");
	TCapturedLog log;
	TMorvalethData data;
	ASSERT_TRUE(data.LoadRace(copy.Data("Race.xml")));
	// Two warnings are expected, one for the unknown id and one for the short list, and neither
	// one stops the load.
	EXPECT_EQ(2, log.CountLines(" Warning TMorvalethData::LoadRace:")) << log.Text();
	EXPECT_EQ(1, log.CountLines("種族 human のAffinityに無効なid=dwarfがあります。"));
	EXPECT_EQ(1, log.CountLines("種族 human のAffinityの他種族数が2です（全種族数4から1を引いた値よりも小さい）。"
		"定義されなかった他種族の友好度は最高となります。"));
	EXPECT_EQ(0, CountErrors(log));
	EXPECT_EQ((std::vector<int>{0, 1, 0, 3}), data.GetRaceData(data.GetRaceIndex("human")).Affinity);
}

TEST(ModelMagic, RepeatedIdsAreKeptInFileOrderWithAWarning)
{
	TSampleCopy copy;
	// After the rename, the first and second revives share the id "same".
	copy.Replace("Data/Revive.xml", "<Revive id=\"employ\">", "<Revive id=\"same\">");
	TCapturedLog log;
	TMorvalethData data;
	ASSERT_TRUE(data.LoadRevive(copy.Data("Revive.xml")));
	EXPECT_EQ(1, log.CountLines(" Warning " + copy.Data("Revive.xml") + " 重複したid same"));
	// Both records are kept, so the count stays 3. The lookup gives index 0, the first record,
	// while index 1 still holds the employable one.
	ASSERT_EQ(3, data.GetReviveCount());
	EXPECT_EQ(0, data.GetReviveIndex("same"));
	EXPECT_EQ(REVIVE_SAME, data.GetReviveData(0).SelectMethod);
	EXPECT_EQ(REVIVE_EMPLOYABLE, data.GetReviveData(1).SelectMethod);

	// Tables kept in file order: the first of two records wins a lookup.
	copy.Replace("Data/MagicTable.xml", "<Magic id=\"quake\"", "<Magic id=\"firebolt\"");
	copy.Replace("Data/MagicGroup.xml", "<MagicGroup id=\"fire\">", "<MagicGroup id=\"dark\">");
	copy.Replace("Data/Attribute.xml", "<Attribute id=\"fire\"", "<Attribute id=\"slash\"");
	// The same data object loads three more tables, and each table makes its own duplicate.
	ASSERT_TRUE(data.LoadMagicTable(copy.Data("MagicTable.xml")));
	ASSERT_TRUE(data.LoadMagicGroup(copy.Data("MagicGroup.xml")));
	ASSERT_TRUE(data.LoadAttribute(copy.Data("Attribute.xml")));
	EXPECT_EQ(1, log.CountLines(" Warning " + copy.Data("MagicTable.xml") + " 重複したid firebolt"));
	EXPECT_EQ(1, log.CountLines(" Warning " + copy.Data("MagicGroup.xml") + " 重複したid dark"));
	EXPECT_EQ(1, log.CountLines(" Warning " + copy.Data("Attribute.xml") + " 重複したid slash"));
	// The renamed fire group follows dark in the file, so dark keeps index 0.
	EXPECT_EQ(0, data.GetMagicGroupIndex("dark"));
	// The renamed fire attribute follows slash, so slash keeps index 1.
	EXPECT_EQ(1, data.GetAttributeIndex("slash"));
}

TEST(ModelMagic, OnlyTheFirstAttributeMayBeOfTypeNoneAndAMisspeltOneIsReported)
{
	TSampleCopy copy;
	// Only the first attribute's type is misspelt here. It is taken as None with one warning,
	// whereas a later attribute of type None fails the load.
	copy.Replace("Data/Attribute.xml", "type=\"None\"", "type=\"Nothing\"");
	TCapturedLog log;
	TMorvalethData data;
	ASSERT_TRUE(data.LoadAttribute(copy.Data("Attribute.xml")));
	EXPECT_EQ(ATTRIBUTE_NONE, data.GetAttributeData(0).type);
	EXPECT_EQ(1, CountWarnings(log));
	EXPECT_EQ(1, log.CountLines(" 属性タイプ Nothing の認識に失敗しました。先頭の属性なのでNoneとみなします。"));
}

TEST(ModelMagic, UnsortedMagicGroupsAreFoundById)
{
	TSampleCopy copy;
	// Renaming dark to zdark puts the ids out of alphabetical order. Both lookups must still find
	// their group at its place in the file.
	copy.Replace("Data/MagicGroup.xml", "<MagicGroup id=\"dark\">", "<MagicGroup id=\"zdark\">");
	TMorvalethData data;
	ASSERT_TRUE(data.LoadMagicTable(copy.Data("MagicTable.xml")));
	ASSERT_TRUE(data.LoadMagicGroup(copy.Data("MagicGroup.xml")));
	EXPECT_EQ(0, data.GetMagicGroupIndex("zdark"));
	EXPECT_EQ(1, data.GetMagicGroupIndex("fire"));
	EXPECT_TRUE(data.GetMagicGroupData(0).Magic.empty());
}

TEST(ModelMagic, ColourWordsReadHexadecimalOrGiveOpaqueBlack)
{
	TSampleCopy copy;
	copy.Replace("Data/MagicGroup.xml", "FFC080FF", "FF102030");
	copy.Replace("Data/MagicGroup.xml", "FFE04020", "dark red");
	TMorvalethData data;
	ASSERT_TRUE(data.LoadMagicGroup(copy.Data("MagicGroup.xml")));
	const std::uint32_t word = data.GetMagicGroupData(0).Color;
	const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&word);
	EXPECT_EQ(0x10, bytes[0]);
	EXPECT_EQ(0x20, bytes[1]);
	EXPECT_EQ(0x30, bytes[2]);
	EXPECT_EQ(0xFF, bytes[3]);
	// "dark red" is not hexadecimal, so the colour becomes opaque black: alpha FF and every
	// channel 0.
	EXPECT_EQ(0xFF000000u, data.GetMagicGroupData(1).Color);
}

// The magic window writes each group's name in the group's colour on the magic pane's navy: in the sample every
// name stands out from it at least as large bold text must (3 to 1).
TEST(ModelMagic, EverySampleGroupNameReadsOnTheMagicPane)
{
	TTempDir dir;
	TScopedCwd cwd(dir.Path());
	// An empty settings file leaves every GUI colour at its default, so the pane colour checked is
	// the default one.
	WriteFile("morvaleth.ini", "");
	TGameConfig config;
	ASSERT_TRUE(config.Load("morvaleth.ini"));
	const gcn::Color& pane = config.GetGuiColor(GUICOLOR_MAGIC_SELECT_PANE);
	const double paneLuminance = Luminance(pane.r, pane.g, pane.b);
	TMorvalethData data;
	ASSERT_TRUE(data.LoadMagicGroup(MORVALETH_SOURCE_DIR "/data/Scenario/Default/Data/MagicGroup.xml"));
	ASSERT_GT(data.GetMagicGroupCount(), 0);
	for (int i = 0; i < data.GetMagicGroupCount(); ++i) {
		const std::uint32_t word = data.GetMagicGroupData(i).Color;
		// The red channel is the low byte, green the next and blue the third, and alpha is not
		// used.
		const double name = Luminance(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
		EXPECT_GE(Contrast(name, paneLuminance), 3.0) << data.GetMagicGroupData(i).id;
	}
}
