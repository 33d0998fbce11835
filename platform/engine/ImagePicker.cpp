/*
 * Answers image requests without opening a gallery: one picker reports a cancel on the loop's next
 * frame, the other queues callbacks for Pick or Cancel.
 */
#include "engine/ImagePicker.h"

#include "core/Log.h"
#include "core/Loop.h"

namespace Engine {

void UnavailableImagePicker::PickImage(const ImagePickRequest&, ImagePickedCallback onPicked) {
    Core::Log::Warning("No image gallery is available on this device");
    if (!onPicked) return;
    // Answered later, as a real picker would: the caller never sees its callback run inside the call.
    if (Core::Loop* loop = Core::Loop::CurrentOrNull()) loop->NextFrame([cb = std::move(onPicked)] { cb(std::nullopt); });
}

void FakeImagePicker::PickImage(const ImagePickRequest& request, ImagePickedCallback onPicked) {
    requests_.push_back(request);
    pending_.push_back(std::move(onPicked));
}

bool FakeImagePicker::Answer(std::optional<std::string> path) {
    if (pending_.empty()) return false;
    // The callback leaves the queue before it runs, so a handler that calls PickImage again simply
    // adds a new entry at the back.
    auto cb = std::move(pending_.front());
    pending_.pop_front();
    if (cb) cb(std::move(path));
    return true;
}

bool FakeImagePicker::Pick(std::string path) { return Answer(std::move(path)); }
bool FakeImagePicker::Cancel() { return Answer(std::nullopt); }

}  // namespace Engine
