#pragma once

#include <QString>

// Staff and administrator passwords are kept only as salted Argon2id hashes (libsodium).
namespace kovra::db::passwords {

QString hash(const QString& password);
// The value to store for a password brought from another database: a plain value hashed, a hash of
// ours kept, an empty value (which opens nothing) left empty. No plain password is ever stored.
QString forStorage(const QString& brought);
// Whether a stored value is a hash of ours; anything else is a plain value left by an older database.
bool isHash(const QString& stored);
// Checks an entered password against a stored hash or, for an old plain value, against the value itself.
// An empty stored value matches nothing.
bool matches(const QString& stored, const QString& entered);

} // namespace kovra::db::passwords
