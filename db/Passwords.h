#pragma once

#include <QString>

// Staff and administrator passwords are kept only as salted Argon2id hashes (libsodium).
namespace kovra::db::passwords {

QString hash(const QString& password);
// Whether a stored value is a hash of ours; anything else is a plain value left by an older database.
bool isHash(const QString& stored);
// Checks an entered password against a stored hash or, for an old plain value, against the value itself.
// An empty stored value matches nothing.
bool matches(const QString& stored, const QString& entered);

} // namespace kovra::db::passwords
