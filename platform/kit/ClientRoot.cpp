/*
 * Assembles the client's world from its options, filling in defaults that depend on the display
 * mode. The order matters: folders come before settings, the renderer and world before the host
 * that joins them, and teardown runs the other way. Headless and offscreen roots get in-memory
 * settings and silent audio unless the caller supplies others.
 */
#include "kit/ClientRoot.h"

#include "core/Log.h"
#include "kit/DesktopImagePicker.h"
#include "engine/Canvas.h"
#include "media/FontLibrary.h"
#include "media/SdlClipboard.h"

namespace Kit {

namespace {
std::shared_ptr<Io::ISettingsStore> DefaultSettings(Display display) {
    if (display != Display::Window) return std::make_shared<Io::MemorySettingsStore>();
    Io::AppPaths::Current().EnsureCreated();
    return std::make_shared<Io::JsonSettingsStore>(Io::JsonSettingsStore::DefaultFile());
}

// A mixer that cannot be opened only logs a warning and falls through to silence, so a machine
// without sound still starts.
std::shared_ptr<Media::IAudioOutput> DefaultAudio(Display display) {
    if (display == Display::Window) {
        try {
            return std::make_shared<Media::MixerAudioOutput>();
        } catch (const std::exception& e) {
            Core::Log::Warning(std::string("Sound is off: ") + e.what());
        }
    }
    return std::make_shared<Media::SilentAudioOutput>();
}
}  // namespace

ClientRoot::ClientRoot(ClientOptions options) : options_(std::move(options)) {
    // Must come before the default settings, which look up the current folders.
    if (options_.paths) pathsScope_ = std::make_unique<Io::ScopedAppPaths>(*options_.paths);
    settings_ = options_.settings ? options_.settings : DefaultSettings(options_.display);
    audio_ = options_.audio ? options_.audio : DefaultAudio(options_.display);
    Media::SetDefaultAudioOutput(audio_);
    labels_.SetSpriteLookup([this](const std::string& name) { return sprites_.Find(name); });
    if (options_.display == Display::Window)
        window_ = std::make_unique<Media::WindowRenderer>(labels_, options_.title, options_.width, options_.height);
    world_ = std::make_unique<Engine::World>(loop_);
    worldScope_ = std::make_unique<Engine::WorldScope>(*world_);
    world_->screen().SetSize(options_.width, options_.height);
    // Tests whether a seed was given, not its value, so a seed of 0 counts.
    if (options_.randomSeed) world_->random().Seed(*options_.randomSeed);
    if (options_.realFonts) {
        // Without any font faces the world keeps the measurer it started with.
        if (Media::FontLibrary::Shared().HasFaces()) world_->SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
        else Core::Log::Warning("No fonts found: text is measured with fixed advances");
    }
    if (options_.imagePicker) world_->SetImagePicker(options_.imagePicker);
    else if (window_)
        if (auto chooser = DesktopImagePicker::FindInstalled()) world_->SetImagePicker(std::move(chooser));
    if (window_) {
        world_->SetClipboard(std::make_shared<Media::SdlClipboard>());
        host_ = std::make_unique<Media::DesktopHost>(*world_, *window_);
    } else if (options_.display == Display::Offscreen) {
        EnableOffscreen();
    }
}

// The host refers to both world and window, so it goes first. The renderer is detached before the
// world is destroyed, and the scope is closed while its world still exists.
ClientRoot::~ClientRoot() {
    host_.reset();
    if (world_) world_->SetRenderer(nullptr);
    worldScope_.reset();
    world_.reset();
    // Nothing plays once the client is gone; a later default must not open a device by itself.
    Media::SetDefaultAudioOutput(std::make_shared<Media::SilentAudioOutput>());
}

Media::OffscreenRenderer& ClientRoot::EnableOffscreen() {
    if (!offscreen_) {
        offscreen_ = std::make_unique<Media::OffscreenRenderer>(labels_);
        // With a window, the offscreen renderer is created and returned but not installed in the
        // world.
        if (!window_) world_->SetRenderer(offscreen_.get());
    }
    return *offscreen_;
}

// Headless and offscreen roots have no host, so they throw here.
void ClientRoot::Run() {
    if (!host_) throw std::logic_error("Only a window root runs a frame loop of its own");
    host_->Run();
}

}  // namespace Kit
