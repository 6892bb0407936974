// A host window over the test layout that records every event and message it gets.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "uikit/host_wnd.h"

struct SeenMessage {
    uikit::UINT message;
    uikit::WPARAM wParam;
    uikit::LPARAM lParam;
    std::thread::id thread;
};

class RecordingWnd : public uikit::SHostWnd {
public:
    explicit RecordingWnd(std::string layout = "LAYOUT:XML_TESTWND") : SHostWnd(std::move(layout)) {}

    std::vector<uikit::UiEvent> events;
    std::vector<SeenMessage> messages;
    // Per message: what to do and answer; unlisted messages are recorded and left unhandled.
    std::map<uikit::UINT, std::function<uikit::LRESULT()>> handlers;

    int Count(uikit::UINT message) const {
        int n = 0;
        for (const SeenMessage& m : messages) n += m.message == message;
        return n;
    }

protected:
    bool HandleEvent(const uikit::UiEvent& event) override {
        events.push_back(event);
        return true;
    }
    bool ProcessWindowMessage(uikit::UINT message, uikit::WPARAM wParam, uikit::LPARAM lParam,
                              uikit::LRESULT& result) override {
        messages.push_back({message, wParam, lParam, std::this_thread::get_id()});
        auto it = handlers.find(message);
        if (it == handlers.end()) return false;
        result = it->second();
        return true;
    }
};
