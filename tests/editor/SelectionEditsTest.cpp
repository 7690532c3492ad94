/*
 * Tests the selection edits (move, delete, clone, restack, applying property lines) and the plan
 * restore against one fixed page. Each test builds a fresh EditedPage, so no edit carries over
 * between tests. Results are checked through property values that are stored again after each
 * edit, and through the order of the Name lines the script writer emits.
 */
#include "editor/SelectionEdits.h"
#include "editor/EditedPlan.h"
#include "plan/CorvanPlan.h"
#include "plan/objects/PlanObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Boxes A and B, a composite C holding C1 and C2, a read-only box R, and box
// L on a locked second layer.
const QStringList Page = {
    "Scale 200,100",
    "NewLayer Default,1,0",
    "NewLayer Locked,1,1",
    "Object Box",
    "Name=A",
    "X1=10",
    "Y1=10",
    "X2=20",
    "Y2=20",
    "End",
    "Object Box",
    "Name=B",
    "X1=30",
    "Y1=10",
    "X2=40",
    "Y2=20",
    "End",
    "Object Composite",
    "Name=C",
    "X1=50",
    "Y1=50",
    "X2=90",
    "Y2=90",
    "  Object Box",
    "  Name=C1",
    "  X1=55",
    "  Y1=55",
    "  X2=60",
    "  Y2=60",
    "  End",
    "  Object Box",
    "  Name=C2",
    "  X1=70",
    "  Y1=70",
    "  X2=80",
    "  Y2=80",
    "  End",
    "End",
    "Object Box",
    "Name=R",
    "ReadOnly=1",
    "X1=100",
    "Y1=10",
    "X2=110",
    "Y2=20",
    "End",
    "Object Box",
    "Name=L",
    "Layer=1",
    "X1=150",
    "Y1=10",
    "X2=160",
    "Y2=20",
    "End",
};

// Keeps the plan on the heap and loads Page in the constructor. A load error fails the test
// through EXPECT_EQ; it does not throw.
struct EditedPage {
    std::unique_ptr<TCorvanPlan> Plan = std::make_unique<TCorvanPlan>();

    EditedPage()
    {
        SetUpEditedPlan(*Plan);
        Plan->resize(200, 100);
        EXPECT_EQ(LoadPlanLines(*Plan, Page), QString());
    }
    // Searches each layer's objects in order and answers the first with the given name. When none
    // matches it throws logic_error, which fails the calling test.
    [[nodiscard]] TPlanObject& Object(const QString& name) const
    {
        for (int i = 0; i < Plan->Layers().Count(); ++i)
            for (int j = 0; j < Plan->Layers()[i].Count(); ++j)
                if (Plan->Layers()[i].Objects(j).Name() == name)
                    return Plan->Layers()[i].Objects(j);
        throw std::logic_error("no object " + name.toStdString());
    }
    // Clears the selection first, so after the call exactly the listed objects are selected.
    void Select(std::initializer_list<const char*> names) const
    {
        Plan->SelectedObjects().Clear();
        for (const char* name : names)
            Object(QString::fromLatin1(name)).SetSelected(true);
    }
    // StoreProperties runs before the read, so the value reflects the object as the edits left it.
    [[nodiscard]] QString Value(const char* name, const char* key) const
    {
        TPlanObject& object = Object(QString::fromLatin1(name));
        object.StoreProperties();
        return object.Properties().Value(QString::fromLatin1(key));
    }
    // The names in the order the script writer writes the blocks.
    [[nodiscard]] QStringList ScriptOrder() const
    {
        QStringList names;
        for (const QString& line : Plan->PlanStrings())
            if (line.trimmed().startsWith(QStringLiteral("Name=")))
                names << line.trimmed().mid(5);
        return names;
    }
};

// Children follow their composite, as the script writes them.
const QStringList OriginalOrder = {"A", "B", "C", "C1", "C2", "R", "L"};

}  // namespace

TEST(SelectionEdits, SelectingByPointOrByProgramNeverRestacks)
{
    EditedPage page;
    page.Select({"A", "C1"});
    EXPECT_EQ(page.ScriptOrder(), OriginalOrder);
    // The last object selected becomes the current object.
    EXPECT_EQ(page.Plan->CurrentObject(), &page.Object("C1"));
}

TEST(SelectionEdits, MovingShiftsEachSelectedObjectOnce)
{
    EditedPage page;
    // A selected composite puts its children into the selection in its place,
    // as dragging it does: its members move and its frame stays.
    page.Select({"C1", "C", "A", "R"});
    // Moving by (5, -3) takes A's X1 from 10 to 15 and its Y1 from 10 to 7. C1 goes from 55 to 60
    // and C2 from 70 to 75, each only once although C1 was also listed.
    EXPECT_TRUE(MoveSelection(*page.Plan, 5, -3));
    EXPECT_EQ(page.Value("A", "X1"), "15");
    EXPECT_EQ(page.Value("A", "Y1"), "7");
    EXPECT_EQ(page.Value("C", "X1"), "50");
    EXPECT_EQ(page.Value("C1", "X1"), "60");
    EXPECT_EQ(page.Value("C2", "X1"), "75");
    EXPECT_EQ(page.Value("R", "X1"), "100") << "a read-only object stays";
    EXPECT_EQ(page.Value("B", "X1"), "30");
}

TEST(SelectionEdits, AParentMovesAndDeletesWithItsSelectedChildrenOnce)
{
    EditedPage page;
    TPlanObject& composite = page.Object("C");
    page.Select({"C1"});
    // Adding C directly keeps both parent and child selected. A move by 5 takes C from 50 to 55
    // and C1 from 55 to 60, so the child moves with its parent and only once.
    page.Plan->SelectedObjects().Add(&composite);
    EXPECT_TRUE(MoveSelection(*page.Plan, 5, 0));
    EXPECT_EQ(page.Value("C", "X1"), "55");
    EXPECT_EQ(page.Value("C1", "X1"), "60") << "moved with its parent, not twice";

    page.Select({"A", "R"});
    page.Plan->SelectedObjects().Add(&composite);
    page.Plan->SelectedObjects().Add(&page.Object("C2"));
    // Deleting A, C and C2 removes C's children with it, which leaves B, the read-only R and L.
    EXPECT_TRUE(DeleteSelection(*page.Plan));
    EXPECT_EQ(page.ScriptOrder(), QStringList({"B", "R", "L"}));
    EXPECT_EQ(page.Plan->SelectedObjects().Count(), 1) << "only the read-only object is left selected";
}

TEST(SelectionEdits, ClonesLieBesideTheOriginalsAndBecomeTheSelection)
{
    EditedPage page;
    page.Select({"B", "A"});
    EXPECT_TRUE(CloneSelection(*page.Plan));
    ASSERT_EQ(page.Plan->SelectedObjects().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        TPlanObject& clone = *page.Plan->SelectedObjects().Items(i);
        clone.StoreProperties();
        EXPECT_TRUE(clone.Name().isEmpty());
        // Clones lie 4 to the right of and 4 below their originals (X1 10 to 14 for A, 30 to 34
        // for B, Y1 10 to 14). A's clone comes first although B was selected first.
        EXPECT_EQ(clone.Properties().Value(QStringLiteral("X1")), i == 0 ? "14" : "34");
        EXPECT_EQ(clone.Properties().Value(QStringLiteral("Y1")), "14");
    }
    EXPECT_EQ(page.ScriptOrder(), OriginalOrder) << "the originals keep their places and names";
}

TEST(SelectionEdits, RestackingStepsAmongSiblingsOnly)
{
    // Raising moves a block one step later among its siblings, and lowering moves it one step
    // earlier. The answer is false when the selection is already at the end it would move toward,
    // and also for the read-only R.
    const struct {
        std::initializer_list<const char*> Selected;
        bool Raise;
        bool Changes;
        QStringList Order;
    } cases[] = {
        {{"A"}, true, true, {"B", "A", "C", "C1", "C2", "R", "L"}},
        {{"A", "B"}, true, true, {"C", "C1", "C2", "A", "B", "R", "L"}},
        {{"B"}, false, true, {"B", "A", "C", "C1", "C2", "R", "L"}},
        {{"A"}, false, false, OriginalOrder},
        {{"C1"}, true, true, {"A", "B", "C", "C2", "C1", "R", "L"}},
        {{"C2"}, true, false, OriginalOrder},
        {{"R"}, false, false, OriginalOrder},
    };
    for (const auto& c : cases) {
        EditedPage page;
        page.Select(c.Selected);
        EXPECT_EQ(RestackSelection(*page.Plan, c.Raise), c.Changes) << c.Order.join(' ').toStdString();
        EXPECT_EQ(page.ScriptOrder(), c.Order);
    }
}

TEST(SelectionEdits, NothingChangesOnALockedLayer)
{
    EditedPage page;
    // With the locked layer current and L selected, every edit answers false and leaves the page
    // as it was.
    page.Plan->SetCurrentLayer(&page.Plan->Layers()[1]);
    page.Select({"L"});
    EXPECT_FALSE(MoveSelection(*page.Plan, 1, 1));
    EXPECT_FALSE(DeleteSelection(*page.Plan));
    EXPECT_FALSE(CloneSelection(*page.Plan));
    EXPECT_EQ(page.Value("L", "X1"), "150");
    EXPECT_EQ(page.ScriptOrder(), OriginalOrder);
}

TEST(SelectionEdits, PropertyLinesApplyAsTheReaderReadsThemOrNotAtAll)
{
    EditedPage page;
    TPlanObject& a = page.Object("A");
    a.StoreProperties();
    QStringList lines;
    // "X1 = 12" has spaces around the equals sign, and the stored value reads back as "12", as the
    // reader parses it.
    for (const QString& line : a.Properties().Lines())
        lines << (line.startsWith(QStringLiteral("X1="))         ? QStringLiteral("X1 = 12")
                : line.startsWith(QStringLiteral("BrushColor=")) ? QStringLiteral("BrushColor=Red")
                                                                 : line);
    EXPECT_EQ(ApplyPropertyLines(a, lines), std::nullopt);
    EXPECT_EQ(page.Value("A", "X1"), "12");
    EXPECT_EQ(page.Value("A", "BrushColor"), "Red");
    EXPECT_EQ(page.ScriptOrder(), OriginalOrder) << "applying keeps the object's place";
    // Applying a plain box's, a composite's and a child's own lines unchanged keeps each of them
    // in its place.
    for (const char* name : {"B", "C", "C1"}) {
        TPlanObject& object = page.Object(QString::fromLatin1(name));
        object.StoreProperties();
        EXPECT_EQ(ApplyPropertyLines(object, object.Properties().Lines()), std::nullopt);
        EXPECT_EQ(page.ScriptOrder(), OriginalOrder) << name << " keeps its place";
    }

    // Applying the refused lines must leave the properties equal to this last accepted set, so a
    // bad value changes nothing at all.
    const QStringList accepted = a.Properties().Lines();
    lines.replaceInStrings(QStringLiteral("X1 = 12"), QStringLiteral("X1=twelve"));
    const std::optional<QString> refusal = ApplyPropertyLines(a, lines);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(refusal->contains(QStringLiteral("twelve"))) << refusal->toStdString();
    a.StoreProperties();
    EXPECT_EQ(a.Properties().Lines(), accepted);
    EXPECT_EQ(page.ScriptOrder(), OriginalOrder);
}

TEST(EditedPlan, RestoringAStateKeepsTheLayerAndSelectionByPlace)
{
    EditedPage page;
    const QStringList before = page.Plan->PlanStrings();
    page.Select({"B"});
    MoveSelection(*page.Plan, 3, 0);
    // After the move, restoring the earlier lines brings back the same script, and B stays
    // selected by its place in the plan.
    RestorePlanLines(*page.Plan, before);
    EXPECT_EQ(page.Plan->PlanStrings(), before);
    ASSERT_EQ(page.Plan->SelectedObjects().Count(), 1);
    EXPECT_EQ(page.Plan->SelectedObjects().Items(0)->Name(), "B");
}

TEST(EditedPlan, AScriptThatStopsNamesItsLine)
{
    TCorvanPlan plan;
    SetUpEditedPlan(plan);
    EXPECT_EQ(LoadPlanLines(plan, {"Scale 10,10", "Object Nonesuch", "End"}), "2: Unknown plan object: Nonesuch");
}
