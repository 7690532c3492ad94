// Closing the book: the book state is freed, the music stopped, and the
// working folder removed, however the window closes.

#include "shell/Unit1.h"

#include "music/MP3Play.h"
#include "plan/CorvanPlan.h"
#include "platform/FileServices.h"
#include "render/Bitmap32.h"
#include "render/rotate_bitmap.h"
#include "shell/FrameLog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

bool RemoveFolder(const QString& Dir)
{
    QDir folder(Dir);
    if (!folder.exists())
        return false;
    QDir::setCurrent(folder.absolutePath());
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link is removed itself, never what it points at.
        if (entry.isDir() && !entry.isSymLink())
            continue;
        SetReadOnly(entry.absoluteFilePath(), false);
        if (!QFile::remove(entry.absoluteFilePath()))
            break;
    }
    QDir parent(folder.absolutePath());
    parent.cdUp();
    QDir::setCurrent(parent.absolutePath());
    return parent.rmdir(folder.dirName());
}

void TFrm_Main::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

// Runs once, whichever way the window closes (also when the program ends
// without a close, through the destructor).
void TFrm_Main::FormClose()
{
    if (FClosed)
        return;
    FClosed = true;
    NoteFrameEvent("close");
    PrevLeft.reset();
    PrevRight.reset();
    CurLeft.reset();
    CurRight.reset();
    NextLeft.reset();
    NextRight.reset();
    BookBuffer.reset();
    SheetBack.reset();
    ScratchImage.reset();
    Stretcher.reset();
    RotSrc32.reset();
    PageList.clear();
    if (Mp3Player) {
        Mp3Player->StopAndClose();
        Mp3Player.reset();
    }
    if (!WorkingFolder.isEmpty())
        RemoveFolder(WorkingFolder);
    NoteFrameEvent("closed");
}
