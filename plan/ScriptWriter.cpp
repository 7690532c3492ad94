// The plan script writer: the plan as the canonical lines the reader turns
// back into the same plan (no comments, no blank lines, fixed spacing, one
// line per value however long), and copying one plan into another through
// that script.

#include "plan/CorvanPlan.h"

#include "plan/PlanUtils.h"
#include "plan/StandardLibraries.h"
#include "plan/objects/PlanObject.h"
#include "platform/drawing/Graphic.h"
#include "platform/drawing/GraphicsObjects.h"
#include "platform/images/Picture.h"

#include <exception>

namespace {

void WriteStandardPictures(const TCorvanPlan& plan, QStringList& lines)
{
    for (int i = 0; i < plan.StandardPictureCount(); ++i) {
        const TPlanStandardPicture& entry = *plan.StandardPictures(i);
        const QString text = entry.Empty() ? entry.UndecodedText() : PictureToText(entry);
        if (!text.isEmpty())
            lines.append(QStringLiteral("StandardPicture ") + entry.Name() + u',' + text);
    }
    for (int i = 0; i < plan.StandardAniGifCount(); ++i) {
        const TPlanStandardAniGif& entry = *plan.StandardAniGifs(i);
        QString text = entry.UndecodedText();
        if (!entry.Empty()) {
            QByteArray stream;
            entry.Image().SaveToStream(stream);
            text = StreamToHex(stream);
        }
        if (!text.isEmpty())
            lines.append(QStringLiteral("StandardAniGif ") + entry.Name() + u',' + text);
    }
}

}  // namespace

// --- Writing ------------------------------------------------------------------------------

void TPlanLayers::WriteScript(QStringList& lines) const
{
    for (const auto& layer : FLayers)
        lines.append(QStringLiteral("NewLayer ") + layer->Name() + u',' + FlagToText(layer->Visible()) + u','
            + FlagToText(layer->Locked()));
}

void TCorvanPlan::WriteScript(QStringList& lines)
{
    lines.clear();
    lines.append(QStringLiteral("Scale ") + IntegerToText(FScaleX) + u',' + IntegerToText(FScaleY));
    lines.append(QStringLiteral("SetPenColor ") + ColorToText(FPen->Color()));
    lines.append(QStringLiteral("SetBrushColor ") + ColorToText(FBrush->Color()));
    lines.append(QStringLiteral("SetLineWidth ") + IntegerToText(FPen->Width()));

    if (FOptions.testFlag(TPlanOption::poSaveBackgroundPicture)) {
        const QString picture
            = FBackgroundPicture->Empty() ? FBackgroundPictureText : PictureToText(*FBackgroundPicture);
        const QString text = TrimControlsAndSpaces(picture).toString();
        if (!text.isEmpty())
            lines.append(QStringLiteral("BackgroundPicture ") + text);
    }

    FLayers->WriteScript(lines);

    if (FOptions.testFlag(TPlanOption::poSaveStandardPictures))
        WriteStandardPictures(*this, lines);

    // Children are members of their layer too, but their parent writes them
    // inside its own block.
    for (int i = 0; i < FLayers->Count(); ++i) {
        const TPlanLayer& layer = FLayers->Layers(i);
        for (int j = 0; j < layer.Count(); ++j) {
            TPlanObject& object = layer.Objects(j);
            if (!object.Parent())
                object.WriteBlock(0, lines);
        }
    }
}

const QStringList& TCorvanPlan::PlanStrings()
{
    WriteScript(FPlanLines);
    return FPlanLines;
}

// --- Copying ------------------------------------------------------------------------------

void TCorvanPlan::Assign(QObject* source)
{
    const TPlanUpdateScope update(*this);

    auto* plan = qobject_cast<TCorvanPlan*>(source);
    // Copying a plan into itself would clear it before reading it.
    if (!plan || plan == this)
        return;

    QStringList scratch;
    try {
        Clear();
        FBackgroundPicture->Assign(*plan->FBackgroundPicture);
        FBackgroundPictureText = plan->FBackgroundPictureText;
        for (int i = 0; i < plan->StandardPictureCount(); ++i) {
            const TPlanStandardPicture& entry = *plan->StandardPictures(i);
            StandardPictures(AddStandardPicture(entry.Name(), entry))->SetUndecodedText(entry.UndecodedText());
        }
        for (int i = 0; i < plan->StandardAniGifCount(); ++i) {
            const TPlanStandardAniGif& entry = *plan->StandardAniGifs(i);
            AddStandardAniGif(entry.Name(), entry);
        }

        // DoubleBuffered has no counterpart to copy: Qt widgets always paint
        // through a back buffer.
        SetScaleX(plan->ScaleX());
        SetScaleY(plan->ScaleY());
        SetOptions(plan->Options());
        SetBrush(plan->Brush());
        SetPen(plan->Pen());
        SetFont(plan->Font());
        SetSelectColor(plan->SelectColor());

        // The libraries and the background went across directly; the script
        // carries only the objects' own pictures. The source gets its own
        // Options back whatever happens; the field is set directly, since
        // nothing about the source's looks changes.
        {
            struct OptionsGuard {
                TPlanOptions& Options;
                TPlanOptions Saved;
                ~OptionsGuard() { Options = Saved; }
            } restore{plan->FOptions, plan->FOptions};
            plan->FOptions = TPlanOption::poSavePictures;
            plan->WriteScript(scratch);
        }

        ParseScript(scratch);

        try {
            if (const TPlanLayer* current = plan->CurrentLayer())
                if (TPlanLayer* layer = FLayers->FindLayer(current->Name()))
                    SetCurrentLayer(layer);
        } catch (const std::exception&) {
            // The current layer stays as reading left it.
        }
    } catch (const std::exception&) {
        // The plan keeps whatever was copied until the error.
    }
}
