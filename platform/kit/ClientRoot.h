#pragma once
// The composition root: the one place that builds the client's world. It owns, in construction
// order, the folders, the loop, the settings store, the audio output, the fonts' label renderer and
// the sprite library (the sprite lookup of rich-text <sprite> tags), the renderer (a desktop window,
// an offscreen picture, or none), the world with the real font measurer, the clipboard and the image
// picker, and in a window the desktop host that runs the frame loop. `zorva` and every screen test
// build their world here, so text layout, sprites and input behave the same in both.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Loop.h"
#include "engine/ImagePicker.h"
#include "engine/World.h"
#include "io/AppPaths.h"
#include "io/Settings.h"
#include "media/Audio.h"
#include "media/DesktopHost.h"
#include "media/Renderers.h"
#include "media/Sprites.h"
#include "media/TextLayout.h"

namespace Kit {

enum class Display {
    Headless,   // draws nothing until EnableOffscreen (tests)
    Offscreen,  // draws every frame into memory (pictures)
    Window,     // a desktop window run by the desktop host
};

struct ClientOptions {
    Display display = Display::Headless;
    std::string title = "Zorva";
    int width = 1280, height = 720;  // the window, or the headless screen
    // Measure text with the installed fonts (as the window draws it); false: the fixed-advance
    // measurer (fast layout tests that need no fonts).
    bool realFonts = true;
    std::optional<Io::AppPaths> paths{};              // unset: the XDG folders
    std::shared_ptr<Io::ISettingsStore> settings{};    // unset: settings.json (window), in memory otherwise
    std::shared_ptr<Media::IAudioOutput> audio{};      // unset: the mixer (window), silence otherwise
    std::shared_ptr<Engine::IImagePicker> imagePicker{}; // unset: the desktop file chooser (window), else none
    std::optional<std::uint32_t> randomSeed{};         // pins the engine's random source
};

class ClientRoot {
public:
    // Throws std::runtime_error when a window is asked for and none can be opened.
    explicit ClientRoot(ClientOptions options = {});
    ~ClientRoot();
    ClientRoot(const ClientRoot&) = delete;
    ClientRoot& operator=(const ClientRoot&) = delete;

    const ClientOptions& options() const { return options_; }
    Core::Loop& loop() { return loop_; }
    Engine::World& world() { return *world_; }
    const Io::AppPaths& paths() const { return Io::AppPaths::Current(); }
    Io::ISettingsStore& settings() { return *settings_; }
    const std::shared_ptr<Io::ISettingsStore>& settingsStore() const { return settings_; }
    Media::IAudioOutput& audio() { return *audio_; }
    Media::LabelRenderer& labels() { return labels_; }
    Media::SpriteLibrary& sprites() { return sprites_; }

    // The offscreen renderer, made and installed on first use (a headless root then draws).
    Media::OffscreenRenderer& EnableOffscreen();
    Media::OffscreenRenderer* offscreen() { return offscreen_.get(); }
    Media::WindowRenderer* window() { return window_.get(); }
    Media::DesktopHost* host() { return host_.get(); }

    // Runs the window's frame loop until it closes (a window root only).
    void Run();

private:
    ClientOptions options_;
    std::unique_ptr<Io::ScopedAppPaths> pathsScope_;
    Core::Loop loop_;
    Core::LoopScope loopScope_{loop_};
    std::shared_ptr<Io::ISettingsStore> settings_;
    std::shared_ptr<Media::IAudioOutput> audio_;
    Media::LabelRenderer labels_;
    Media::SpriteLibrary sprites_;
    std::unique_ptr<Media::OffscreenRenderer> offscreen_;
    std::unique_ptr<Media::WindowRenderer> window_;
    std::unique_ptr<Engine::World> world_;
    std::unique_ptr<Engine::WorldScope> worldScope_;
    std::unique_ptr<Media::DesktopHost> host_;
};

}  // namespace Kit
