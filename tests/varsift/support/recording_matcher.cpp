/*
 * Implements the test helpers: RecordingMatcher loads the rules with the range 0..999 on
 * construction and collects each reported hit under a mutex, so search workers may report at the
 * same time. ScratchFolder writes files below its temporary folder and hands back their full wide
 * paths for tests to compare with the paths the engine reports.
 */
#include "recording_matcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"

using namespace varsift;

RecordingMatcher::RecordingMatcher() {
    // A failed load marks the test as failed, but construction goes on.
    EXPECT_TRUE(LoadConfig());
    SetRange(0, 999);
}

int RecordingMatcher::ReportHit(const VarHit& hit) {
    std::lock_guard<std::mutex> lock(mutex_);
    hits_.push_back(hit);
    return 0;
}

std::vector<VarHit> RecordingMatcher::Hits() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock, so the caller can read it while workers keep reporting.
    return hits_;
}

std::vector<std::string> RecordingMatcher::Pairs() {
    std::vector<std::string> pairs;
    // Goes through Hits, so it too works on a copy read under the lock.
    for (const VarHit& hit : Hits()) pairs.push_back(hit.matchText + "|" + hit.varName);
    return pairs;
}

ScratchFolder::ScratchFolder() : path_(platform::WidePath(folder_.path().string())) {}

std::wstring ScratchFolder::Write(const std::wstring& relative, const std::string& bytes) const {
    const std::wstring full = platform::JoinPath(path_, relative);
    const std::filesystem::path native(platform::NativePath(full));
    // Creates any missing parent folders so a test can write deep paths in one call.
    std::filesystem::create_directories(native.parent_path());
    std::ofstream out(native, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}
