#pragma once

#include "engine/render/OffscreenContext.h"

#include <cstdio>
#include <memory>
#include <string>

namespace TestSupport {

/// The offscreen drawing context a benchmark program draws into, made on first use at `width` × `height` pixels
/// and kept for the whole program; nullptr (with the reason on standard error) when none can be made.
inline Engine::OffscreenContext* BenchContext(int width, int height) {
    static std::unique_ptr<Engine::OffscreenContext> context = [&] {
        std::string error;
        auto c = Engine::OffscreenContext::Create(width, height, error);
        if (!c)
            std::fprintf(stderr, "%s\n", error.c_str());
        return c;
    }();
    return context.get();
}

} // namespace TestSupport
