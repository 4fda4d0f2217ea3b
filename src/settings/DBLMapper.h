#pragma once

#include <QString>
#include <QStringList>

// The country list of the person editor: a key list and a display list of equal length. Old
// country keys (as the previous generation stored them) map to the names shown and stored; in
// this build both lists hold the same English names. One instance per process, made on first use.
class DBLMapper {
public:
    static const DBLMapper& Instance();

    // The display name at the position of the first key equal to key (exact, case-sensitive);
    // empty when the key is not in the list.
    QString Lookup(const QString& key) const;
    const QStringList& DisplayNames() const { return m_displayNames; }
    const QStringList& KeyNames() const { return m_keyNames; }

private:
    DBLMapper();

    QStringList m_keyNames;
    QStringList m_displayNames;
};
