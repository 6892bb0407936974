// Test helpers of the variable engine: a matcher that keeps every hit, and a private
// temporary folder per test with small file writers.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "../../support/temp_folder.h"
#include "varsift/search_match.h"

// Loads the carried rules with the range 0..999 and records hits (any thread).
class RecordingMatcher : public varsift::CSearchMatch {
public:
    RecordingMatcher();
    int ReportHit(const varsift::VarHit& hit) override;
    std::vector<varsift::VarHit> Hits();
    // "matchText|varName" per hit, in order.
    std::vector<std::string> Pairs();

private:
    std::mutex mutex_;
    std::vector<varsift::VarHit> hits_;
};

// A fresh folder (TempFolder) with a writer of the files a test lays out.
class ScratchFolder {
public:
    ScratchFolder();

    const std::wstring& Path() const { return path_; }
    // Writes bytes to a path relative to the folder, creating the parent folders.
    std::wstring Write(const std::wstring& relative, const std::string& bytes) const;

private:
    TempFolder folder_;
    std::wstring path_;
};
