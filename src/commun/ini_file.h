#pragma once
// Settings files in the classic private-profile form: "[Section]" lines, "Key=Value" lines.
// Sections and keys are matched without regard to case; values are kept as typed, without
// quotes. Every read opens the file and closes it at once, every write rewrites the file
// keeping all other lines, so two windows never hold a stale copy. A missing file or key
// gives the caller's default; a write creates the file, the section and the key.

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

class IniFile
{
public:
    // The file name is matched without regard to case inside dir ("structure_Gros.ini" and
    // "Structure_Gros.ini" are one file), as on the platform these files come from.
    IniFile(const QString &dir, const QString &fileName);
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }

    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInt(const QString &section, const QString &key, int def) const;
    // Any non-zero integer is true; absent or non-numeric gives the default.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // Written in the locale; read tolerantly (comma or point), unreadable gives the default.
    double readFloat(const QString &section, const QString &key, double def) const;
    QStringList keys(const QString &section) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInt(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeFloat(const QString &section, const QString &key, double value);
    bool removeKey(const QString &section, const QString &key);

    // Several keys of one section in one rewrite of the file (a grid layout is 7 keys a column).
    bool writeStrings(const QString &section, const QList<QPair<QString, QString>> &values);
    // Every key=value of a section in file order, values unquoted as readString gives them.
    QList<QPair<QString, QString>> readSection(const QString &section) const;

private:
    QStringList readLines() const;
    bool writeLines(const QStringList &lines) const;
    QString m_path;
};
