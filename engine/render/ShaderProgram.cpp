/*
 * Turns two GLSL sources into a linked OpenGL program and finds its uniforms. Build compiles both
 * stages through Compile, links them, and replaces the program held so far only after the link has
 * succeeded, so a failed rebuild leaves the earlier program and its cached locations in use.
 * Uniform asks the driver on the first lookup and answers later ones from a map that Build
 * empties.
 */
#include "engine/render/ShaderProgram.h"

#include <GLES3/gl3.h>
#include <vector>

namespace Engine {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // With no log the length is 0; one zeroed char still makes text.data() a valid empty string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(GLenum stage, const char* header, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // GLSL wants #version ahead of other code, so the header goes first.
    const char* parts[] = {header, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ShaderProgram::~ShaderProgram() {
    if (_program)
        glDeleteProgram(_program);
}

bool ShaderProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource, bool gles,
                          std::string& error) {
    const char* header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    std::string stageError;
    const GLuint vs = Compile(GL_VERTEX_SHADER, header, vertexSource, stageError);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, header, fragmentSource, stageError) : 0;
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        error = std::string(name) + " " + stageError;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = std::string(name) + " shader link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    if (_program)
        glDeleteProgram(_program);
    _program = program;
    // Locations belong to one program, so those of the old one must go.
    _uniforms.clear();
    return true;
}

int ShaderProgram::Uniform(const char* name) {
    if (const auto it = _uniforms.find(name); it != _uniforms.end())
        return it->second;
    const int location = glGetUniformLocation(_program, name);
    _uniforms.emplace(name, location);
    return location;
}

} // namespace Engine
