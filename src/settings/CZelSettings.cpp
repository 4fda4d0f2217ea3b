/*
 * Holds the out-of-line parts of the settings record: range-checked access to the five sync
 * database slots, the encryption setter, the database key and the single process-wide record.
 */
#include "settings/CZelSettings.h"

namespace {

// The compiled-in database key. A settings file may name another ([Database] "DefaultKey").
constexpr unsigned char kBuiltInKey[16] = {0x5A, 0x3E, 0x91, 0x07, 0xC4, 0x6D, 0x28, 0xB1,
                                           0x7F, 0x02, 0xE8, 0x55, 0x9C, 0x13, 0xA6, 0x4B};

}  // namespace

QString CZelSettings::GetSyncDatabase(int index) const {
    return index >= 0 && index < kSyncDatabaseCount ? m_syncDatabases[size_t(index)] : QString();
}

void CZelSettings::SetSyncDatabase(int index, const QString& v) {
    if (index >= 0 && index < kSyncDatabaseCount) {
        m_syncDatabases[size_t(index)] = v;
    }
}

bool CZelSettings::SetEncryption(int v) {
    // An out-of-range value leaves the current setting unchanged.
    if (v < 0 || v > 2) {
        return false;
    }
    m_encryption = v;
    return true;
}

QByteArray CZelSettings::GetDefaultKey() const {
    if (!m_defaultKeyOverride.isEmpty()) {
        return m_defaultKeyOverride;
    }
    return QByteArray(reinterpret_cast<const char*>(kBuiltInKey), sizeof kBuiltInKey);
}

CZelBSettings& ZelSettings() {
    // A function-local static, built on the first call and shared by every later caller.
    static CZelBSettings settings;
    return settings;
}
