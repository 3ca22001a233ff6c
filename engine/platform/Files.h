#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

/// Reads the whole of `file` into `out` (bytes as they are). False with `error` naming the file when it cannot be
/// read; `out` is then empty.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error);

/// Replaces `file` with `content` so that a crash leaves either the old or the new content: written to a
/// temporary file beside it, synced, then renamed over it. False with `error` naming the file on failure.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content, std::string& error);

} // namespace Engine
