// Attributes: the stat's lazy value through its modifier links, the shared
// term's lifetime between a skill's link and the stats' links (run under
// AddressSanitizer, so a link or term freed twice or read after it is gone
// fails here), and the tracker's creating Get with its box.
#include "characters/stat_tracker.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A skill's own link to a new term {mult, add}.
std::unique_ptr<CStatModifier> SkillLink(double mult, double add) {
    auto link = std::make_unique<CStatModifier>();
    link->SetTerm(mult, add);
    return link;
}

// How a skill ends its modifier: the term first, then its own link.
void EndModifier(std::unique_ptr<CStatModifier>& link) {
    delete link->Term();
    link.reset();
}

} // namespace

TEST(StatValue, BaseThroughTheTermsInAttachmentOrder) {
    using Terms = std::vector<std::pair<double, double>>;
    const struct {
        const char* what;
        double base;
        Terms terms;
        double expected;
    } cases[] = {
        {"no modifier", 7.0, {}, 7.0},
        {"one term", 10.0, {{2.0, 1.0}}, 21.0},
        {"{2,1} then {0.5,0}", 10.0, {{2.0, 1.0}, {0.5, 0.0}}, 10.5},
        {"{0.5,0} then {2,1}", 10.0, {{0.5, 0.0}, {2.0, 1.0}}, 11.0},
        {"three terms", 1.0, {{3.0, 0.0}, {1.0, -4.0}, {-2.0, 0.5}}, 2.5},
        {"a zero factor wipes what came before", 9.0, {{1.0, 5.0}, {0.0, 3.0}}, 3.0},
    };
    for (const auto& c : cases) {
        CStat stat;
        stat.base = c.base;
        stat.dirty = true;
        std::vector<std::unique_ptr<CStatModifier>> links;
        for (const auto& [mult, add] : c.terms) {
            links.push_back(SkillLink(mult, add));
            EXPECT_TRUE(stat.AttachModifier(*links.back())) << c.what;
        }
        EXPECT_DOUBLE_EQ(stat.Value(), c.expected) << c.what;
        EXPECT_FALSE(stat.dirty) << c.what;
    }
}

TEST(StatValue, RecomputesOnlyWhenDirty) {
    CStat stat;
    EXPECT_EQ(stat.Value(), 0.0); // fresh: 0 without a recompute
    stat.base = 4.0;
    EXPECT_EQ(stat.Value(), 0.0) << "a base written without dirty keeps the cached value";
    stat.dirty = true;
    EXPECT_EQ(stat.Value(), 4.0);

    // Attaching marks dirty; a term changed in place is seen only once dirty again.
    auto link = SkillLink(2.0, 0.0);
    ASSERT_TRUE(stat.AttachModifier(*link));
    EXPECT_TRUE(stat.dirty);
    EXPECT_EQ(stat.Value(), 8.0);
    link->Term()->add = 1.0;
    EXPECT_EQ(stat.Value(), 8.0);
    stat.dirty = true;
    EXPECT_EQ(stat.Value(), 9.0);
}

TEST(StatValue, ALinkWithoutATermAttachesNothing) {
    CStat stat;
    CStatModifier bare;
    EXPECT_EQ(bare.Term(), nullptr);
    EXPECT_FALSE(stat.AttachModifier(bare));
    EXPECT_TRUE(stat.Modifiers().empty());
    EXPECT_FALSE(stat.dirty);

    double value = 3.0;
    bare.ApplyTo(value); // no term: unchanged
    EXPECT_EQ(value, 3.0);
}

// The term is shared by the skill's link and one link per stat; the term
// dies with its last link, and a deleted term detaches the stats' links,
// which the stats drop at their next recompute.
TEST(StatModifierLifetime, TwoStatsAndASkillShareOneTerm) {
    CStat speed, other;
    speed.base = other.base = 10.0;
    auto skill = SkillLink(2.0, 1.0);
    CStatTerm* term = skill->Term();
    ASSERT_TRUE(speed.AttachModifier(*skill));
    ASSERT_TRUE(other.AttachModifier(*skill));
    ASSERT_EQ(term->Count(), 3);
    EXPECT_EQ(speed.Modifiers()[0]->Stat(), &speed);
    EXPECT_EQ(skill->Stat(), nullptr);
    EXPECT_EQ(speed.Value(), 21.0);
    EXPECT_EQ(other.Value(), 21.0);

    // The skill ends its modifier: both stats stop counting it at their next read.
    EndModifier(skill);
    EXPECT_TRUE(speed.dirty);
    EXPECT_TRUE(other.dirty);
    EXPECT_EQ(speed.Modifiers().size(), 1u); // detached, still held
    EXPECT_EQ(speed.Value(), 10.0);
    EXPECT_TRUE(speed.Modifiers().empty());
    EXPECT_EQ(other.Value(), 10.0);
}

TEST(StatModifierLifetime, TheTermOutlivesTheStatsThatLeaveIt) {
    auto skill = SkillLink(1.0, 5.0);
    CStatTerm* term = skill->Term();
    {
        auto first = std::make_unique<CStat>();
        CStat second;
        ASSERT_TRUE(first->AttachModifier(*skill));
        ASSERT_TRUE(second.AttachModifier(*skill));
        first.reset(); // its link leaves the term
        EXPECT_EQ(term->Count(), 2);
        second.dirty = true;
        EXPECT_EQ(second.Value(), 5.0);
    }
    EXPECT_EQ(term->Count(), 1);
    EXPECT_EQ(skill->Term(), term);
    skill.reset(); // the last link: the term goes with it (a leak here fails the run)
}

TEST(StatModifierLifetime, TheStatsLinksKeepTheTermAfterTheSkillLinkGoes) {
    CStat stat;
    stat.base = 2.0;
    auto skill = SkillLink(3.0, 0.0);
    ASSERT_TRUE(stat.AttachModifier(*skill));
    skill.reset(); // only the link leaves: the modifier stays in force
    stat.dirty = true;
    EXPECT_EQ(stat.Value(), 6.0);
    ASSERT_EQ(stat.Modifiers().size(), 1u);
    EXPECT_EQ(stat.Modifiers()[0]->Term()->Count(), 1);
}

TEST(StatModifierLifetime, ALinkMovedToAnotherTermDeletesTheOneItLeftEmpty) {
    CStat stat;
    stat.base = 1.0;
    auto skill = SkillLink(2.0, 0.0);
    ASSERT_TRUE(stat.AttachModifier(*skill));
    CStatModifier* held = stat.Modifiers()[0].get();
    CStatTerm* first = held->Term();

    held->SetTerm(5.0, 0.0); // the term still has the skill's link
    EXPECT_EQ(first->Count(), 1);
    skill->SetOwner(held->Term()); // now the first term is empty and deleted
    EXPECT_EQ(held->Term()->Count(), 2);
    stat.dirty = true;
    EXPECT_EQ(stat.Value(), 5.0);
    held->SetOwner(held->Term()); // the same term: nothing happens
    EXPECT_EQ(held->Term()->Count(), 2);
}

TEST(StatModifierLifetime, ADeletedTermLeavesALinkAttachedTwiceAndAnotherModifierAlone) {
    CStat stat;
    stat.base = 1.0;
    auto doubler = SkillLink(2.0, 0.0);
    auto bonus = SkillLink(1.0, 10.0);
    ASSERT_TRUE(stat.AttachModifier(*doubler));
    ASSERT_TRUE(stat.AttachModifier(*bonus));
    ASSERT_TRUE(stat.AttachModifier(*doubler));
    EXPECT_EQ(stat.Value(), 24.0);

    EndModifier(doubler);
    EXPECT_EQ(stat.Value(), 11.0);
    ASSERT_EQ(stat.Modifiers().size(), 1u);
    EXPECT_EQ(stat.Modifiers()[0]->Term(), bonus->Term());
}

TEST(StatTracker, GetCreatesAMissingNameAfterItsBoxAndFindCreatesNothing) {
    ClearMessageBoxJournal();
    TStatTracker<CStat> tracker;
    EXPECT_TRUE(tracker.Warns());
    EXPECT_EQ(tracker.Find("health"), nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty());

    CStat& health = tracker.Get("health");
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    const MessageBoxRecord& box = MessageBoxJournal()[0];
    EXPECT_EQ(box.text, "health created from Get() call.");
    EXPECT_EQ(box.caption, "TStatTracker Warning");
    EXPECT_EQ(box.flags, unsigned{MB_OK | MB_ICONWARNING});
    EXPECT_EQ(health.base, 0.0);
    EXPECT_FALSE(health.dirty);
    EXPECT_EQ(health.Value(), 0.0);

    health.base = 30.0;
    health.dirty = true;
    EXPECT_EQ(&tracker.Get("health"), &health); // found again: no second box
    EXPECT_EQ(tracker.Find("health"), &health);
    EXPECT_EQ(MessageBoxJournal().size(), 1u);

    // Names compare byte for byte: another letter case is another attribute.
    CStat& upper = tracker.Get("Health");
    EXPECT_NE(&upper, &health);
    ASSERT_EQ(MessageBoxJournal().size(), 2u);
    EXPECT_EQ(MessageBoxJournal()[1].text, "Health created from Get() call.");
    EXPECT_EQ(tracker.Stats().size(), 2u);
    EXPECT_EQ(tracker.Get("health").Value(), 30.0);

    // The character file's declaration creates without a box.
    tracker.Insert("speed").base = 2.0;
    EXPECT_EQ(MessageBoxJournal().size(), 2u);
    EXPECT_EQ(tracker.Find("speed")->base, 2.0);
    EXPECT_EQ(&tracker.Insert("speed"), tracker.Find("speed"));
    ClearMessageBoxJournal();
}

TEST(StatTracker, AValueTableWithoutTheWarningCreatesSilently) {
    ClearMessageBoxJournal();
    TStatTracker<double> values(false);
    EXPECT_FALSE(values.Warns());
    values.Get("kills") += 2.0;
    EXPECT_EQ(values.Get("kills"), 2.0);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// A character going away with skills still in force, in either order.
TEST(StatTracker, DeletingATrackerOrEndingAModifierFirstLeavesNothingBehind) {
    auto skill = SkillLink(1.5, 0.0);
    {
        TStatTracker<CStat> a, b;
        a.Insert("speed").base = 2.0;
        b.Insert("speed").base = 4.0;
        ASSERT_TRUE(a.Get("speed").AttachModifier(*skill));
        ASSERT_TRUE(b.Get("speed").AttachModifier(*skill));
        EXPECT_EQ(a.Get("speed").Value(), 3.0);
        EXPECT_EQ(b.Get("speed").Value(), 6.0);
    }
    EXPECT_EQ(skill->Term()->Count(), 1);

    TStatTracker<CStat> c;
    c.Insert("speed").base = 2.0;
    ASSERT_TRUE(c.Get("speed").AttachModifier(*skill));
    EndModifier(skill);
    // The tracker is destroyed with its detached link still in the list.
}
