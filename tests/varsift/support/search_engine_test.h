// The fixture of the search-engine suites: an engine over a scratch folder, with the carried
// rules and the range 0..999, reporting every file to a recorder. Set up and torn down on the
// test's thread; the recorder takes events from any thread.
#pragma once

#include <gtest/gtest.h>

#include "recording_matcher.h"
#include "search_recorder.h"
#include "varsift/search_var.h"

class SearchEngineTest : public testing::Test {
protected:
    void SetUp() override {
        engine().LoadConfig();
        engine().SetRange(0, 999);
        engine().callback = &SearchRecorder::Callback;
        engine().userData = &recorder;
        engine().reportEachFile = true;
        engine().searchDir = dir.Path();
    }
    void TearDown() override { engine().group.Stop(); }

    varsift::CSearchVarImpl& engine() { return *holder.impl; }
    // What the window does before every search.
    bool StartSearch() {
        engine().group.SetState(foundation::GROUP_RUNNING);
        return engine().Start();
    }

    ScratchFolder dir;
    varsift::CSearchVar holder;
    SearchRecorder recorder;
};
