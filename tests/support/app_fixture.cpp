/*
 * Gives each test a fresh application object whose data folder lives under a temporary folder
 * exported as PUBLIC. SetUp sets the variable and creates the folder before making the object, so
 * it sees both when constructed. The other helpers read, write or remove files under that folder.
 */
#include "app_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void AppFixture::SetUp() {
  // Overwrites any PUBLIC left by an earlier test.
  setenv("PUBLIC", publicFolder.c_str(), 1);
  fs::create_directories(dataFolder());
  app = makeApp();
}

void AppFixture::TearDown() {
  app.reset();
}

std::string AppFixture::dataFolder() const { return publicFolder + "/Documents/Dorvane"; }

void AppFixture::writeSettings(const std::string& contents) const {
  // The temporary stream truncates the file and closes at the end of the statement, so the text is
  // on disk on return.
  std::ofstream(settingsPath()) << contents;
}

std::string AppFixture::readSettings() const {
  std::ifstream in(settingsPath());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void AppFixture::installDataFiles() const {
  for (const char* folder : {"fonts", "images"}) {
    fs::copy(fs::path(CUTGRAPH_DATA_DIR) / folder, fs::path(dataFolder()) / folder, fs::copy_options::recursive);
  }
}

// Removes all of Documents, not only the data folder.
void AppFixture::removeDataFolder() const { fs::remove_all(publicFolder + "/Documents"); }

std::string settingsWithKey(const std::string& group, const std::string& key, const std::string& text) {
  // Example: ("a", "b", "c") gives "<a><b>c</b></a>\n".
  return "<" + group + "><" + key + ">" + text + "</" + key + "></" + group + ">\n";
}
