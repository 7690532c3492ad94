// Closing the book: the book state is freed, the music stopped, and the
// working folder removed, however the window closes.

#include "shell/Unit1.h"

#include "music/MP3Play.h"
#include "plan/CorvanPlan.h"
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
    FPages.Free();
    PageList.clear();
    if (Mp3Player) {
        Mp3Player->StopAndClose();
        Mp3Player.reset();
    }
    if (!WorkingFolder.isEmpty())
        RemoveFolder(WorkingFolder);
    NoteFrameEvent("closed");
}
