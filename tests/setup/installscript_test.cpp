// The installer's scripts: how a script is read, every command's fields and parse errors, and
// the path macros.
#include "setup/installscript.h"

#include <gtest/gtest.h>

#include "platform/text/big5.h"

namespace {

// The input mixes CRLF, bare LF and bare CR line ends, and the expected list shows that each of
// them ends a line. Leading and trailing blanks and tabs are trimmed and blank lines vanish. A
// line whose first character after trimming is an apostrophe is dropped. The last line is kept
// even though nothing ends it.
TEST(InstallScript, LinesAreTrimmedCommentsDroppedAndTheLastLineCountsWithoutItsEnd) {
    // The bytes are Big5, so ScriptLines must decode Big5 to give back the Chinese title
    // unchanged.
    const QByteArray bytes = big5::encode(
        "T 第一\r\n  ' a comment after blanks\r\n\r\n\tA X [I]\\D  \nR P CU \"\\K\"\rC P \"\" n t");
    EXPECT_EQ(ScriptLines(bytes),
              (QStringList{"T 第一", "A X [I]\\D", "R P CU \"\\K\"", "C P \"\" n t"}));
}

// Every letter used here is accepted, R included. A repeated T keeps the later title, and each A
// line is kept in order without its letter.
TEST(InstallScript, InfoTakesTheLastTitleAndRefusesUnknownLettersOrNoTitle) {
    InstallInfo info;
    QString error;
    ASSERT_TRUE(ParseInfo({"T one", "T two", "P C:\\Program Files\\Maker\\Dravin\\", "A X a",
                           "A X b", "R P CU \"\\K\""},
                          &info, &error));
    EXPECT_EQ(info.title, "two");
    // The trailing backslash of the P path is stripped, and folderName is the path's last segment.
    EXPECT_EQ(info.defaultFolder, "C:\\Program Files\\Maker\\Dravin");
    EXPECT_EQ(info.folderName, "Dravin");
    EXPECT_EQ(info.aliases, (QStringList{"X a", "X b"}));

    InstallInfo bad;
    EXPECT_FALSE(ParseInfo({"T one", "x lower"}, &bad, &error));
    EXPECT_EQ(error, "無效參數");
    // Lines with no T line fail. Only the return value is checked here, not the error text.
    EXPECT_FALSE(ParseInfo({"A X a"}, &bad, &error));
}

TEST(InstallScript, EachCommandsParseErrorsGiveTheirTexts) {
    struct Case {
        const char* command;
        QString line;
        QString error;
    };
    // The table pairs each malformed line with its parser's text. Several texts echo the offending
    // token or rest of the line, as "NOBLANK", "P" and "\"sub n t" show. A trailing blank after a
    // shortcut name still counts as a missing target, and an E action code of 7 gets a text
    // without the "!".
    const std::vector<Case> cases = {
        {"U", "", "反安裝資訊-有誤!"},
        {"U", "key \"n\" \"u\"", "軟體代碼有誤!"},
        {"U", "\"key \"n\" \"u\"", "軟體名稱有誤!"},
        {"U", "\"key\"", "反安裝資訊-有誤!"},
        {"U", "\"key\" n \"u\"", "軟體名稱有誤!"},
        {"U", "\"key\" \"n\" \"\"", "反安裝資訊-有誤!"},
        {"U", "\"key\" \"n\" u.exe", "移除程式有誤!"},
        {"U", "\"key\" \"n\" \"   \"", "移除程式有誤!"},
        {"A", "NOBLANK", "名稱有誤! NOBLANK"},
        {"A", " X", "名稱有誤!"},
        {"A", "X \"\"", "路徑有誤!"},
        {"R", "P", "註冊資訊-型態錯誤!"},
        {"R", "Q CU \"\\K\"", "註冊資訊-不支援的型態!"},
        {"R", "S CU", "註冊資訊-根碼錯誤!"},
        {"R", "S HK \"\\K\\v\" x", "註冊資訊-不支援的根路徑!"},
        {"R", "S CU \"\\K\\v x", "註冊資訊-名稱錯誤!"},
        {"R", "S CU \"\" x", "註冊資訊-無效名稱"},
        {"C", "P", "捷徑-無效根碼! P"},
        {"C", "P \"sub n t", "捷徑-無效路徑! \"sub n t"},
        {"C", "P \"\" name", "捷徑-無效捷徑名! name"},
        {"C", "P \"\" name  ", "捷徑-無效捷徑名! name"},
        {"C", "X \"\" name t", "捷徑-無效的根!"},
        {"E", "1", "其他-無效動作碼! 1"},
        {"E", "12 t", "其他-無效動作碼! 12"},
        {"E", "1 \"\"", "其他-未指定執行目標"},
        {"E", "7 t", "其他-無效動作碼 7"},
        {"L", "a0001", "檔案複製-無效的資訊!"},
        {"L", " a0001 x", "檔案複製-無效的資訊!"},
    };
    // Each parser's return value is ignored; only the error out-parameter is compared. Because
    // error is declared inside the loop, every case starts from an empty text.
    for (const Case& c : cases) {
        QString error;
        switch (c.command[0]) {
            case 'U':
                ParseUninstall(c.line, &error);
                break;
            case 'A':
                ParseAlias(c.line, &error);
                break;
            case 'R':
                ParseRegistry(c.line, &error);
                break;
            case 'C':
                ParseShortcut(c.line, &error);
                break;
            case 'E':
                ParseExtra(c.line, &error);
                break;
            case 'L':
                ParseListLine(c.line, &error);
                break;
        }
        // The command and line are streamed so that a failing row can be identified.
        EXPECT_EQ(error, c.error) << c.command << " " << c.line.toStdString();
    }
}

TEST(InstallScript, WellFormedLinesGiveTheirFields) {
    QString error;
    // The quotes are stripped from each field, and the [I] macro stays unexpanded at parse time.
    const UninstallEntry u =
        ParseUninstall("\"MerivoKestrin\" \"Korvel科技-MerivoKestrin\" \"[I]\\uninstall\"", &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(u.displayName, "Korvel科技-MerivoKestrin");
    EXPECT_EQ(u.uninstaller, "[I]\\uninstall");

    const RegistryLine i = ParseRegistry("I CU \"\\S\\SysInfo\\Last Error\" 0", &error);
    EXPECT_EQ(i.key, "\\S\\SysInfo\\");
    EXPECT_EQ(i.valueName, "Last Error");
    EXPECT_EQ(i.value, "0");
    // An S line with no value is not an error and leaves the value empty.
    const RegistryLine s = ParseRegistry("S CU \"\\S\\UserInfo\\Company\"", &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(s.value, "");
    // For a P line the whole path is the key, so nothing splits it off.
    const RegistryLine p = ParseRegistry("P LM \"\\S\\M\\5.00\"", &error);
    EXPECT_EQ(p.key, "\\S\\M\\5.00");

    // The digits are read as decimal triples: "016" gives 0x10, "001" gives 0x01 and "255" gives
    // 0xff. "01600" is not a whole number of triples, so it is refused, and the text echoes the
    // input.
    EXPECT_EQ(ParseBinaryValue("016001255", &error), QByteArray("\x10\x01\xff", 3));
    EXPECT_TRUE(error.isEmpty());
    ParseBinaryValue("01600", &error);
    EXPECT_EQ(error, "註冊資訊-二進制值有誤! 01600");
    // Cleared so that the following isEmpty check sees only what ParseShortcut leaves.
    error.clear();

    // The root word "Programs" is kept only as its first letter, 'P'.
    const ShortcutLine c = ParseShortcut("Programs \"\" \"主程式\" \"[I]\\Zelvar\"", &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(c.kind, QChar('P'));
    EXPECT_EQ(c.subFolder, "");
    EXPECT_EQ(c.target, "[I]\\Zelvar");

    // The run of blanks after the list code is skipped, and the target keeps its trailing
    // backslash.
    const ListLine l = ParseListLine("a0005   [I]\\Database\\", &error);
    EXPECT_EQ(l.target, "[I]\\Database\\");
}

TEST(InstallScript, MacrosExpandOnlyAtTheBeginning) {
    // [I] becomes the first directory and [S] the second. Backslashes become slashes even when a
    // macro is not at the start and so stays literal.
    EXPECT_EQ(ExpandMacros("[I]\\Database", "/opt/d", "/opt/d/bin"), "/opt/d/Database");
    EXPECT_EQ(ExpandMacros("[S]\\x.so", "/opt/d", "/opt/d/bin"), "/opt/d/bin/x.so");
    EXPECT_EQ(ExpandMacros("x[I]\\Database", "/opt/d", "/opt/d/bin"), "x[I]/Database");
}

}  // namespace
