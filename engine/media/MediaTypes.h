#pragma once

namespace Engine {

/// Registers the media components (the video player).
void RegisterMediaTypes();

} // namespace Engine
