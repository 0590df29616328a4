#pragma once
// A test fixture with a JACK server of its own (dummy driver) that every JACK client of the test uses.

#include <gtest/gtest.h>

#include "jack_test_server.h"

class OnJackServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running()) << "could not start a JACK server with the dummy driver";
    server_.makeDefault();
  }

  JackTestServer server_{48000};
};
