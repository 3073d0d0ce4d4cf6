// The brush sound: a looping 3D voice loaded through the world's audio
// manager from the name that brush_sounds.qel binds, its volume following
// the grasper's smoothed speed and the fade curve, its pitch the roll.
#include "characters/paint_brush.h"

#include "audio/sound_manager.h"
#include "platform/paths.h"
#include "script/global_var.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>

namespace {

// A folder held in a global string; empty (after the table's box) when missing.
std::string Folder(const char* name) {
    const std::string* folder = GetGlobalVarString(name);
    return folder ? *folder : std::string();
}

} // namespace

std::int32_t CPaintBrush::BrushVolume(float level) {
    if (!(level > 0.0f)) return -10000;
    const double decibels = std::trunc(20.0 * std::log10(static_cast<double>(level)));
    return static_cast<std::int32_t>(std::clamp(100.0 * decibels, -10000.0, 0.0));
}

std::uint32_t CPaintBrush::BrushFrequency(std::uint32_t rate, float roll) {
    return static_cast<std::uint32_t>(static_cast<float>(rate) * (std::fabs(roll) * 0.75f / 80.0f + 0.75f));
}

void CPaintBrush::FadeTo(float target, float seconds) {
    const float from = fade.Evaluate();
    fade.Clear();
    fade.AddKey(from, 0.0f);
    fade.AddKey(target, seconds);
}

void CPaintBrush::LoadSound(CKestWorld& world) {
    CommandTable table;
    PropertyBinder binder;
    std::string move;
    binder.BindString("move", &move);
    table.RunScriptFile(Folder("path_var") + "brush_sounds.qel", binder);
    // A name the resolver refuses is a sound that cannot be loaded.
    std::string path;
    if (ResolvePath(Folder("path_sound"), move, path))
        world.SoundManager()->LoadSound(&source, path, 4, true);
    source.AttachVoice(&voice);
    voice.Play(true);
    voice.SetMinDistance(10.0f);
    voice.SetMaxDistance(200.0f);
    sampleRate = static_cast<std::uint32_t>(std::max(0, voice.GetSampleRate()));
}

void CPaintBrush::UpdateSound(float dt, CKestWorld& world) {
    // Without an audio manager nothing could be loaded: the list is not read.
    if (!voice.AcquireBuffer() && world.SoundManager()) LoadSound(world);
    const Vec3& v = grasper.velocity;
    const float speed = std::sqrt(v.Dot(v));
    smoothedSpeed = (1.0f - 5.0f * dt) * smoothedSpeed + 5.0f * dt * speed;
    const float x = std::clamp((smoothedSpeed - 40.0f) / 130.0f, 0.001f, 1.0f);
    fade.clock += dt;
    voice.SetVolume(BrushVolume(fade.Evaluate() * x));
    voice.SetFrequency(BrushFrequency(sampleRate, grasper.roll));
    voice.SetPosition(grasper.position);
}
