#pragma once
// A fresh application object with its data folder in a temporary PUBLIC folder, and the helpers the
// tests of start-up and the settings file share. The object joins Link, so these tests run inside
// tests/support/netns-run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ofApp.h"
#include "temporary_folder.h"

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The data folder, $PUBLIC/Documents/Dorvane; created unless a test removes it.
  std::string dataFolder() const;
  std::string settingsPath() const { return dataFolder() + "/settings.xml"; }
  void writeSettings(const std::string& contents) const;
  std::string readSettings() const;
  void removeDataFolder() const;
  // The program's fonts and images, as the installation puts them into the data folder.
  void installDataFiles() const;

  // The application object SetUp makes; a fixture may make one of a class derived from it.
  virtual std::unique_ptr<ofApp> makeApp() const { return std::make_unique<ofApp>(); }
  // A second object, as the next run of the program would have.
  std::unique_ptr<ofApp> nextRun() const { return makeApp(); }

  TemporaryFolder publicRoot_;
  std::string publicFolder = publicRoot_.path();
  std::unique_ptr<ofApp> app;
};

// The settings file text for one group key.
std::string settingsWithKey(const std::string& group, const std::string& key, const std::string& text);
