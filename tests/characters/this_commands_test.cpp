// The this_* family bound by a controller: each command's result and
// messages, a binding given back after nested runs and after its character
// went, this_sees_char's window, blockers and the viewer itself; the
// targeting helpers as tables; and a character's interaction.
#include "actions_fixture.h"

#include "characters/internal/this_binding.h"
#include "physics/rigid_body.h"
#include "scene/scene_renderer.h"
#include "script/command_registry.h"
#include "script/script_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

using namespace charfx;

namespace {

// A test hook: the function the command hurt_other runs.
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

int HurtOther(ScriptCallContext* ctx) {
    if (Hook()) Hook()();
    ctx->result.SetNumber(1.0);
    return 1;
}

const struct ThisProbes {
    ThisProbes() { RegisterScriptCommand(HurtOther, "hurt_other"); }
} s_thisProbes;

// A box of half size h around a point that blocks every segment crossing it.
class Wall : public CRenderable {
public:
    Wall(Vec3 at, float h) : m_at(at), m_h(h) {}
    void Draw(CRenderState*) override {}
    void DrawOutline(float, float, float) override {}
    void DrawShadowVolume(float, float, float, bool) override {}
    const float* ComputeWorldMatrix(float* m) override {
        for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
        m[12] = m_at.x;
        m[13] = m_at.y;
        m[14] = m_at.z;
        return m;
    }
    void ComputeLocalBounds(Vec3* lo, Vec3* hi) override {
        *lo = {-m_h, -m_h, -m_h};
        *hi = {m_h, m_h, m_h};
    }
    bool HitSegment(const Vec3*, const Vec3*) override { return true; }

private:
    Vec3 m_at;
    float m_h;
};

class ThisCommands : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        Hook() = nullptr;
        me = Make("hero", 10.0f, 10.0f, 1);
        me->Profile().cName = "Ardent";
        me->rotation = 0.0f; // facing -y
        me->PushController(new CController(me));
    }
    void TearDown() override {
        Hook() = nullptr;
        ActionsTest::TearDown();
    }

    // Runs the text bound for the character's top controller; *r afterwards.
    static double Run(CCharacter& c, const std::string& text) {
        CScriptInstance script;
        c.Controllers().back()->RegisterThisCommands(script);
        std::istringstream in(text);
        double r = -99.0;
        script.RunBindingValue(in, &r, "r");
        return r;
    }
    static std::string RunString(CCharacter& c, const std::string& text) {
        CScriptInstance script;
        c.Controllers().back()->RegisterThisCommands(script);
        std::istringstream in(text);
        std::string r;
        script.RunBindingString(in, &r, "r");
        return r;
    }

    CCharacter* me = nullptr;
};

TEST_F(ThisCommands, ReadersAnswerForTheBoundCharacter) {
    me->SetZ(1.5f);
    Set(*me, "might", 7.0);
    struct Case {
        const char* text;
        double want;
    };
    const Case cases[] = {
        {"*r = this_x();", 10.0},
        {"*r = this_y();", 10.0},
        {"*r = this_z();", 1.5},
        {"*r = this_get_attribute(\"might\");", 7.0},
        {"*r = this_get_attribute(\"none\");", -1.0},
        {"*r = this_set_attribute(\"might\", 9);", 9.0},
        {"*r = this_set_attribute(\"none\", 9);", 0.0},
    };
    for (const Case& k : cases) EXPECT_DOUBLE_EQ(Run(*me, k.text), k.want) << k.text;
    EXPECT_EQ(RunString(*me, "*r = this_c_name();"), "Ardent");
    EXPECT_DOUBLE_EQ(me->Attributes().Find("might")->Value(), 9.0); // dirty: recomputed
    EXPECT_EQ(me->Attributes().Find("none"), nullptr);               // never created
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ThisCommands, ChangersQueueColourGiveItemsHurtAndKill) {
    EXPECT_EQ(Run(*me, "*r = this_control_push(\"walk\");"), 1.0);
    Run(*me, "this_control_jump(\"run\", \"*speed = 2;\", 1); this_control_push(\"hop\", \"\", 0); this_control_pop();");
    ASSERT_EQ(me->CommandQueue().size(), 4u);
    const auto is = [](const CControlCommand& c, int op, const char* name, const char* text, int flag) {
        return c.op == op && c.name == name && c.parameters == text && c.flag == flag;
    };
    EXPECT_TRUE(is(me->CommandQueue()[0], CControlCommand::Push, "walk", "", 1)); // a file or the local text
    EXPECT_TRUE(is(me->CommandQueue()[1], CControlCommand::Jump, "run", "*speed = 2;", 0)); // inline
    EXPECT_TRUE(is(me->CommandQueue()[2], CControlCommand::Push, "hop", "", 1));
    EXPECT_TRUE(is(me->CommandQueue()[3], CControlCommand::Pop, "", "", 0));

    EXPECT_EQ(Run(*me, "*r = this_override_color(colorRGB(1, 0.5, 0));"), 1.0);
    EXPECT_EQ(me->ColourOverride(), 1);
    EXPECT_FLOAT_EQ(me->OverrideColour().r, 1.0f);
    EXPECT_NEAR(me->OverrideColour().g, 127.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(me->OverrideColour().b, 0.0f);
    EXPECT_FLOAT_EQ(me->OverrideColour().a, 1.0f);
    Run(*me, "this_override_color(4278190335);"); // bits above 23: alpha stays 1
    EXPECT_FLOAT_EQ(me->OverrideColour().r, 1.0f);
    EXPECT_FLOAT_EQ(me->OverrideColour().a, 1.0f);
    EXPECT_EQ(Run(*me, "*r = this_override_color();"), 1.0);
    EXPECT_EQ(me->ColourOverride(), 0);

    dir.Write("items/charm.itm", "#general\n*name = \"Charm\";\n");
    dir.Write("charm.itm", "#general\n*name = \"Outside\";\n");
    struct Case {
        const char* text;
        double given;
    };
    const Case cases[] = {
        {"*r = this_item_make(\"charm\");", 1},       {"*r = this_item_make(\"charm\", 2.9);", 2},
        {"*r = this_item_make(\"charm\", -3);", 0},   {"*r = this_item_make(\"charm\", 1e12);", 1000},
        {"*r = this_item_make(\"missing\", 3);", 0},  {"*r = this_item_make(\"../charm\");", 0},
    };
    std::size_t carried = 0;
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(Run(*me, k.text), k.given) << k.text;
        carried += static_cast<std::size_t>(k.given);
        EXPECT_EQ(me->Kit().Items().size(), carried) << k.text;
    }
    EXPECT_EQ(me->Kit().Items().front().name, "Charm");

    Set(*me, "res", 2.0);
    EXPECT_DOUBLE_EQ(Run(*me, "*r = this_damage(10);"), 5.0);
    EXPECT_FLOAT_EQ(me->Vitals().hurtTotal, 5.0f);
    EXPECT_EQ(Run(*me, "*r = this_kill();"), 1.0);
    EXPECT_TRUE(me->IsDead());
    EXPECT_TRUE(me->shape->dead);
}

TEST_F(ThisCommands, WrongArgumentsShowTheirOwnMessages) {
    const char* const texts[] = {"this_x(1);", "this_y(1);", "this_z(1);", "this_c_name(1);", "this_control_pop(1);",
                                 "this_kill(1);", "this_override_color(1, 2);", "this_damage(\"a\");"};
    for (const char* text : texts) Run(*me, text);
    EXPECT_EQ(Boxes(), (Strings{"QEL Parsing Error|QEL this_x: Requires Exactly 0 Args.",
                                "QEL Parsing Error|QEL this_y: Requires Exactly 0 Args.",
                                "QEL Parsing Error|QEL this_z: Requires Exactly 0 Args.",
                                "QEL Parsing Error|QEL this_c_name: Requires Exactly 0 Args.",
                                "QEL Parsing Error|QEL this_control_pop: Requires 0 Args.",
                                "QEL Parsing Error|QEL this_kill: Requires 0 Args.",
                                "QEL Parsing Error|QEL this_override_color: Requires 0 To 1 Arg.",
                                "QEL Parsing Error|QEL this_damage: Arg 1 Must Be A Number."}));
    EXPECT_FALSE(me->IsDead());
    ClearMessageBoxJournal();
    actionWorld.Set(nullptr);
    Run(*me, "this_sees_char(\"hero\");");
    EXPECT_EQ(Boxes(), (Strings{"QEL Parsing Error|QEL this_sees_char: No Kest World Specified."}));
}

TEST_F(ThisCommands, ANestedRunGivesTheOuterCharacterBackAndAGoneOneIsForgotten) {
    CCharacter* other = Make("other", 20.0f, 20.0f);
    other->Profile().cName = "Other";
    other->PushController(new CController(other));
    other->Vitals().onDamageScript = "this_set_attribute(\"health\", 50);";
    Hook() = [&] { other->TakeDamage(1.0f, kDamageBlunt); };

    // The outer run binds the hero, the damage script in it binds the other
    // character; once that has ended the outer run acts on the hero again.
    EXPECT_EQ(RunString(*me, "hurt_other(); *r = this_c_name();"), "Ardent");
    EXPECT_DOUBLE_EQ(other->Attributes().Find("health")->base, 50.0);
    EXPECT_EQ(g_ThisCharacter, nullptr); // given back to what it was before the run

    // A bound instance gives back what the binding found, and each later
    // run binds again and gives back what that run found.
    CScriptInstance kept;
    me->Controllers().back()->RegisterThisCommands(kept);
    EXPECT_EQ(g_ThisCharacter, me);
    std::string name;
    std::istringstream first("*r = this_c_name();");
    kept.RunBindingString(first, &name, "r");
    EXPECT_EQ(name, "Ardent");
    EXPECT_EQ(g_ThisCharacter, nullptr);
    g_ThisCharacter = other;
    std::istringstream second("*r = this_c_name();");
    name.clear();
    kept.RunBindingString(second, &name, "r");
    EXPECT_EQ(name, "Ardent");
    EXPECT_EQ(g_ThisCharacter, other);

    // The character a run would give back goes during the run: nothing
    // dangles afterwards.
    Hook() = [&] {
        world.DeleteObject(static_cast<CWorldCharacter*>(other));
        other = nullptr;
    };
    std::istringstream third("hurt_other(); *r = this_c_name();");
    name.clear();
    kept.RunBindingString(third, &name, "r");
    EXPECT_EQ(name, "Ardent");
    EXPECT_EQ(g_ThisCharacter, nullptr);

    // The bound character itself goes during its run: the rest of the run
    // answers -1 and acts on nobody.
    CCharacter* doomed = Make("doomed", 5.0f, 5.0f);
    doomed->PushController(new CController(doomed));
    Hook() = [&] { world.DeleteObject(static_cast<CWorldCharacter*>(doomed)); };
    EXPECT_DOUBLE_EQ(Run(*doomed, "hurt_other(); *r = this_x(); this_kill();"), -1.0);
    EXPECT_EQ(g_ThisCharacter, nullptr);
    EXPECT_FALSE(me->IsDead());
}

// ---- this_sees_char

TEST_F(ThisCommands, SightTakesTheNearestInTheWindowThatNothingHides) {
    // Facing -y: bearing 0 ahead (-y), 90 towards +x, -90 towards -x.
    Make("ahead", 10.0f, 6.0f);
    Make("right", 13.0f, 10.0f);
    Make("left", 8.0f, 9.9f); // just ahead of -90
    Make("behind", 10.0f, 12.0f);
    Make("pair", 10.0f, 7.0f);  // nearer, hidden by the wall
    Make("pair", 12.0f, 6.0f);  // farther, beside the wall: seen
    Make("twins", 12.0f, 10.0f);
    Make("twins", 8.0f, 10.0f);
    struct Case {
        const char* text;
        double want;
    };
    const Case cases[] = {
        {"*r = this_sees_char(\"ahead\");", 4.0},
        {"*r = this_sees_char(\"right\", 80, 100);", 3.0},
        {"*r = this_sees_char(\"right\", -10, 10);", -1.0},
        {"*r = this_sees_char(\"left\", 90, -90);", std::sqrt(4.01)},  // swapped into [-90, 90]
        {"*r = this_sees_char(\"left\", 270, -80);", std::sqrt(4.01)}, // 270 wraps to -90
        {"*r = this_sees_char(\"behind\");", -1.0},           // bearing 180: outside the default window
        {"*r = this_sees_char(\"behind\", -180, 180);", -1.0}, // 180 wraps to -180
        {"*r = this_sees_char(\"behind\", 170, 180.5);", -1.0},
        {"*r = this_sees_char(\"nobody\");", -1.0},
        {"*r = this_sees_char(\"hero\");", 0.0}, // itself, a segment of no length
        {"*r = this_sees_char(\"twins\", 0, 95);", 2.0},
    };
    Wall wall({10.0f, 8.0f, me->GetZ() + 1.0f}, 0.3f); // at eye height
    world.Scene().AddRenderable(&wall);
    EXPECT_NEAR(Run(*me, "*r = this_sees_char(\"pair\");"), std::sqrt(20.0), 1e-5);
    for (const Case& k : cases) {
        if (std::string(k.text).find("ahead") != std::string::npos) continue; // the wall stands there
        EXPECT_NEAR(Run(*me, k.text), k.want, 1e-5) << k.text;
    }
    // Without the wall the nearer one is seen, and straight ahead too.
    world.Scene().RemoveRenderable(&wall);
    EXPECT_DOUBLE_EQ(Run(*me, "*r = this_sees_char(\"pair\");"), 3.0);
    EXPECT_DOUBLE_EQ(Run(*me, cases[0].text), 4.0);
    // The viewer's own bearing is -90: outside a window right of it.
    EXPECT_DOUBLE_EQ(Run(*me, "*r = this_sees_char(\"hero\", 0, 90);"), -1.0);
    EXPECT_TRUE(Boxes().empty());
}

// ---- the targeting helpers

TEST_F(ThisCommands, TheNearestLivingFactionMemberIsFound) {
    CController& ctl = *me->Controllers().back();
    CCharacter* near = Make("near", 11.0f, 10.0f, 2 | 4);
    CCharacter* far = Make("far", 15.0f, 10.0f, 2);
    CCharacter* hurt = Make("hurt", 10.5f, 10.0f, 2);
    hurt->Vitals().hurtTotal = 100.0f; // health minus hurt is 0: never chosen
    CCharacter* dead = Make("dead", 10.2f, 10.0f, 2);
    dead->MarkDead(); // the dead flag is not looked at
    struct Case {
        std::uint32_t mask;
        const CCharacter* excluded;
        const CCharacter* want;
    };
    const Case cases[] = {
        {2, me, dead}, {6, me, near}, {8, me, nullptr}, {0, me, nullptr}, {1, me, nullptr}, {1, nullptr, me},
    };
    for (const Case& k : cases) EXPECT_EQ(ctl.FindNearestFactionTarget(k.mask, k.excluded), k.want) << k.mask;
    dead->Vitals().hurtTotal = 500.0f;
    EXPECT_EQ(ctl.FindNearestFactionTarget(2, me), near);
    // Equally near: the later in the world's list wins.
    CCharacter* twin = Make("twin", 9.0f, 10.0f, 2 | 4);
    EXPECT_EQ(ctl.FindNearestFactionTarget(6, me), twin);
    EXPECT_EQ(far->GetX(), 15.0f);
}

TEST_F(ThisCommands, InterceptsLeadAMovingTarget) {
    CCharacter* target = Make("target", 10.0f, 0.0f);
    struct Case {
        Vec2 velocity;
        float speed;
        Vec2 want;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 5.0f, {10.0f, 0.0f}}, // standing still: its centre
        // Crossing at 3 across a shot of 5 from the origin: met at t = 2.5.
        {{0.0f, 3.0f}, 5.0f, {10.0f, 7.5f}},
        // Faster than the shot: aimed as if the shot were 3.1.
        {{0.0f, 3.0f}, 1.0f, {10.0f, 3.0f * 10.0f / std::sqrt(3.1f * 3.1f - 9.0f)}},
    };
    for (const Case& k : cases) {
        target->Body()->velocity = k.velocity;
        const Vec2 p = CController::PredictIntercept(*target, {0.0f, 0.0f}, k.speed);
        EXPECT_NEAR(p.x, k.want.x, 1e-3f);
        EXPECT_NEAR(p.y, k.want.y, 1e-2f);
    }
    // A target at the shooter: no meeting time, its centre.
    target->Body()->velocity = {1.0f, 0.0f};
    const Vec2 p = CController::PredictIntercept(*target, {10.0f, 0.0f}, 5.0f);
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
}

TEST_F(ThisCommands, OnlyACharactersShapeLeadsBackToIt) {
    EXPECT_EQ(CharacterFromWorldObject(me->shape), me);
    EXPECT_EQ(CharacterFromWorldObject(me->CombatSensor().shape), nullptr); // a sensor carries no character bit
    EXPECT_EQ(CharacterFromWorldObject(nullptr), nullptr);
}

// ---- interaction

TEST_F(ThisCommands, InteractingRunsTheActionWithItsCommandsAndStartsTheEvent) {
    struct Case {
        const char* action;
        const char* event;
        bool ok;
        const char* pending;
    };
    const Case cases[] = {
        {"", "", true, ""},
        {"", "#prompt hi", true, "#prompt hi"},
        {"this_set_attribute(\"health\", 42);", "#prompt a", true, "#prompt a"},
        {"this_set_attribute(\"health\", 42", "#prompt b", false, ""}, // cannot be read
    };
    for (const Case& k : cases) {
        world.SetPendingEvent("", false);
        Set(*me, "health", 100.0);
        me->Profile().interactionAction = k.action;
        me->Profile().interactionEvent = k.event;
        EXPECT_EQ(me->Interact(), k.ok) << k.action;
        EXPECT_EQ(world.PendingEvent(), k.pending) << k.action;
        EXPECT_FALSE(world.PendingEventFromFile());
    }
    EXPECT_DOUBLE_EQ(me->Attributes().Find("health")->base, 100.0); // the broken one did not run
    me->Profile().interactionAction = "this_set_attribute(\"health\", 42);";
    me->Interact();
    EXPECT_DOUBLE_EQ(me->Attributes().Find("health")->base, 42.0);
    EXPECT_EQ(g_ThisCharacter, nullptr);
}

} // namespace
