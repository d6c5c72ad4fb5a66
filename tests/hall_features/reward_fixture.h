#pragma once
// A scripted signed web API for the reward managers: each request is recorded, and answered at
// once or held until the test answers it, so that in-flight guards and late replies can be seen.

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/room.h"
#include "hall_features/rewards/reward_parts.h"

namespace reward_test {

struct Sent {
    std::string com, task;
    eng::HttpFields fields;
    mj::rewards::ApiAnswer answer;

    [[nodiscard]] std::string Field(const std::string& name) const {
        for (const auto& [k, v] : fields)
            if (k == name) return v;
        return "<absent>";
    }
};

class ScriptedApi : public ::testing::Test {
  protected:
    void SetUp() override {
        mj::Desk::InitDeskPlayer();
        mj::rewards::SetApiSender([this](const std::string& com, const std::string& task,
                                         eng::HttpFields fields, mj::rewards::ApiAnswer answer) {
            sent.push_back({com, task, std::move(fields), std::move(answer)});
        });
    }
    void TearDown() override { mj::rewards::SetApiSender({}); }

    // Answers the oldest request still waiting.
    void Reply(int status, const std::string& text, const std::string& msg = "") {
        ASSERT_LT(answered, sent.size()) << "no request is waiting";
        Sent& s = sent[answered++];
        s.answer(status, msg, text);
    }
    [[nodiscard]] std::size_t Waiting() const { return sent.size() - answered; }

    static void EnterRoom(int roomIndex) {
        mj::RoomType r;
        r.RoomIndex = roomIndex;
        mj::Room::RoomList = {r};
        mj::Room::currRoomInfo.roomIndex = roomIndex;
    }

    std::deque<Sent> sent;
    std::size_t answered = 0;
};

}  // namespace reward_test
