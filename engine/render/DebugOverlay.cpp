#include "engine/render/DebugOverlay.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Mat4.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderProgram.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <imgui.h>

namespace Engine {
namespace {

constexpr const char* OVERLAY_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* OVERLAY_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    oColor = vColor * texture(uTexture, vUv);
}
)";

/// Dear ImGui's own font is drawn for this size; the style's sizes are scaled from it.
constexpr float BASE_FONT_PIXELS = 13.0f;
/// The text is this fraction of the surface's width, and of its height, whichever is less: the overlay reads alike on
/// every portrait screen, and a wide one (a desktop in full screen) still holds all of it.
constexpr float FONT_WIDTH_FRACTION = 1.0f / 44.0f;
constexpr float FONT_HEIGHT_FRACTION = 1.0f / 96.0f;

const void* VertexOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

/// Writes a source's sections as Dear ImGui widgets into the current window: a folding header for each, and under
/// it a table of labels and values. The label column is as wide as the widest label of the frame before, so that
/// every section's values line up.
class GuiWriter final : public OverlayWriter {
public:
    GuiWriter(float fontPixels, float& labelWidth)
        : _barWidth(fontPixels * 16), _labelWidth(labelWidth), _previousWidth(labelWidth) {
        _labelWidth = 0;
    }
    ~GuiWriter() override { EndTable(); }
    GuiWriter(const GuiWriter&) = delete;
    GuiWriter& operator=(const GuiWriter&) = delete;

    void Section(std::string_view title) override {
        EndTable();
        _scratch.assign(title);
        _open = ImGui::CollapsingHeader(_scratch.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        if (_open)
            BeginTable(title);
    }
    void Value(std::string_view label, std::string_view value) override {
        if (!Label(label))
            return;
        ImGui::TextUnformatted(value.data(), value.data() + value.size());
    }
    void Bar(std::string_view label, float fraction, std::string_view value) override {
        if (!Label(label, true))
            return;
        _scratch.assign(value);
        ImGui::ProgressBar(std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f, ImVec2(_barWidth, 0),
                           _scratch.c_str());
    }
    void Plot(std::string_view label, std::span<const float> values, float max, std::string_view value) override {
        if (!Label(label, true))
            return;
        _scratch.assign(value);
        ImGui::PushID(_plots++);
        ImGui::PlotLines("##plot", values.data(), static_cast<int>(values.size()), 0, _scratch.c_str(), 0.0f,
                         max > 0 && std::isfinite(max) ? max : 1.0f,
                         ImVec2(_barWidth, ImGui::GetTextLineHeight() * 2.5f));
        ImGui::PopID();
    }

private:
    void BeginTable(std::string_view title) {
        // Each section's table has an identity of its own, so that one section's widths never fit another's.
        _scratch.assign("##");
        _scratch.append(title);
        _inTable = ImGui::BeginTable(_scratch.c_str(), 2, ImGuiTableFlags_SizingFixedFit);
        if (_inTable) {
            ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, _previousWidth);
            ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthFixed);
        }
    }
    void EndTable() {
        if (_inTable)
            ImGui::EndTable();
        _inTable = false;
    }
    /// Writes the label and moves to the value's cell; false inside a folded section. `framed`: the value is a
    /// framed widget, whose text sits lower than a plain line's.
    bool Label(std::string_view label, bool framed = false) {
        if (!_open)
            return false;
        if (!_inTable)
            BeginTable("");
        if (!_inTable)
            return false;
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        if (framed)
            ImGui::AlignTextToFramePadding();
        _labelWidth = std::max(_labelWidth, ImGui::CalcTextSize(label.data(), label.data() + label.size()).x);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.62f, 0.72f, 0.85f, 1));
        ImGui::TextUnformatted(label.data(), label.data() + label.size());
        ImGui::PopStyleColor();
        ImGui::TableSetColumnIndex(1);
        return true;
    }

    float _barWidth;
    float& _labelWidth;
    float _previousWidth;
    bool _open = true;
    bool _inTable = false;
    int _plots = 0;
    std::string _scratch;
};

} // namespace

struct DebugOverlay::Gui {
    Gui() : context(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        // The overlay keeps nothing between runs: no settings file, no log file.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.BackendRendererName = "engine-render";
    }
    ~Gui() { ImGui::DestroyContext(context); }
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    ImGuiContext* context;
    std::chrono::steady_clock::time_point lastDraw;
    bool drawnOnce = false;
};

struct DebugOverlay::Gpu {
    ShaderProgram program;
    GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0, fontTexture = 0;
    bool failed = false;

    bool Make(bool gles) {
        std::string error;
        if (!program.Build("debug overlay", OVERLAY_VERTEX, OVERLAY_FRAGMENT, gles, error)) {
            Log::Error(error);
            failed = true;
            return false;
        }
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        const GLsizei stride = sizeof(ImDrawVert);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, VertexOffset(offsetof(ImDrawVert, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, VertexOffset(offsetof(ImDrawVert, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, VertexOffset(offsetof(ImDrawVert, col)));
        glBindVertexArray(0);
        return true;
    }

    void Free() {
        if (fontTexture)
            glDeleteTextures(1, &fontTexture);
        if (indexBuffer)
            glDeleteBuffers(1, &indexBuffer);
        if (vertexBuffer)
            glDeleteBuffers(1, &vertexBuffer);
        if (vertexArray)
            glDeleteVertexArrays(1, &vertexArray);
        fontTexture = indexBuffer = vertexBuffer = vertexArray = 0;
    }
};

DebugOverlay::DebugOverlay() : _gui(std::make_unique<Gui>()) {}

DebugOverlay::~DebugOverlay() {
    if (_renderer) {
        // GL names are freed with their context current; without a context there is nothing left to free.
        if (_gpu && _renderer->Context()) {
            _renderer->Context()->MakeCurrent();
            ReleaseGpu();
        }
        _renderer->RemovePass(*this);
    }
}

void DebugOverlay::Attach(SceneRenderer& renderer) {
    if (_renderer)
        _renderer->RemovePass(*this);
    _renderer = &renderer;
    // The UI pass joins on its first use; made now, it comes before the overlay.
    renderer.Ui();
    renderer.AddPass(*this);
}

void DebugOverlay::SetFontFile(std::string path) {
    _fontFile = std::move(path);
    _fontData.clear();
    _fontReported = false;
    _fontPixels = 0;
}

void DebugOverlay::SetVisible(bool visible) {
    _visible = visible;
    if (!visible) {
        _windowRects.clear();
        _drawnLastFrame = false;
    }
}

bool DebugOverlay::Inside(Vec2 p) const {
    return std::any_of(_windowRects.begin(), _windowRects.end(), [p](const WindowRect& r) {
        return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
    });
}

bool DebugOverlay::TakeEvent(const WindowEvent& e) {
    using T = WindowEvent::Type;
    const bool captured = _capturedPointer >= 0 && e.pointerId == _capturedPointer;
    switch (e.type) {
    case T::PointerDown:
        if (!_visible || _capturedPointer >= 0 || !Inside(e.position)) {
            if (e.pointerId == 0)
                _pointer = e.position;
            return false;
        }
        _capturedPointer = e.pointerId;
        _pointer = e.position;
        _pointerDown = _pressedSinceDraw = true;
        return true;
    case T::PointerMove:
        // The mouse hovers the overlay while the game has it too: only the taken pointer is kept from the game.
        if (captured || (_capturedPointer < 0 && e.pointerId == 0))
            _pointer = e.position;
        return captured;
    case T::PointerUp:
        if (!captured)
            return false;
        _pointer = e.position;
        _pointerDown = false;
        _capturedPointer = -1;
        return true;
    case T::Pause:
        _pointerDown = false;
        _capturedPointer = -1;
        return false;
    default:
        return false;
    }
}

void DebugOverlay::PrepareFont(int width, int height) {
    const float pixels =
        std::round(std::max(BASE_FONT_PIXELS, std::min(static_cast<float>(width) * FONT_WIDTH_FRACTION,
                                                       static_cast<float>(height) * FONT_HEIGHT_FRACTION)));
    if (pixels == _fontPixels && _gpu->fontTexture)
        return;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    if (!_fontFile.empty() && _fontData.empty() && !_fontReported) {
        std::string error;
        if (!ReadWholeFile(_fontFile, _fontData, error)) {
            _fontReported = true;
            Log::Warning("debug overlay: " + error + "; drawing with the built-in font");
        }
    }
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 2;
    const ImFont* font = nullptr;
    if (!_fontData.empty())
        font = io.Fonts->AddFontFromMemoryTTF(_fontData.data(), static_cast<int>(_fontData.size()), pixels, &config);
    if (!font) {
        if (!_fontData.empty() && !_fontReported)
            Log::Warning("debug overlay: " + _fontFile + " is not a font it can read; drawing with the built-in font");
        _fontReported = true;
        _fontData.clear();
        ImFontConfig builtIn;
        builtIn.SizePixels = pixels;
        io.Fonts->AddFontDefault(&builtIn);
    }
    unsigned char* rgba = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&rgba, &w, &h);
    if (!_gpu->fontTexture)
        glGenTextures(1, &_gpu->fontTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _gpu->fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(_gpu->fontTexture)));
    io.Fonts->ClearTexData();

    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 4;
    style.ScaleAllSizes(pixels / BASE_FONT_PIXELS);
    ImGui::GetStyle() = style;
    _fontPixels = pixels;
}

void DebugOverlay::DrawOverlay(const RenderView& view) {
    if (!_visible || !_source || view.width < 1 || view.height < 1 || !view.gpu) {
        _drawnLastFrame = false;
        return;
    }
    ImGui::SetCurrentContext(_gui->context);
    if (!_gpu)
        _gpu = std::make_unique<Gpu>();
    if (_gpu->failed || (!_gpu->vertexArray && !_gpu->Make(view.gpu->IsGles())))
        return;
    PrepareFont(view.width, view.height);

    ImGuiIO& io = ImGui::GetIO();
    const auto now = std::chrono::steady_clock::now();
    const double delta = _gui->drawnOnce ? std::chrono::duration<double>(now - _gui->lastDraw).count() : 1.0 / 60;
    _gui->lastDraw = now;
    _gui->drawnOnce = true;
    io.DeltaTime = static_cast<float>(std::clamp(delta, 1e-4, 0.25));
    io.DisplaySize = ImVec2(static_cast<float>(view.width), static_cast<float>(view.height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.MousePos = ImVec2(_pointer.x, _pointer.y);
    io.MouseDown[0] = _pointerDown || _pressedSinceDraw;
    _pressedSinceDraw = false;

    const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
    // A new surface size (a resized window, full screen) puts the window back in its place, where a moved one
    // might now be off the surface.
    const bool resized = view.width != _surfaceWidth || view.height != _surfaceHeight;
    _surfaceWidth = view.width;
    _surfaceHeight = view.height;
    const ImVec2 place(w * 0.02f, h * 0.09f);
    // A window that fits its content is measured on the frame it appears and shown from the next: on such a
    // frame a first pass measures it unseen, so that every drawn frame (a picture's too) shows it whole.
    for (int pass = _drawnLastFrame ? 1 : 0; pass < 2; ++pass) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(place, resized ? ImGuiCond_Always : ImGuiCond_FirstUseEver);
        // It grows down to the surface's bottom edge at most, from wherever it is now.
        const float top = resized || _windowTop < 0 ? place.y : std::min(_windowTop, h);
        ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(w * 0.96f, std::max(h - top - h * 0.01f, h * 0.2f)));
        ImGui::SetNextWindowBgAlpha(0.8f);
        _windowRects.clear();
        if (ImGui::Begin("Debug (F1)", nullptr,
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav)) {
            GuiWriter writer(_fontPixels, _labelWidth);
            _source->Describe(writer);
        } // the writer closes its last table before the window ends
        const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        _windowRects.push_back({pos.x, pos.y, size.x, size.y});
        _windowTop = std::max(pos.y, 0.0f);
        ImGui::End();
        if (pass == 0)
            ImGui::EndFrame();
    }
    ImGui::Render();
    _drawnLastFrame = true;

    const ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->TotalIdxCount == 0)
        return;
    // Pixels from the top left to clip space.
    const float left = data->DisplayPos.x, top = data->DisplayPos.y;
    Mat4 projection;
    projection.At(0, 0) = 2.0f / data->DisplaySize.x;
    projection.At(1, 1) = -2.0f / data->DisplaySize.y;
    projection.At(0, 3) = -1.0f - left * projection.At(0, 0);
    projection.At(1, 3) = 1.0f - top * projection.At(1, 1);
    glViewport(0, 0, view.width, view.height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(_gpu->program.Id());
    glUniformMatrix4fv(_gpu->program.Uniform("uMatrix"), 1, GL_FALSE, projection.m);
    glUniform1i(_gpu->program.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_gpu->vertexArray);
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    int calls = 0, triangles = 0;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, _gpu->vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _gpu->indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback || cmd.ElemCount == 0)
                continue;
            const float x0 = std::max(cmd.ClipRect.x - data->DisplayPos.x, 0.0f);
            const float y0 = std::max(cmd.ClipRect.y - data->DisplayPos.y, 0.0f);
            const float x1 = std::min(cmd.ClipRect.z - data->DisplayPos.x, w);
            const float y1 = std::min(cmd.ClipRect.w - data->DisplayPos.y, h);
            if (x1 <= x0 || y1 <= y0)
                continue;
            // The clip rectangle runs from the top left; the framebuffer's rows from the bottom.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(h - y1), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                           VertexOffset(cmd.IdxOffset * sizeof(ImDrawIdx)));
            ++calls;
            triangles += static_cast<int>(cmd.ElemCount / 3);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    if (_renderer)
        _renderer->CountDrawCalls(calls, triangles);
}

void DebugOverlay::ReleaseGpu() {
    if (!_gpu)
        return;
    _gpu->Free();
    _gpu.reset();
    _fontPixels = 0;
}

} // namespace Engine
