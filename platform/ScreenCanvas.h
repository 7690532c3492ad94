#pragma once

#include <QString>

#include <memory>

class QWidget;

// Stand-in for drawing straight onto the screen during start-up: a small
// frameless, always-on-top window that shows one line of text, yellow
// "Times New Roman" 11 on an opaque black box, with its top-left corner at the
// given screen position. Closing it (Release or destruction) restores what was
// beneath, as restoring the saved screen strip does.
class TScreenCanvas {
public:
    TScreenCanvas();
    ~TScreenCanvas();
    TScreenCanvas(const TScreenCanvas&) = delete;
    TScreenCanvas& operator=(const TScreenCanvas&) = delete;

    [[nodiscard]] int ScreenWidth() const;
    [[nodiscard]] int ScreenHeight() const;

    // Draws `text` with its top-left corner at screen (x, y), over the last text.
    void TextOut(int x, int y, const QString& text);
    [[nodiscard]] QString LastText() const;
    // Closes the window; later TextOut calls open it again.
    void Release();

private:
    std::unique_ptr<QWidget> FWindow;
    QString FLastText;
};
