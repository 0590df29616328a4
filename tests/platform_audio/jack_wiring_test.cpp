// The sound stream wires its JACK ports to exactly the chosen device's ports: on a JACK server where
// other clients have names that contain the device's, and under a real PipeWire daemon (run by
// tests/support/pipewire-session with pw-jack), where a name pattern once wired the stream to itself;
// and again when the device leaves and comes back, unless it comes back with too few ports.

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_jack_device.h"
#include "in_process_jack.h"
#include "jackConnections.h"
#include "ofSoundStream.h"
#include "on_jack_server.h"
#include "wait_until.h"

namespace {

InProcessJackClient openClient(const char* name) {
  const auto options = static_cast<jack_options_t>(JackNoStartServer | JackUseExactName);
  return InProcessJackClient(openInProcessJackClient(name, options));
}

std::vector<std::string> connectionsOf(jack_client_t* client, const std::string& port) {
  std::vector<std::string> names;
  jack_port_t* handle = jack_port_by_name(client, port.c_str());
  if (!handle) return {"no port " + port};
  const char** connections = jack_port_get_all_connections(client, handle);
  if (!connections) return names;
  for (const char** c = connections; *c; ++c) names.emplace_back(*c);
  jack_free(connections);
  return names;
}

using Ports = std::vector<std::string>;

// Settings for a stream on the JACK device `name` as a stored choice names it, not as listed now.
ofSoundStreamSettings settingsFor(const std::string& name, unsigned int inChannels, unsigned int outChannels) {
  ofSoundDevice device;
  device.api = ofSoundDevice::Api::JACK;
  device.name = name;
  ofSoundStreamSettings settings;
  settings.setInDevice(device);
  settings.setOutDevice(device);
  settings.numInputChannels = inChannels;
  settings.numOutputChannels = outChannels;
  return settings;
}

// A duplex stream of two channels each way on the device, which it opens under the stream client
// `expectedClient`; checks every one of the stream's ports against the device's ports.
void expectWiredTo(const std::string& device, const Ports& capture, const Ports& playback,
                   const std::string& expectedClient = "cutgraph") {
  const auto devices = ofSoundStream().getDeviceList(ofSoundDevice::Api::JACK);
  const auto found = std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.name == device; });
  ASSERT_NE(found, devices.end()) << device;
  // Listed with its own ports only: more would open channels the wiring cannot find.
  EXPECT_EQ(found->inputChannels, capture.size()) << device;
  EXPECT_EQ(found->outputChannels, playback.size()) << device;
  ofSoundStreamSettings settings;
  settings.setInDevice(*found);
  settings.setOutDevice(*found);
  settings.numInputChannels = settings.numOutputChannels = 2;
  ofSoundStream stream;
  ASSERT_TRUE(stream.setup(settings)) << device;

  const InProcessJackClient probe = openClient("wiring-probe");
  ASSERT_TRUE(probe);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(connectionsOf(probe.get(), expectedClient + ":inport " + std::to_string(i)), Ports{capture[i]})
        << device << " input " << i;
    EXPECT_EQ(connectionsOf(probe.get(), expectedClient + ":outport " + std::to_string(i)), Ports{playback[i]})
        << device << " output " << i;
  }
}

TEST(JackPortsOfClient, TakesOnlyTheExactClientsPorts) {
  const Ports ports = {"system:capture_1", "system2:capture_1", "my system:capture_1", "system:capture_2",
                       "system", "system:", "cutgraph:inport 0"};
  EXPECT_EQ(portsOfClient(ports, "system"), (Ports{"system:capture_1", "system:capture_2"}));
  EXPECT_EQ(portsOfClient(ports, "syst"), Ports{});
  EXPECT_EQ(portsOfClient(ports, "sys.*"), Ports{});
  EXPECT_EQ(portsOfClient(ports, ""), Ports{});

  // Two devices of one name, apart in the server's order: each run is one of them.
  const Ports twins = {"twin:capture_FL", "twin:playback_FL", "other:capture_1", "twin:capture_FL-7",
                       "twin:capture_FC", "twin-b:capture_1"};
  EXPECT_EQ(portsOfClient(twins, "twin", 0), (Ports{"twin:capture_FL", "twin:playback_FL"}));
  EXPECT_EQ(portsOfClient(twins, "twin", 1), (Ports{"twin:capture_FL-7", "twin:capture_FC"}));
  EXPECT_EQ(portsOfClient(twins, "twin", 2), Ports{});
  EXPECT_EQ(portsOfClient(twins, "twin").size(), 4u);
}

class JackWiring : public OnJackServer {};

TEST_F(JackWiring, StreamReadsAndFeedsOnlyTheChosenClientBesideLookalikes) {
  // Clients whose names contain "system", with audio ports both ways, registered before the stream.
  std::vector<InProcessJackClient> lookalikes;
  for (const char* name : {"system2", "my system", "system-monitor", "system-usb"}) {
    lookalikes.push_back(openClient(name));
    ASSERT_TRUE(lookalikes.back()) << name;
    for (const char* port : {"capture_1", "capture_2"}) {
      jack_port_register(lookalikes.back().get(), port, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    }
    for (const char* port : {"playback_1", "playback_2"}) {
      jack_port_register(lookalikes.back().get(), port, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    ASSERT_EQ(jack_activate(lookalikes.back().get()), 0);
  }
  expectWiredTo("system", {"system:capture_1", "system:capture_2"}, {"system:playback_1", "system:playback_2"});
  expectWiredTo("system2", {"system2:capture_1", "system2:capture_2"}, {"system2:playback_1", "system2:playback_2"});
}

TEST_F(JackWiring, ASecondStreamBesideTheFirstWiresItsOwnPorts) {
  const InProcessJackClient first = openClient("cutgraph");  // the name a running program already holds
  ASSERT_TRUE(first);
  expectWiredTo("system", {"system:capture_1", "system:capture_2"}, {"system:playback_1", "system:playback_2"},
                "cutgraph-2");
}

TEST_F(JackWiring, ADeviceWithTooFewPortsFailsAndLeavesNoStream) {
  const InProcessJackClient mono = openClient("mono");
  ASSERT_TRUE(mono);
  jack_port_register(mono.get(), "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  jack_port_register(mono.get(), "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  ASSERT_EQ(jack_activate(mono.get()), 0);
  ofSoundDevice device;
  device.api = ofSoundDevice::Api::JACK;
  device.name = "mono";
  ofSoundStreamSettings settings;
  settings.setInDevice(device);
  settings.numInputChannels = 2;
  ofSoundStream stream;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(stream.setup(settings));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(stream.isOpen());
  EXPECT_NE(log.find("setup(): "), std::string::npos) << log;
}

TEST_F(JackWiring, OpeningInTheBackgroundOnTooFewPortsReportsWhyAndLeavesNoStream) {
  // More channels than the device has, as a listing read before a card profile change would ask for.
  const auto devices = ofSoundStream().getMatchingDevices("system", 2, 2, ofSoundDevice::Api::JACK);
  ASSERT_FALSE(devices.empty());
  ofSoundStreamSettings settings;
  settings.setInDevice(devices.front());
  settings.setOutDevice(devices.front());
  settings.numInputChannels = settings.numOutputChannels = 4;
  ofSoundStream stream;
  testing::internal::CaptureStderr();
  stream.setupInBackground(settings);
  EXPECT_EQ(stream.takeBackgroundSetup(), std::optional<bool>(false));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(stream.getLastError(), "\"system\" has 2 output ports, 4 needed");
  EXPECT_FALSE(stream.isOpen());
  EXPECT_EQ(stream.takeBackgroundSetup(), std::nullopt) << "the result is taken once";
}

TEST_F(JackWiring, ADeviceThatLeavesAndComesBackIsToldAndConnectedAgain) {
  auto mixer = std::make_unique<FakeJackDevice>("mixer", 2, 2);
  ASSERT_TRUE(mixer->ok());
  ofSoundStream stream;
  ASSERT_TRUE(stream.setup(settingsFor("mixer", 2, 2)));
  const InProcessJackClient probe = openClient("wiring-probe");
  ASSERT_TRUE(probe);
  const auto wired = [&] {
    return connectionsOf(probe.get(), "cutgraph:inport 1") == Ports{"mixer:capture_2"} &&
           connectionsOf(probe.get(), "cutgraph:outport 0") == Ports{"mixer:playback_1"};
  };
  ASSERT_TRUE(wired());

  for (int round = 0; round < 2; ++round) {
    mixer.reset();
    ofSoundStream::DeviceChange change;
    EXPECT_TRUE(waitUntil([&] { return (change = stream.takeDeviceChange()).left; })) << round;
    EXPECT_FALSE(change.back) << round;
    EXPECT_TRUE(stream.isOpen()) << "the stream stays for the device to come back";

    mixer = std::make_unique<FakeJackDevice>("mixer", 2, 2);
    ASSERT_TRUE(mixer->ok());
    EXPECT_TRUE(waitUntil([&] { return stream.takeDeviceChange().back; })) << round;
    // Another client learns of new connections through the server's notifications, which a busy
    // machine may deliver after the stream has told that the device is back.
    EXPECT_TRUE(waitUntil(wired)) << round;
  }
  // A client coming wakes the stream to look at the wired device once more; then the device leaves.
  // What was told since its last return must be that leaving alone.
  const FakeJackDevice marker("marker", 1, 0);
  ASSERT_TRUE(marker.ok());
  mixer.reset();
  ofSoundStream::DeviceChange after;
  EXPECT_TRUE(waitUntil([&] {
    const ofSoundStream::DeviceChange change = stream.takeDeviceChange();
    after.back = after.back || change.back;
    after.shrunk = after.shrunk || change.shrunk;
    return after.left = change.left;
  }));
  EXPECT_FALSE(after.back || after.shrunk) << "told more than once";
}

TEST_F(JackWiring, ADeviceBackWithFewerCapturePortsIsToldAndLeftUnwired) {
  auto mixer = std::make_unique<FakeJackDevice>("mixer", 4, 2);
  ASSERT_TRUE(mixer->ok());
  ofSoundStream stream;
  ASSERT_TRUE(stream.setup(settingsFor("mixer", 4, 2)));

  mixer.reset();
  EXPECT_TRUE(waitUntil([&] { return stream.takeDeviceChange().left; }));
  mixer = std::make_unique<FakeJackDevice>("mixer", 2, 2);
  ASSERT_TRUE(mixer->ok());
  ofSoundStream::DeviceChange change;
  EXPECT_TRUE(waitUntil([&] { return (change = stream.takeDeviceChange()).shrunk; }));
  EXPECT_FALSE(change.back) << "four channels cannot be wired to two ports";
  const InProcessJackClient probe = openClient("wiring-probe");
  ASSERT_TRUE(probe);
  EXPECT_EQ(connectionsOf(probe.get(), "cutgraph:inport 0"), Ports{}) << "the stream's channels no longer fit it";
}

// A client whose ports come in two runs apart, with another client's between, is two devices of one
// name, as PipeWire shows a card's two nodes: the second, taken away and brought back, is wired to its
// own ports again, not to the first's.
TEST_F(JackWiring, TheSecondOfTwoDevicesOfOneNameComingBackIsWiredToItsOwnPorts) {
  const InProcessJackClient twin = openClient("twin");
  const InProcessJackClient between = openClient("between");
  ASSERT_TRUE(twin && between);
  const auto add = [](jack_client_t* client, const std::string& port) {
    return jack_port_register(client, port.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  };
  for (const char* port : {"capture_1", "capture_2"}) ASSERT_TRUE(add(twin.get(), port));
  ASSERT_TRUE(add(between.get(), "capture_1"));
  const auto addSecond = [&] {
    return std::vector<jack_port_t*>{add(twin.get(), "capture_1-2"), add(twin.get(), "capture_2-2")};
  };
  std::vector<jack_port_t*> second = addSecond();
  ASSERT_EQ(jack_activate(twin.get()), 0);
  ASSERT_EQ(jack_activate(between.get()), 0);

  std::vector<ofSoundDevice> twins;
  for (const ofSoundDevice& device : ofSoundStream().getDeviceList(ofSoundDevice::Api::JACK)) {
    if (device.name == "twin") twins.push_back(device);
  }
  ASSERT_EQ(twins.size(), 2u);
  ASSERT_EQ(twins[1].inputChannels, 2u);
  ofSoundStreamSettings settings;
  settings.setInDevice(twins[1]);
  settings.numInputChannels = 2;
  ofSoundStream stream;
  ASSERT_TRUE(stream.setup(settings));
  const InProcessJackClient probe = openClient("wiring-probe");
  ASSERT_TRUE(probe);
  const auto wiredToSecond = [&] {
    return connectionsOf(probe.get(), "cutgraph:inport 0") == Ports{"twin:capture_1-2"} &&
           connectionsOf(probe.get(), "cutgraph:inport 1") == Ports{"twin:capture_2-2"};
  };
  ASSERT_TRUE(wiredToSecond());

  for (jack_port_t* port : second) jack_port_unregister(twin.get(), port);
  EXPECT_TRUE(waitUntil([&] { return stream.takeDeviceChange().left; })) << "the first twin's ports stood in";
  // The server shows a connection's end a cycle late: seen gone, a connection to these names again
  // can only be the stream's new wiring.
  ASSERT_TRUE(waitUntil([&] { return connectionsOf(probe.get(), "cutgraph:inport 0").empty(); }));
  second = addSecond();
  EXPECT_TRUE(waitUntil([&] { return stream.takeDeviceChange().back; }));
  EXPECT_TRUE(waitUntil(wiredToSecond)) << "wired to " << connectionsOf(probe.get(), "cutgraph:inport 0").front();
}

// Only inside tests/support/pipewire-session under pw-jack, where its ctest entry runs it.
TEST(PipeWireWiring, EachDeviceIsWiredToItsOwnPortsNotToTheStreamOrAnotherDevice) {
  if (!getenv("PIPEWIRE_RUNTIME_DIR")) GTEST_SKIP() << "not under tests/support/pipewire-session";
  expectWiredTo("mixer", {"mixer:capture_FL", "mixer:capture_FR"}, {"mixer:playback_FL", "mixer:playback_FR"});
  expectWiredTo("null-source", {"null-source:capture_FL", "null-source:capture_FR"},
                {"null-source:input_FL", "null-source:input_FR"});
}

// The session's two nodes that a JACK client sees under one name, "twin", with another node between.
TEST(PipeWireWiring, TwoDevicesOfOneNameAreListedWithTheirOwnPortsAndEachOpensItself) {
  if (!getenv("CUTGRAPH_PIPEWIRE_TWINS")) GTEST_SKIP() << "not under tests/support/pipewire-session with twins";
  std::vector<ofSoundDevice> twins;
  ASSERT_TRUE(waitUntil([&] {
    twins.clear();
    for (const ofSoundDevice& device : ofSoundStream().getDeviceList(ofSoundDevice::Api::JACK)) {
      if (device.name == "twin") twins.push_back(device);
    }
    return twins.size() == 2 && twins[1].inputChannels == 3;
  })) << "the two devices named twin were not listed apart";
  EXPECT_EQ(twins[0].inputChannels, 2u);
  EXPECT_EQ(twins[0].outputChannels, 2u);
  EXPECT_EQ(twins[1].outputChannels, 3u);

  for (size_t which = 0; which < twins.size(); ++which) {
    const ofSoundDevice& device = twins[which];
    ofSoundStreamSettings settings;
    settings.setInDevice(device);
    settings.setOutDevice(device);
    settings.numInputChannels = device.inputChannels;
    settings.numOutputChannels = device.outputChannels;
    ofSoundStream stream;
    ASSERT_TRUE(stream.setup(settings)) << which;
    // Closed before the stream, as PipeWire's JACK library wants its clients closed in turn.
    const InProcessJackClient probe = openClient("wiring-probe");
    ASSERT_TRUE(probe);
    Ports read;
    for (unsigned int i = 0; i < device.inputChannels; ++i) {
      const Ports connections = connectionsOf(probe.get(), "cutgraph:inport " + std::to_string(i));
      ASSERT_EQ(connections.size(), 1u) << which << " input " << i;
      read.push_back(connections[0]);
    }
    // The first node's ports keep their plain names; the second's share them, numbered, and add FC.
    if (which == 0) {
      EXPECT_EQ(read, (Ports{"twin:capture_FL", "twin:capture_FR"}));
    } else {
      EXPECT_EQ(read[0].rfind("twin:capture_FL-", 0), 0u) << read[0];
      EXPECT_EQ(read[1].rfind("twin:capture_FR-", 0), 0u) << read[1];
      EXPECT_EQ(read[2], "twin:capture_FC");
    }
  }
}

}  // namespace
