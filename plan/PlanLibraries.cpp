// The plan's two image libraries: adding, finding and removing entries, the
// picture objects that follow an entry's changes, and asking the host for an
// image an object lacks.

#include "plan/CorvanPlan.h"

#include "plan/PlanUtils.h"
#include "plan/StandardLibraries.h"
#include "plan/objects/AniGif.h"
#include "plan/objects/Pictures.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Colors.h"

namespace {

// Every object of class T on any layer (children included, since they are
// members of their layer too).
template <class T, class Visit>
void ForEachObjectOf(const TPlanLayers& layers, Visit visit)
{
    // Layers are visited in list order, and each layer's members in list order.
    for (int i = 0; i < layers.Count(); ++i) {
        const TPlanLayer& layer = layers.Layers(i);
        for (int j = 0; j < layer.Count(); ++j)
            if (auto* object = dynamic_cast<T*>(&layer.Objects(j)))
                visit(*object);
    }
}

template <class Entry>
int IndexOfName(const std::vector<std::unique_ptr<Entry>>& entries, QStringView name)
{
    // Both sides are upper-cased, so "logo" finds an entry named "Logo"; the first match wins, and
    // no match gives -1.
    const QString wanted = name.toString().toUpper();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->Name().toUpper() == wanted)
            return static_cast<int>(i);
    return -1;
}

QString AlreadyExists(const char* library, const QString& name)
{
    // The caller's label already ends in a space, giving for example: Standard Picture "Logo"
    // already exists.
    return QString::fromLatin1(library) + QLatin1Char('"') + name + QLatin1Char('"')
        + QStringLiteral(" already exists");
}

}  // namespace

int TCorvanPlan::AddStandardPicture(const QString& name, const TPicture& source)
{
    // Library names are unique ignoring case, so adding "LOGO" when "Logo" exists throws before
    // any entry is built and leaves the library as it was.
    if (IndexOfStandardPicture(name) >= 0)
        throw ECorvanPlanException(AlreadyExists("Standard Picture ", name));
    auto entry = std::make_unique<TPlanStandardPicture>();
    entry->Assign(source);
    // The entry is marked transparent only when it has a graphic and the source's graphic is
    // transparent; a source without a graphic gives an opaque entry.
    if (TGraphic* graphic = entry->Graphic(); graphic && source.Graphic() && source.Graphic()->Transparent()) {
        graphic->SetTransparent(true);
        // A transparent library bitmap leaves out the colour of its top-left pixel.
        if (TBitmap* bitmap = entry->Bitmap(); bitmap && !bitmap->Empty())
            bitmap->SetTransparentColor(FromQRgb(bitmap->Image().pixel(0, 0)));
    }
    entry->SetName(name);
    // Picture objects that show this entry follow its changes.
    entry->OnChange = [this, raw = entry.get()] { RefreshStandardPictureUsers(*raw); };
    // The entry is appended, so its index is the new count minus one; earlier indices keep their
    // entries.
    FStandardPictures.push_back(std::move(entry));
    return StandardPictureCount() - 1;
}

int TCorvanPlan::AddStandardAniGif(const QString& name, const TPlanStandardAniGif& source)
{
    if (IndexOfStandardAniGif(name) >= 0)
        throw ECorvanPlanException(AlreadyExists("Standard AniGif ", name));
    auto entry = std::make_unique<TPlanStandardAniGif>(source);
    entry->SetName(name);
    entry->OnChange = [this, raw = entry.get()] { RefreshStandardAniGifUsers(*raw); };
    FStandardAniGifs.push_back(std::move(entry));
    return StandardAniGifCount() - 1;
}

int TCorvanPlan::IndexOfStandardPicture(QStringView name) const
{
    return IndexOfName(FStandardPictures, name);
}

int TCorvanPlan::IndexOfStandardAniGif(QStringView name) const
{
    return IndexOfName(FStandardAniGifs, name);
}

TPlanStandardPicture* TCorvanPlan::StandardPictures(int index) const
{
    // An out-of-range index, including the -1 of a failed lookup, gives nullptr; this is how the
    // name lookups below answer nullptr for an unknown name.
    return index >= 0 && index < StandardPictureCount() ? FStandardPictures[index].get() : nullptr;
}

TPlanStandardAniGif* TCorvanPlan::StandardAniGifs(int index) const
{
    return index >= 0 && index < StandardAniGifCount() ? FStandardAniGifs[index].get() : nullptr;
}

const TPlanStandardPicture* TCorvanPlan::StandardPicture(QStringView name) const
{
    return StandardPictures(IndexOfStandardPicture(name));
}

const TPlanStandardAniGif* TCorvanPlan::StandardAniGif(QStringView name) const
{
    return StandardAniGifs(IndexOfStandardAniGif(name));
}

void TCorvanPlan::DeleteStandardPicture(int index)
{
    // An index outside the library is ignored rather than reported.
    if (index < 0 || index >= StandardPictureCount())
        return;
    // The change handler is detached first, so nothing the entry does while it is destroyed
    // reaches RefreshStandardPictureUsers through the lambda's stored pointer.
    FStandardPictures[index]->OnChange = nullptr;
    FStandardPictures.erase(FStandardPictures.begin() + index);
}

void TCorvanPlan::DeleteStandardAniGif(int index)
{
    if (index < 0 || index >= StandardAniGifCount())
        return;
    FStandardAniGifs[index]->OnChange = nullptr;
    FStandardAniGifs.erase(FStandardAniGifs.begin() + index);
}

void TCorvanPlan::ClearStandardPictures()
{
    // The deletions run inside one update bracket, so the plan draws nothing until EndUpdate, once
    // the library is empty.
    BeginUpdate();
    while (StandardPictureCount() > 0)
        DeleteStandardPicture(0);
    EndUpdate();
}

void TCorvanPlan::ClearStandardAniGifs()
{
    BeginUpdate();
    while (StandardAniGifCount() > 0)
        DeleteStandardAniGif(0);
    EndUpdate();
}

void TCorvanPlan::RefreshStandardPictureUsers(const TPlanStandardPicture& entry)
{
    // Many objects may change here; the update bracket keeps drawing suspended until EndUpdate.
    BeginUpdate();
    // The name is upper-cased once, and each object's StandardName is compared upper-cased, the
    // same rule IndexOfName uses to find the entry.
    const QString name = entry.Name().toUpper();
    ForEachObjectOf<TPlanPicture>(*FLayers, [&](TPlanPicture& object) {
        if (object.StandardName().toUpper() == name)
            object.Picture().Assign(entry);
    });
    EndUpdate();
}

void TCorvanPlan::RefreshStandardAniGifUsers(const TPlanStandardAniGif& entry)
{
    BeginUpdate();
    const QString name = entry.Name().toUpper();
    ForEachObjectOf<TPlanAniGif>(*FLayers, [&](TPlanAniGif& object) {
        if (object.StandardName().toUpper() == name)
            object.SetImage(entry.Image());
    });
    EndUpdate();
}

// --- Asking the host ---------------------------------------------------------------------

void TCorvanPlan::NeedStdPicture(const QString& name, TPlanPicture& object)
{
    // True from the host leads to SetStandardPictureName, through which the object looks the name
    // up again; false leaves the object without an image and reports the reference as a value
    // problem.
    if (DoNeedStdPicture(name))
        object.SetStandardPictureName(name);
    else
        ReportValueProblem(LibraryReferenceText(name),
            QStringLiteral("the picture library has no entry \"%1\"; nothing is shown").arg(name));
}

void TCorvanPlan::NeedPicture(TPlanPicture& object)
{
    // Without a library name there is nothing to look up, so the host alone supplies the object's
    // picture.
    DoNeedPicture(object);
}

void TCorvanPlan::NeedStdAniGif(const QString& name, TPlanAniGif& object)
{
    // The same pattern as NeedStdPicture, against the animation library.
    if (DoNeedStdAniGif(name))
        object.SetStandardAniGifName(name);
    else
        ReportValueProblem(LibraryReferenceText(name),
            QStringLiteral("the animation library has no entry \"%1\"; nothing is shown").arg(name));
}

void TCorvanPlan::NeedAniGif(TPlanAniGif& object)
{
    DoNeedAniGif(object);
}
