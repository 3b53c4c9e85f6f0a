#pragma once
#include <cstdint>
#include <vector>

#include "platform/display/Painter.h"

namespace platform {

// Draws nothing; records what it was asked to draw, for tests.
class NullPainter : public Painter {
public:
    struct Call {
        enum Kind { TextureCall, QuadCall } kind;
        const Texture* texture; // TextureCall only
        float w, h;             // QuadCall only
        uint32_t argb;          // QuadCall only
        Matrix matrix;
        float alpha;
    };

    void beginFrame(uint32_t clearArgb) override {
        ++frames;
        clearColor = clearArgb;
        calls.clear();
        resetStacks();
    }
    void endFrame() override {}
    void drawTexture(const Texture& texture, const Matrix& matrix, float alpha) override {
        ++drawCalls;
        calls.push_back({Call::TextureCall, &texture, 0, 0, 0, matrix, alpha});
    }
    void drawQuad(float w, float h, uint32_t argb, const Matrix& matrix, float alpha) override {
        ++drawCalls;
        calls.push_back({Call::QuadCall, nullptr, w, h, argb, matrix, alpha});
    }

    int frames = 0;
    int drawCalls = 0;
    uint32_t clearColor = 0;
    std::vector<Call> calls; // of the current frame
};

} // namespace platform
