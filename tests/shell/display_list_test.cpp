#include "shell/display_list.h"

#include "platform/gl.h"
#include "tests/common/gl_window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A holder that compiles `count` empty lists and counts its rebuilds. As
// every owner does, it builds its lists as soon as it is registered.
class CountingHolder : public DisplayListHolder {
public:
    explicit CountingHolder(DisplayListRegistry& registry, int count = 2) : m_count(count) {
        registry.Add(this);
        if (listCount == 0) Rebuild(firstList, listCount);
    }
    void Rebuild(unsigned& first, int& count) override {
        ++rebuilds;
        first = glGenLists(m_count);
        for (int i = 0; i < m_count; ++i) {
            glNewList(first + static_cast<unsigned>(i), GL_COMPILE);
            glEndList();
        }
        count = m_count;
    }
    bool ListsLive() const { return listCount > 0 && AllLive(firstList, listCount); }
    static bool AllLive(unsigned first, int count) {
        for (int i = 0; i < count; ++i)
            if (!glIsList(first + static_cast<unsigned>(i))) return false;
        return true;
    }
    static bool NoneLive(unsigned first, int count) {
        for (int i = 0; i < count; ++i)
            if (glIsList(first + static_cast<unsigned>(i))) return false;
        return true;
    }
    int rebuilds = 0;

private:
    int m_count;
};

class DisplayListTest : public GLTest {};

} // namespace

TEST_F(DisplayListTest, RegistryIndicesStayDenseAsHoldersComeAndGo) {
    DisplayListRegistry registry;
    auto a = std::make_unique<CountingHolder>(registry, 3);
    auto b = std::make_unique<CountingHolder>(registry);
    auto c = std::make_unique<CountingHolder>(registry);
    ASSERT_EQ(registry.Count(), 3);
    EXPECT_TRUE(a->ListsLive());

    registry.Add(a.get());
    EXPECT_EQ(registry.Count(), 3) << "a second Add changes nothing";
    EXPECT_EQ(a->index, 0);

    // A holder destroyed while registered deletes its lists, and the last
    // holder takes its place.
    const unsigned aFirst = a->firstList;
    a.reset();
    EXPECT_TRUE(CountingHolder::NoneLive(aFirst, 3));
    ASSERT_EQ(registry.Count(), 2);
    EXPECT_EQ(registry[0], c.get());
    EXPECT_EQ(c->index, 0);
    EXPECT_EQ(b->index, 1);

    // Adding to another registry moves the holder there.
    DisplayListRegistry other;
    other.Add(b.get());
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(other.Count(), 1);
    EXPECT_EQ(b->owner, &other);
    EXPECT_EQ(b->index, 0);
}

TEST_F(DisplayListTest, HoldersForgetTheirListsWithTheWindowAndRebuildAfterIt) {
    DisplayListRegistry registry;
    CountingHolder a(registry), b(registry, 5);
    ASSERT_TRUE(a.ListsLive() && b.ListsLive());

    // DestroyMainWindow: the context goes first, then every holder forgets.
    testgl::DestroyWindow();
    registry.DeleteAll();
    EXPECT_EQ(a.listCount, 0);
    EXPECT_EQ(a.firstList, 0u);
    EXPECT_EQ(b.listCount, 0);

    ASSERT_TRUE(testgl::EnsureWindow());
    registry.RebuildAll();
    EXPECT_EQ(a.rebuilds, 2);
    EXPECT_EQ(b.rebuilds, 2);
    EXPECT_TRUE(a.ListsLive());
    EXPECT_TRUE(b.ListsLive());
    EXPECT_EQ(b.listCount, 5);

    // With a live context DeleteAll really deletes.
    const unsigned first = b.firstList;
    registry.DeleteAll();
    EXPECT_TRUE(CountingHolder::NoneLive(first, 5));
    EXPECT_EQ(b.listCount, 0);
}

TEST_F(DisplayListTest, DestroyingTheRegistryUnlinksHoldersAndKeepsTheirLists) {
    auto registry = std::make_unique<DisplayListRegistry>();
    CountingHolder a(*registry);
    registry.reset();
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(a.index, -1);
    EXPECT_TRUE(a.ListsLive());
}
