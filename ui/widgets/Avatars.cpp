#include "ui/widgets/Avatars.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"

namespace Velmo::Frontend {

// ---- StaticAvatar

void StaticAvatar::SetAvatar(AvatarRefPtr avatarReference) { ApplyAvatar(avatarReference); }

bool StaticAvatar::ApplyAvatar(const AvatarRefPtr& avatarReference) {
    CurrentAvatar = avatarReference;
    if (!avatarReference) {
        Core::Log::Info("[" + ClassName() + "] Avatar reference is null. (" + node().Path() + ")");
        return false;
    }
    if (Engine::Image* face = faceImage.Get()) face->overrideSprite = avatarReference->faceSprite;
    if (Engine::Image* mouth = mouthImage.Get()) {
        mouth->SetSprite(avatarReference->sayRestSprite);
        mouth->preserveAspect = true;
    }
    if (avatarReference->extraSpriteLayers) ApplyLayers(*avatarReference->extraSpriteLayers);
    return true;
}

void StaticAvatar::ApplyLayers(const std::vector<SpriteLayer>& layers) {
    if (!extraSprites && !layers.empty()) {
        extraSprites.emplace();
        extraSprites->reserve(layers.size());
    }
    if (!extraSprites) return;
    auto& images = *extraSprites;
    // Layers destroyed elsewhere leave null references behind; drop them first.
    std::erase_if(images, [](const Engine::Ref<Engine::Image>& r) { return !r; });
    while (images.size() < layers.size()) {
        Engine::Node& n = world().CreateNode("Layer", &node());
        images.emplace_back(&n.AddComponent<Engine::Image>());
    }
    while (images.size() > layers.size()) {
        images.back()->node().DestroyImmediate();
        images.pop_back();
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Engine::Image& img = *images[i];
        img.node().SetParent(&node(), false);
        img.SetSprite(layers[i].sprite);
        img.rectTransform().SetLocalPosition({spriteSize * layers[i].position.x, spriteSize * layers[i].position.y, 0});
    }
}

// ---- AnimatedAvatar

void AnimatedAvatar::SetAvatar(AvatarRefPtr avatarReference) {
    if (!ApplyAvatar(avatarReference)) return;
    sayRestSprite = avatarReference->sayRestSprite;
    saySmallSprite = avatarReference->saySmallSprite;
    sayMediumSprite = avatarReference->sayMediumSprite;
    sayLargeSprite = avatarReference->sayLargeSprite;
}

void AnimatedAvatar::PlayOneShot(const std::shared_ptr<Media::AudioClip>& clip, float volume) {
    if (!clip || !audioSrc) return;
    audioSrc->PlayOneShot(clip, volume);
    if (!mouthRunning_) Engine::StartRoutine(*this, MouthRoutine());
}

int AnimatedAvatar::MouthShapeFor(double value) const {
    if (value < saySmallTrigger) return 0;
    if (value < sayMediumTrigger) return 1;
    if (value < sayLargeTrigger) return 2;
    return 3;
}

void AnimatedAvatar::ShowShape(int index) {
    if (index == sayIndex) return;
    sayIndex = index;
    const std::shared_ptr<Engine::Sprite>* shapes[] = {&sayRestSprite, &saySmallSprite, &sayMediumSprite, &sayLargeSprite};
    if (Engine::Image* mouth = mouthImage.Get()) mouth->SetSprite(*shapes[index]);
}

void AnimatedAvatar::Sample() {
    const bool playing = audioSrc && audioSrc->isPlaying();
    if (audioSrc) audioSrc->GetSpectrumData(sample, 0, Media::FftWindow::BlackmanHarris);
    else sample.fill(0);
    float sum = 0;
    for (float v : sample) sum += v;
    const double value = static_cast<double>(sum * (1.0f / 64.0f));
    if (!playing && std::fabs(average) < 0.0001) writeAverage = false;
    if (playing) {
        writeAverage = true;
        average = value;
    } else if (writeAverage) {
        average = value;
    }
    ShowShape(MouthShapeFor(average));
}

Engine::Routine AnimatedAvatar::MouthRoutine() {
    mouthRunning_ = true;
    Sample();
    for (;;) {
        co_await Engine::WaitSeconds{audioUpdateDelay};
        if (!audioSrc || !audioSrc->isPlaying()) {
            ShowShape(0);
            mouthRunning_ = false;
            co_return;
        }
        Sample();
    }
}

// ---- RotatingAvatar

std::function<std::vector<AvatarRefPtr>()>& RotatingAvatar::CatalogAvatars() {
    static std::function<std::vector<AvatarRefPtr>()> source;
    return source;
}

void RotatingAvatar::FirstRun() {
    firstRunDone_ = true;
    StaticAvatar* original = avatar.Get();
    if (original && !otherAvatar) {
        // The twin copies the carousel image: its rectangle, its face and its mouth.
        Engine::Node& src = original->node();
        Engine::Node& copy = world().CreateNode(src.name + " (1)", src.parent());
        Engine::RectTransform& rt = copy.rect();
        rt.SetAnchors(src.rect().anchorMin(), src.rect().anchorMax());
        rt.SetPivot(src.rect().pivot());
        rt.SetSizeDelta(src.rect().sizeDelta());
        rt.SetLocalScale(src.rect().localScale());
        auto& twin = copy.AddComponent<StaticAvatar>();
        twin.spriteSize = original->spriteSize;
        auto& face = copy.AddComponent<Engine::Image>();
        twin.faceImage = &face;
        if (Engine::Image* m = original->mouthImage.Get()) {
            Engine::Node& mouthNode = world().CreateNode(m->node().name, &copy);
            mouthNode.rect().SetAnchors(m->rectTransform().anchorMin(), m->rectTransform().anchorMax());
            mouthNode.rect().SetAnchoredPosition(m->rectTransform().anchoredPosition());
            mouthNode.rect().SetSizeDelta(m->rectTransform().sizeDelta());
            twin.mouthImage = &mouthNode.AddComponent<Engine::Image>();
        }
        otherAvatar = &twin;
    }
    std::vector<AvatarRefPtr> all;
    if (auto& source = CatalogAvatars()) all = source();
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::int32_t> key(std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    std::vector<std::pair<std::int32_t, AvatarRefPtr>> keyed;
    for (auto& a : all) keyed.emplace_back(key(random), a);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [k, a] : keyed) randomAvatarQueue.push_back(a);
}

void RotatingAvatar::ShowNext(StaticAvatar& image) {
    // With no avatar in the catalogue the image keeps what it shows.
    if (randomAvatarQueue.empty()) return;
    AvatarRefPtr next = randomAvatarQueue.front();
    randomAvatarQueue.pop_front();
    image.SetAvatar(next);
    randomAvatarQueue.push_back(next);
}

bool RotatingAvatar::ReadyCheck(int imageIndex) {
    if (readyPlayerAvatarSet) {
        StopAnimating();
        StaticAvatar* shown = readyPlayerAvatarIndex == 0 ? avatar.Get() : otherAvatar.Get();
        if (shown && onReady) onReady(*shown);
        return true;
    }
    if (!readyPlayerAvatar) return false;
    StaticAvatar* image = imageIndex == 0 ? avatar.Get() : otherAvatar.Get();
    if (image) image->SetAvatar(readyPlayerAvatar);
    readyPlayerAvatarSet = true;
    readyPlayerAvatarIndex = imageIndex;
    return true;
}

void RotatingAvatar::Animate() {
    isAnimating = true;
    if (!firstRunDone_) FirstRun();
    StaticAvatar* a = avatar.Get();
    StaticAvatar* b = otherAvatar.Get();
    if (!a || !b) return;
    const float y = a->rectTransform().localPosition().y;
    a->rectTransform().SetLocalPosition({0, y, 0});
    b->rectTransform().SetLocalPosition({spacing, y, 0});
    ShowNext(*a);
    ShowNext(*b);

    Engine::Ref<RotatingAvatar> self(this);
    auto& ra = a->rectTransform();
    auto& rb = b->rectTransform();
    sequence = world().tweens().NewSequence();
    sequence.Insert(0, Engine::Tweens::LocalMoveX(ra, -spacing, 0.46).SetEase(ease));
    sequence.Insert(0, Engine::Tweens::LocalMoveX(rb, 0, 0.46).SetEase(ease));
    sequence.InsertCallback(0.46, [self] {
        if (!self) return;
        StaticAvatar* first = self->avatar.Get();
        if (!first) return;
        const Engine::Vec3 p = first->rectTransform().localPosition();
        first->rectTransform().SetLocalPosition({self->spacing, p.y, p.z});
        if (!self->ReadyCheck(0)) self->ShowNext(*first);
    });
    sequence.Insert(0.46, Engine::Tweens::LocalMoveX(ra, 0, 0.46).SetEase(ease));
    sequence.Insert(0.46, Engine::Tweens::LocalMoveX(rb, -spacing, 0.46).SetEase(ease));
    sequence.InsertCallback(0.92, [self] {
        if (!self) return;
        StaticAvatar* second = self->otherAvatar.Get();
        if (!second) return;
        if (!self->ReadyCheck(1)) self->ShowNext(*second);
    });
    sequence.SetLoops(-1, Engine::LoopType::Restart).SetId(this);
}

void RotatingAvatar::SetReady(AvatarRefPtr avatarRef, std::function<void(StaticAvatar&)> ready) {
    readyPlayerAvatar = std::move(avatarRef);
    onReady = std::move(ready);
    if (!sequence.IsValid()) return;
    Engine::Sequence s = sequence;
    world()
        .tweens()
        .To([s] { return s.timeScale(); }, [s](float v) mutable { s.SetTimeScale(v); }, 1.65f, 0.2)
        .SetEase(Engine::Ease::Linear)
        .SetId(this);
}

void RotatingAvatar::StopAnimating() {
    isAnimating = false;
    if (sequence.IsValid()) {
        Engine::Sequence s = sequence;
        s.Kill();
    }
}

void RotatingAvatar::SetActiveAvatar(AvatarRefPtr avatarRef) {
    if (StaticAvatar* a = avatar.Get()) a->SetAvatar(std::move(avatarRef));
}

void RotatingAvatar::OnTeardown() {
    StopAnimating();
    world().tweens().Kill(this);
}

}  // namespace Velmo::Frontend
