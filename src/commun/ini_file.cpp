/*
 * Reads and writes settings files by loading every line, scanning it with the section and key
 * helpers below and, for writes, editing the line list and saving it whole. Each public read calls
 * readLines and walks it once. Each write is readLines, one or more setKeyInLines or removals,
 * then writeLines. No content is kept between calls; only the resolved path is stored at
 * construction.
 */
#include "commun/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

namespace {

// The exact spelling wins; otherwise the first listed file whose name matches without case. With
// no match the exact path is returned, so a later write creates the file under the caller's
// spelling.
QString resolveCaseInsensitive(const QString &dir, const QString &fileName)
{
    QDir d(dir);
    const QString exact = d.filePath(fileName);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return exact;
}

// Anything after the first ']' is ignored and the name is trimmed: "[ Ventes ] ;x" gives "Ventes".
bool isSectionLine(const QString &trimmed, QString *name)
{
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// Splits "key=value"; comment lines (';' or '#') and lines without '=' are not keys.
bool splitKeyLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    // eq <= 0 also rejects a line that starts with '=', which has no key.
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

// Only a matching pair is stripped: "'a'" gives "a", while "\"a'" and a lone "\"" stay as they
// are.
QString unquote(const QString &v)
{
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                          || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        return v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QString &dir, const QString &fileName)
    : m_path(resolveCaseInsensitive(dir, fileName))
{
}

IniFile::IniFile(const QString &path)
{
    const QFileInfo fi(path);
    m_path = resolveCaseInsensitive(fi.absolutePath(), fi.fileName());
}

// A missing or unreadable file gives no lines, so every read falls back to its default. readLine
// drops the "\r\n" that writeLines adds.
QStringList IniFile::readLines() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves the old file whole.
bool IniFile::writeLines(const QStringList &lines) const
{
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (const QString &l : lines)
        out << l << "\r\n";
    out.flush();
    return f.commit();
}

// A section that appears twice is searched in both places, because inSection turns on again at
// each header with the same name.
bool IniFile::hasKey(const QString &section, const QString &key) const
{
    QString current, k;
    bool inSection = false;
    for (const QString &line : readLines()) {
        if (isSectionLine(line.trimmed(), &current)) {
            inSection = sameName(current, section);
        } else if (inSection && splitKeyLine(line, &k, nullptr) && sameName(k, key)) {
            return true;
        }
    }
    return false;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QString current, k, v;
    bool inSection = false;
    for (const QString &line : readLines()) {
        if (isSectionLine(line.trimmed(), &current)) {
            inSection = sameName(current, section);
        } else if (inSection && splitKeyLine(line, &k, &v) && sameName(k, key)) {
            return unquote(v);
        }
    }
    return def;
}

// Duplicate keys are listed each time they occur.
QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    QString current, k;
    bool inSection = false;
    for (const QString &line : readLines()) {
        if (isSectionLine(line.trimmed(), &current))
            inSection = sameName(current, section);
        else if (inSection && splitKeyLine(line, &k, nullptr))
            result << k;
    }
    return result;
}

int IniFile::readInt(const QString &section, const QString &key, int def) const
{
    const QString v = readString(section, key).trimmed();
    bool ok = false;
    int n = v.toInt(&ok);
    // The hex form is tried only when the decimal one fails: "0x1F" gives 31. An empty or missing
    // value fails both, so def is returned.
    if (!ok && v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    return ok ? n : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // The default passes through as 1 or 0, so an absent or non-numeric value gives def back. "2"
    // reads true.
    return readInt(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    QString v = readString(section, key).trimmed();
    if (v.isEmpty())
        return def;
    bool ok = false;
    double d = QLocale().toDouble(v, &ok);
    if (ok)
        return d;
    // Tolerant: a file written under another locale still reads.
    v.remove(QLatin1Char(' '));
    v.remove(QChar(0x00A0));
    v.remove(QChar(0x202F));
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    d = QLocale::c().toDouble(v, &ok);
    return ok ? d : def;
}

namespace {

// Sets key=value in the section of the lines, adding the section or the key when missing.
void setKeyInLines(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    QString current, k;
    int sectionLine = -1;
    int lastKeyLine = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (isSectionLine(lines[i].trimmed(), &current)) {
            // Only the first block of a repeated section is edited; the scan stops at the next
            // header.
            if (inSection)
                break; // end of our section
            inSection = sameName(current, section);
            if (inSection) {
                sectionLine = i;
                // An empty section gets its new key right after its header.
                lastKeyLine = i;
            }
        } else if (inSection) {
            if (splitKeyLine(lines[i], &k, nullptr)) {
                if (sameName(k, key)) {
                    // The whole line is rebuilt with the file's own spelling of the key;
                    // indentation and any spacing around '=' are lost.
                    lines[i] = k + QLatin1Char('=') + value;
                    return;
                }
                // New keys go after the last key line, ahead of any blank or comment lines that
                // close the section.
                lastKeyLine = i;
            }
        }
    }
    const QString entry = key + QLatin1Char('=') + value;
    if (sectionLine < 0) {
        // A blank line separates the new section from the previous content.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else {
        lines.insert(lastKeyLine + 1, entry);
    }
}

} // namespace

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A missing file gives an empty list, so the write creates the file with this section and key.
    QStringList lines = readLines();
    setKeyInLines(lines, section, key, value);
    return writeLines(lines);
}

bool IniFile::writeStrings(const QString &section, const QList<QPair<QString, QString>> &values)
{
    // One read and one write for all the pairs, instead of one each.
    QStringList lines = readLines();
    for (const auto &kv : values)
        setKeyInLines(lines, section, kv.first, kv.second);
    return writeLines(lines);
}

QList<QPair<QString, QString>> IniFile::readSection(const QString &section) const
{
    QList<QPair<QString, QString>> result;
    QString current, k, v;
    bool inSection = false;
    for (const QString &line : readLines()) {
        if (isSectionLine(line.trimmed(), &current))
            inSection = sameName(current, section);
        else if (inSection && splitKeyLine(line, &k, &v))
            result << qMakePair(k, unquote(v));
    }
    return result;
}

bool IniFile::writeInt(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // No group separator and 15 significant digits, in the current locale: 0.1 is written "0.1" or
    // "0,1", which readFloat reads back in either locale.
    return writeString(section, key, loc.toString(value, 'g', 15));
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    QStringList lines = readLines();
    QString current, k;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (isSectionLine(lines[i].trimmed(), &current)) {
            inSection = sameName(current, section);
        } else if (inSection && splitKeyLine(lines[i], &k, nullptr) && sameName(k, key)) {
            // Only the first matching line is removed.
            lines.removeAt(i);
            return writeLines(lines);
        }
    }
    // A missing key or file counts as success, and nothing is written.
    return true;
}
