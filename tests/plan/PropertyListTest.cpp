/*
 * Tests the key=value line list that plan objects keep, covering lookup by key, setting or
 * deleting a value, and normalizing spacing. Each test fills a list through ListOf and checks
 * IndexOfKey, Value or Lines against literal expectations.
 */
#include "plan/objects/PropertyList.h"

#include <gtest/gtest.h>

namespace {

// Builds a list from raw lines through Assign, so each test starts from exactly the given text.
PropertyList ListOf(const QStringList& lines)
{
    PropertyList list;
    list.Assign(lines);
    return list;
}

}  // namespace

TEST(PropertyList, LookupIgnoresCaseAndTakesTheFirstMatch)
{
    const PropertyList list = ListOf({
        QStringLiteral("no separator here"),
        QStringLiteral("Name =spaced key"),
        QStringLiteral("NAME=first"),
        QStringLiteral("name=second"),
        QStringLiteral("Graphic=a=b=c"),
        QStringLiteral("Empty="),
    });
    struct Case {
        const char* key;
        int index;
        const char* value;
    };
    const Case cases[] = {
        {"Name", 2, "first"},
        {"name", 2, "first"},
        {"Name ", 1, "spaced key"},
        {"GRAPHIC", 4, "a=b=c"},  // further "=" belong to the value
        {"Empty", 5, ""},
        {"no separator here", -1, ""},
        {"Missing", -1, ""},
        {"Nam", -1, ""},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(list.IndexOfKey(key), c.index) << c.key;
        EXPECT_EQ(list.Value(key), QString::fromLatin1(c.value)) << c.key;
    }
}

TEST(PropertyList, SettingReplacesInPlaceAppendsOrDeletes)
{
    PropertyList list = ListOf({QStringLiteral("x1=1"), QStringLiteral("Extra=keep me"), QStringLiteral("Y1=2")});

    // Replacing keeps the line's place but rewrites the key as spelled in the call, so "x1=1"
    // becomes "X1=10". An unknown key such as X2 is appended at the end.
    list.SetValue(QStringLiteral("X1"), QStringLiteral("10"));
    list.SetValue(QStringLiteral("X2"), QStringLiteral("20"));
    EXPECT_EQ(list.Lines(),
        (QStringList{QStringLiteral("X1=10"), QStringLiteral("Extra=keep me"), QStringLiteral("Y1=2"),
            QStringLiteral("X2=20")}));

    // An empty value removes the line; removing a key that is absent leaves the list unchanged.
    list.SetValue(QStringLiteral("y1"), QString());
    list.SetValue(QStringLiteral("Absent"), QString());
    EXPECT_EQ(
        list.Lines(), (QStringList{QStringLiteral("X1=10"), QStringLiteral("Extra=keep me"), QStringLiteral("X2=20")}));
}

TEST(PropertyList, NormalizeCollapsesOnlySpacedEqualsAndLeadingSpaces)
{
    PropertyList list = ListOf({
        QStringLiteral("   Name = Box"),
        QStringLiteral("Name =Box"),
        QStringLiteral("Caption=a = b = c"),
        QStringLiteral("Caption2=x =  y"),
        QStringLiteral("\tTabbed=1"),
    });
    // Only leading spaces and a "=" with a space on both sides are changed, so "x =  y" loses one
    // space on each side and becomes "x= y".
    list.Normalize();
    EXPECT_EQ(list.Lines(),
        (QStringList{
            QStringLiteral("Name=Box"),
            QStringLiteral("Name =Box"),  // a space before "=" only stays
            QStringLiteral("Caption=a=b=c"), QStringLiteral("Caption2=x= y"),
            QStringLiteral("\tTabbed=1"),  // only spaces are removed
        }));
}
