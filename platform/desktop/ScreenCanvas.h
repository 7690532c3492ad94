#pragma once

#include <QRect>
#include <QString>

#include <memory>

class QWidget;

// Stand-in for drawing straight onto the screen during start-up: a small
// frameless, always-on-top window that shows what was drawn, yellow
// "Times New Roman" 11 on an opaque black box, with its top-left corner at the
// given screen position. Closing it (Release or destruction) uncovers what was
// beneath, as restoring the saved screen strip does.
class TScreenCanvas {
public:
    TScreenCanvas();
    ~TScreenCanvas();
    TScreenCanvas(const TScreenCanvas&) = delete;
    TScreenCanvas& operator=(const TScreenCanvas&) = delete;

    [[nodiscard]] int ScreenWidth() const;
    [[nodiscard]] int ScreenHeight() const;

    // Draws `text` with its top-left corner at screen (x, y), over whatever
    // was drawn before; the text's cell is filled black first.
    void TextOut(int x, int y, const QString& text);
    [[nodiscard]] QString LastText() const { return FLastText; }
    // The screen rectangle the window covers; empty after Release.
    [[nodiscard]] QRect Area() const;
    // Closes the window; a later TextOut opens it again.
    void Release();

private:
    class TCanvasWindow;
    std::unique_ptr<TCanvasWindow> FWindow;
    QString FLastText;
};
