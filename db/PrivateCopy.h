#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <functional>

namespace kovra::db {

// The next piece of a copy's bytes; an empty piece ends the copy. Throws when its source can't be read.
using CopySource = std::function<QByteArrayView()>;

// What a copy does when its name is taken.
enum class WhenTaken {
    Replace, // the complete copy replaces what is there
    Number,  // the copy takes the first free name of "<name>_2.<suffix>", "<name>_3.<suffix>", …
};

// Writes a copy of patient data to `target`. The bytes go to a partial file of its own beside it that
// others may never read (privatePermissions); it gets `modified` as its modification time and is
// synced to disk before it takes its name, so that a power cut never leaves a truncated copy under the
// name. A numbered copy claims its name atomically: nothing that appears there meanwhile, from another
// workstation either, is replaced. On a failure no file is left behind; the copy's own failures throw
// Failure naming the target's folder. Returns the copy's path.
QString writePrivateCopy(const QString& target, const QDateTime& modified, WhenTaken whenTaken,
                         const CopySource& source);

} // namespace kovra::db
