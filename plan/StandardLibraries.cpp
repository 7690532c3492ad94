/*
 * Implements the named GIF library entry, which owns its image through a unique pointer, so each
 * copy gets its own image. LoadFromStream and Assign fire OnChange after a change. Copying never
 * carries OnChange over, and Assign keeps the entry's own name.
 */
#include "plan/StandardLibraries.h"

TPlanStandardAniGif::TPlanStandardAniGif() : FImage(std::make_unique<TGifImage>())
{
}

TPlanStandardAniGif::TPlanStandardAniGif(const TPlanStandardAniGif& other)
    : FName(other.FName), FImage(std::make_unique<TGifImage>(*other.FImage)), FUndecodedText(other.FUndecodedText)
{
}

TPlanStandardAniGif& TPlanStandardAniGif::operator=(const TPlanStandardAniGif& other)
{
    if (this != &other) {
        FName = other.FName;
        *FImage = *other.FImage;
        FUndecodedText = other.FUndecodedText;
    }
    return *this;
}

TPlanStandardAniGif::~TPlanStandardAniGif() = default;

bool TPlanStandardAniGif::LoadFromStream(const QByteArray& stream)
{
    // A failed load returns before OnChange, so listeners hear only of loads that succeeded.
    if (!FImage->LoadFromStream(stream))
        return false;
    if (OnChange)
        OnChange();
    return true;
}

void TPlanStandardAniGif::Assign(const TPlanStandardAniGif& other)
{
    if (this == &other)
        return;
    *FImage = *other.FImage;
    FUndecodedText = other.FUndecodedText;
    if (OnChange)
        OnChange();
}
