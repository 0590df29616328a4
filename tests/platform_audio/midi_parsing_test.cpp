// MIDI without a MIDI system: reading messages of every length, splitting a port's bytes into whole
// messages, matching stored port names, and the queue between the receiving and the delivering thread.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "midiByteStream.h"
#include "midiIgnoredKinds.h"
#include "midiMessageQueue.h"
#include "midiPort.h"
#include "ofxMidiMessage.h"

namespace {

TEST(MidiMessage, ReadsOnlyTheBytesItHas) {
  struct Case {
    std::vector<unsigned char> bytes;
    int status, channel, pitch, velocity, control, value;
  };
  const Case cases[] = {
      {{0xB0, 7, 100}, MIDI_CONTROL_CHANGE, 1, 0, 0, 7, 100},
      {{0xBF, 127, 0}, MIDI_CONTROL_CHANGE, 16, 0, 0, 127, 0},
      {{0xB2, 7}, MIDI_CONTROL_CHANGE, 3, 0, 0, 7, 0},  // cut short: no value byte
      {{0xB2}, MIDI_CONTROL_CHANGE, 3, 0, 0, 0, 0},
      {{0x91, 60, 127}, MIDI_NOTE_ON, 2, 60, 127, 0, 0},
      {{0x80, 60, 64}, MIDI_NOTE_OFF, 1, 60, 64, 0, 0},
      {{0xA4, 61, 33}, MIDI_POLY_AFTERTOUCH, 5, 61, 0, 0, 33},
      {{0xC5, 12}, MIDI_PROGRAM_CHANGE, 6, 0, 0, 0, 12},
      {{0xD0, 90}, MIDI_AFTERTOUCH, 1, 0, 0, 0, 90},
      {{0xE0, 0x23, 0x44}, MIDI_PITCH_BEND, 1, 0, 0, 0, 0x23 | 0x44 << 7},
      {{0xE0, 0x7F}, MIDI_PITCH_BEND, 1, 0, 0, 0, 0x7F},
      {{0xF8}, MIDI_TIME_CLOCK, 0, 0, 0, 0, 0},
      {{0xFE}, MIDI_ACTIVE_SENSING, 0, 0, 0, 0, 0},
      {{0xF0, 0x7E, 0x01, 0xF7}, MIDI_SYSEX, 0, 0, 0, 0, 0},
      {{0x40, 0x10}, MIDI_UNKNOWN, 0, 0, 0, 0, 0},  // a data byte where the status belongs
      {{}, MIDI_UNKNOWN, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A heap block of exactly the message's size, so a read past its end shows under AddressSanitizer.
    auto exact = std::make_unique<unsigned char[]>(c.bytes.size());
    std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
    const ofxMidiMessage message(exact.get(), c.bytes.size());
    const std::string what = ::testing::PrintToString(c.bytes);
    EXPECT_EQ(message.status, c.status) << what;
    EXPECT_EQ(message.channel, c.channel) << what;
    EXPECT_EQ(message.pitch, c.pitch) << what;
    EXPECT_EQ(message.velocity, c.velocity) << what;
    EXPECT_EQ(message.control, c.control) << what;
    EXPECT_EQ(message.value, c.value) << what;
    EXPECT_EQ(message.bytes, c.bytes) << what;
  }
}

using Bytes = std::vector<unsigned char>;

// The whole messages a stream reader makes of `bytes`, fed one byte at a time.
std::vector<Bytes> messagesOf(MidiByteStream& stream, const Bytes& bytes) {
  std::vector<Bytes> messages;
  for (const unsigned char byte : bytes) {
    const MidiByteStream::Message whole = stream.take(byte);
    if (whole.size > 0) messages.emplace_back(whole.data, whole.data + whole.size);
  }
  return messages;
}

TEST(MidiByteStream, MakesWholeMessagesOfOddBytes) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<Bytes> messages;
  };
  const Case cases[] = {
      {"running status", {0xB2, 8, 127, 8, 0, 9, 5}, {{0xB2, 8, 127}, {0xB2, 8, 0}, {0xB2, 9, 5}}},
      {"running status of one data byte", {0xC1, 4, 5}, {{0xC1, 4}, {0xC1, 5}}},
      {"a clock between the bytes of a message", {0xB2, 0xF8, 8, 0xFE, 0}, {{0xF8}, {0xFE}, {0xB2, 8, 0}}},
      {"data bytes before any status", {8, 0, 0x7F, 0xB2, 8, 1}, {{0xB2, 8, 1}}},
      {"cut short by the next status", {0xB2, 8, 0x92, 60, 100}, {{0x92, 60, 100}}},
      {"system exclusive", {0xF0, 0x7E, 1, 0xF7, 0xB0, 1, 2}, {{0xF0, 0x7E, 1, 0xF7}, {0xB0, 1, 2}}},
      {"a clock inside system exclusive", {0xF0, 1, 0xF8, 2, 0xF7}, {{0xF8}, {0xF0, 1, 2, 0xF7}}},
      {"system exclusive ends the running status", {0xB2, 8, 1, 0xF0, 5, 0xF7, 8, 0}, {{0xB2, 8, 1}, {0xF0, 5, 0xF7}}},
      {"system exclusive ended by a status byte is dropped", {0xF0, 1, 2, 0xB2, 8, 0}, {{0xB2, 8, 0}}},
      {"an end with no start", {0xF7, 8, 0, 0xB2, 8, 0}, {{0xB2, 8, 0}}},
      {"system common ends the running status", {0xB2, 8, 1, 0xF3, 4, 8, 0, 0xF6}, {{0xB2, 8, 1}, {0xF3, 4}, {0xF6}}},
      {"realtime keeps the running status", {0xB2, 8, 1, 0xF8, 8, 0}, {{0xB2, 8, 1}, {0xF8}, {0xB2, 8, 0}}},
  };
  for (const Case& c : cases) {
    MidiByteStream stream;
    EXPECT_EQ(messagesOf(stream, c.bytes), c.messages) << c.what;
  }
}

// Every kind of status byte followed by four data bytes: how many of them make its message, and
// whether the rest reuse its status.
TEST(MidiByteStream, FramesEveryKindOfStatusByItsDataLength) {
  struct Case {
    unsigned char status;
    std::vector<Bytes> messages;
  };
  const Case cases[] = {
      {0x80, {{0x80, 1, 2}, {0x80, 3, 4}}},  // note off
      {0x9F, {{0x9F, 1, 2}, {0x9F, 3, 4}}},  // note on
      {0xA1, {{0xA1, 1, 2}, {0xA1, 3, 4}}},  // poly aftertouch
      {0xB2, {{0xB2, 1, 2}, {0xB2, 3, 4}}},  // control change
      {0xC3, {{0xC3, 1}, {0xC3, 2}, {0xC3, 3}, {0xC3, 4}}},  // program change
      {0xD0, {{0xD0, 1}, {0xD0, 2}, {0xD0, 3}, {0xD0, 4}}},  // channel aftertouch
      {0xDF, {{0xDF, 1}, {0xDF, 2}, {0xDF, 3}, {0xDF, 4}}},
      {0xE4, {{0xE4, 1, 2}, {0xE4, 3, 4}}},  // pitch bend
      {0xF1, {{0xF1, 1}}},                   // time code quarter frame; no running status after it
      {0xF2, {{0xF2, 1, 2}}},                // song position
      {0xF3, {{0xF3, 1}}},                   // song select
      {0xF4, {{0xF4}}},                      // undefined
      {0xF5, {{0xF5}}},                      // undefined
      {0xF6, {{0xF6}}},                      // tune request
      {0xF8, {{0xF8}}},                      // clock, and the other realtime bytes
      {0xF9, {{0xF9}}},
      {0xFA, {{0xFA}}},
      {0xFB, {{0xFB}}},
      {0xFC, {{0xFC}}},
      {0xFD, {{0xFD}}},
      {0xFE, {{0xFE}}},
      {0xFF, {{0xFF}}},
  };
  for (const Case& c : cases) {
    MidiByteStream stream;
    EXPECT_EQ(messagesOf(stream, {c.status, 1, 2, 3, 4}), c.messages) << std::hex << int{c.status};
  }
}

TEST(MidiByteStream, DropsSystemExclusiveBeyondItsBoundOnceAndStartsAfreshOnReset) {
  MidiByteStream stream;
  Bytes longest(MidiByteStream::kMaxSysexBytes, 0x55);
  longest.front() = 0xF0;
  longest.back() = 0xF7;
  EXPECT_EQ(messagesOf(stream, longest), std::vector<Bytes>{longest});

  // One byte more, ended or never: dropped, said once, and what follows comes through.
  for (const Bytes& after : {Bytes{0xF7, 0xB2, 8, 1}, Bytes{0xB2, 8, 1}}) {
    Bytes tooLong = {0xF0};
    tooLong.resize(3 * MidiByteStream::kMaxSysexBytes, 0x11);
    for (const unsigned char byte : after) tooLong.push_back(byte);
    int drops = 0;
    std::vector<Bytes> messages;
    for (const unsigned char byte : tooLong) {
      const MidiByteStream::Message whole = stream.take(byte);
      drops += whole.sysexDropped;
      if (whole.size > 0) messages.emplace_back(whole.data, whole.data + whole.size);
    }
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(messages, (std::vector<Bytes>{{0xB2, 8, 1}}));
  }

  EXPECT_EQ(messagesOf(stream, {0xB2, 8, 1, 8}), (std::vector<Bytes>{{0xB2, 8, 1}}));
  stream.reset();
  EXPECT_TRUE(messagesOf(stream, {0, 8, 0}).empty()) << "neither the message begun nor the running status is kept";
}

TEST(MidiByteStream, TellsEachSystemExclusiveCutShortByAStatusByteOnce) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<Bytes> messages;
    int cutShort;
  };
  const Case cases[] = {
      {"by a control change", {0xF0, 1, 2, 0xB2, 8, 0}, {{0xB2, 8, 0}}, 1},
      {"by a message of its status byte alone", {0xF0, 1, 0xF6}, {{0xF6}}, 1},
      {"by another system exclusive", {0xF0, 1, 0xF0, 2, 0xF7}, {{0xF0, 2, 0xF7}}, 1},
      {"twice", {0xF0, 1, 0xB2, 8, 0, 0xF0, 0xF0}, {{0xB2, 8, 0}}, 2},
      {"not by a clock", {0xF0, 1, 0xF8, 2, 0xF7}, {{0xF8}, {0xF0, 1, 2, 0xF7}}, 0},
      {"not when ended", {0xF0, 1, 0xF7, 0xB2, 8, 0}, {{0xF0, 1, 0xF7}, {0xB2, 8, 0}}, 0},
  };
  for (const Case& c : cases) {
    MidiByteStream stream;
    int cutShort = 0;
    std::vector<Bytes> messages;
    for (const unsigned char byte : c.bytes) {
      const MidiByteStream::Message whole = stream.take(byte);
      cutShort += whole.sysexCutShort;
      EXPECT_FALSE(whole.sysexDropped) << c.what;
      if (whole.size > 0) messages.emplace_back(whole.data, whole.data + whole.size);
    }
    EXPECT_EQ(messages, c.messages) << c.what;
    EXPECT_EQ(cutShort, c.cutShort) << c.what;
  }
}

TEST(MidiIgnoredKinds, EachFlagDropsOnlyItsOwnKinds) {
  // Status bytes: system exclusive, quarter frame, clock, active sensing, and three kept by any flags.
  const unsigned char statuses[] = {0xF0, 0xF1, 0xF8, 0xFE, 0xB2, 0xF2, 0xFA};
  struct Case {
    MidiIgnoredKinds kinds;
    std::vector<bool> ignored;  // for each status above
  };
  const Case cases[] = {
      {{false, false, false}, {false, false, false, false, false, false, false}},
      {{true, false, false}, {true, false, false, false, false, false, false}},
      {{false, true, false}, {false, true, true, false, false, false, false}},
      {{false, false, true}, {false, false, false, true, false, false, false}},
      {{true, true, true}, {true, true, true, true, false, false, false}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < std::size(statuses); ++i) {
      EXPECT_EQ(c.kinds.ignores(statuses[i]), c.ignored[i])
          << std::hex << int{statuses[i]} << " with " << c.kinds.sysex << c.kinds.timing << c.kinds.sense;
    }
  }
}

TEST(MidiPortName, StoredNamesMatchDespiteNewClientPortNumbers) {
  const std::vector<std::string> ports = {
      "Midi Through:Midi Through Port-0 14:0",
      "DJM-S9:DJM-S9 MIDI 1 28:0",
      "DJM-S9:DJM-S9 MIDI 1 28:1",
      "Traktor Kontrol Z2:Traktor Kontrol Z2 MIDI 1 32:0",
      "midisend:out",
      "Rev 7:Rev 7 12:0",
  };
  struct Case {
    const char* stored;
    int expected;
  };
  const Case cases[] = {
      {"DJM-S9:DJM-S9 MIDI 1 28:0", 1},  // exact
      {"DJM-S9:DJM-S9 MIDI 1 24:0", 1},  // same port, numbered otherwise on an earlier run
      {"DJM-S9:DJM-S9 MIDI 1 28:1", 2},  // an exact name wins over an earlier near one
      {"DJM-S9:DJM-S9 MIDI 1", 1},       // stored without numbers
      {"Traktor Kontrol Z2:Traktor Kontrol Z2 MIDI 1 20:0", 3},
      {"midisend:out", 4},               // JACK names carry no numbers
      {"Rev 7:Rev 7 13:0", 5},
      {"Rev 7:Rev 7", 5},
      {"Rev 7:Rev", -1},                 // a part of a name is not the name
      {"DJM-S9:DJM-S9 MIDI 2 28:0", -1},
      {"midisend", -1},
      {"n/a", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(findMidiPort(ports, c.stored), c.expected) << c.stored;
}

TEST(MidiPortName, OnlyATrailingBlankNumberColonNumberIsStripped) {
  const std::pair<const char*, const char*> cases[] = {
      {"A:B 14:0", "A:B"},  {"A:B 128:15", "A:B"}, {"A:B14:0", "A:B14:0"}, {"A:B :0", "A:B :0"},
      {"A:B 14:", "A:B 14:"}, {"14:0", "14:0"},    {" 14:0", ""},          {"A:B 1:2 3:4", "A:B 1:2"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(withoutClientPortNumbers(name), expected) << name;
}

TEST(MidiMessageQueue, KeepsMessagesWholeAndInOrderAcrossTheRingsEnd) {
  auto queue = std::make_unique<MidiMessageQueue>();
  std::vector<unsigned char> out;
  // Messages of 1 to 5 bytes, 4 more for each length, so pushes and pops wrap many times.
  for (unsigned round = 0; round < 40000; ++round) {
    const unsigned char size = static_cast<unsigned char>(1 + round % 5);
    std::vector<unsigned char> message(size, static_cast<unsigned char>(round));
    ASSERT_TRUE(queue->push(message.data(), message.size())) << round;
    ASSERT_TRUE(queue->pop(out)) << round;
    ASSERT_EQ(out, message) << round;
  }
  EXPECT_FALSE(queue->pop(out));
}

TEST(MidiMessageQueue, DropsWhatDoesNotFitAndKeepsWhatWasQueued) {
  auto queue = std::make_unique<MidiMessageQueue>();
  const unsigned char message[3] = {0xB0, 7, 1};
  size_t queued = 0;
  while (queue->push(message, sizeof message)) ++queued;
  EXPECT_EQ(queued, MidiMessageQueue::kCapacity / 7);
  std::vector<unsigned char> big(MidiMessageQueue::kCapacity);
  auto empty = std::make_unique<MidiMessageQueue>();
  EXPECT_FALSE(empty->push(big.data(), big.size()));

  std::vector<unsigned char> out;
  ASSERT_TRUE(queue->pop(out));
  EXPECT_EQ(out, std::vector<unsigned char>(message, message + 3));
  EXPECT_TRUE(queue->push(message, sizeof message));  // room again once one was taken
  size_t popped = 1;
  while (queue->pop(out)) ++popped;
  EXPECT_EQ(popped, queued + 1);
}

}  // namespace
