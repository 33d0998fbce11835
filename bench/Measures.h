#pragma once
// What the benches measure alike: processor time, resident size, and what the textures of a drawn
// world take.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/Renderer.h"
#include "engine/Graphics.h"
#include "engine/World.h"

namespace BenchSupport {

// The calling thread's processor time, and the whole process's (every thread), in milliseconds.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
inline double ProcessCpuMs() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Each texture of a drawn world once: its decoded pixels and the renderer's premultiplied copy,
// against both copies at the largest on-screen area any draw gives it.
struct TextureMemory {
    int textures = 0;
    double decodedBytes = 0, premultipliedBytes = 0, atDrawnSizeBytes = 0;
};

inline TextureMemory DrawnTextureMemory(Engine::World& world) {
    std::map<const Engine::Texture*, double> drawnArea;
    for (const auto& item : Engine::BuildDrawList(world).items) {
        const Engine::Texture* t = nullptr;
        if (!item.graphic) continue;
        if (item.graphic->kind() == Engine::GraphicKind::Image) {
            const auto& sprite = static_cast<const Engine::Image&>(*item.graphic).activeSprite();
            t = sprite ? sprite->texture.get() : nullptr;
        } else if (item.graphic->kind() == Engine::GraphicKind::RawImage) {
            t = static_cast<const Engine::RawImage&>(*item.graphic).texture.get();
        }
        if (!t) continue;
        const auto& m = item.world.m;
        const double sx = std::hypot(m[0][0], m[0][1]), sy = std::hypot(m[1][0], m[1][1]);
        double& a = drawnArea[t];
        a = std::max(a, std::abs(item.rect.width * sx * item.rect.height * sy));
    }
    TextureMemory memory;
    for (const auto& [t, area] : drawnArea) {
        ++memory.textures;
        memory.decodedBytes += static_cast<double>(t->pixels.capacity());
        memory.premultipliedBytes += static_cast<double>(t->premultiplied.capacity()) * 4;
        memory.atDrawnSizeBytes += std::min(area, static_cast<double>(t->width) * t->height) * 8;  // both copies
    }
    return memory;
}

inline long ResidentKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

}  // namespace BenchSupport
