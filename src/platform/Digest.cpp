// SHA-256 through Qt's implementation.
#include "platform/Digest.h"

#include <QByteArray>
#include <QCryptographicHash>

// Hashes a byte string into 64 lowercase hex digits.
std::string Sha256Hex(const std::string& bytes)
{
    // The explicit length keeps data after a zero byte in the hash.
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}
