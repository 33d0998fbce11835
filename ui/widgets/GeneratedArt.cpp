/*
 * Paints pixels and computes samples in memory, then hands them to the media layer as sprites and
 * clips. Pictures start as a transparent texture from Blank, take overlapping shapes through
 * Ellipse in back-to-front order and are wrapped by Sprite; rings and item tiles come from
 * Media::Shapes instead. Avatar is the one entry that keeps state, a mutex-guarded cache in front
 * of DrawAvatar. Sounds all pass through Tone, which turns a short list of notes into one clip.
 */
#include "ui/widgets/GeneratedArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

namespace Velmo::Frontend {

namespace {
using Engine::Color;

std::shared_ptr<Engine::Texture> Blank(int w, int h, const std::string& name) {
    auto t = std::make_shared<Engine::Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    // Four bytes per pixel, all zero, so the texture starts fully transparent. The width is
    // widened first so the byte count isn't computed in int.
    t->pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
    return t;
}

// Paints an anti-aliased ellipse (centre and radii in pixels) over the texture.
void Ellipse(Engine::Texture& t, float cx, float cy, float rx, float ry, Color c) {
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // Measured from the pixel's centre: d is 0 in the middle of the ellipse and 1 on its
            // outline.
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The shorter radius turns the distance to the outline into pixels, so the edge fades
            // over about one pixel along that axis. With radii 20 and 10, d = 0.95 gives 0.05 * 10
            // = 0.5, half coverage, and d = 0.9 or less is solid.
            const float cover = std::clamp((1 - d) * std::min(rx, ry), 0.0f, 1.0f) * c.a;
            if (cover <= 0) continue;
            std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
            const float a0 = p[3] / 255.0f;
            // Source-over with straight alpha, hence the division by a in mix. Half coverage on an
            // empty pixel gives a = 0.5 and the colour v * 0.5 / 0.5 = v, so a soft edge keeps its
            // colour instead of darkening towards the transparent black beneath.
            const float a = cover + a0 * (1 - cover);
            auto mix = [&](int i, float v) {
                p[i] = static_cast<std::uint8_t>(std::lround(a > 0 ? (v * cover + p[i] / 255.0f * a0 * (1 - cover)) / a * 255 : 0));
            };
            mix(0, c.r);
            mix(1, c.g);
            mix(2, c.b);
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
}

std::shared_ptr<Engine::Sprite> Sprite(std::shared_ptr<Engine::Texture> t, const std::string& name) {
    return Media::MakeSprite(std::move(t), name);
}

// Each note is a frequency in hertz and a decay rate per second; the notes split the clip evenly,
// and the list must not be empty. For two notes in 0.3 s, per is 0.15; at t = 0.2 the second note
// plays with local = 0.05, and a decay of 5 leaves exp(-0.25), about 0.78 of the volume.
std::shared_ptr<Media::AudioClip> Tone(const std::string& name, std::vector<std::pair<float, float>> notes, float seconds,
                                       float volume = 0.5f) {
    constexpr int rate = 22050;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> samples(frames, 0.0f);
    const float per = seconds / static_cast<float>(notes.size());
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / rate;
        // Rounding in t / per could reach notes.size() on the last frames, so the index is capped
        // at the last note.
        const auto n = std::min(notes.size() - 1, static_cast<std::size_t>(t / per));
        const float local = t - per * static_cast<float>(n);
        const float envelope = std::exp(-local * notes[n].second);
        samples[i] = volume * envelope * std::sin(2 * std::numbers::pi_v<float> * notes[n].first * t);
    }
    return Media::AudioClip::FromSamples(std::move(samples), 1, rate, name);
}
}  // namespace

GeneratedArt::RingSprites GeneratedArt::TimerRings(int diameter) {
    const float thickness = diameter * 0.09f;
    return {Sprite(Media::Shapes::Ring(diameter, thickness, {0.30f, 0.80f, 0.35f}), "TimerGreen"),
            Sprite(Media::Shapes::Ring(diameter, thickness, {0.98f, 0.80f, 0.20f}), "TimerYellow"),
            Sprite(Media::Shapes::Ring(diameter, thickness, {0.90f, 0.25f, 0.20f}), "TimerRed")};
}

void GeneratedArt::RegisterRichTextSprites(Media::SpriteLibrary& library, int size) {
    const float s = static_cast<float>(size);
    auto coin = Blank(size, size, "Coin");
    Ellipse(*coin, s / 2, s / 2, s * 0.46f, s * 0.46f, {0.85f, 0.62f, 0.10f});
    // The smaller, lighter disc goes on second and leaves the first showing as a rim, 0.12 of the
    // size wide (about 7.7 pixels at 64).
    Ellipse(*coin, s / 2, s / 2, s * 0.34f, s * 0.34f, {1.0f, 0.82f, 0.25f});
    library.Register("Coin", Sprite(coin, "Coin"));

    auto gem = Blank(size, size, "Gem");
    for (int y = 0; y < size; ++y)  // a diamond
        for (int x = 0; x < size; ++x) {
            // The two scaled distances add up to 1 along the diamond's outline. Unlike Ellipse,
            // this loop writes opaque pixels with a hard edge.
            const float d = std::fabs(x + 0.5f - s / 2) / (s * 0.40f) + std::fabs(y + 0.5f - s / 2) / (s * 0.46f);
            if (d > 1) continue;
            std::uint8_t* p = &gem->pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            // Brightens towards the centre, where d nears 0: red runs from 60 to 140 and green
            // from 190 to 250, so neither overflows a byte.
            p[0] = static_cast<std::uint8_t>(60 + 80 * (1 - d));
            p[1] = static_cast<std::uint8_t>(190 + 60 * (1 - d));
            p[2] = 255;
            p[3] = 255;
        }
    library.Register("Gem", Sprite(gem, "Gem"));

    const struct {
        const char* kind;
        Color color;
    } kinds[] = {{"Avatar", {0.55f, 0.45f, 0.95f}}, {"CardBack", {0.85f, 0.25f, 0.30f}}, {"CardFront", {0.95f, 0.95f, 0.95f}},
                 {"Theme", {0.25f, 0.70f, 0.45f}}};
    for (const auto& k : kinds) {
        // The kind becomes part of the key, as in "Item-CardBack"; texts name the sprite by it, so
        // renaming a kind breaks them.
        const std::string name = std::string("Item-") + k.kind;
        library.Register(name, Sprite(Media::Shapes::RoundedRect(size, size, s * 0.2f, k.color, s * 0.06f, Color::White()), name));
    }
}

AvatarRefPtr GeneratedArt::Avatar(int index, int size) {
    // Drawing a face costs millions of instructions and a score sheet shows the same few many times;
    // the art is immutable and the same for an index and size, so each is drawn once.
    static std::mutex cacheMutex;
    // Entries stay for the life of the program, one for each index and size asked for, even where
    // two indices look alike.
    static std::map<std::pair<int, int>, AvatarRefPtr> cache;
    {
        std::lock_guard lock(cacheMutex);
        if (auto it = cache.find({index, size}); it != cache.end()) return it->second;
    }
    // Drawn outside the lock, so other threads can still fetch cached faces meanwhile. Two threads
    // may then draw the same face; emplace keeps the entry already there, so both return the same
    // shared object.
    AvatarRefPtr drawn = DrawAvatar(index, size);
    std::lock_guard lock(cacheMutex);
    return cache.emplace(std::pair{index, size}, std::move(drawn)).first->second;
}

AvatarRefPtr GeneratedArt::DrawAvatar(int index, int size) {
    static const Color skins[] = {{0.96f, 0.80f, 0.65f}, {0.80f, 0.60f, 0.42f}, {0.60f, 0.42f, 0.28f}, {0.42f, 0.28f, 0.18f}};
    static const Color hair[] = {{0.15f, 0.10f, 0.08f}, {0.45f, 0.28f, 0.12f}, {0.85f, 0.70f, 0.35f}, {0.30f, 0.30f, 0.32f}};
    // The skin changes with each index and the hair with every fourth: index 6 takes skin 2 and
    // hair 1. That makes 16 looks, so index 16 looks like index 0.
    const std::size_t i = static_cast<std::size_t>(std::abs(index)) % 4;
    const std::size_t j = static_cast<std::size_t>(std::abs(index) / 4) % 4;
    const float s = static_cast<float>(size);

    auto face = Blank(size, size, "AvatarFace" + std::to_string(index));
    // Hair goes first; the face then covers most of it and leaves a cap.
    Ellipse(*face, s / 2, s * 0.38f, s * 0.40f, s * 0.30f, hair[j]);
    Ellipse(*face, s / 2, s * 0.55f, s * 0.36f, s * 0.40f, skins[i]);
    for (float ex : {0.36f, 0.64f}) {
        Ellipse(*face, s * ex, s * 0.48f, s * 0.06f, s * 0.07f, Color::White());
        Ellipse(*face, s * ex, s * 0.49f, s * 0.03f, s * 0.035f, {0.1f, 0.1f, 0.12f});
    }
    auto result = std::make_shared<AvatarRef>();
    result->faceSprite = Sprite(face, face->name);

    // Mouths from closed to wide open, drawn on their own small textures.
    const float openings[] = {0.015f, 0.05f, 0.09f, 0.14f};
    std::shared_ptr<Engine::Sprite>* slots[] = {&result->sayRestSprite, &result->saySmallSprite, &result->sayMediumSprite,
                                                &result->sayLargeSprite};
    // The tallest mouth has a vertical radius of 0.14 of the size, less than half this height
    // (about 0.167), so it isn't clipped.
    const int mw = size / 2, mh = size / 3;
    for (int k = 0; k < 4; ++k) {
        auto mouth = Blank(mw, mh, "AvatarMouth" + std::to_string(k));
        // openings and slots run in the same order, rest to large. The floor of 1.5 pixels keeps a
        // closed mouth solid at small sizes: at 64 the radius would be 0.96, which never reaches
        // full coverage.
        Ellipse(*mouth, mw / 2.0f, mh / 2.0f, mw * 0.38f, std::max(1.5f, s * openings[k]), {0.55f, 0.12f, 0.15f});
        *slots[k] = Sprite(mouth, mouth->name);
    }
    return result;
}

GameSFX GeneratedArt::SoundTable() {
    GameSFX sfx;
    sfx.buttonClick = Tone("buttonClick", {{1800, 60}}, 0.05f, 0.4f);
    sfx.alert = Tone("alert", {{880, 6}, {660, 6}}, 0.4f);
    sfx.matchInviteReceived = Tone("matchInviteReceived", {{660, 5}, {880, 5}, {1100, 5}}, 0.45f);
    sfx.matchInviteAccepted = Tone("matchInviteAccepted", {{880, 5}, {1320, 5}}, 0.3f);
    sfx.matchFound = Tone("matchFound", {{523, 4}, {659, 4}, {784, 4}, {1047, 4}}, 0.6f);
    sfx.coinReward = Tone("coinReward", {{1400, 12}, {1900, 12}}, 0.25f);
    sfx.cardDeal = Tone("cardDeal", {{300, 40}}, 0.06f, 0.3f);
    sfx.cardPlay = {Tone("cardPlay1", {{420, 35}}, 0.08f, 0.35f), Tone("cardPlay2", {{460, 35}}, 0.08f, 0.35f)};
    sfx.pileEat = Tone("pileEat", {{250, 20}, {200, 20}}, 0.15f, 0.35f);
    sfx.pileCardLeaving = Tone("pileCardLeaving", {{350, 30}}, 0.08f, 0.3f);
    sfx.turnIndicator = Tone("turnIndicator", {{990, 10}}, 0.2f);
    // Five one-second notes with a decay of 80: after a tenth of a second exp(-8) leaves about
    // 0.0003 of the volume, so each is heard as a tick followed by silence.
    sfx.turnTimerTicking = Tone("turnTimerTicking", {{2000, 80}, {1500, 80}, {2000, 80}, {1500, 80}, {2000, 80}}, 5.0f, 0.3f);
    sfx.playerExit = Tone("playerExit", {{500, 8}, {350, 8}}, 0.3f);
    sfx.roundWin = Tone("roundWin", {{659, 5}, {784, 5}, {988, 5}}, 0.45f);
    sfx.roundLoss = Tone("roundLoss", {{440, 5}, {392, 5}, {330, 5}}, 0.45f);
    sfx.matchWin = Tone("matchWin", {{523, 3}, {659, 3}, {784, 3}, {1047, 2}}, 0.9f);
    sfx.matchLoss = Tone("matchLoss", {{392, 3}, {349, 3}, {294, 3}, {262, 2}}, 0.9f);
    return sfx;
}

}  // namespace Velmo::Frontend
