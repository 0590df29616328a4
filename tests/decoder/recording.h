#pragma once
// Reading the recordings of a real control record that the decoder's tests play.

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

struct Recording {
    std::vector<float> samples;  // interleaved stereo, left first
    unsigned int sampleRate = 0;
    size_t frames() const { return samples.size() / 2; }
};

// The folder of recordings, or "" when it is absent (tests then skip).
inline std::string recordingsFolder() {
    const std::string folder = CUTGRAPH_TESTDATA_DIR;
    return std::filesystem::is_directory(folder) ? folder : "";
}

// Reads up to `maxSeconds` of a stereo recording; an empty Recording when the file cannot be read.
inline Recording readRecording(const std::string& path, double maxSeconds = 1e9) {
    Recording r;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr || info.channels != 2) {
        if (file != nullptr) sf_close(file);
        return r;
    }
    r.sampleRate = static_cast<unsigned int>(info.samplerate);
    const sf_count_t wanted = std::min<sf_count_t>(info.frames, static_cast<sf_count_t>(maxSeconds * info.samplerate));
    r.samples.resize(2 * static_cast<size_t>(wanted));
    r.samples.resize(2 * static_cast<size_t>(sf_readf_float(file, r.samples.data(), wanted)));
    sf_close(file);
    return r;
}
