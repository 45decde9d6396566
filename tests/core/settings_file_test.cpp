/*
 * Checks reading and writing of the settings file inside a temporary configuration folder. Reads
 * fall back to the caller's default, and writes take the default too, so that a value equal to it
 * is removed from the file instead of stored. ReadAll and WriteAll go round the settings code to
 * set up and compare the exact bytes. A replace hook lets one test stop a write just before the
 * old file is replaced.
 */
#include "core/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/scoped_env.h"

namespace qb {
namespace {

// Binary mode keeps line ends as they are, so comparisons are exact. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  // The unnamed stream is closed at the end of this statement, so the text is on file when the
  // function returns. No folder is created.
  std::ofstream(path, std::ios::binary) << text;
}

// Points the configuration folder at a fresh temporary folder.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // The hook outlives a single test and may refer to that test's local variables, so it is cleared
  // even if the test stopped early.
  void TearDown() override { SetSettingsReplaceHook(nullptr); }
  std::string File() const { return config_ + "/Tessaly/vyclient.ini"; }

  QTemporaryDir dir_;
  // This subfolder does not exist at first, which lets tests see the folder being created. The
  // three members depend on each other in this order: the path needs dir_, and the variable needs
  // the path.
  std::string config_ = dir_.path().toStdString() + "/config";
  test::ScopedEnv configHome_{"XDG_CONFIG_HOME", QByteArray::fromStdString(config_)};
};

TEST_F(SettingsFileTest, LocationFollowsXdgConfigHome) {
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), config_);
  EXPECT_EQ(SettingsFileName(), File());
  // A relative path is ignored, and the folder falls back to .config under HOME. That can only be
  // checked where HOME itself is an absolute path.
  setenv("XDG_CONFIG_HOME", "relative/path", 1);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), std::string(home) + "/.config");
  }
  EXPECT_THROW(GetSpecialFolderPath(36), EFolderError);
}

// The first read creates the folder but not the file, so the check that the folder is absent has
// to come before any read.
TEST_F(SettingsFileTest, MissingFileReadsDefaultsAndTheFirstReadCreatesTheFolder) {
  EXPECT_FALSE(std::filesystem::exists(config_ + "/Tessaly"));
  EXPECT_EQ(ReadSettingString("Server", "Host", "localhost"), "localhost");
  EXPECT_TRUE(std::filesystem::is_directory(config_ + "/Tessaly"));
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(ReadSettingInteger("Server", "Port", 8080), 8080);
}

TEST_F(SettingsFileTest, UnusableFolderRaisesClearError) {
  std::filesystem::create_directories(config_);
  // A plain file takes the folder's name, so the folder cannot be created, and the error has to
  // name the path.
  WriteAll(config_ + "/Tessaly", "a file where the folder should be");
  try {
    ReadSettingString("Server", "Host", "");
    FAIL();
  } catch (const EFolderError& e) {
    EXPECT_NE(e.Message().find(config_ + "/Tessaly"), std::string::npos) << e.Message();
  }
}

// Section and key names ignore case, blanks around a value are dropped, and quotes keep the blanks
// inside them. "abc" is no number, so the default 80 is returned; $1F is hexadecimal and gives 31.
TEST_F(SettingsFileTest, ProfileRulesForNamesAndValues) {
  std::filesystem::create_directories(config_ + "/Tessaly");
  WriteAll(File(),
           "; comment\r\n[Server]\r\nHost = example.org \r\nPort=abc\r\nSSL=1\r\n"
           "Quoted=\"  spaced  \"\r\n[ABCDE]\r\nCurrParent=$1F\r\n");
  EXPECT_EQ(ReadSettingString("server", "HOST", ""), "example.org");
  EXPECT_EQ(ReadSettingString("Server", "Quoted", ""), "  spaced  ");
  EXPECT_EQ(ReadSettingInteger("Server", "Port", 80), 80);
  EXPECT_EQ(ReadSettingInteger("abcde", "currparent", 0), 31);
  EXPECT_EQ(ReadSettingString("Server", "Missing", "d"), "d");
  EXPECT_EQ(ReadSettingString("Missing", "Host", "d"), "d");
  TSettingsFile file(File());
  EXPECT_TRUE(file.ReadBool("Server", "SSL", false));
  EXPECT_TRUE(file.SectionExists("SERVER"));
  // Keys come back in file order and in the spelling of the file.
  EXPECT_EQ(file.ReadSection("Server"),
            (std::vector<std::string>{"Host", "Port", "SSL", "Quoted"}));
}

TEST_F(SettingsFileTest, WritingTheDefaultRemovesTheKeyAndKeepsTheRest) {
  // Writing the default of an absent key creates nothing.
  WriteSettingString("Server", "Host", "", "");
  WriteSettingBool("Server", "SSL", false, false);
  EXPECT_FALSE(std::filesystem::exists(File()));

  // WriteAll makes no folder; it relies on the two writes above having created it, although they
  // left no file.
  WriteAll(File(), "; keep me\n[Server]\nPort=81\n\n[Other]\nA=1\n");
  WriteSettingString("Server", "Host", "example.org", "");
  // A new key goes after the last key of its section and before the blank line that separates the
  // next one. Comments and other sections stay untouched.
  EXPECT_EQ(ReadAll(File()), "; keep me\n[Server]\nPort=81\nHost=example.org\n\n[Other]\nA=1\n");
  WriteSettingString("Server", "Host", "", "");
  EXPECT_EQ(ReadAll(File()), "; keep me\n[Server]\nPort=81\n\n[Other]\nA=1\n");

  // A new section goes at the end.
  WriteSettingString("Downloads", "File", "x.pkg", "");
  EXPECT_EQ(ReadSettingString("Downloads", "File", ""), "x.pkg");
  // 23 is the length of the expected ending: 12 characters for the section line and 11 for the key
  // line, line ends included.
  EXPECT_EQ(ReadAll(File()).substr(ReadAll(File()).size() - 23), "[Downloads]\nFile=x.pkg\n");

  // The comparison is case-sensitive: "abc" over "ABC" is written.
  WriteSettingString("Other", "Name", "ABC", "");
  WriteSettingString("Other", "Name", "abc", "");
  EXPECT_EQ(ReadSettingString("Other", "Name", ""), "abc");

  // A key found without regard to case is replaced in place.
  WriteSettingString("other", "a", "2", "1");
  EXPECT_EQ(ReadSettingString("Other", "A", ""), "2");
  // The key keeps its place but takes the spelling of the last write, so "A" is now "a".
  EXPECT_EQ(TSettingsFile(File()).ReadSection("Other"), (std::vector<std::string>{"a", "Name"}));
}

TEST_F(SettingsFileTest, BooleanSettings) {
  std::filesystem::create_directories(config_ + "/Tessaly");
  WriteAll(File(), "[Settings]\nFlag=1\n");
  WriteSettingBool("Settings", "Flag", false, false);
  // Removing the last key leaves the section line in place.
  EXPECT_EQ(ReadAll(File()), "[Settings]\n");
  WriteSettingBool("Settings", "Flag", true, false);
  EXPECT_EQ(ReadAll(File()), "[Settings]\nFlag=1\n");
  // The default is true here, so false differs from it and is stored as 0.
  WriteSettingBool("Settings", "Other", false, true);
  EXPECT_EQ(ReadAll(File()), "[Settings]\nFlag=1\nOther=0\n");
  EXPECT_EQ(ReadSettingInteger("Settings", "Other", 1), 0);
}

// Line breaks in a value become blanks, so the whole text stays the value of Host and the Port
// inside it is never read as a key.
TEST_F(SettingsFileTest, ValuesCannotAddLinesOrSections) {
  WriteSettingString("Server", "Host", "evil\n[Server]\nPort=1", "");
  EXPECT_EQ(ReadSettingInteger("Server", "Port", 8080), 8080);
  EXPECT_EQ(ReadSettingString("Server", "Host", ""), "evil [Server] Port=1");
}

TEST_F(SettingsFileTest, InterruptedReplaceLeavesTheOldFileIntact) {
  WriteSettingString("Server", "Host", "old.example.org", "");
  const std::string before = ReadAll(File());
  std::string seenTemp;
  // The hook receives the path of the finished temporary file; throwing from it stands for a crash
  // at that point.
  SetSettingsReplaceHook([&](const std::string& temp) {
    seenTemp = temp;
    // The new content is complete before the old file is touched.
    EXPECT_NE(ReadAll(temp).find("Host=new.example.org"), std::string::npos);
    throw std::runtime_error("simulated crash");
  });
  EXPECT_THROW(WriteSettingString("Server", "Host", "new.example.org", ""), std::runtime_error);
  // The hook must go before the last write of this test, which is meant to succeed.
  SetSettingsReplaceHook(nullptr);
  EXPECT_EQ(ReadAll(File()), before);
  EXPECT_EQ(ReadSettingString("Server", "Host", ""), "old.example.org");
  EXPECT_FALSE(seenTemp.empty());
  // Being in the same folder keeps both files on one file system, which a rename needs.
  EXPECT_EQ(std::filesystem::path(seenTemp).parent_path(),
            std::filesystem::path(File()).parent_path());
  // A temporary file left by a real crash does not disturb later writes.
  WriteAll(seenTemp, "[Server]\nHost=half");
  WriteSettingString("Server", "Host", "new.example.org", "");
  EXPECT_EQ(ReadSettingString("Server", "Host", ""), "new.example.org");
}

TEST_F(SettingsFileTest, RefusedWriteRaisesUnableToWrite) {
  // A folder where the file should be: reads give defaults, writes fail.
  std::filesystem::create_directories(File() + "/inside");
  EXPECT_EQ(ReadSettingString("Server", "Host", "d"), "d");
  try {
    WriteSettingString("Server", "Host", "b", "");
    ADD_FAILURE();
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + File());
  }
  // No temporary file is left behind.
  int entries = 0;
  // The iterator does not descend, so the one entry expected is the folder that stands in the
  // file's place.
  for (const auto& entry : std::filesystem::directory_iterator(config_ + "/Tessaly")) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFileTest, WrittenFileIsPrivateToTheUser) {
  WriteSettingString("Server", "Password", "x", "");
  struct stat st {};
  ASSERT_EQ(stat(File().c_str(), &st), 0);
  // The mask 077 covers the rights of group and others; none of them may be set.
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
}  // namespace qb
