#pragma once
// The device gallery's image picker as screens see it: asked for one image, it later calls back on
// the main thread with the picked file's path, or with none when the player cancels. The world
// starts with one that has no gallery (it answers none at once); the client's composition root or
// a test puts another in its place.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct ImagePickRequest {
    std::string title = "Pick Image";
    std::string mimeType = "image/*";
};

using ImagePickedCallback = std::function<void(std::optional<std::string> path)>;

class IImagePicker {
public:
    virtual ~IImagePicker() = default;
    virtual void PickImage(const ImagePickRequest& request, ImagePickedCallback onPicked) = 0;
    // Whether a gallery exists at all (the attach button may be hidden otherwise).
    virtual bool IsAvailable() const = 0;
};

// No gallery on this device: every request is answered "cancelled" (on the next frame).
class UnavailableImagePicker : public IImagePicker {
public:
    void PickImage(const ImagePickRequest& request, ImagePickedCallback onPicked) override;
    bool IsAvailable() const override { return false; }
};

// A picker driven by the test: requests wait until the test answers them, oldest first.
class FakeImagePicker : public IImagePicker {
public:
    void PickImage(const ImagePickRequest& request, ImagePickedCallback onPicked) override;
    bool IsAvailable() const override { return available; }

    bool available = true;
    // Every request seen, in order.
    const std::vector<ImagePickRequest>& requests() const { return requests_; }
    std::size_t pending() const { return pending_.size(); }
    // Answers the oldest waiting request with a path, or as cancelled. False when none waits.
    bool Pick(std::string path);
    bool Cancel();

private:
    bool Answer(std::optional<std::string> path);
    std::vector<ImagePickRequest> requests_;
    std::deque<ImagePickedCallback> pending_;
};

}  // namespace Engine
