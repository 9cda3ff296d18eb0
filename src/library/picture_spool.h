#pragma once

#include "library/catalog_progress.h"
#include "library/stored_picture.h"

#include <QString>

#include <memory>
#include <optional>

class QImage;
class TPictureSourceFile;

namespace catalogtext {

// The stored form of picture (PNG data in a zip archive whose one entry is
// named entryName, in Base64 lines of 76 characters, each full line ending
// in CR LF: see TVek_Catalog::convertBitmapToBase64Zip) made row by row and
// written as it is made into a spool file of the program's own in folder,
// so that neither the PNG data nor the text is ever held whole in memory.
// The file has no name (a name of a hidden file, unlinked at once, where
// the system makes none): it is never read as a catalog file, and it is
// gone with the last picture that lies in it, at the latest when the
// program ends, however it ends. progress hears the picture's rows done, of
// its height. Any thread: it reads picture and nothing else. Throws
// FileError saying why when the folder cannot be written in or the disk
// is full; nothing is then left in the folder. Null for a null picture.
std::shared_ptr<const TStoredPicture> spoolPicture(const QImage& picture, const QString& entryName,
                                                   const QString& folder,
                                                   std::optional<TCatalogProgress> progress = std::nullopt);

// A spool file of the program's own in folder, open for reading and
// writing: without a name, or with the name of a hidden file unlinked at
// once where the system makes none, so that nothing of it outlives its
// last descriptor. Throws FileError when the folder cannot be written in.
int openSpoolFile(const QString& folder);

// The spool file as a picture source, opened anew through its descriptor:
// the source holds a descriptor of its own.
std::shared_ptr<const TPictureSourceFile> spoolSource(int fd);

}  // namespace catalogtext
