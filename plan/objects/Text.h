#pragma once

// TPlanText: a caption inside the rectangle of a box. The caption is
// word-wrapped and aligned, or drawn rotated as one run when an escapement is
// set. Its font size follows the plan's scale, so text keeps its place on the
// page at any control size. The book builds its links on text objects.

#include "plan/objects/Shapes.h"

#include <cstdint>

class TPlanText : public TPlanBox {
public:
    // Two bytes of value 1 in a caption stand for a line break.
    static constexpr QChar LineBreakChar{u'\x01'};
    // Longest font name a script may set; longer names are cut.
    static constexpr int MaxFontNameLength = 31;

    explicit TPlanText(TPlanHost& owner);

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("Text"); }
    [[nodiscard]] bool AcceptsChildren() const override { return false; }
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    void Draw(TCanvas& canvas, int width, int height) override;
    void Blink(TimerList::Event* sender) override;
    void StoreProperties() override;
    [[nodiscard]] bool IsPropertyName(QStringView key) const override;
    void StartBlink(unsigned interval) override;
    void StopBlink() override;
    void ApplyProperties() override;

    // Each setter invalidates the object. The caption is 8-bit text as the
    // script carries it, one byte per character; the font's character set
    // says which letters the bytes are.
    [[nodiscard]] const QString& Caption() const { return FCaption; }
    // The caption as the page shows it: its line breaks, decoded by the
    // font's character set.
    [[nodiscard]] QString DisplayText() const;
    [[nodiscard]] const TFont& Font() const { return FFont; }
    void SetFont(const TFont& font);
    // 0 left, 1 right, 2 centred; other values draw as left.
    [[nodiscard]] std::uint8_t Alignment() const { return FAlignment; }
    void SetAlignment(std::uint8_t alignment);
    // Degrees, counter-clockwise; 0 draws word-wrapped text.
    [[nodiscard]] std::int32_t Escapement() const { return FEscapement; }
    void SetEscapement(std::int32_t degrees);

    // The alternates shown by the blink kinds bkFont and bkCaption, and what
    // StartBlink saved for StopBlink to put back.
    [[nodiscard]] const TFont& BlinkFont() const { return FBlinkFont; }
    void SetBlinkFont(const TFont& font) { FBlinkFont = font; }
    [[nodiscard]] const QString& BlinkCaption() const { return FBlinkCaption; }
    void SetBlinkCaption(const QString& caption) { FBlinkCaption = caption; }
    [[nodiscard]] const TFont& SavedFont() const { return FSavedFont; }
    [[nodiscard]] const QString& SavedCaption() const { return FSavedCaption; }

    // The caption with every pair of line-break bytes turned into CR LF.
    [[nodiscard]] static QString ExpandLineBreaks(const QString& caption);
    // Top-left of the first character of rotated text in the text rectangle
    // (L, T, R, B), so that the run starts at the corner its angle leads away from.
    [[nodiscard]] static QPoint EscapementStart(std::int32_t degrees, const TRect& textRect);

private:
    void ReadFontKeys();
    // The canvas font: the object's font scaled by the control's width.
    [[nodiscard]] TFont ScaledFont() const;
    void DrawRotated(TCanvas& canvas, const TRect& textRect, const QString& text);

    QString FCaption;
    QString FSavedCaption;
    QString FBlinkCaption;
    TFont FFont;
    TFont FSavedFont;
    TFont FBlinkFont;
    std::uint8_t FAlignment = 2;
    std::int32_t FEscapement = 0;
};
