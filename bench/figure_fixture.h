// The bundled figure for the model benchmarks: a GL window (its textures
// need one) and the figure read once from the source folder, kept for the
// run; and the blend of two animations the benchmarks play on it.
#pragma once

#include "platform/gl.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "shell/gl_extensions.h"
#include "shell/screen.h"
#include "tests/common/source_dir.h"

#include <fstream>
#include <unistd.h>

namespace benchfigure {

constexpr int kFigures = 50;
constexpr float kFrameStep = 1.0f / 60.0f;

// The window (with the GL extensions the game's window loads) and the
// bundled figure, made once in the source folder so its textures load; null
// without a window.
inline CModelDesc* Figure() {
    static CModelDesc* figure = []() -> CModelDesc* {
        SetMessageBoxLogMode(true);
        if (chdir(SourceDir()) != 0) return nullptr;
        WindowRequest request;
        request.title = "model benchmark";
        if (!PlatformCreateWindow(request, nullptr)) return nullptr;
        LoadGLExtensions(); // as the game's window does
        InitScreenLock();
        SetScreenSize(800, 600);
        glViewport(0, 0, 800, 600);
        auto* desc = new CModelDesc;
        std::ifstream in("Data/models/figure.dam", std::ios::binary);
        desc->name = "figure";
        if (!desc->Read(in)) return nullptr;
        return desc;
    }();
    return figure;
}

// Walk at full weight with cast fading in all the while.
inline void StartBlend(CModelInstance& instance) {
    instance.SetAnimationByName("walk", 1.0f, 0.0f);
    instance.SetAnimationByName("cast", 1.0f, 1000.0f);
}

} // namespace benchfigure
