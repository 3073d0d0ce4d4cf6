// Resource lists: the operations a level and the catalogue use, the missing
// report, and the record (round trip, exact bytes, every cut).
#include "render/resource_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Kinds and names flattened as "kind:a,b;" for comparisons.
std::string Shape(const ResourceList& list) {
    std::string s;
    for (const ResourceKind& k : list.Kinds()) {
        s += k.kind + ":";
        for (size_t i = 0; i < k.names.size(); ++i) s += (i ? "," : "") + k.names[i];
        s += ";";
    }
    return s;
}

ResourceList SixKinds() {
    ResourceList list;
    for (const char* kind : {"sound", "texture", "model", "particle", "obstacle", "landtype"}) list.AddKind(kind);
    return list;
}

std::string Saved(const ResourceList& list) {
    std::ostringstream out;
    EXPECT_TRUE(list.Save(out));
    return out.str();
}

} // namespace

TEST(ResourceList, AddFindAndRemoveKeepOrderAndExactNames) {
    ResourceList list;
    list.AddKind("texture");
    list.AddKind("texture");
    list.Add("texture", "grass.tga");
    list.Add("texture", "Grass.tga"); // byte for byte: a second name
    list.Add("texture", "grass.tga");
    list.Add("model", "crate.dam");   // a new kind goes to the end
    EXPECT_EQ(Shape(list), "texture:grass.tga,Grass.tga;model:crate.dam;");

    ASSERT_NE(list.FindKind("model"), nullptr);
    EXPECT_EQ(*list.FindKind("model"), Names{"crate.dam"});
    EXPECT_EQ(list.FindKind("Model"), nullptr);
    EXPECT_EQ(list.FindKind("sound"), nullptr);

    list.RemoveName("texture", "grass.tga");
    list.RemoveName("texture", "absent.tga");
    list.RemoveName("sound", "grass.tga");
    list.RemoveName("model", "crate.dam"); // the kind stays, empty
    EXPECT_EQ(Shape(list), "texture:Grass.tga;model:;");

    list.Clear();
    EXPECT_TRUE(list.Kinds().empty());
}

TEST(ResourceList, MergeSkipsKindsWithoutNamesAndRemoveAllTakesEveryName) {
    ResourceList target;
    target.Add("texture", "a.tga");
    ResourceList empties = SixKinds();
    target.Merge(empties);
    EXPECT_EQ(Shape(target), "texture:a.tga;");

    ResourceList other = SixKinds();
    other.Add("landtype", "grass");
    other.Add("texture", "b.tga");
    other.Add("texture", "a.tga");
    target.Merge(other);
    EXPECT_EQ(Shape(target), "texture:a.tga,b.tga;landtype:grass;");

    ResourceList remove;
    remove.Add("texture", "a.tga");
    remove.Add("sound", "x.wav");
    target.RemoveAll(remove);
    EXPECT_EQ(Shape(target), "texture:b.tga;landtype:grass;");
}

// The level reader's road: the catalogue lacks something, the level's list
// keeps only what is missing, and the report lists it.
TEST(ResourceList, CatalogueComparisonAndMissingReport) {
    ResourceList catalogue = SixKinds();
    catalogue.Add("texture", "grass.tga");
    catalogue.Add("texture", "rock.tga");
    catalogue.Add("landtype", "grass");
    ResourceList level = SixKinds();
    level.Add("texture", "rock.tga");
    level.Add("landtype", "grass");
    EXPECT_FALSE(catalogue.LacksAny(level));

    catalogue.RemoveName("texture", "rock.tga");
    ASSERT_TRUE(catalogue.LacksAny(level));
    level.RemoveAll(catalogue);
    EXPECT_EQ(level.MissingReport("\n"), "\ntexture resources:\nrock.tga\n");

    // Fewer kinds than the level lacks something, even when they are empty;
    // the report still names only kinds that have names.
    ResourceList shortCatalogue = SixKinds();
    ResourceList longer = SixKinds();
    longer.AddKind("music");
    EXPECT_TRUE(shortCatalogue.LacksAny(longer));
    EXPECT_EQ(longer.MissingReport("\n"), "");
    longer.Add("sound", "a.wav");
    longer.Add("music", "b.mid");
    EXPECT_EQ(longer.MissingReport(" | "), " | sound resources: | a.wav |  | music resources: | b.mid | ");

    // As many kinds but one of another name.
    ResourceList renamed;
    renamed.AddKind("texture");
    ResourceList wanted;
    wanted.AddKind("model");
    EXPECT_TRUE(renamed.LacksAny(wanted));
}

TEST(ResourceList, RecordRoundTripAndExactBytes) {
    ResourceList list;
    list.Add("texture", "a");
    list.AddKind("model");
    const std::string bytes = Saved(list);
    EXPECT_EQ(bytes, std::string("\x02\x00texture\x00\x01\x00" "a\x00model\x00\x00\x00", 22));

    ResourceList big = SixKinds();
    big.Add("texture", "grass.tga");
    big.Add("texture", "Data\\textures\\x y.tga");
    big.Add("landtype", "grass");
    big.Add("landtype", "");
    // Loading over a list with more kinds drops the extra ones and
    // overwrites the rest.
    ResourceList loaded = SixKinds();
    loaded.AddKind("extra");
    loaded.Add("sound", "stale.wav");
    std::istringstream in(Saved(big));
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(Shape(loaded), Shape(big));

    ResourceList empty;
    std::istringstream none(Saved(ResourceList{}));
    ASSERT_TRUE(empty.Load(none));
    EXPECT_TRUE(empty.Kinds().empty());
}

// Every cut of a record fails, wherever it falls: inside a name, at a count
// or where a name would begin. Counts promising more than the stream holds
// fail at once.
TEST(ResourceList, CutOrInflatedRecordsFail) {
    ResourceList list = SixKinds();
    list.Add("texture", "grass.tga");
    list.Add("landtype", "grass");
    list.Add("landtype", "dirt");
    const std::string bytes = Saved(list);
    for (size_t n = 0; n < bytes.size(); ++n) {
        ResourceList cut;
        std::istringstream in(bytes.substr(0, n));
        EXPECT_FALSE(cut.Load(in)) << "cut at " << n;
    }

    for (const std::string& inflated : {std::string("\xFF\xFF", 2), std::string("\x01\x00k\x00\xFF\xFF", 6)}) {
        ResourceList l;
        std::istringstream in(inflated + std::string(100, 'x'));
        EXPECT_FALSE(l.Load(in));
        EXPECT_LE(l.Kinds().size(), 1u);
    }
}

TEST(ResourceList, SaveReportsAFailedStreamAndCountsThatDoNotFit) {
    ResourceList list;
    list.Add("texture", "a");
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_FALSE(list.Save(failed));

    // The most names a record holds, then one more.
    std::string record("\x01\x00sound\x00\xFF\xFF", 10);
    for (int i = 0; i < 65535; ++i) record += std::to_string(i) + '\0';
    std::istringstream in(record);
    ASSERT_TRUE(list.Load(in));
    list.Add("sound", "one more");
    std::ostringstream out;
    EXPECT_FALSE(list.Save(out));
    EXPECT_TRUE(out.str().empty());
    list.RemoveName("sound", "one more");
    EXPECT_TRUE(list.Save(out));
    EXPECT_EQ(out.str(), record);
}
