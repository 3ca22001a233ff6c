#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {

/// A linked vertex and fragment shader pair. Sources are written once for both OpenGL ES 3.0 and OpenGL 3.3
/// core; Build puts the matching first lines in front. Needs the context current; used inside the render folder.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; false with `error` holding the driver's log, prefixed by `name`.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource, bool gles,
               std::string& error);
    bool IsValid() const { return _program != 0; }
    uint32_t Id() const { return _program; }
    /// The location of a uniform (−1 when the linker dropped it), looked up once.
    int Uniform(const char* name);

private:
    uint32_t _program = 0;
    std::unordered_map<const char*, int> _uniforms; ///< keyed by the literal's address
};

} // namespace Engine
