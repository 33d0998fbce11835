/*
 * Builds a fresh world and view system for each test and lets the test move time forward by hand,
 * so animations and timers need no real waiting. The two node helpers make full-stretch views with
 * a canvas group, MakeViewNode at once and MakeTemplate when the template is instantiated. Views
 * that share a journal write their hooks into it in call order, so a test can compare the order
 * across several views.
 */
#pragma once
// A headless world with a root canvas of 1920 x 1080 on a manual clock, and small view classes
// that record their hooks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Loop.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/World.h"
#include "ui/views/BaseView.h"
#include "ui/views/Popup.h"
#include "ui/views/Scene.h"
#include "ui/views/View.h"
#include "ui/views/ViewSystemAssets.h"

namespace UiTest {

// Frames and Seconds both pass this step, about 16.7 ms, so checks near a deadline need at least
// that much slack.
constexpr double kFrame = 1.0 / 60.0;

struct UiFixture : ::testing::Test {
    // Views write here once a test points their journal at it. Declared before the world, it is
    // destroyed after it, so a hook that runs during teardown still finds a valid vector.
    std::vector<std::string> journal;
    Core::LogCapture log;
    // Must come before the world, which is constructed from it.
    Core::Loop loop;
    Engine::World world{loop};
    Engine::WorldScope scope{world};
    Engine::Canvas* canvas = nullptr;

    UiFixture() {
        Core::Log::SetStderrEnabled(false);
        world.screen().SetSize(1920, 1080);
        Engine::Node& root = world.CreateNode("Canvas");
        canvas = &root.AddComponent<Engine::Canvas>();
        root.rect().SetSizeDelta({1920, 1080});
        Velmo::Frontend::ViewSystemAssets::RegisterTemplates(world);
        Velmo::Frontend::ViewSystem::Initialize(Velmo::Frontend::ViewSystemAssets::DefaultConfig());
        // A test body therefore starts after one update, not before the first.
        world.RunFrame(kFrame);
    }
    Engine::Node& Root() { return canvas->node(); }
    void Frames(int n) { world.AdvanceFrames(n, kFrame); }
    void Seconds(double s) { world.AdvanceTime(s, kFrame); }
};

// Records its four view hooks into a journal as "name:Hook".
template <class Base>
class Recording : public Base {
public:
    std::vector<std::string>* journal = nullptr;
    bool throwInWillShow = false;

protected:
    void Note(const char* hook) {
        if (journal) journal->push_back(this->node().name + ":" + hook);
    }
    void ViewWillShow() override {
        Note("WillShow");
        // The note is already written, so the journal shows the hook was reached, but the base
        // hook is skipped.
        if (throwInWillShow) throw std::runtime_error("hook failed");
        Base::ViewWillShow();
    }
    void ViewDidShow() override { Note("DidShow"); Base::ViewDidShow(); }
    void ViewWillHide() override { Note("WillHide"); Base::ViewWillHide(); }
    void ViewDidHide() override { Note("DidHide"); Base::ViewDidHide(); }
};

class TestView : public Recording<Velmo::Frontend::View> {
public:
    std::string ClassName() const override { return "TestView"; }
};

class OtherView : public TestView {
public:
    std::string ClassName() const override { return "OtherView"; }
};

class TestScene : public Recording<Velmo::Frontend::Scene> {
public:
    std::string ClassName() const override { return "TestScene"; }
};

class TestPopup : public Recording<Velmo::Frontend::Popup> {
public:
    std::string ClassName() const override { return "TestPopup"; }
};

class OtherPopup : public TestPopup {
public:
    std::string ClassName() const override { return "OtherPopup"; }
};

// A template whose root is a full-stretch node with a canvas group and a T, set up by `setup`.
template <class T>
Velmo::Frontend::Template<T> MakeTemplate(std::string name, std::function<void(T&)> setup = nullptr) {
    // The factory copies name and setup, since it can run after this function has returned.
    return Velmo::Frontend::Template<T>(Velmo::Frontend::TemplateRef(
        [name, setup](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode(name, parent);
            n.rect().StretchToParent();
            auto& group = n.AddComponent<Engine::CanvasGroup>();
            T& v = n.AddComponent<T>();
            v.canvas = Engine::Ref<Engine::CanvasGroup>(&group);
            // Runs after the canvas is assigned, so setup can use or replace it.
            if (setup) setup(v);
            return n;
        },
        name));
}

// A full-stretch node with a component T and a canvas group.
template <class T>
T& MakeViewNode(Engine::World& world, Engine::Node* parent, const std::string& name) {
    Engine::Node& n = world.CreateNode(name, parent);
    n.rect().StretchToParent();
    auto& group = n.AddComponent<Engine::CanvasGroup>();
    T& v = n.AddComponent<T>();
    v.canvas = Engine::Ref<Engine::CanvasGroup>(&group);
    return v;
}

}  // namespace UiTest
