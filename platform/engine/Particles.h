#pragma once
// A small particle system: an emitter with a start delay, a duration (looping or not), a rate over
// time and bursts, particles with a lifetime, speed, size and colour drawn at random between two
// values, gravity, and an emission shape (circle, sphere, box or point, with its own position,
// rotation and scale). Live particles can be read and written (an attractor pulls them toward a
// target). Particles are drawn as images on child nodes of the system, so any renderer shows them.
// Positions are in the system's local space, or in world space (screen pixels) with
// SimulationSpace::World. Randomness comes from the world's random source.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/Event.h"
#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace Engine {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float startLifetime = 1;
    float remainingLifetime = 1;
    float startSize = 10;
    Color startColor = Color::White();
    float rotation = 0;  // degrees about z
};

// A value drawn uniformly between min and max (equal: a constant).
struct MinMaxCurve {
    float min = 1, max = 1;
    MinMaxCurve() = default;
    MinMaxCurve(float constant) : min(constant), max(constant) {}  // NOLINT: a constant converts
    MinMaxCurve(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleShapeType { Circle, Sphere, Box, Point };
enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopAction { None, Disable, Destroy, Callback };

struct ParticleShape {
    ParticleShapeType shapeType = ParticleShapeType::Circle;
    float radius = 1;
    Vec3 position;
    Vec3 rotation;  // Euler degrees
    Vec3 scale{1, 1, 1};
};

struct ParticleBurst {
    float time = 0;
    int count = 10;
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    // The configuration; a copy starts without particles (its drawing nodes are taken over).
    ParticleSystem(const ParticleSystem& o);
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

    // ---- main
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;  // plays whenever it is enabled
    float startDelay = 0;
    MinMaxCurve startLifetime{1};
    MinMaxCurve startSpeed{100};
    MinMaxCurve startSize{16};
    MinMaxCurve startRotation{0};
    Color startColor = Color::White();
    float gravity = 0;  // units per second², toward −y
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;
    // ---- emission and shape
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    ParticleShape shape;
    // ---- look
    std::shared_ptr<Sprite> sprite;  // null: a plain square of the particle's colour
    bool fadeOverLifetime = true;    // alpha falls to 0 at the end of a particle's life
    bool shrinkOverLifetime = false;
    // Raised when the system has stopped and its last particle died (stop action Callback too).
    Core::Event<> onStopped;

    void Play();
    // Stops emitting; live particles finish their lives (or are cleared).
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    std::size_t particleCount() const { return particles_.size(); }
    // Seconds since Play (after the start delay), within the current loop.
    float time() const { return time_; }

    // Copies up to out.size() live particles; returns how many.
    std::size_t GetParticles(std::span<Particle> out) const;
    // Replaces the live particles (at most maxParticles); one with no lifetime left dies.
    void SetParticles(std::span<const Particle> particles);
    const std::vector<Particle>& particles() const { return particles_; }

    // One simulation step of `dt` seconds (the frame runs it in the update).
    void Simulate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnTeardown() override;

private:
    Particle NewParticle();
    void EmitAlong(float from, float to);
    void Finish();
    void SyncVisuals();
    Node* VisualAt(std::size_t i);
    std::vector<Particle> particles_;
    std::vector<NodeHandle> visuals_;
    bool playing_ = false, emitting_ = false;
    float time_ = 0, delayLeft_ = 0, emitCarry_ = 0;
    Core::Subscription renderHook_;
};

}  // namespace Engine
