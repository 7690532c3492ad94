// See-through means click-through: beside the book the pointer reaches what
// lies beneath the reader's window, over the book it reaches the reader, with
// and without a compositing manager.

#include "XSession.h"

#include <gtest/gtest.h>

namespace {

constexpr QPoint RightPage = BookCorner + QPoint(600, 300);
constexpr QPoint LeftPage = BookCorner + QPoint(200, 300);  // see-through on the front cover

class ClickThrough : public ::testing::TestWithParam<bool> { };

TEST_P(ClickThrough, ThePointerReachesTheDesktopBesideTheBookAndTheReaderOverIt)
{
    XSession session;
    if (GetParam())
        session.StartCompositor();
    else
        session.SetDesktopColour();
    session.StartReader(PackBook(session,
        {{"index.seb",
             "cover.seb\r\none.seb\r\nback.seb\r\n"
             "Template=Classic,00000000FFFFFF\r\n"},
            {"cover.seb", Spread("Blue", 400, 800)}, {"one.seb", Spread("Lime", 0, 800)},
            {"back.seb", Spread("Fuchsia", 0, 400)}}));
    const auto window = session.WaitForWindow(BookWindow, WindowTimeoutMs);
    ASSERT_TRUE(window);
    const auto shot = session.WaitForScreen(
        [&](const QImage& image) { return ColourAt(image, RightPage) == 0x0000FFu; }, ScreenTimeoutMs);
    ASSERT_TRUE(shot) << "the cover did not show";
    // The desktop shows beside the book on both paths.
    EXPECT_EQ(ColourAt(*shot, QPoint(5, 5)), DesktopColour);

    EXPECT_EQ(session.PointerWindowAt(RightPage), *window);
    for (const QPoint beside : {QPoint(5, 5), LeftPage, QPoint(1000, 700)})
        EXPECT_NE(session.PointerWindowAt(beside), *window) << "at " << beside.x() << "," << beside.y();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ClickThrough, ::testing::Values(false, true),
    [](const auto& info) { return info.param ? "WithCompositor" : "WithoutCompositor"; });

}  // namespace
