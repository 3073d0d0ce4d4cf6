// Spells from strokes: the registry of the shapes a painted stroke can be
// recognised as, and the recognition itself. When the player lets go of the
// paint button, the brush (characters/) hands its stroke to ShapeRecognise,
// which scores the stroke as every registered shape, keeps the best and runs
// the character's spell script for it ("on_spell_" + the shape's name, held
// in the brush's spell map) with the shape's measured values bound as the
// script's keys. This folder plugs ShapeRecognise into the brush at start-up
// (SetShapeRecogniser), because the brush lies below controllers/.
//
// Each shape has one factory holding the one object of its class, the
// prototype, into which every recognition copies the stroke: the six
// prototypes are shared by all characters, which is safe because one
// recognition runs to its end before the next begins. Factories and
// prototypes live until the program ends; the registry only links them.
// Between recognitions a prototype holds no points and is in no list; its
// measured fields keep what its last score wrote. Window thread only.
#pragma once

#include "characters/paint_brush.h"
#include "world/stroke.h"

#include <string>
#include <vector>

class CKestWorld;

// One entry of the registry: the shape's name and its prototype.
class CShapeFactory {
public:
    explicit CShapeFactory(std::string shapeName) : name(std::move(shapeName)) {}
    virtual ~CShapeFactory() = default;
    CShapeFactory(const CShapeFactory&) = delete;
    CShapeFactory& operator=(const CShapeFactory&) = delete;

    // The prototype: every call answers the same object.
    virtual CShape& Create() = 0;

    const std::string name;
};

// The factory of one shape class, holding its prototype.
template <typename TShape>
class TShapeFactory : public CShapeFactory {
public:
    explicit TShapeFactory(std::string shapeName) : CShapeFactory(std::move(shapeName)) {}
    CShape& Create() override { return m_prototype; }

private:
    TShape m_prototype;
};

// The registered shapes in their fixed order: circle, fail, line, scribble,
// spiral, star. Filled before main; made on first use.
std::vector<CShapeFactory*>& ShapeRegistry();

// Scores the stroke as every registered shape and runs the spell of the one
// scoring highest (strictly: a tie keeps the earlier shape; a score of 0 or
// less never wins). Answers the winner's score when its spell ran to its
// end; -1 when nothing scored above 0, when the spell map holds no script
// for the winner, or when the script stopped at a failing statement (which
// the script's own error box has shown). Leaves every prototype empty and
// out of every list; the stroke itself is left as it was.
float ShapeRecognise(CShape& stroke, CKestWorld& world, const SpellMap& spells);
