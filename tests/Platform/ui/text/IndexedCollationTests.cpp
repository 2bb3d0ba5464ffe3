// The indexed collation: which section a name is filed under (pinyin for Han characters, the
// base letter for accented ones, "#" for the rest), the order inside a section, and the
// prefix match that ignores letter case and diacritics.
#include <gtest/gtest.h>

#include "ui/IndexedCollation.h"

namespace {

TEST(IndexedCollationTest, FilesNamesUnderTheirLetter) {
    const auto& collation = ui::IndexedCollation::currentCollation();
    ASSERT_EQ(collation.sectionTitles().size(), 27u);
    EXPECT_EQ(collation.sectionTitles().front(), "A");
    EXPECT_EQ(collation.sectionTitles().back(), "#");
    struct Case {
        const char* name;
        const char* title;
    };
    const Case cases[] = {{"bob", "B"}, {"Émile", "E"}, {"阿花", "A"}, {"张三", "Z"},
                          {"小店主", "X"}, {"42号", "#"}, {"", "#"}, {"  ", "#"}};
    for (const auto& c : cases)
        EXPECT_EQ(collation.sectionTitles()[collation.sectionForName(c.name)], c.title) << c.name;
    EXPECT_TRUE(collation.less("apple", "Banana"));
    EXPECT_TRUE(collation.less("阿花", "安妮"));
}

TEST(IndexedCollationTest, PrefixMatchIgnoresCaseAndDiacritics) {
    struct Case {
        const char* text;
        const char* prefix;
        bool matches;
    };
    const Case cases[] = {{"Émile", "em", true}, {"emile", "ÉM", true}, {"Emma", "em", true},
                          {"e", "em", false},    {"bob", "em", false}, {"阿花", "阿", true},
                          {"anything", "", true}};
    for (const auto& c : cases)
        EXPECT_EQ(ui::IndexedCollation::hasPrefixIgnoringCaseAndDiacritics(c.text, c.prefix), c.matches)
            << c.text << " / " << c.prefix;
}

}  // namespace
