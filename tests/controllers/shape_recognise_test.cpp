// Recognition: the registry's order, the strictly best score winning (a tie
// keeps the earlier shape), the spell run with the winner's keys, the
// answers when nothing wins, no spell is mapped or the spell fails, and the
// prototypes left empty and out of every list after each case.
#include "controllers/shapes/shape_registry.h"

#include "controllers/shapes/internal/drawn_shapes.h"
#include "platform/msgbox.h"
#include "script/command_registry.h"
#include "script/global_var.h"
#include "script/qel_command_table.h"
#include "script/script_instance.h"
#include "tests/controllers/stroke_fixtures.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The arguments of every shapetest_probe call, in order.
std::vector<std::vector<double>>& Probes() {
    static std::vector<std::vector<double>> calls;
    return calls;
}

int Probe(ScriptCallContext* ctx) {
    std::vector<double> args;
    for (const ScriptValue& v : ctx->args) args.push_back(v.AsNumber());
    Probes().push_back(args);
    ctx->result.SetNumber(1.0);
    return 1;
}

const struct ProbeCommand {
    ProbeCommand() { RegisterScriptCommand(Probe, "shapetest_probe"); }
} s_probeCommand;

// A shape answering a set score, recording what it was handed.
class StubShape : public CShape {
public:
    float Score(CKestWorld&) override {
        ++scored;
        seenPoints = points.size();
        seenDuration = duration;
        seenAlpha = colour.a;
        seenOwner = owner;
        return score;
    }
    void BindKeys(CScriptInstance& script) override {
        ++bound;
        script.Properties().BindFloat("marker", &marker);
    }

    float score = 0.0f;
    int scored = 0;
    int bound = 0;
    float marker = 0.0f;
    std::size_t seenPoints = 0;
    float seenDuration = 0.0f;
    float seenAlpha = 0.0f;
    const THandleListBase* seenOwner = nullptr;
};

class ShapeRecogniseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessageBoxJournal();
        Probes().clear();
    }

    // Every registered prototype holds no points and is in no list.
    static void ExpectPrototypesEmpty(const char* name) {
        for (CShapeFactory* factory : ShapeRegistry()) {
            EXPECT_TRUE(factory->Create().points.empty()) << name << ": " << factory->name;
            EXPECT_EQ(factory->Create().owner, nullptr) << name << ": " << factory->name;
            EXPECT_EQ(factory->Create().index, -1) << name << ": " << factory->name;
        }
    }

    CKestWorld world;
};

TEST_F(ShapeRecogniseTest, TheRegistryHoldsTheShapesInTheirFixedOrder) {
    std::vector<std::string> names;
    for (CShapeFactory* factory : ShapeRegistry()) {
        names.push_back(factory->name);
        EXPECT_EQ(&factory->Create(), &factory->Create()) << "one prototype each";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"circle", "fail", "line", "scribble", "spiral", "star"}));
}

TEST_F(ShapeRecogniseTest, TheStrictlyBestShapeRunsItsSpell) {
    struct Case {
        const char* name;
        float scores[3];
        SpellMap spells;
        float answer;
        int ran;     // the shape whose spell set its marker, -1 for none
        int boxes;   // message boxes shown
    };
    const SpellMap all{{"a", "*marker = 1;"}, {"b", "*marker = 2;"}, {"c", "*marker = 3;"}};
    const Case cases[] = {
        {"the highest wins", {1.0f, 3.0f, 2.0f}, all, 3.0f, 1, 0},
        {"a tie keeps the earlier", {2.0f, 2.0f, 1.0f}, all, 2.0f, 0, 0},
        {"a tie after a lower keeps the earlier", {0.5f, 2.0f, 2.0f}, all, 2.0f, 1, 0},
        {"nothing above 0", {0.0f, -1.0f, 0.0f}, all, -1.0f, -1, 0},
        {"a score that is not a number never wins", {std::nanf(""), 0.25f, -1.0f}, all, 0.25f, 1, 0},
        {"the winner has no spell", {1.0f, 3.0f, 2.0f}, {{"a", "*marker = 1;"}, {"c", "*marker = 3;"}}, -1.0f, -1,
         0},
        {"the spell stops at a failing statement", {4.0f, 0.0f, 0.0f},
         {{"a", "*marker = 1;\nno_such_spell_command(1);\n*marker = 9;"}}, -1.0f, 0, 1},
        {"the spell does not parse", {4.0f, 0.0f, 0.0f}, {{"a", "*marker = (1;"}}, -1.0f, -1, 1},
    };
    TShapeFactory<StubShape> a("a"), b("b"), c("c");
    StubShape* stubs[] = {&static_cast<StubShape&>(a.Create()), &static_cast<StubShape&>(b.Create()),
                          &static_cast<StubShape&>(c.Create())};
    const strokes::RegistryScope scope({&a, &b, &c});

    CStrokeList list;
    CShape stroke;
    list.Add(&stroke);
    stroke.points = strokes::Circle(20, 3.0f);
    stroke.duration = 1.5f;
    stroke.colour.a = 0.45f;
    for (const Case& k : cases) {
        ClearMessageBoxJournal();
        for (int i = 0; i < 3; ++i) {
            *stubs[i] = StubShape{};
            stubs[i]->score = k.scores[i];
        }
        EXPECT_EQ(ShapeRecognise(stroke, world, k.spells), k.answer) << k.name;
        for (int i = 0; i < 3; ++i) {
            const StubShape& s = *stubs[i];
            EXPECT_EQ(s.scored, 1) << k.name;
            EXPECT_EQ(s.seenPoints, 20u) << k.name;
            EXPECT_EQ(s.seenDuration, 1.5f) << k.name;
            EXPECT_EQ(s.seenAlpha, 0.45f) << k.name;
            EXPECT_EQ(s.seenOwner, nullptr) << k.name << ": scored out of the stroke's list";
            EXPECT_EQ(s.marker, i == k.ran ? static_cast<float>(i + 1) : 0.0f) << k.name << " shape " << i;
        }
        EXPECT_EQ(static_cast<int>(MessageBoxJournal().size()), k.boxes) << k.name;
        if (k.boxes > 0) {
            EXPECT_EQ(MessageBoxJournal().back().text, "Error In on_spell_a") << k.name;
        }
        ExpectPrototypesEmpty(k.name);
        EXPECT_EQ(stroke.points.size(), 20u) << k.name << ": the brush clears its own stroke";
        EXPECT_EQ(list.Count(), 1) << k.name;
        EXPECT_EQ(stroke.owner, &list) << k.name;
    }
}

TEST_F(ShapeRecogniseTest, APrototypeInTheStrokesListLeavesIt) {
    TShapeFactory<StubShape> a("a");
    const strokes::RegistryScope scope({&a});
    CStrokeList list, other;
    CShape stroke;
    list.Add(&stroke);
    other.Add(&a.Create());
    stroke.points = {{1.0f, 1.0f}};
    EXPECT_EQ(ShapeRecognise(stroke, world, {}), -1.0f);
    EXPECT_EQ(a.Create().owner, nullptr);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(list.Count(), 1);
}

// The values each shape measures, as its spell below reads them, the
// shape's number first.
std::vector<double> Measured(int shape, CShape& prototype, const std::vector<Vec2>& points, CKestWorld& world) {
    prototype.points = points;
    EXPECT_GT(prototype.Score(world), 0.0f) << shape;
    if (auto* s = dynamic_cast<CScribbleShape*>(&prototype)) return {4, s->x, s->y, s->rad, s->density};
    if (auto* s = dynamic_cast<CSpiralShape*>(&prototype))
        return {5, s->xIn, s->yIn, s->xOut, s->yOut, s->rad, s->turns, static_cast<double>(s->inward),
                static_cast<double>(s->leftHanded)};
    auto* star = dynamic_cast<CStarShape*>(&prototype);
    std::vector<double> values{6, star->x, star->y};
    values.insert(values.end(), star->corners.begin(), star->corners.end());
    return values;
}

TEST_F(ShapeRecogniseTest, TheSpellReadsTheWinnersMeasuredValues) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        std::vector<double> probe;
    };
    CScribbleShape scribble;
    CSpiralShape spiral;
    CStarShape star;
    const std::vector<Vec2> hatch = strokes::Hatch(8, 6.0f, 0.8f);
    const std::vector<Vec2> coil = strokes::Spiral(2.5f, 2.0f, 0.25f, true, true, {-4.0f, 1.0f});
    const std::vector<Vec2> pentagram = strokes::Pentagram(5.0f, {1.0f, 1.0f});
    const Case cases[] = {
        {"circle", strokes::Circle(24, 4.0f, {10.0f, 6.0f}), {1, 10.0, 6.0, 4.0, 1.0}},
        {"line", strokes::Line(12, {1.0f, 2.0f}), {3, 1.0, 2.0, 6.5, 2.0, 1.0}},
        {"a few points", {{1.0f, 2.0f}, {2.0f, 3.5f}, {4.0f, 3.0f}}, {2, 1.0, 2.0, 4.0, 3.0, 3.0}},
        {"no points", {}, {2, 0.0, 0.0, 0.0, 0.0, 0.0}},
        {"scribble", hatch, Measured(4, scribble, hatch, world)},
        {"spiral", coil, Measured(5, spiral, coil, world)},
        {"star", pentagram, Measured(6, star, pentagram, world)},
    };
    ASSERT_EQ(cases[6].probe.size(), 13u) << "the star's ten corner numbers";
    const SpellMap spells{
        {"circle", "shapetest_probe(1, *x, *y, *rad, *quality);"},
        {"fail", "shapetest_probe(2, *x_start, *y_start, *x_end, *y_end, *size);"},
        {"line", "shapetest_probe(3, *x1, *y1, *x2, *y2, *quality);"},
        {"scribble", "shapetest_probe(4, *x, *y, *rad, *density);"},
        {"spiral", "shapetest_probe(5, *x_in, *y_in, *x_out, *y_out, *rad, *turns, *inward, *left_handed);"},
        {"star", "var c = *corners;\n"
                 "shapetest_probe(6, *x, *y, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]);\n"
                 "*corners = {};"},
    };
    for (const Case& c : cases) {
        Probes().clear();
        CShape stroke;
        stroke.points = c.points;
        EXPECT_GT(ShapeRecognise(stroke, world, spells), 0.0f) << c.name;
        ASSERT_EQ(Probes().size(), 1u) << c.name;
        ASSERT_EQ(Probes()[0].size(), c.probe.size()) << c.name;
        for (std::size_t i = 0; i < c.probe.size(); ++i) EXPECT_NEAR(Probes()[0][i], c.probe[i], 1e-4) << c.name;
        ExpectPrototypesEmpty(c.name);
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
    // The spell read the star's corners and its clearing them changed nothing.
    const auto* starPrototype = dynamic_cast<const CStarShape*>(&ShapeRegistry()[5]->Create());
    ASSERT_NE(starPrototype, nullptr);
    EXPECT_EQ(starPrototype->corners.size(), 10u);
}

// The brush's own path: a circle traced by the brush position frame by
// frame, resampled by AddPoint, is recognised as one.
TEST_F(ShapeRecogniseTest, ATracedCircleCastsTheCircleSpell) {
    AddGlobalVar("spell_add_point_dist", GVT_FLOAT, false);
    *static_cast<float*>(GetGlobalVar("spell_add_point_dist", GVT_FLOAT)) = 0.5f;
    CShape stroke;
    for (int frame = 0; frame <= 60; ++frame) {
        const float a = kTwoPiF * static_cast<float>(frame) / 60.0f;
        stroke.AddPoint(5.0f + 2.0f * std::cos(a), 5.0f + 2.0f * std::sin(a));
        stroke.AddTime(1.0f / 30.0f);
    }
    EXPECT_GE(stroke.points.size(), 24u);
    const float score = ShapeRecognise(stroke, world, {{"circle", "shapetest_probe(*x, *y, *rad);"}});
    GlobalVars().Remove("spell_add_point_dist");
    EXPECT_GT(score, 3.0f);
    ASSERT_EQ(Probes().size(), 1u);
    EXPECT_NEAR(Probes()[0][0], 5.0, 0.1);
    EXPECT_NEAR(Probes()[0][2], 2.0, 0.1);
}

// The shapes as the elder and the road's hints teach them, traced by the
// brush and resampled every 0.5 (the game's spell_add_point_dist), the view
// some 16 wide where the hero stands: a spiral wound out three times round,
// half the window wide, reads as a spiral, and a five-pointed star closed
// where it began, each line a third of the window long, as a star. The
// spirals a first try paints, two turns a third of the window wide (35
// points), or "twice round" half the window wide (its rays cross it 1.4
// times on the mean, the stroke's start smoothed), read as circles: the
// words must say how big and how often round.
TEST_F(ShapeRecogniseTest, TheShapesAsTheRoadTeachesThemReadAsThoseShapes) {
    AddGlobalVar("spell_add_point_dist", GVT_FLOAT, false);
    *static_cast<float*>(GetGlobalVar("spell_add_point_dist", GVT_FLOAT)) = 0.5f;
    const auto spiral = [](float turns, float across) {
        std::vector<Vec2> path;
        for (int i = 0; i <= 400; ++i) {
            const float f = static_cast<float>(i) / 400.0f;
            const float a = kTwoPiF * turns * f;
            path.push_back({10.0f + 0.5f * across * f * std::cos(a), 10.0f + 0.5f * across * f * std::sin(a)});
        }
        return path;
    };
    std::vector<Vec2> star;
    const float tip = (16.0f / 3.0f) / (2.0f * std::sin(0.4f * kPiF)); // each line a third of 16
    for (int k = 0; k <= 5; ++k) {
        const Vec2 from{10.0f + tip * std::cos(0.8f * kPiF * k), 10.0f + tip * std::sin(0.8f * kPiF * k)};
        const Vec2 to{10.0f + tip * std::cos(0.8f * kPiF * (k + 1)), 10.0f + tip * std::sin(0.8f * kPiF * (k + 1))};
        for (int i = 0; i < 40 && k < 5; ++i) {
            const float t = static_cast<float>(i) / 40.0f;
            star.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        if (k == 5) star.push_back(from);
    }
    const SpellMap spells{{"circle", "shapetest_probe(1);"}, {"fail", "shapetest_probe(2);"},
                          {"line", "shapetest_probe(3);"},   {"scribble", "shapetest_probe(4);"},
                          {"spiral", "shapetest_probe(5);"}, {"star", "shapetest_probe(6);"}};
    const struct {
        const char* what;
        std::vector<Vec2> path;
        double read;
    } cases[] = {
        {"the spiral taught", spiral(3.0f, 8.0f), 5},
        {"the star taught", star, 6},
        {"a first try's spiral", spiral(2.0f, 5.4f), 1},
        {"a spiral twice round", spiral(2.0f, 8.0f), 1},
    };
    for (const auto& c : cases) {
        Probes().clear();
        CShape stroke;
        for (const Vec2& p : c.path) stroke.AddPoint(p.x, p.y);
        ShapeRecognise(stroke, world, spells);
        ASSERT_EQ(Probes().size(), 1u) << c.what;
        EXPECT_EQ(Probes()[0][0], c.read) << c.what << ", " << stroke.points.size() << " points";
    }
    GlobalVars().Remove("spell_add_point_dist");
}

} // namespace
