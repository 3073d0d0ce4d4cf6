/*
 * Checks the order in which a depth-sorted queue draws its items. Items append themselves to a
 * shared log when drawn and count their depth queries, so the tests can verify both the resulting
 * order and how often Sort asks for a depth. The last test needs a GL context, because it reads
 * back the texturing state that Draw leaves.
 */
#include "shell/draw_queue.h"

#include "platform/gl.h"
#include "tests/common/gl_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// An item that logs its draws and counts how often it is asked its depth.
class Item : public CDrawable {
public:
    Item(float depth, std::vector<const Item*>& log) : depth(depth), m_log(log) {}
    void Draw() override { m_log.push_back(this); }
    float GetDepth() const override {
        ++depthCalls;
        return depth;
    }
    float depth;
    mutable int depthCalls = 0;

private:
    std::vector<const Item*>& m_log;
};

// An item whose depth changes every time it is asked.
class Restless : public Item {
public:
    using Item::Item;
    // Odd calls answer high and even calls low: 999, 2, 997, 4. A sort that asked again during its
    // comparisons would get contradictory orderings.
    float GetDepth() const override {
        ++depthCalls;
        return depthCalls % 2 ? 1000.0f - depthCalls : static_cast<float>(depthCalls);
    }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class DrawQueueTest : public GLTest {};

} // namespace

TEST(DrawQueue, DrawsSmallestDepthFirst) {
    std::vector<const Item*> log;
    Item a(3, log), b(1, log), c(2, log);
    DrawQueue queue;
    for (Item* i : {&a, &b, &c}) EXPECT_TRUE(queue.Add(i));
    EXPECT_TRUE(queue.Add(&b)) << "the same item may be queued twice";
    queue.Sort();
    queue.Draw();
    EXPECT_EQ(log, (std::vector<const Item*>{&b, &b, &c, &a}));
    EXPECT_TRUE(DrawQueue::CompareDepth(&b, &c));
    EXPECT_FALSE(DrawQueue::CompareDepth(&c, &b));

    log.clear();
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    queue.Draw();
    EXPECT_TRUE(log.empty());
}

TEST(DrawQueue, SortAsksEachDepthOnceAndPutsNaNLast) {
    // Enough items that the library sort takes its insertion and partition
    // paths, with NaNs spread among them and one depth that never holds still.
    std::vector<const Item*> log;
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < 200; ++i) {
        // Multiplying by 37 modulo 101 scatters the depths and repeats some: items 1 and 102 both
        // get 37.
        const float depth = i % 7 == 0 ? kNaN : static_cast<float>((i * 37) % 101);
        items.push_back(std::make_unique<Item>(depth, log));
    }
    items.push_back(std::make_unique<Restless>(0.0f, log));
    DrawQueue queue;
    for (auto& item : items) queue.Add(item.get());
    queue.Sort();
    ASSERT_EQ(queue.Count(), static_cast<int>(items.size()));
    for (auto& item : items) EXPECT_EQ(item->depthCalls, 1);

    int nans = 0;
    float last = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < queue.Count(); ++i) {
        auto* item = static_cast<Item*>(queue.At(i));
        // Its depth field holds 0 but its first answer was 999, so its place cannot be judged by
        // the field.
        if (item == items.back().get()) continue;
        if (std::isnan(item->depth)) {
            ++nans;
            continue;
        }
        EXPECT_EQ(nans, 0) << "a number after a NaN at " << i;
        EXPECT_GE(item->depth, last);
        last = item->depth;
    }
    // Multiples of 7 from 0 to 196 make 29 items.
    EXPECT_EQ(nans, 29);
}

TEST_F(DrawQueueTest, DrawEnablesTexturingEvenWhenEmpty) {
    // Texturing starts off, so finding it enabled afterwards must be the queue's doing.
    glDisable(GL_TEXTURE_2D);
    DrawQueue queue;
    queue.Sort();
    queue.Draw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}
