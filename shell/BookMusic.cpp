// The book's background track: written out at start-up and looped while the
// book is open.

#include "shell/Unit1.h"

#include "music/MP3Play.h"
#include "platform/desktop/ScreenCanvas.h"
#include "platform/files/FileServices.h"
#include "shell/FileTools.h"
#include "shell/GeneralHandler.h"

#include <QFile>

#include <utility>

// Only when the book carries its music entry. The track is written out while
// the book opens; it starts once the first spread is on the screen.
void TFrm_Main::PrepareBookMusic()
{
    const QString entry = PathInFolder(WorkingFolder, QStringLiteral("bkmp3.ebp"));
    if (!QFile::exists(entry))
        return;
    if (FScreenCanvas)
        FScreenCanvas->TextOut(
            FScreenCanvas->ScreenWidth() / 2, FScreenCanvas->ScreenHeight() / 2, QStringLiteral("Loading Music......"));
    ExpandEntry(WorkingFolder, QStringLiteral("bkmp3"), FToldEntries);
    const QString track = PathInFolder(WorkingFolder, QStringLiteral("bk.mp3"));
    const QString expanded = PathInFolder(WorkingFolder, QStringLiteral("bkmp3.seb"));
    QFile::remove(track);  // a rename does not replace a file left by an earlier start
    QFile::rename(expanded, track);
    QFile::remove(entry);
    QFile::remove(expanded);
    FMusicTrack = track;
}

void TFrm_Main::StartBookMusic()
{
    if (FMusicTrack.isEmpty() || FClosed)
        return;
    const QString track = std::exchange(FMusicTrack, QString());
    try {
        Mp3Player = std::make_unique<Tmp3play>(track);
    } catch (const eMciDeviceError& error) {
        // A machine without sound plays nothing and says nothing, as the
        // sound effects do; a track that does not play is reported.
        if (error.Code() == MusicErrorNoDevice)
            return;
        throw;
    }
    Mp3Player->OnProgress = nullptr;
    Mp3Player->OnComplete = [this](Tmp3play& sender) { OnMp3Completion(sender); };
    Mp3Player->Play();
}

// Played again from the start: the track loops until the book closes.
void TFrm_Main::OnMp3Completion(Tmp3play&)
{
    RunGuarded(this, [this] {
        if (Mp3Player)
            Mp3Player->Play();
    });
}
