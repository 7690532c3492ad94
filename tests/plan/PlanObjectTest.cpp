/*
 * Tests TPlanObject behaviour through boxes, lines and ellipses: how property lines are parsed
 * with fallbacks for bad values, written back as blocks, cloned, deleted, hit-tested, drawn onto a
 * TBitmap canvas and blinked. BoxPlan wraps one box's property lines in a fixed header and reads
 * them into a fresh plan; OnlyBox then finds the box, and WrittenBlock renders an object's block
 * at indent 0 for comparison. Drawing tests fill a bitmap with white, draw, and read single
 * pixels, so they pin exact edges. Blink tests run a QEventLoop with a ten-second guard and watch
 * ticks through OnObjectBlink.
 */
#include "PlanTestSupport.h"

#include "plan/PlanUtils.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A plan of two layers, read from `block` (the property lines of one box).
struct BoxPlan {
    TCorvanPlan Plan;
    // Points into Plan's layers; valid while this BoxPlan lives and the box has not been deleted.
    TPlanBox* Box = nullptr;

    // Puts block between a fixed Scale/NewLayer header and End, so each case gives only property
    // lines, and layer indices 0 and 1 exist in every case; OnlyBox throws unless exactly one
    // object results.
    explicit BoxPlan(const QStringList& block)
    {
        QStringList lines{QStringLiteral("Scale 100,100"), QStringLiteral("NewLayer First,1,0"),
            QStringLiteral("NewLayer Second,1,0"), QStringLiteral("Object Box")};
        lines += block;
        lines += QStringLiteral("End");
        Plan.SetPlanStrings(lines);
        Box = &OnlyBox(Plan);
    }
};

// WriteBlock appends at indent 0: the first line is the Object header, the property lines are
// indented two spaces, and the last is End.
QStringList WrittenBlock(TPlanObject& object)
{
    QStringList lines;
    object.WriteBlock(0, lines);
    return lines;
}

}  // namespace

TEST(PlanObject, ApplyPropertiesFallBacks)
{
    struct Case {
        const char* name;
        QStringList block;
        std::function<void(const BoxPlan&)> check;
    };
    // Each case reads one box from its block and checks one rule: an unreadable or out-of-range
    // value leaves the default or falls back to layer 0, and a readable one is applied.
    const Case cases[] = {
        {"missing BrushStyle paints no fill", {},
            [](const BoxPlan& p) { EXPECT_EQ(p.Box->Brush().Style(), TBrushStyle::Clear); }},
        {"BrushStyle read", {QStringLiteral("BrushStyle=0")},
            [](const BoxPlan& p) { EXPECT_EQ(p.Box->Brush().Style(), TBrushStyle::Solid); }},
        {"Layer out of range", {QStringLiteral("Layer=7")},
            [](const BoxPlan& p) { EXPECT_EQ(p.Box->Layer(), &p.Plan.Layers()[0]); }},
        {"Layer not a number", {QStringLiteral("Layer=top")},
            [](const BoxPlan& p) { EXPECT_EQ(p.Box->Layer(), &p.Plan.Layers()[0]); }},
        {"Layer moves the object", {QStringLiteral("Layer=1")},
            [](const BoxPlan& p) {
                // A readable layer index moves the box off layer 0 entirely, so layer 0 is left
                // empty.
                EXPECT_EQ(p.Box->Layer(), &p.Plan.Layers()[1]);
                EXPECT_EQ(p.Plan.Layers()[0].Count(), 0);
            }},
        {"unreadable ID", {QStringLiteral("ID=abc")}, [](const BoxPlan& p) { EXPECT_EQ(p.Box->ID(), 0); }},
        {"ID with leading spaces", {QStringLiteral("ID=  -42")}, [](const BoxPlan& p) { EXPECT_EQ(p.Box->ID(), -42); }},
        {"unreadable Visible", {QStringLiteral("Visible=no")}, [](const BoxPlan& p) { EXPECT_TRUE(p.Box->Visible()); }},
        {"Visible 0", {QStringLiteral("Visible=0")}, [](const BoxPlan& p) { EXPECT_FALSE(p.Box->Visible()); }},
        {"unreadable GradientActive", {QStringLiteral("GradientActive=1"), QStringLiteral("GradientActive=yes")},
            [](const BoxPlan& p) { EXPECT_TRUE(p.Box->Gradient().Active); }},  // the first line wins
        {"GradientActive not a number", {QStringLiteral("GradientActive=yes")},
            [](const BoxPlan& p) { EXPECT_FALSE(p.Box->Gradient().Active); }},
        {"gradient bytes keep their low 8 bits",
            {QStringLiteral("GradientColors=258"), QStringLiteral("GradientDirection=x")},
            [](const BoxPlan& p) {
                // 258 is 256 + 2, so keeping only the low byte gives 2; the unreadable direction
                // leaves 0.
                EXPECT_EQ(p.Box->Gradient().Colors, 2);
                EXPECT_EQ(p.Box->Gradient().Direction, 0);
            }},
        {"pen keys, bad ones ignored",
            {QStringLiteral("PenColor=Red"), QStringLiteral("PenStyle=9"), QStringLiteral("PenMode=14"),
                QStringLiteral("PenWidth=x")},
            [](const BoxPlan& p) {
                // The colour name reads as 255, style 9 is refused so the default stays, mode 14
                // is taken, and the non-numeric width leaves 1.
                EXPECT_EQ(p.Box->Pen().Color(), 255);
                EXPECT_EQ(p.Box->Pen().Style(), TPenStyle::Solid);
                EXPECT_EQ(p.Box->Pen().Mode(), TPenMode::Xor);
                EXPECT_EQ(p.Box->Pen().Width(), 1);
            }},
        {"spaced equals", {QStringLiteral("Name = Logo"), QStringLiteral("X1 = 5")},
            [](const BoxPlan& p) {
                // With a space on both sides of the sign both spaces are dropped; with a space
                // only before it the key does not match and Name stays empty, and a spaced sign
                // inside a value is squeezed to a=b.
                EXPECT_EQ(p.Box->Name(), QStringLiteral("Logo"));
                EXPECT_EQ(p.Box->X1(), 5);
            }},
        {"space before equals only", {QStringLiteral("Name =Logo")},
            [](const BoxPlan& p) { EXPECT_EQ(p.Box->Name(), QString()); }},
        {"value containing spaced equals", {QStringLiteral("Name=a = b")},
            [](const BoxPlan& p) { EXPECT_EQ(p.Box->Name(), QStringLiteral("a=b")); }},
        {"Cursor", {QStringLiteral("Cursor=-21")}, [](const BoxPlan& p) { EXPECT_EQ(p.Box->Cursor(), -21); }},
        {"ReadOnly", {QStringLiteral("ReadOnly=5")}, [](const BoxPlan& p) { EXPECT_TRUE(p.Box->ReadOnly()); }},
        {"SelectColor", {QStringLiteral("SelectColor=Lime")},
            [](const BoxPlan& p) { EXPECT_EQ(p.Box->SelectColor(), 0x00FF00); }},
        {"coordinates, bad ones ignored", {QStringLiteral("X1=3"), QStringLiteral("Y1=4x"), QStringLiteral("X2=$10")},
            [](const BoxPlan& p) {
                // Y1=4x has trailing text and is refused, leaving 0; X2=$10 is read as
                // hexadecimal, 0x10 = 16.
                EXPECT_EQ(p.Box->X1(), 3);
                EXPECT_EQ(p.Box->Y1(), 0);
                EXPECT_EQ(p.Box->X2(), 16);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh plan per case, so a layer move in one case cannot leak into the next.
        const BoxPlan plan(c.block);
        c.check(plan);
    }
}

TEST(PlanObject, UnknownKeysKeepTheirTextAndPlaceThroughWriteAndRead)
{
    // The unknown Link key sits between known keys; the written block keeps it in its place but
    // drops the text after the semicolon, and the spaced Y1 line is written back as Y1=20.
    BoxPlan first({QStringLiteral("X1=10"), QStringLiteral("Link=page 7; ignored"), QStringLiteral("Y1 = 20"),
        QStringLiteral("Name=Logo")});
    const QStringList written = WrittenBlock(*first.Box);
    // At least the header, four property lines and End.
    ASSERT_GE(written.size(), 6);
    EXPECT_EQ(written[0], QStringLiteral("Object Box"));
    EXPECT_EQ(written[1], QStringLiteral("  X1=10"));
    EXPECT_EQ(written[2], QStringLiteral("  Link=page 7"));
    EXPECT_EQ(written[3], QStringLiteral("  Y1=20"));
    EXPECT_EQ(written[4], QStringLiteral("  Name=Logo"));
    EXPECT_EQ(written.back(), QStringLiteral("End"));
    // Writing again, and writing what was read back, gives the same lines.
    EXPECT_EQ(WrittenBlock(*first.Box), written);
    // mid strips the header and End, leaving the bare property lines BoxPlan expects, so a second
    // read and write must reproduce the first output line for line.
    const BoxPlan second(written.mid(1, written.size() - 2));
    EXPECT_EQ(WrittenBlock(*second.Box), written);
}

TEST(PlanObject, BlockIsWrittenWithChildrenIndentedAndWithoutEmptyName)
{
    TCorvanPlan plan;
    plan.SetPlanStrings(ScriptLines(R"(
Scale 100,100
Object Box
  SelectColor=Red
Object Line
  Name=child
End
End
)"));
    TPlanObject& box = plan.Layers()[0].Objects(0);
    // The colour was read as Red from the script; after ResetSelectColor the written block still
    // puts SelectColor first, where the script line was.
    box.ResetSelectColor();
    const QStringList lines = WrittenBlock(box);
    // The box has no name, so no empty Name line is written, while a brush style line is written
    // although the script gave none.
    EXPECT_FALSE(lines.contains(QStringLiteral("  Name=")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  BrushStyle=1")));
    // A select colour read from the script is overwritten with "none".
    EXPECT_EQ(lines[1], QStringLiteral("  SelectColor=-1"));
    // The child block is nested one level deeper: its header at two spaces, its properties at four
    // and its End at two.
    const qsizetype child = lines.indexOf(QStringLiteral("  Object Line"));
    ASSERT_GT(child, 0);
    EXPECT_EQ(lines[child + 1], QStringLiteral("    Name=child"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("  End"));
    EXPECT_EQ(lines.back(), QStringLiteral("End"));
    // Every key the base and the box read, in their order.
    const QStringList keys{"Name", "ID", "Layer", "PenColor", "PenStyle", "PenMode", "PenWidth", "BrushColor",
        "BrushStyle", "Cursor", "ReadOnly", "GradientStartColor", "GradientEndColor", "GradientDirection",
        "GradientColors", "GradientActive", "Visible", "SelectColor", "X1", "Y1", "X2", "Y2"};
    // Keys are passed in lowercase, so IsPropertyName ignores case; Link is known to neither the
    // base nor the box.
    for (const QString& key : keys)
        EXPECT_TRUE(box.IsPropertyName(key.toLower())) << key.toStdString();
    EXPECT_FALSE(box.IsPropertyName(QStringLiteral("Link")));
}

TEST(PlanObject, CloneShiftsByFourWithoutNameAndWithIdZero)
{
    BoxPlan plan({QStringLiteral("X1=10"), QStringLiteral("Y1=20"), QStringLiteral("X2=30"), QStringLiteral("Y2=40"),
        QStringLiteral("Name=Logo"), QStringLiteral("ID=9"), QStringLiteral("Layer=1")});
    // Clone(nullptr) gives a copy moved by 4 on each coordinate (10 to 14, 40 to 44), with the
    // name and its stored property dropped and ID reset to 0, while the layer is kept and the
    // original stays at 10.
    auto& copy = dynamic_cast<TPlanBox&>(plan.Box->Clone(nullptr));
    EXPECT_EQ(copy.X1(), 14);
    EXPECT_EQ(copy.Y2(), 44);
    EXPECT_EQ(copy.Name(), QString());
    EXPECT_EQ(copy.ID(), 0);
    EXPECT_EQ(copy.Layer(), plan.Box->Layer());
    EXPECT_EQ(copy.Properties().IndexOfKey(QStringLiteral("Name")), -1);
    EXPECT_EQ(plan.Box->X1(), 10);
}

TEST(PlanObject, SetPenClearsTheSelectColor)
{
    BoxPlan plan({QStringLiteral("SelectColor=Red")});
    ASSERT_EQ(plan.Box->SelectColor(), 255);
    // Setting any pen resets a select colour read as 255 to -1.
    plan.Box->SetPen(TPen());
    EXPECT_EQ(plan.Box->SelectColor(), -1);
}

TEST(PlanObject, DeleteClearsEveryReferenceToTheObjectAndItsChildren)
{
    TCorvanPlan plan;
    // The box moves to layer 1 while its child ellipse stays on layer 0 with the line, so deleting
    // the box must reach across layers.
    plan.SetPlanStrings(ScriptLines(R"(
Scale 100,100
NewLayer A,1,0
NewLayer B,1,0
Object Box
  Layer=1
Object Ellipse
End
End
Object Line
End
)"));
    TPlanObject& box = plan.Layers()[1].Objects(0);
    TPlanObject& ellipse = plan.Layers()[0].Objects(0);
    TPlanObject& line = plan.Layers()[0].Objects(1);
    ASSERT_EQ(ellipse.Parent(), &box);
    ellipse.Select();
    box.Select();
    line.Select();
    // Box and ellipse both blink, giving two timers; the line is current because it was selected
    // last.
    box.StartBlink(1000);
    ellipse.StartBlink(1000);
    ASSERT_EQ(plan.SelectedObjects().Count(), 3);
    ASSERT_EQ(plan.CurrentObject(), &line);
    ASSERT_EQ(plan.Timers().Count(), 2);

    // The box's Delete takes its child (on another layer) along.
    plan.Layers()[1].DeleteObject(0);
    EXPECT_EQ(plan.Layers()[1].Count(), 0);
    ASSERT_EQ(plan.Layers()[0].Count(), 1);
    EXPECT_EQ(&plan.Layers()[0].Objects(0), &line);
    // Only the line is still selected, and both blink timers went with their objects.
    EXPECT_EQ(plan.SelectedObjects().Count(), 1);
    EXPECT_EQ(plan.Timers().Count(), 0);

    // Deleting the current object itself clears CurrentObject as well.
    line.Delete();
    EXPECT_EQ(plan.CurrentObject(), nullptr);
    EXPECT_EQ(plan.SelectedObjects().Count(), 0);
    EXPECT_EQ(plan.Layers()[0].Count(), 0);
}

TEST(PlanObject, ChildAtLooksIntoVisibleParentsOnly)
{
    TCorvanPlan plan;
    plan.resize(100, 100);
    plan.SetPlanStrings(ScriptLines(R"(
Scale 100,100
Object Box
  X2=80
  Y2=80
Object Box
  X1=10
  Y1=10
  X2=50
  Y2=50
  Visible=0
Object Box
  X1=20
  Y1=20
  X2=30
  Y2=30
End
End
End
)"));
    TPlanObject& outer = plan.Layers()[0].Objects(0);
    TPlanObject& hidden = *outer.GetChild(0);
    // Starts at 9 so the test can see ChildAt overwrite it; a hit inside a body sets 0.
    auto handle = static_cast<SizingHandle>(9);
    // The outer box spans 0 to 80, the hidden child 10 to 50 and its own child 20 to 30.
    plan.SetReadOnly(true);
    // The parent finds its hidden child; the hidden child finds none of its own.
    EXPECT_EQ(outer.ChildAt(40, 40, handle), &hidden);
    EXPECT_EQ(static_cast<int>(handle), 0);
    EXPECT_EQ(hidden.ChildAt(25, 25, handle), nullptr);
    // With editing allowed, the hidden child is searched as well, so (25,25) reaches the innermost
    // box.
    plan.SetReadOnly(false);
    EXPECT_EQ(outer.ChildAt(25, 25, handle), hidden.GetChild(0));
    // The corner of the hidden child is its handle 2.
    EXPECT_EQ(outer.ChildAt(10, 10, handle), &hidden);
    EXPECT_EQ(static_cast<int>(handle), 2);
}

TEST(PlanObject, BoxWithoutBrushStylePaintsNoFill)
{
    TCorvanPlan plan;
    plan.resize(20, 20);
    // The first box has no BrushStyle and covers 2 to 18; the second, with BrushStyle=0, covers
    // only rows 12 to 18.
    plan.SetPlanStrings(ScriptLines(R"(
Scale 20,20
SetPenColor Red
SetBrushColor Blue
Object Box
  X1=2
  Y1=2
  X2=18
  Y2=18
End
Object Box
  X1=2
  Y1=12
  X2=18
  Y2=18
  BrushStyle=0
End
)"));
    TBitmap bitmap(20, 20);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(TRect(0, 0, 20, 20));
    // Objects draw in list order, so the second box's blue fill lands over the lower part of the
    // first.
    for (TPlanObject* object : AllObjects(plan))
        object->Draw(canvas, 20, 20);
    canvas.Release();
    EXPECT_EQ(canvas.Pixel(2, 2), clRed);  // outline
    EXPECT_EQ(canvas.Pixel(8, 8), clWhite);  // no fill
    EXPECT_EQ(canvas.Pixel(8, 15), clBlue);  // the second box is filled
    EXPECT_EQ(canvas.Pixel(18, 18), clWhite);  // right and bottom edges excluded
}

TEST(PlanObject, DrawingIsSuppressedDuringUpdatesAndForHiddenObjectsOfReadOnlyPlans)
{
    TCorvanPlan plan;
    plan.resize(10, 10);
    plan.SetPlanStrings(ScriptLines(R"(
Scale 10,10
SetPenColor Red
Object Box
  X2=10
  Y2=10
  Visible=0
End
)"));
    TPlanObject& box = plan.Layers()[0].Objects(0);
    // Paints the box into a new white bitmap and reports whether its red outline reached (0,0).
    auto paints = [&] {
        TBitmap bitmap(10, 10);
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect(TRect(0, 0, 10, 10));
        box.Draw(bitmap.Canvas(), 10, 10);
        return bitmap.Canvas().Pixel(0, 0) == clRed;
    };
    EXPECT_TRUE(paints());  // an editable plan shows hidden objects
    plan.BeginUpdate();
    // Inside an update nothing is drawn, even on an editable plan.
    EXPECT_FALSE(paints());
    plan.EndUpdate();
    plan.SetReadOnly(true);
    EXPECT_FALSE(paints());
}

TEST(PlanObject, BlinkTicksArriveOnTheUserInterfaceThreadAndAlternateThePen)
{
    BoxPlan plan({QStringLiteral("PenColor=Red")});
    TPen blinkPen;
    blinkPen.SetColor(clLime);
    plan.Box->SetBlinkKind(TBlinkKind::bkPen);
    plan.Box->SetBlinkPen(blinkPen);

    std::vector<TColor> seen;
    QThread* tickThread = nullptr;
    QEventLoop loop;
    // Records the pen on each tick and stops after two: the first tick shows the lime blink pen,
    // the second restores red.
    plan.Plan.OnObjectBlink = [&](TCorvanPlan&, TPlanObject& object) {
        tickThread = QThread::currentThread();
        seen.push_back(object.Pen().Color());
        if (seen.size() == 2)
            loop.quit();
    };
    plan.Box->StartBlink(1);
    EXPECT_EQ(plan.Box->BlinkTimer(), 1);  // handles count from 1
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // only a guard against hanging
    loop.exec();

    EXPECT_EQ(tickThread, QThread::currentThread());
    EXPECT_EQ(seen, (std::vector<TColor>{clLime, clRed}));
    // StopBlink leaves the object's own red pen and resets the blink kind to none.
    plan.Box->StopBlink();
    EXPECT_FALSE(plan.Box->IsBlinking());
    EXPECT_EQ(plan.Box->Pen().Color(), clRed);
    EXPECT_EQ(plan.Box->BlinkKind(), TBlinkKind::bkNone);
}

TEST(PlanObject, BrushBitmapIsReadAndWrittenAsBitmapFileHex)
{
    // An 8×8 bitmap saved to bytes and hex-encoded is what a BrushBitmap value holds.
    TBitmap pattern(8, 8);
    QByteArray bytes;
    pattern.SaveToStream(bytes);
    BoxPlan plan({QStringLiteral("BrushBitmap=") + StreamToHex(bytes)});
    ASSERT_NE(plan.Box->Brush().Bitmap(), nullptr);
    EXPECT_EQ(plan.Box->Brush().Bitmap()->Width(), 8);
    // StoreProperties writes the brush bitmap back into the property text as hex.
    plan.Box->StoreProperties();
    EXPECT_TRUE(plan.Box->Properties().Value(QStringLiteral("BrushBitmap")).startsWith(QStringLiteral("424D")));

    // Two bytes that do not load as a bitmap leave the brush without one, while the raw text stays
    // in the properties.
    const BoxPlan damaged({QStringLiteral("BrushBitmap=0102")});
    EXPECT_EQ(damaged.Box->Brush().Bitmap(), nullptr);
    EXPECT_EQ(damaged.Box->Properties().Value(QStringLiteral("BrushBitmap")), QStringLiteral("0102"));
}

TEST(PlanObject, SetLayerMovesToTheTopOfTheOtherLayerAndDeselects)
{
    BoxPlan plan({});
    // other is on layer 1 first, so the moved box must land above it at index 1.
    TPlanBox& other = CreatePlanObject<TPlanBox>(plan.Plan);
    other.SetLayer(&plan.Plan.Layers()[1]);
    plan.Box->Select();
    ASSERT_EQ(plan.Plan.CurrentObject(), plan.Box);
    plan.Box->SetLayer(&plan.Plan.Layers()[1]);
    EXPECT_EQ(plan.Box->Layer(), &plan.Plan.Layers()[1]);
    EXPECT_EQ(&plan.Plan.Layers()[1].Objects(1), plan.Box);
    EXPECT_EQ(plan.Plan.Layers()[0].Count(), 0);
    EXPECT_FALSE(plan.Box->Selected());
    EXPECT_EQ(plan.Plan.CurrentObject(), nullptr);
    // The move leaves no update open.
    EXPECT_EQ(plan.Plan.UpdateCount(), 0);
}

TEST(PlanObject, ChildrenAreClippedToTheParentRegionOnlyWhenAsked)
{
    // An ellipse filling the target holds a box filling it as well; with
    // clipping, the box's corners are cut off by the ellipse.
    TCorvanPlan plan;
    plan.resize(40, 40);
    plan.SetPlanStrings(ScriptLines(R"(
Scale 40,40
Object Ellipse
  X2=40
  Y2=40
  PenStyle=5
Object Box
  X2=40
  Y2=40
  PenStyle=5
  BrushStyle=0
  BrushColor=Blue
End
End
)"));
    TPlanObject& ellipse = plan.Layers()[0].Objects(0);
    // Each pass switches poChildrenClipping alone; (20,20) lies inside the ellipse and is always
    // blue, while (2,2) lies outside its curve but inside the box, so it is blue only without
    // clipping.
    for (const bool clipping : {false, true}) {
        SCOPED_TRACE(clipping ? "clipping" : "no clipping");
        plan.SetOptions(clipping ? plan.Options() | TPlanOption::poChildrenClipping
                                 : plan.Options() & ~TPlanOptions(TPlanOption::poChildrenClipping));
        TBitmap bitmap(40, 40);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Brush().SetColor(clWhite);
        canvas.FillRect(TRect(0, 0, 40, 40));
        ellipse.Draw(canvas, 40, 40);
        EXPECT_EQ(canvas.Pixel(20, 20), clBlue);
        EXPECT_EQ(canvas.Pixel(2, 2), clipping ? clWhite : clBlue);
        EXPECT_FALSE(canvas.ClipRegion().has_value());  // the clip is restored
    }
}

TEST(PlanObject, SelectionMarksShowOnlyOnAnEditablePlan)
{
    TCorvanPlan plan;
    plan.resize(40, 40);
    plan.SetSelectColor(clLime);
    plan.SetPlanStrings(ScriptLines("Scale 40,40\nObject Box\nX1=10\nY1=10\nX2=30\nY2=30\nEnd"));
    TPlanObject& box = plan.Layers()[0].Objects(0);
    box.Select();
    auto markAt = [&](int x, int y) {
        TBitmap bitmap(40, 40);
        box.Draw(bitmap.Canvas(), 40, 40);
        return bitmap.Canvas().Pixel(x, y) == clLime;
    };
    // Marks reach 2 pixels beyond the box at 10 to 30, with the far edge exclusive: (8,8) and
    // (31,31) are marked, (32,32) is not.
    EXPECT_TRUE(markAt(8, 8));
    EXPECT_TRUE(markAt(31, 31));
    EXPECT_FALSE(markAt(32, 32));  // right and bottom edges of a mark excluded
    plan.SetReadOnly(true);  // deselects the current object
    // Select still works on a read-only plan, yet no mark is drawn.
    box.Select();
    ASSERT_TRUE(box.Selected());
    EXPECT_FALSE(markAt(8, 8));
    plan.SetReadOnly(false);
    box.Select();
    // A locked layer hides marks too; Select is called again because locking deselects the object.
    plan.Layers()[0].SetLocked(true);
    box.Select();
    EXPECT_FALSE(markAt(8, 8));
}

TEST(PlanObject, BlinkHandlerMayDeleteTheObject)
{
    BoxPlan plan({});
    plan.Box->SetBlinkKind(TBlinkKind::bkBrush);
    QEventLoop loop;
    // The handler deletes the very object whose tick called it; afterwards no objects or timers
    // may remain.
    plan.Plan.OnObjectBlink = [&](TCorvanPlan&, TPlanObject& object) {
        object.Delete();
        loop.quit();
    };
    plan.Box->StartBlink(1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // only a guard against hanging
    loop.exec();
    EXPECT_TRUE(AllObjects(plan.Plan).empty());
    EXPECT_EQ(plan.Plan.Timers().Count(), 0);
}
