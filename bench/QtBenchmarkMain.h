#pragma once

// The main of a benchmark program that needs a Qt application (bitmaps set
// their resolution through the GUI module, plans are widgets). Unless told
// otherwise it draws offscreen: no screen is needed. Freed memory is kept for
// reuse, as in the reader.

#include "platform/drawing/FreedMemory.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

template <typename Application>
int RunQtBenchmarks(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
