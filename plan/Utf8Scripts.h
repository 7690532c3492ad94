#pragma once
// Scripts as Linux editors save them. A book's script is 8-bit text: a
// caption's bytes are letters of the code page its font's character set
// selects, and a link's name is Windows-1252, as the book's page names are.
// A script file that is valid UTF-8 and holds more than ASCII was typed as
// letters, so the developer programs take it as the book will store it:
// every caption in its code page, every link name in Windows-1252, every
// other byte (comments, other names, pictures) as it is. The reader never
// converts: a book holds what was packed.

#include "plan/CorvanPlan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A line holding a letter its code page lacks; the book would show "?" for it.
struct ScriptTextFault {
    int Line;  // from 1
    QString Message;
};

struct ConvertedScript {
    QByteArray Bytes;  // as a book stores the script
    bool FromUtf8 = false;  // the file was taken as UTF-8 (pure ASCII is not)
    std::vector<ScriptTextFault> Faults;
};

// `bytes`, a script file's content, as the book stores it. Pure ASCII, and
// text that is not valid UTF-8, come back unchanged.
[[nodiscard]] ConvertedScript ScriptFromUtf8(const QByteArray& bytes);

// TCorvanPlan::ReadScriptBytes followed by ScriptFromUtf8.
struct AuthoredScript {
    TCorvanPlan::ScriptBytes Script;
    bool FromUtf8 = false;
    std::vector<ScriptTextFault> Faults;
};
[[nodiscard]] AuthoredScript ReadAuthoredScript(const QString& fileName);

// The inverse of ScriptFromUtf8 on script lines (a byte a character, as the
// plan reads and writes them): the captions and link names in UTF-8 again.
[[nodiscard]] QStringList ScriptLinesToUtf8(const QStringList& lines);
