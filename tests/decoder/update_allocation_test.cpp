// update runs in the audio callback, so it must not allocate. Every operator new of this program is
// counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "TimecodeReader.h"
#include "timecode_signal.h"

namespace {
// The counter is atomic because allocations may come from threads other than the test's.
std::atomic<long> allocations{0};
}  // namespace

// This replaces the global operator new for the whole test program. A zero-size request is given 1
// byte so that it still gets its own non-null pointer, and a failed malloc throws as the standard
// operator does.
void* operator new(std::size_t size) {
    allocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Both delete forms free with free, matching the malloc in operator new above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(TimecodeReaderUpdate, AllocatesNothing) {
    const struct {
        const char* format;
        bool decodes;
    } cases[] = {{"serato_2a", true}, {"traktor_a", true}, {"no_such_record", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TimecodeReader reader;
        const long beforeSetup = allocations.load();
        testing::internal::CaptureStderr();
        reader.setup(48000, 256, c.format);
        testing::internal::GetCapturedStderr();
        // setup is expected to allocate, so a counter that did not move would mean the replacement
        // is not linked in.
        ASSERT_GT(allocations.load(), beforeSetup) << "the counting operator new is not in use";
        std::vector<float> samples(2 * 256 * 200);
        // The unknown format still gets a serato signal, so the updates have real input to
        // process.
        TimecodeSignal signal(c.decodes ? c.format : "serato_2a", 48000, 20000);
        signal.fill(samples.data(), 256 * 200);

        const long before = allocations.load();
        // Each update takes the next 256 interleaved frames, a stride of 2 * 256 floats, all
        // filled before the counter is read.
        for (size_t b = 0; b < 200; ++b) reader.update(&samples[2 * 256 * b]);
        EXPECT_EQ(allocations.load() - before, 0);
        EXPECT_EQ(reader.isAbsoluteValid(), c.decodes);
    }
}

}  // namespace
