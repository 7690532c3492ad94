#pragma once

// Internal to the drawing layer: structural checks of a BMP file made before
// Qt's reader sees it. Qt accepts some damaged files (pixel data cut short,
// run-length data running past the image, palette indices past the palette)
// and fills in the missing pixels; a book should get a clear failure instead.

#include <QByteArray>

// True when the headers are consistent, the image is no larger than a picture
// may be (MaxPicturePixels), the pixel data is all there, run-length data
// stays inside the image, and palette indices stay inside the palette.
[[nodiscard]] bool IsSoundBmp(const QByteArray& bytes);
