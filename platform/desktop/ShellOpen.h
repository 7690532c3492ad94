#pragma once
// Opening a document or address with the desktop's default action for it: the
// mail program for "mailto:", the browser for a web address.

#include <QString>

// Starts the desktop's opener detached, with `Address` as its one argument,
// exactly as written: no shell reads it and no URL parser rewrites it. Answers
// whether the opener could be started; a missing opener is no error the user
// is told of, so callers may ignore the answer.
bool ShellOpen(const QString& Address);
