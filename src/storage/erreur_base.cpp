#include "storage/erreur_base.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QStringList>

namespace {

// Qt's driver reads a prepared statement's error as Latin-1, while the server sends UTF-8: a
// trigger's French sentence would reach the clerk as "opÃ©ration". Text that is not such a
// misreading is kept as it came.
QString texte_du_serveur(const QString &t)
{
    for (const QChar c : t)
        if (c.unicode() > 0xFF)
            return t;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString relu = utf8.decode(t.toLatin1());
    return utf8.hasError() ? t : relu;
}

QHash<QString, std::function<void(const QString &)>> &observateurs()
{
    static QHash<QString, std::function<void(const QString &)>> o;
    return o;
}

// Statements may run on a loader thread too.
QMutex &verrou_observateurs()
{
    static QMutex m;
    return m;
}

const char *const Phrase_Conflit = "Un autre poste modifiait les mêmes données au même moment: recommencez "
                                   "l'opération.";
const char *const Phrase_Table = "Une table de la base de données manque ou est endommagée: redémarrez le "
                                 "programme pour qu'il la répare, puis recommencez.";

struct Traduction
{
    const char *codes;  // the server's error numbers, separated by spaces
    const char *motif;  // else a piece of the driver's text (compared without case)
    const char *phrase;
};

const Traduction Traductions[] = {
    {"1062 1586", "Duplicate entry", "Cette valeur est déjà enregistrée (un nom ou un numéro ne peut figurer qu'une "
                                     "fois): choisissez-en une autre."},
    {"1205", "Lock wait timeout", Phrase_Conflit},
    {"1213", "Deadlock", Phrase_Conflit},
    {"1045 1044 1698", "Access denied", "Le serveur de la base de données a refusé l'utilisateur ou le mot de passe "
                                        "du programme: vérifiez les réglages de connexion."},
    {"1040", "Too many connections", "Le serveur de la base de données a trop de connexions ouvertes: fermez le "
                                     "programme sur un autre poste ou attendez un moment, puis recommencez."},
    {"1406", "Data too long", "Le texte saisi est trop long pour être enregistré: raccourcissez-le puis "
                              "recommencez."},
    {"1264", "Out of range", "Le nombre saisi est trop grand pour être enregistré: vérifiez-le puis recommencez."},
    {"1366", "Incorrect string value", "Le texte saisi contient des caractères que la base de données ne peut pas "
                                       "enregistrer: retirez-les puis recommencez."},
    {"1451 1452", "foreign key", "Cet élément est encore utilisé ailleurs et ne peut pas être modifié ainsi."},
    {"1146", "doesn't exist", Phrase_Table},
    {"", "gone away", "La connexion au serveur de la base de données est perdue: vérifiez le serveur et le réseau, "
                      "puis recommencez."},
    {"", "Lost connection", "La connexion au serveur de la base de données est perdue: vérifiez le serveur et le "
                            "réseau, puis recommencez."},
    {"1194 1195 145", "crashed", Phrase_Table},
};

QString phrase(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    const QString texte = e.text();
    // A refusal raised by one of the program's own triggers (SIGNAL): its text is already the
    // clerk's sentence.
    if (code == QLatin1String("1644") && !e.databaseText().isEmpty())
        return texte_du_serveur(e.databaseText());
    for (const Traduction &t : Traductions)
        if (!code.isEmpty() && QString::fromLatin1(t.codes).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(code))
            return QString::fromUtf8(t.phrase);
    for (const Traduction &t : Traductions)
        if (texte.contains(QLatin1String(t.motif), Qt::CaseInsensitive))
            return QString::fromUtf8(t.phrase);
    return QStringLiteral("La base de données a refusé l'opération: recommencez; si l'erreur revient, "
                          "redémarrez le programme ou le serveur.");
}

} // namespace

QString Message_Conflit()
{
    return QString::fromUtf8(Phrase_Conflit);
}

QString Message_Base_Perdue()
{
    return QStringLiteral("Le serveur de la base de données ne répond pas (arrêté ou injoignable). "
                          "Rien n'a été enregistré pour cette action. Le programme se reconnecte tout seul "
                          "dès que le serveur revient; réessayez ensuite.");
}

bool Est_Perte_Connexion(const QSqlError &e, bool ouverte)
{
    if (!ouverte)
        return true;
    // Client library codes: server gone away, lost during a query, cannot connect (socket,
    // TCP), server lost at reading, connection killed by the server, not connected.
    static const QStringList codes = {QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2002"),
                                      QStringLiteral("2003"), QStringLiteral("2055"), QStringLiteral("1927"),
                                      QStringLiteral("4031"), QStringLiteral("2026"), QStringLiteral("1053")};
    return codes.contains(e.nativeErrorCode());
}

QString Texte_Erreur_Base(const QSqlError &e, bool ouverte)
{
    if (Est_Perte_Connexion(e, ouverte)) {
        const QString pilote = e.text().isEmpty() ? QStringLiteral("connexion fermée") : e.text();
        // One watcher per connection; the driver's own words go to its log, not to the user.
        QList<std::function<void(const QString &)>> a_prevenir;
        {
            QMutexLocker garde(&verrou_observateurs());
            a_prevenir = observateurs().values();
        }
        for (const auto &observateur : a_prevenir)
            observateur(pilote);
        return Message_Base_Perdue();
    }
    qWarning().noquote() << "Erreur de la base de données:" << e.nativeErrorCode() << e.text();
    return phrase(e);
}

QString Texte_Erreur_Base(QSqlDatabase db)
{
    return Texte_Erreur_Base(db.lastError(), db.isOpen());
}

void Observer_Perte_Connexion(const QString &cle, std::function<void(const QString &)> observateur)
{
    QMutexLocker garde(&verrou_observateurs());
    if (observateur)
        observateurs().insert(cle, std::move(observateur));
    else
        observateurs().remove(cle);
}
