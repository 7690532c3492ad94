// A plan script, read as a page is read and then painted, so the drawing code
// meets whatever values the reader let through.

#include "fuzz/FuzzSupport.h"
#include "plan/CorvanPlan.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>

#include <exception>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartQuietQt();
    static const auto plan = [] {
        auto p = std::make_unique<TCorvanPlan>(nullptr);
        p->SetReadOnly(true);
        p->resize(48, 48);
        return p;
    }();
    static TBitmap target(48, 48);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    plan->Clear();
    try {
        plan->ParseScript(TCorvanPlan::SplitScriptText(bytes));
    } catch (const std::exception&) {
        // The reader keeps what it read before the error, and so is it painted.
    }
    plan->PaintTo(target.Canvas(), target.Width(), target.Height());
    target.Canvas().Release();
    // What the reader's event loop does between pages: objects the plan let
    // go of (timers) are deleted, and Qt's caches get their clean-up timers.
    // Without it memory would only grow from input to input.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return 0;
}
