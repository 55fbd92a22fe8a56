#pragma once
// Salted one-way hashes of passwords (argon2id), kept as one printable text
// that carries the algorithm, its parameters, the salt and the hash.
#include <QString>

// The longest text HashPassword makes.
int PasswordHashMaxLength();

// A new hash of the password with a fresh random salt; "" when the hashing
// library cannot work (out of memory).
QString HashPassword(const QString& password);

// True when the text has the form HashPassword makes.
bool IsPasswordHash(const QString& stored);

// True when the password hashes, with the salt kept in the stored text, to
// the stored hash. False for anything that is not such a hash.
bool VerifyPasswordHash(const QString& stored, const QString& password);
