// The fixture of the engine suites: an engine over a fresh temporary tree, reporting to a
// recorder, set for a plain-text search of the tree's root. Set up on the test's thread.
#pragma once

#include <gtest/gtest.h>

#include "temp_tree.h"
#include "textswap/search_impl.h"

class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        engine.callback = &EventRecorder::Callback;
        engine.userData = &recorder;
        engine.searchType = 1;
        engine.roots = {tree.Root()};
    }

    TempTree tree;
    EventRecorder recorder;
    textswap::CSearchImpl engine;  // destroyed first: stops its workers before the recorder goes
};
