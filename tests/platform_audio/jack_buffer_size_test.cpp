// The sound stream on a JACK server whose buffer size changes under it (jack_bufsize, as another
// client asking for a lower latency does): the callbacks go on with the new size, both ways, and a
// cycle longer than the stream's piece arrives as consecutive pieces. The same under a real PipeWire
// daemon (tests/support/pipewire-session with pw-jack) whose graph is forced to another quantum.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "jackDuplexStream.h"
#include "ofSoundStream.h"
#include "on_jack_server.h"
#include "wait_until.h"

namespace {

class FrameCounter : public ofBaseSoundInput, public ofBaseSoundOutput {
 public:
  void audioIn(float*, int frames, int) override {
    inFrames += frames;
    lastIn = frames;
  }
  void audioOut(float*, int frames, int) override {
    outFrames += frames;
    lastOut = frames;
  }
  std::atomic<long> inFrames{0}, outFrames{0};
  std::atomic<int> lastIn{0}, lastOut{0};
};

struct Change {
  unsigned int frames;
  int piece;  // the frames of each callback at that size
};

bool run(const std::vector<std::string>& argv) {
  int status = -1;
  runForOutput(argv, status);
  return status == 0;
}

// Opens a duplex stream on the default device, makes each change with `change` and checks that both
// handlers go on with cycles of the new size.
template <typename Set>
void expectStreamFollows(const std::vector<Change>& changes, Set set) {
  FrameCounter counter;
  ofSoundStreamSettings settings;
  settings.numInputChannels = settings.numOutputChannels = 2;
  settings.setInListener(&counter);
  settings.setOutListener(&counter);
  ofSoundStream stream;
  ASSERT_TRUE(stream.setup(settings));
  for (const Change& change : changes) {
    ASSERT_TRUE(set(change.frames)) << change.frames;
    EXPECT_TRUE(waitUntil([&] { return stream.getBufferSize() == change.frames; })) << change.frames;
    counter.lastIn = counter.lastOut = 0;
    const long inBefore = counter.inFrames, outBefore = counter.outFrames;
    // Several cycles at the new size reach both handlers: the stream did not stop on the change.
    EXPECT_TRUE(waitUntil([&] {
      return counter.inFrames - inBefore >= 4L * change.frames && counter.outFrames - outBefore >= 4L * change.frames;
    })) << change.frames;
    EXPECT_EQ(counter.lastIn, change.piece) << change.frames;
    EXPECT_EQ(counter.lastOut, change.piece) << change.frames;
  }
  EXPECT_TRUE(stream.isOpen());
  EXPECT_FALSE(stream.takeServerLoss());
}

class JackBufferSize : public OnJackServer {};

TEST_F(JackBufferSize, TheStreamFollowsEveryChangeBothWaysWithoutStopping) {
  const int piece = static_cast<int>(JackDuplexStream::kPieceFrames);
  expectStreamFollows({{512, 512}, {64, 64}, {4096, piece}, {256, 256}},
                      [](unsigned int frames) { return run({"jack_bufsize", std::to_string(frames)}); });
}

// Only inside tests/support/pipewire-session under pw-jack, where its ctest entry runs it.
TEST(PipeWireQuantum, TheStreamFollowsAForcedQuantumBothWays) {
  if (!getenv("PIPEWIRE_RUNTIME_DIR")) GTEST_SKIP() << "not under tests/support/pipewire-session";
  expectStreamFollows({{256, 256}, {2048, static_cast<int>(JackDuplexStream::kPieceFrames)}, {128, 128}},
                      [](unsigned int frames) {
                        return run({"pw-metadata", "-n", "settings", "0", "clock.force-quantum", std::to_string(frames)});
                      });
}

}  // namespace
