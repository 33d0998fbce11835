/*
 * Simulates particles on the CPU and shows each one as an image on a child node. Play starts the
 * clock, and Simulate, run by the frame update, moves the live particles, drops dead ones, emits
 * new ones through EmitAlong and calls Finish when nothing is left to emit or live. Drawing is
 * separate: SyncVisuals runs from the canvas render hook and copies the particle list onto a pool
 * of nodes. Playing and emitting are two flags, since a stopped system goes on playing until its
 * last particle dies.
 */
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace Engine {

namespace {
// A constant takes no random number, so giving a curve a real range shifts the later draws of a
// seeded run.
float Draw(Random& random, const MinMaxCurve& c) { return c.min == c.max ? c.min : random.Range(c.min, c.max); }

Vec3 Normalized(Vec3 v) {
    const float len = v.Length();
    return len > 1e-6f ? v / len : Vec3{};
}
}  // namespace

// Copying the handles in visuals_ runs NodeHandle's copy constructor, which during a subtree clone
// redirects them to the clone's own child nodes. Particles, play state and onStopped listeners
// stay behind.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o), duration(o.duration), loop(o.loop), playOnAwake(o.playOnAwake), startDelay(o.startDelay),
      startLifetime(o.startLifetime), startSpeed(o.startSpeed), startSize(o.startSize), startRotation(o.startRotation),
      startColor(o.startColor), gravity(o.gravity), maxParticles(o.maxParticles), simulationSpace(o.simulationSpace),
      stopAction(o.stopAction), rateOverTime(o.rateOverTime), bursts(o.bursts), shape(o.shape), sprite(o.sprite),
      fadeOverLifetime(o.fadeOverLifetime), shrinkOverLifetime(o.shrinkOverLifetime), visuals_(o.visuals_) {}

void ParticleSystem::OnEnable() {
    renderHook_ = world().OnWillRenderCanvases.Subscribe([this] { SyncVisuals(); });
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    renderHook_.Unsubscribe();
    // A disabled system keeps nothing alive (as the engine's).
    playing_ = emitting_ = false;
    // The list must be empty before the sync, which then hides every image; the render hook is
    // already gone, so no later sync would do it. Finish is not called, so disabling raises no
    // onStopped.
    particles_.clear();
    SyncVisuals();
}

void ParticleSystem::OnTeardown() { renderHook_.Unsubscribe(); }

void ParticleSystem::Play() {
    // After Stop, while old particles still live, Play only turns emission back on and keeps the
    // time and carry. The clock restarts only from a fully stopped system.
    if (playing_ && emitting_) return;
    if (!playing_) {
        time_ = 0;
        emitCarry_ = 0;
        delayLeft_ = std::max(0.0f, startDelay);
        if (delayLeft_ <= 0) EmitAlong(-1, 0);  // bursts at time 0
    }
    playing_ = emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
    // With particles still alive, Simulate calls Finish later. Testing playing_ keeps a second
    // Stop from raising onStopped again.
    if (particles_.empty() && playing_) Finish();
}

void ParticleSystem::Clear() { particles_.clear(); }

Particle ParticleSystem::NewParticle() {
    Random& random = world().random();
    Particle p;
    p.startLifetime = p.remainingLifetime = std::max(0.001f, Draw(random, startLifetime));
    p.startSize = Draw(random, startSize);
    p.startColor = startColor;
    p.rotation = Draw(random, startRotation);
    Vec3 offset, direction;
    switch (shape.shapeType) {
        case ParticleShapeType::Circle: {
            const Vec2 d = random.insideUnitCircle();
            offset = Vec3{d.x, d.y, 0} * shape.radius;
            direction = Normalized(offset);
            // A zero radius or a point at the very centre has no outward direction, so a random
            // one is drawn.
            if (direction == Vec3{}) {
                const float a = random.Range(0.0f, 2 * kPi);
                direction = {std::cos(a), std::sin(a), 0};
            }
            break;
        }
        case ParticleShapeType::Sphere: {
            Vec3 d;
            // Points are redrawn until one falls inside the unit ball, which favours no direction;
            // near-zero ones are rejected because they cannot be normalized.
            do {
                d = {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
            } while (d.Length() > 1 || d.Length() < 1e-3f);
            direction = Normalized(d);
            // The cube root spreads points evenly by volume: half the radius encloses an eighth of
            // the ball, and a draw of 0.125 gives 0.5.
            offset = direction * (shape.radius * std::cbrt(random.value()));
            break;
        }
        case ParticleShapeType::Box:
            offset = {random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f)};
            direction = {0, 1, 0};
            break;
        case ParticleShapeType::Point: {
            const float a = random.Range(0.0f, 2 * kPi);
            direction = {std::cos(a), std::sin(a), 0};
            break;
        }
    }
    const Quat rot = Quat::Euler(shape.rotation);
    offset = rot.Rotate(Scale(offset, shape.scale)) + shape.position;
    // Normalizing again after the scale lets the shape bend the direction without changing the
    // speed.
    direction = Normalized(rot.Rotate(Scale(direction, shape.scale)));
    p.position = offset;
    p.velocity = direction * Draw(random, startSpeed);
    // World particles are converted once, at birth, so later moves of the system do not carry them
    // along.
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Mat4 m = rectTransform().LocalToWorld();
        p.position = m.MultiplyPoint(p.position);
        p.velocity = m.MultiplyVector(p.velocity);
    }
    return p;
}

void ParticleSystem::Emit(int count) {
    // Particles beyond maxParticles are dropped, not queued. The play state is not consulted, so
    // Emit also works on a stopped system.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) particles_.push_back(NewParticle());
}

// Bursts whose time lies in (from, to], and the rate's share of the span.
void ParticleSystem::EmitAlong(float from, float to) {
    for (const ParticleBurst& b : bursts)
        if (b.time > from && b.time <= to) Emit(b.count);
    // The fraction left over is carried to the next step. At 10 per second and 0.016 s steps each
    // step adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12. A from of -1 lets
    // bursts at time 0 pass the test above and adds no rate share.
    if (to > from && from >= 0) {
        emitCarry_ += rateOverTime * (to - from);
        const int n = static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    // Existing particles move before new ones are emitted, so a newborn does not age in its first
    // step. This runs even when not playing, for particles added by Emit or SetParticles.
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Removing the dead first frees room under maxParticles for this step's emission.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (!playing_) return;
    if (emitting_) {
        float step = dt;
        // The delay uses up only its part of the step: with 0.01 s left and a 0.016 s step,
        // emission starts with 0.006 s.
        if (delayLeft_ > 0) {
            const float used = std::min(delayLeft_, step);
            delayLeft_ -= used;
            step -= used;
            if (delayLeft_ > 0) return;
            EmitAlong(-1, 0);
        }
        float t = time_ + step;
        if (t >= duration) {
            EmitAlong(time_, duration);
            // At time 4.99 of a 5 s loop, a 0.02 s step emits up to 5, wraps to 0.01 and fires the
            // bursts at time 0 again. A zero duration ends here even when looping, which also
            // keeps fmod from dividing by zero.
            if (loop && duration > 0) {
                t = std::fmod(t - duration, duration);
                EmitAlong(-1, t);
            } else {
                t = duration;
                emitting_ = false;
            }
        } else {
            EmitAlong(time_, t);
        }
        time_ = t;
    }
    if (!emitting_ && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
    playing_ = false;
    // A listener may destroy the node, and this component with it, so no member is read after the
    // event until the handle proves the node alive. playing_ is cleared first so that a listener
    // can call Play.
    const NodeHandle self = nodeHandle();
    world().Guard("particles stopped", [&] { onStopped.Raise(); });
    Node* n = self.Get();
    if (!n) return;
    if (stopAction == ParticleStopAction::Disable) n->SetActive(false);
    else if (stopAction == ParticleStopAction::Destroy) n->Destroy();
}

void ParticleSystem::OnUpdate() { Simulate(static_cast<float>(world().clock().DeltaTime())); }

std::size_t ParticleSystem::GetParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return n;
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
    // A negative maxParticles is raised to 0 before the cast, which would otherwise turn it into a
    // huge count.
    const std::size_t n = std::min(in.size(), static_cast<std::size_t>(std::max(0, maxParticles)));
    particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
}

Node* ParticleSystem::VisualAt(std::size_t i) {
    while (visuals_.size() <= i) {
        Node& n = world().CreateNode("Particle", &node());
        auto& image = n.AddComponent<Image>();
        image.raycastTarget = false;
        visuals_.push_back(n.Handle());
    }
    // A pooled node may have been destroyed from elsewhere; its slot then gets a fresh one.
    Node* n = visuals_[i].Get();
    if (!n) {
        Node& fresh = world().CreateNode("Particle", &node());
        fresh.AddComponent<Image>().raycastTarget = false;
        visuals_[i] = fresh.Handle();
        n = &fresh;
    }
    return n;
}

void ParticleSystem::SyncVisuals() {
    // Image i shows whichever particle is at index i now, so everything is rewritten each time:
    // removals shift the indices.
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        Node* n = VisualAt(i);
        const float life = p.startLifetime > 0 ? Clamp01(p.remainingLifetime / p.startLifetime) : 0;
        RectTransform& rt = n->rect();
        // Anchors come before the position, because SetLocalPosition works out the anchored
        // position from them. With both anchors equal, the size delta is the size itself.
        rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        const float size = p.startSize * (shrinkOverLifetime ? life : 1.0f);
        rt.SetSizeDelta({size, size});
        rt.SetLocalEulerAngles({0, 0, p.rotation});
        if (simulationSpace == ParticleSimulationSpace::World) rt.SetPosition(p.position);
        else rt.SetLocalPosition(p.position);
        if (auto* image = n->GetComponent<Image>()) {
            image->SetSprite(sprite);
            image->color = p.startColor.WithAlpha(p.startColor.a * (fadeOverLifetime ? life : 1.0f));
        }
        if (!n->activeSelf()) n->SetActive(true);
    }
    // Spare nodes are hidden rather than destroyed, ready for the next particles.
    for (std::size_t i = particles_.size(); i < visuals_.size(); ++i)
        if (Node* n = visuals_[i].Get(); n && n->activeSelf()) n->SetActive(false);
}

}  // namespace Engine
