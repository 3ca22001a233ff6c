#pragma once

namespace Engine {

/// The size of the game's screen in pixels.
class Screen {
public:
    virtual ~Screen() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

/// A screen of a size that is set, not measured: headless runs (the --screen option, else a 1248x2688 phone)
/// and tests.
class FixedScreen final : public Screen {
public:
    /// The size in pixels when none is given: a portrait phone.
    static constexpr int DEFAULT_WIDTH = 1248;
    static constexpr int DEFAULT_HEIGHT = 2688;

    FixedScreen() = default;
    /// `width` and `height` in pixels.
    FixedScreen(int width, int height) : _width(width), _height(height) {}
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    /// Changes the size (pixels) that later reads report; nothing is told of the change.
    void SetSize(int width, int height) {
        _width = width;
        _height = height;
    }

private:
    int _width = DEFAULT_WIDTH;
    int _height = DEFAULT_HEIGHT;
};

} // namespace Engine
