/*
 * Configures the plan component for book rendering and opens a book in it. SetUpPageComponent sets
 * fixed colours, options, a 500 x 500 scale and starting plan strings. OpenBookInPlan, called
 * afterwards, loads spread 0, reads the book's size from the plan's scale, rejects sizes out of
 * range, then resizes the plan and applies the page colour.
 */
#include "render/PageComponent.h"

#include "plan/CorvanPlan.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/GraphicsObjects.h"
#include "render/PageImages.h"

#include <QString>

void SetUpPageComponent(TCorvanPlan& plan)
{
    plan.SetReadOnly(true);
    plan.SetColor(clBlack);
    plan.Brush().SetColor(clBlack);
    plan.Pen().SetColor(clWhite);
    plan.Font().SetColor(clWhite);
    plan.SetOptions(TPlanOption::poAutoAnimate);
    plan.SetPlanPrintMethod(TPlanPrintMethod::ppMetafile);
    plan.SetSelectColor(clSilver);
    plan.SetScaleX(500);
    plan.SetScaleY(500);
    plan.SetTransparent(false);
    plan.SetPlanStrings(
        {QStringLiteral("Scale 500,500"), QStringLiteral("SetPenColor White"), QStringLiteral("SetBrushColor Black"),
            QStringLiteral("SetLineWidth 1"), QStringLiteral("NewLayer Default,1,0")});
}

QSize OpenBookInPlan(TCorvanPlan& plan, const std::function<void()>& loadFirstSpread, const QString& templateText)
{
    loadFirstSpread();
    // The scale that loading spread 0 leaves in the plan is taken as the book's size.
    const QSize book(plan.ScaleX(), plan.ScaleY());
    // A width below 2 would give half pages of width div 2 = 0 pixels. A 4097 x 300 book throws
    // here before the plan is resized or recoloured.
    if (book.width() < 2 || book.height() < 1 || book.width() > MaxSpreadSide || book.height() > MaxSpreadSide)
        throw EBadBookSize(QStringLiteral("The book's spreads are %1 x %2 pixels; the reader shows spreads "
                                          "from 2 x 1 up to %3 x %3 pixels.")
                               .arg(book.width())
                               .arg(book.height())
                               .arg(MaxSpreadSide)
                               .toStdString());
    plan.resize(book);
    plan.SetColor(PageColourFromTemplate(templateText));
    return book;
}
