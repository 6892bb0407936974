#include "recording_matcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/files.h"

RecordingMatcher::RecordingMatcher() {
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
    return hits_;
}

std::vector<std::string> RecordingMatcher::Pairs() {
    std::vector<std::string> pairs;
    for (const VarHit& hit : Hits()) pairs.push_back(hit.matchText + "|" + hit.varName);
    return pairs;
}

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "varsift_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    if (info) name += std::string("_") + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    path_ = platform::WidePath(folder.string());
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(platform::NativePath(path_), ignored);
}

std::wstring ScratchFolder::Write(const std::wstring& relative, const std::string& bytes) const {
    const std::wstring full = platform::JoinPath(path_, relative);
    const std::filesystem::path native(platform::NativePath(full));
    std::filesystem::create_directories(native.parent_path());
    std::ofstream out(native, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}
