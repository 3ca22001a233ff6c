#pragma once

#include "engine/core/Asset.h"

#include <string>

namespace Engine {

/// The text of a content file (JSON or plain), as read.
class TextAsset : public Asset {
public:
    static constexpr const char* KIND = "text";
    const char* Kind() const override { return KIND; }

    std::string text;
};

} // namespace Engine
