/*
 * Gives fuzz targets their surroundings: one offscreen QApplication whose log messages are
 * dropped, and a scratch folder made by mkdtemp that can be emptied between inputs and is removed
 * along with its object.
 */
#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <stdexcept>

namespace {

void Silence(QtMsgType, const QMessageLogContext&, const QString&)
{
}

}  // namespace

void StartQuietQt()
{
    if (QCoreApplication::instance())
        return;
    // This is set before the application is built, because Qt chooses its platform plugin while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Silence);
    // These are static because QApplication keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the fuzzer ends the process from within its driver,
    // after the targets' own statics (bitmaps, plans) are gone, and Qt must
    // not tear down under them.
    static QApplication* const app = new QApplication(argc, argv);
    (void)app;
}

ScratchFolder::ScratchFolder()
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/quirn-fuzz-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX with a unique name in place, creates the folder and
    // returns null on failure.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    FPath = QString::fromLocal8Bit(pattern) + QLatin1Char('/');
}

ScratchFolder::~ScratchFolder()
{
    QDir(FPath).removeRecursively();
}

void ScratchFolder::Empty() const
{
    QDir folder(FPath);
    for (const QString& name :
        folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // remove deletes only files, so a folder a target left behind is removed with its contents
        // instead.
        if (!folder.remove(name))
            QDir(FPath + name).removeRecursively();
    }
}

void ScratchFolder::Write(const QString& name, const std::uint8_t* data, std::size_t size) const
{
    QFile file(FPath + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        throw std::runtime_error("cannot write to the scratch folder");
}
