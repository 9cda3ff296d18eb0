#pragma once

#include <QByteArray>
#include <QString>

// Every file the program writes goes through writeFileAtomically: the bytes
// go to a temporary file beside the target, which replaces the target only
// once all of them were written, so a failed save never destroys the
// previous file.

// Throws FileError naming the path when the file cannot be written; the
// previous file, if any, is then left as it was.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// The whole content of the file. Throws FileError naming the path when it
// cannot be read (missing, a folder, no permission).
QByteArray readWholeFile(const QString& path);
