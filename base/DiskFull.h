#pragma once

#include <QString>

class QFileDevice;

namespace kovra {

// A write that found the disk full says so in the same words whatever the job: the cause, that
// nothing was changed (the transaction rolled back, no partial file kept), and what to do.
// `where`: the file written to.
QString diskFullMessage(const QString& where);

// Whether a failed write of `file` met a full disk. Qt names the system's "No space left on device"
// only when nothing at all was written; a short last write leaves it "Unknown error", and then the
// free space left where the file lies tells.
bool diskFullMet(const QFileDevice& file);

// The reason of a failed write of `file` as the user reads it: the message above when the disk was
// full, Qt's text otherwise.
QString writeFailureReason(const QFileDevice& file);

} // namespace kovra
