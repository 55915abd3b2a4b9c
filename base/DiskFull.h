#pragma once

#include <QString>
#include <system_error>

class QFileDevice;

namespace kovra {

// A write that found the disk full says so in the same words whatever the job: the cause, that
// nothing was changed (the transaction rolled back, no partial file kept), and what to do.
// `where`: the file written to.
QString diskFullMessage(const QString& where);

// Whether a failed write of `file` met a full disk or a full quota. Qt names the system's error only
// when nothing at all was written; a write that stopped part way leaves none ("Unknown error"), and
// only a full disk or quota stops a write to a file open for writing that way. Otherwise the free
// space left where the file lies tells.
bool diskFullMet(const QFileDevice& file);

// Whether the system's `error` of a write is a full disk or a full quota.
bool diskFullError(const std::error_code& error);

// The reason of a failed write of `file` as the user reads it: the message above when the disk or
// the quota was full, the system's text otherwise. Callers show it on a line of its own, under their
// own sentence.
QString writeFailureReason(const QFileDevice& file);

} // namespace kovra
