#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Loop.h"
#include "engine/World.h"

struct EngineTest : ::testing::Test {
    // Declared before the world: hooks that run while the world is torn down still write here.
    std::vector<std::string> journal, journal2;
    Core::Loop loop;
    Engine::World world{loop};
    Engine::WorldScope scope{world};
};

// Records its hooks as "name:Hook" into a shared journal.
class Recorder : public Engine::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    bool throwInUpdate = false;

protected:
    void OnCreate() override { Log("Create"); }
    void OnEnable() override { Log("Enable"); }
    void OnStart() override { Log("Start"); }
    void OnUpdate() override {
        Log("Update");
        if (throwInUpdate) throw std::runtime_error("boom in " + tag_);
    }
    void OnLateUpdate() override { Log("Late"); }
    void OnDisable() override { Log("Disable"); }
    void OnTeardown() override { Log("Teardown"); }

private:
    void Log(const char* hook) { journal_.push_back(tag_ + ":" + hook); }
    std::vector<std::string>& journal_;
    std::string tag_;
};
