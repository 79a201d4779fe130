/*
 * Loads the creation script from the program's Qt resources and splits a script into separate
 * statements that are then run one by one. Decouper_Script makes a single left-to-right pass,
 * copying characters into the current statement. It drops comments and treats quoted runs as
 * opaque, so their semicolons do not end a statement. Executer_Script passes each statement to
 * Executer_SQL and stops at the first failure.
 */
#include "storage/script_sql.h"

#include "storage/sql.h"

#include <QFile>

static void initialiserRessources()
{
    // The resources live in a static library: without this call the linker drops them.
    static const bool fait = [] { Q_INIT_RESOURCE(core); return true; }();
    Q_UNUSED(fait);
}

QString Script_Creation()
{
    // The resources are registered before the path is opened. An unreadable resource yields an
    // empty string, which serveur_local.cpp treats as a missing script.
    initialiserRessources();
    QFile f(QStringLiteral(":/sql/creation.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList Decouper_Script(const QString &script)
{
    QStringList instructions;
    QString courante;
    const int n = script.size();
    int i = 0;
    // Closes the statement being built; whitespace-only text, as from ';;' or blanks after the
    // last ';', adds nothing.
    auto terminer = [&] {
        const QString t = courante.trimmed();
        if (!t.isEmpty())
            instructions << t;
        courante.clear();
    };
    while (i < n) {
        const QChar c = script.at(i);
        const QChar suivant = i + 1 < n ? script.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // A quoted run, with doubled quotes and (outside backquotes) backslash escapes.
            courante += c;
            ++i;
            while (i < n) {
                const QChar d = script.at(i);
                courante += d;
                ++i;
                // Inside ' or " a backslash copies the next character unread, so \' does not close
                // the run; inside backquotes a backslash is an ordinary character.
                if (d == QLatin1Char('\\') && c != QLatin1Char('`') && i < n) {
                    courante += script.at(i);
                    ++i;
                } else if (d == c) {
                    // A doubled quote, as in 'it''s', stays inside the run and a single one ends
                    // it; an unclosed quote runs to the end of the script.
                    if (i < n && script.at(i) == c) {
                        courante += script.at(i);
                        ++i;
                    } else {
                        break;
                    }
                }
            }
        } else if ((c == QLatin1Char('-') && suivant == QLatin1Char('-')
                    && (i + 2 >= n || script.at(i + 2).isSpace()))
                   || c == QLatin1Char('#')) {
            // '--' starts a comment only when followed by whitespace or the end of the script, so
            // an expression like x--1 is kept. The newline is not skipped here; the next pass
            // copies it.
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && suivant == QLatin1Char('*')) {
            const int fin = script.indexOf(QStringLiteral("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
            courante += QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            terminer();
            ++i;
        } else {
            courante += c;
            ++i;
        }
    }
    // Text after the last semicolon still forms a final statement.
    terminer();
    return instructions;
}

bool Executer_Script(QSqlDatabase db, const QString &script, QString *erreur)
{
    const QStringList instructions = Decouper_Script(script);
    for (const QString &instruction : instructions) {
        QString e;
        if (!Executer_SQL(db, instruction, {}, &e)) {
            if (erreur)
                *erreur = e + QStringLiteral(" [") + instruction.left(200) + QLatin1Char(']');
            return false;
        }
    }
    return true;
}
