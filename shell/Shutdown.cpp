// Closing the book: the book state is freed, the music stopped, and the
// working folder removed, however the window closes.

#include "shell/Unit1.h"

#include "music/MP3Play.h"
#include "plan/CorvanPlan.h"
#include "render/Bitmap32.h"
#include "render/rotate_bitmap.h"
#include "shell/FrameLog.h"
#include "shell/WorkingFolder.h"

#include <QCloseEvent>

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
    FNeighboursDue = false;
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
