#pragma once
// Avatars drawn from layered sprites: the static one of profile panels and lists, the talking one of
// a seat whose mouth follows the spectrum of its voice, and the carousel of random avatars shown
// while an opponent is sought.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "media/Audio.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

struct SpriteLayer {
    std::string name;
    std::shared_ptr<Engine::Sprite> sprite;
    Engine::Vec2 position;  // in units of the avatar's spriteSize
};

struct AvatarRef {
    std::shared_ptr<Engine::Sprite> faceSprite;
    std::shared_ptr<Engine::Sprite> sayRestSprite, saySmallSprite, sayMediumSprite, sayLargeSprite;
    std::optional<std::vector<SpriteLayer>> extraSpriteLayers;
};
using AvatarRefPtr = std::shared_ptr<const AvatarRef>;

class StaticAvatar : public Engine::Component {
public:
    Engine::Ref<Engine::Image> faceImage, mouthImage;
    float spriteSize = 0.31f;
    AvatarRefPtr CurrentAvatar;
    std::optional<std::vector<Engine::Ref<Engine::Image>>> extraSprites;

    virtual void SetAvatar(AvatarRefPtr avatarReference);

protected:
    bool ApplyAvatar(const AvatarRefPtr& avatarReference);
    void ApplyLayers(const std::vector<SpriteLayer>& layers);
};

class AnimatedAvatar : public StaticAvatar {
public:
    float saySmallTrigger = 0.0005f, sayMediumTrigger = 0.003f, sayLargeTrigger = 0.0055f;
    double audioUpdateDelay = 0.06;
    std::array<float, 64> sample{};
    std::shared_ptr<Media::AudioSource> audioSrc;
    std::shared_ptr<Engine::Sprite> sayRestSprite, saySmallSprite, sayMediumSprite, sayLargeSprite;
    double average = 0;
    bool writeAverage = true;
    int sayIndex = 0;

    void SetAvatar(AvatarRefPtr avatarReference) override;
    void PlayOneShot(const std::shared_ptr<Media::AudioClip>& clip, float volume);
    bool IsMouthRoutineRunning() const { return mouthRunning_; }
    // The mouth shape for a loudness value: 0 rest, 1 small, 2 medium, 3 large.
    int MouthShapeFor(double value) const;
    // Takes one spectrum sample and shows the matching shape.
    void Sample();

private:
    Engine::Routine MouthRoutine();
    void ShowShape(int index);
    bool mouthRunning_ = false;
};

class RotatingAvatar : public Engine::Component {
public:
    // The avatars of every avatar item of the cosmetic-item catalogue, in catalogue order; the shell
    // installs the catalogue's list here.
    static std::function<std::vector<AvatarRefPtr>()>& CatalogAvatars();

    Engine::Ref<StaticAvatar> avatar, otherAvatar;
    float spacing = 120;
    Engine::Ease ease = Engine::Ease::InOutSine;
    Engine::Sequence sequence;
    std::deque<AvatarRefPtr> randomAvatarQueue;
    AvatarRefPtr readyPlayerAvatar;
    bool readyPlayerAvatarSet = false;
    int readyPlayerAvatarIndex = -1;
    bool isAnimating = false;
    std::function<void(StaticAvatar&)> onReady;

    void Animate();
    void SetReady(AvatarRefPtr avatarRef, std::function<void(StaticAvatar&)> ready);
    void StopAnimating();
    void SetActiveAvatar(AvatarRefPtr avatarRef);

protected:
    void OnTeardown() override;

private:
    void FirstRun();
    void ShowNext(StaticAvatar& image);
    // True when the ready avatar took over the image (or the carousel stopped).
    bool ReadyCheck(int imageIndex);
    bool firstRunDone_ = false;
};

}  // namespace Velmo::Frontend
