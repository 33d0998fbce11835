#pragma once
// The gallery picker on a Linux desktop: a file chooser run as a separate program (zenity, or
// kdialog) with a fixed argument list and no shell; the chosen path comes back on the loop that
// asked, on a later frame. When no chooser is installed the client falls back to "no gallery".
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Loop.h"
#include "engine/ImagePicker.h"

namespace Kit {

class DesktopImagePicker : public Engine::IImagePicker {
public:
    // The chooser's arguments for a request (argv[0] is looked up on PATH).
    using CommandLine = std::vector<std::string> (*)(const Engine::ImagePickRequest&);
    explicit DesktopImagePicker(CommandLine command);
    // Stops a chooser that is still open (its answer is dropped).
    ~DesktopImagePicker() override;
    DesktopImagePicker(const DesktopImagePicker&) = delete;
    DesktopImagePicker& operator=(const DesktopImagePicker&) = delete;

    // One request at a time: a second one while a chooser is open is answered "none".
    void PickImage(const Engine::ImagePickRequest& request, Engine::ImagePickedCallback onPicked) override;
    bool IsAvailable() const override { return true; }

    // The chooser installed on this desktop, or none.
    static std::unique_ptr<DesktopImagePicker> FindInstalled();
    static std::vector<std::string> ZenityCommand(const Engine::ImagePickRequest& request);
    static std::vector<std::string> KdialogCommand(const Engine::ImagePickRequest& request);

private:
    struct Pending;
    CommandLine command_;
    std::shared_ptr<Pending> pending_;
    std::thread reader_;
};

}  // namespace Kit
