#pragma once

#include <QString>

namespace platform {

class SettingsStore;

// A registry export file ("Windows Registry Editor Version 5.00") of one application's whole
// tree in the store: the application key `keyPath` first, then one key per section (sections in
// the registry editor's order, values in the store's order). Values are written as stored; one
// holding a carriage return, a line feed or a NUL is written as hex(1): its UTF-16LE bytes with the
// terminating NUL, in lines of at most 80 characters continued by "\".
namespace RegistryExport {

// The registry editor's order of subkeys: their names compared one UTF-16 unit at a time, each
// unit upper-cased on its own ("bobby_X" before "bob_X": "_" comes after the capitals).
bool RegistryOrder(const QString& a, const QString& b);

// Writes the export to `filePath` (UTF-16LE after a byte-order mark, CR LF line ends) as it reads
// the store, a value at a time: into a private (0600) temporary file beside it, flushed to the
// disk, that takes the name only once it is complete. An existing file of that name is
// replaced only when `replaceExisting` is set. Failures raise an AppError that names their
// cause ("No space left on device") and leave no file behind; an existing file then stays as it
// was. Copies that earlier exports left in the folder go first (RemoveLeftovers).
void Write(const SettingsStore& store, const QString& app, const QString& keyPath,
           const QString& filePath, bool replaceExisting);

// Removes the hidden copies (".<name>.reg.XXXXXX", a private file of this user) that an export
// cut short left in `folder`: each holds every secret of the store. A copy that an export under
// way holds stays. Raises nothing.
void RemoveLeftovers(const QString& folder);

}  // namespace RegistryExport
}  // namespace platform
