#include "storage/comptes_base.h"

#include "storage/erreur_base.h"
#include "storage/serveur_local.h"
#include "storage/sql.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <pwd.h>
#include <unistd.h>

namespace {

// Schema name used for every grant and every information_schema lookup.
const QString Base_Magasin = QStringLiteral("Korvane_Gros");

// The ledger is written by the owner's triggers only; readings are added, never changed.
const char *const Table_Mouvements = "mouvement_dette_table";
const char *const Table_Lectures = "lecture_credit_table";

// Account names, hosts and passwords cannot be bound in these statements: they are placed as
// literals, escaped, and the program only ever makes names and hosts of a known form.
QString litteralCompte(const QString &texte)
{
    // Backslashes are doubled before quotes are escaped. In the other order, the backslash added
    // before a quote would itself be doubled. Example: O'B becomes 'O\'B'. NUL characters are
    // dropped.
    QString r = texte;
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    r.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    r.remove(QChar(0));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString compte(const QString &nom, const QString &hote)
{
    // Gives the 'name'@'host' form that CREATE USER, GRANT and DROP USER expect.
    return litteralCompte(nom) + QLatin1Char('@') + litteralCompte(hote);
}

// The administration statements go straight to the server (no prepared form for some of them).
bool executerAdmin(QSqlDatabase db, const QString &sql, QString *erreur)
{
    // Runs as a plain exec, not a prepared query. The error is both logged and returned when
    // erreur is given.
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (erreur)
        *erreur = Texte_Erreur_Base(q.lastError());
    qWarning("Comptes de la base: %s", qPrintable(q.lastError().text()));
    return false;
}

bool hoteValide(const QString &hote)
{
    // Accepts localhost, or only hex digits, colons, dots, % and /. That covers IPv4 and IPv6
    // addresses, patterns like 192.168.1.% and the address/mask form produced by Hote_Sous_Reseau,
    // while refusing quotes and spaces.
    static const QRegularExpression forme(QStringLiteral("^(localhost|[0-9a-fA-F:.%/]+)$"));
    return forme.match(hote).hasMatch();
}

// Only real tables of the shop schema, sorted by name. Views are excluded because grants are
// issued per listed table.
QStringList tablesDuMagasin(QSqlDatabase db, QString *erreur, bool *ok)
{
    QStringList r;
    QSqlQuery q = Executer_Requete(db,
                                   QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                                                  "TABLE_SCHEMA=? AND TABLE_TYPE='BASE TABLE' ORDER BY TABLE_NAME"),
                                   {Base_Magasin}, erreur, ok);
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// True when the account holds a right beyond the everyday ones: any global or database-wide
// right, or a write on a protected table.
bool aTropDeDroits(QSqlDatabase db, const QString &grantee)
{
    // Sums three counts: global rights other than USAGE, any schema-wide right, and table rights
    // outside the allowed set (writes on the movement table, anything but SELECT or INSERT on the
    // readings table, or any right beyond the four everyday ones). The grantee string must match
    // information_schema's 'name'@'host' form exactly.
    const QVariant n = Valeur_SQL(
        db,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.USER_PRIVILEGES WHERE GRANTEE=? AND "
                       "PRIVILEGE_TYPE<>'USAGE') + (SELECT COUNT(*) FROM information_schema.SCHEMA_PRIVILEGES WHERE "
                       "GRANTEE=?) + (SELECT COUNT(*) FROM information_schema.TABLE_PRIVILEGES WHERE GRANTEE=? AND "
                       "((TABLE_NAME=? AND PRIVILEGE_TYPE<>'SELECT') OR (TABLE_NAME=? AND PRIVILEGE_TYPE NOT IN "
                       "('SELECT','INSERT')) OR PRIVILEGE_TYPE NOT IN ('SELECT','INSERT','UPDATE','DELETE')))"),
        {grantee, grantee, grantee, QLatin1String(Table_Mouvements), QLatin1String(Table_Lectures)});
    // A failed query yields an invalid value and counts as too many rights, so the caller revokes
    // everything and grants again.
    return !n.isValid() || n.toInt() > 0;
}

QStringList instructionsDroits(const QString &nom, const QString &hote, const QStringList &tables)
{
    QStringList r;
    const QString qui = compte(nom, hote);
    for (const QString &t : tables) {
        // Table names go into GRANT without quoting, so a name that fails Est_Identifiant_SQL gets
        // no statement.
        if (!Est_Identifiant_SQL(t))
            continue;
        QString droits = QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
        if (t.compare(QLatin1String(Table_Mouvements), Qt::CaseInsensitive) == 0)
            droits = QStringLiteral("SELECT");
        else if (t.compare(QLatin1String(Table_Lectures), Qt::CaseInsensitive) == 0)
            droits = QStringLiteral("SELECT, INSERT");
        r << QStringLiteral("GRANT %1 ON %2.%3 TO ").arg(droits, Base_Magasin, t) + qui;
    }
    return r;
}

bool donnerDroits(QSqlDatabase db, const QString &nom, const QString &hote, const QStringList &tables,
                  QString *erreur)
{
    // Built unescaped because it is compared with the GRANTEE column's text, not executed.
    const QString grantee = QLatin1Char('\'') + nom + QStringLiteral("'@'") + hote + QLatin1Char('\'');
    // Revoking before granting means the account ends with exactly the rights instructionsDroits
    // lists. An account already within limits is only given any missing grants.
    if (aTropDeDroits(db, grantee)
        && !executerAdmin(db, QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + compte(nom, hote), erreur))
        return false;
    for (const QString &instruction : instructionsDroits(nom, hote, tables))
        if (!executerAdmin(db, instruction, erreur))
            return false;
    return true;
}

int numeroPoste(const QString &compteNom)
{
    // Returns the number after the station prefix, for example prefix + "12" gives 12. A foreign
    // name or a non-numeric suffix gives 0, which callers treat as "not a station".
    return compteNom.startsWith(Prefixe_Compte_Poste) ? compteNom.mid(Prefixe_Compte_Poste.size()).toInt() : 0;
}

} // namespace

QString Mot_De_Passe_Aleatoire(int longueur)
{
    // The letters I, O and l and the digits 0 and 1 are left out. taille drops the array's
    // terminating NUL, so it is never picked. Each character is drawn from the system random
    // source.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    const int taille = int(sizeof(alphabet)) - 1;
    QString r;
    for (int i = 0; i < longueur; ++i)
        r += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(taille)]);
    return r;
}

QStringList Tables_Du_Script(const QString &script)
{
    // Captures the table name after CREATE TABLE, with or without IF NOT EXISTS and backquotes.
    // Example: "create table if not exists `Client_Table`" gives client_table. Names are
    // lowercased and each is listed once.
    static const QRegularExpression creation(QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?`?(\\w+)`?"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    auto it = creation.globalMatch(script);
    while (it.hasNext()) {
        const QString t = it.next().captured(1).toLower();
        if (!r.contains(t))
            r << t;
    }
    return r;
}

QStringList Instructions_Creation_Comptes(const Parametres_Base &base, const QStringList &tables)
{
    const QString proprietaire = compte(Compte_Proprietaire(), QStringLiteral("localhost"));
    // The owner account has no password and authenticates through the socket as the same system
    // user, with every right and the grant option.
    QStringList r = {QStringLiteral("CREATE USER IF NOT EXISTS ") + proprietaire + QStringLiteral(" IDENTIFIED VIA unix_socket"),
                     QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO ") + proprietaire + QStringLiteral(" WITH GRANT OPTION")};
    for (const QString &hote : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
        // Plain CREATE USER, not IF NOT EXISTS, so the script fails if the daily account already
        // exists on that host.
        r << QStringLiteral("CREATE USER ") + compte(base.User, hote) + QStringLiteral(" IDENTIFIED BY ")
                + litteralCompte(base.Password);
        r += instructionsDroits(base.User, hote, tables);
    }
    return r;
}

QString Compte_Proprietaire()
{
    // Uses the effective user's name, which must match the socket-authenticated owner account. The
    // fallback is "root" when the lookup fails.
    const passwd *pw = ::getpwuid(::geteuid());
    return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
}

bool Ouvrir_Connexion_Proprietaire(const QString &nomConnexion, const QString &dossierProgramme, QString *erreur)
{
    // An existing connection of that name is reused, and an already open one is returned at once.
    // Without the QMYSQL driver the handle is invalid.
    QSqlDatabase db = QSqlDatabase::contains(nomConnexion)
        ? QSqlDatabase::database(nomConnexion, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomConnexion);
    if (!db.isValid()) {
        if (erreur)
            *erreur = QStringLiteral("Le pilote MySQL de Qt (QMYSQL) n'est pas installé!");
        return false;
    }
    if (db.isOpen())
        return true;
    db.setHostName(QStringLiteral("localhost"));
    // Connects through the local server's socket file with a 10-second timeout. The password stays
    // empty because the server checks the system user instead.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;UNIX_SOCKET=")
                         + Serveur_Local::Chemin_Socket(dossierProgramme));
    db.setDatabaseName(Base_Magasin);
    db.setUserName(Compte_Proprietaire());
    db.setPassword(QString());
    if (db.open())
        return true;
    qWarning("Connexion du propriétaire: %s", qPrintable(db.lastError().text()));
    if (erreur)
        *erreur = QStringLiteral("Le serveur de la base de ce poste refuse le compte propriétaire « %1 » (par le "
                                 "fichier de connexion local): la mise à jour de la base et la gestion des postes du "
                                 "magasin sont impossibles.\n%2")
                      .arg(Compte_Proprietaire(), Texte_Erreur_Base(db.lastError(), false));
    return false;
}

bool Mettre_Comptes_En_Ordre(QSqlDatabase proprietaire, const Parametres_Base &base, QString *erreur)
{
    bool ok = false;
    // The table list is read first. Without it no grants could be rebuilt, so a failure stops
    // everything.
    const QStringList tables = tablesDuMagasin(proprietaire, erreur, &ok);
    if (!ok)
        return false;
    for (const QString &hote : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
        // An existing daily account keeps its current password because IF NOT EXISTS skips it;
        // only its rights are rebuilt.
        if (!executerAdmin(proprietaire,
                           QStringLiteral("CREATE USER IF NOT EXISTS ") + compte(base.User, hote)
                               + QStringLiteral(" IDENTIFIED BY ") + litteralCompte(base.Password),
                           erreur)
            || !donnerDroits(proprietaire, base.User, hote, tables, erreur))
            return false;
    }
    // The account every computer could use with the shared password and without TLS.
    if (!executerAdmin(proprietaire, QStringLiteral("DROP USER IF EXISTS ") + compte(base.User, QStringLiteral("%")),
                       erreur))
        return false;
    // Station accounts get their rights rebuilt from the same table list, so tables added since
    // their creation are covered.
    const QList<Acces_Poste> postes = Postes_Enregistres(proprietaire, erreur);
    for (const Acces_Poste &p : postes)
        if (!donnerDroits(proprietaire, p.Compte, p.Hote, tables, erreur))
            return false;
    return true;
}

QStringList Declencheurs_A_Reprendre(QSqlDatabase proprietaire, QString *erreur)
{
    QStringList r;
    // Lists triggers whose definer is not the connected owner account; the caller decides what to
    // do with them.
    QSqlQuery q = Executer_Requete(proprietaire,
                                   QStringLiteral("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE "
                                                  "TRIGGER_SCHEMA=? AND DEFINER<>CURRENT_USER()"),
                                   {Base_Magasin}, erreur);
    while (q.next())
        r << q.value(0).toString();
    return r;
}

bool Ajouter_Poste(QSqlDatabase proprietaire, const QString &hote, Acces_Poste *acces, QString *erreur)
{
    if (!hoteValide(hote)) {
        if (erreur)
            *erreur = QStringLiteral("L'adresse du réseau « %1 » n'est pas valable!").arg(hote);
        return false;
    }
    // The next number is one past the highest in use, so freed numbers are not reused. With
    // stations 1 and 3 the new one is 4; with none, or if the list cannot be read, it is 1.
    int suivant = 1;
    for (const Acces_Poste &p : Postes_Enregistres(proprietaire))
        suivant = qMax(suivant, numeroPoste(p.Compte) + 1);
    bool ok = false;
    const QStringList tables = tablesDuMagasin(proprietaire, erreur, &ok);
    if (!ok)
        return false;
    Acces_Poste a;
    a.Compte = Prefixe_Compte_Poste + QString::number(suivant);
    a.Mot_De_Passe = Mot_De_Passe_Aleatoire();
    a.Hote = hote;
    if (!executerAdmin(proprietaire,
                       QStringLiteral("CREATE USER ") + compte(a.Compte, a.Hote) + QStringLiteral(" IDENTIFIED BY ")
                           + litteralCompte(a.Mot_De_Passe) + QStringLiteral(" REQUIRE SSL"),
                       erreur))
        return false;
    // If granting fails, the new account is dropped so no account is left without proper rights;
    // any error from the drop is ignored.
    if (!donnerDroits(proprietaire, a.Compte, a.Hote, tables, erreur)) {
        executerAdmin(proprietaire, QStringLiteral("DROP USER IF EXISTS ") + compte(a.Compte, a.Hote), nullptr);
        return false;
    }
    if (acces)
        *acces = a;
    return true;
}

QList<Acces_Poste> Postes_Enregistres(QSqlDatabase proprietaire, QString *erreur)
{
    QList<Acces_Poste> r;
    // LIKE only narrows the search. Rows whose suffix is not a positive number are then dropped.
    QSqlQuery q = Executer_Requete(proprietaire,
                                   QStringLiteral("SELECT User, Host FROM mysql.user WHERE User LIKE ? ORDER BY User"),
                                   {Prefixe_Compte_Poste + QLatin1Char('%')}, erreur);
    while (q.next()) {
        Acces_Poste p;
        p.Compte = q.value(0).toString();
        p.Hote = q.value(1).toString();
        if (numeroPoste(p.Compte) > 0)
            r << p;
    }
    // Sorted by number, not by text, so station 10 comes after station 9.
    std::sort(r.begin(), r.end(),
              [](const Acces_Poste &a, const Acces_Poste &b) { return numeroPoste(a.Compte) < numeroPoste(b.Compte); });
    return r;
}

QList<Session_Poste> Postes_Connectes(QSqlDatabase proprietaire, QString *erreur)
{
    QList<Session_Poste> r;
    // Excludes sessions with no host or on the local socket, and the server's own threads.
    QSqlQuery q = Executer_Requete(
        proprietaire,
        QStringLiteral("SELECT ID, USER, HOST FROM information_schema.PROCESSLIST WHERE COALESCE(HOST,'') NOT IN "
                       "('localhost','') AND USER NOT IN ('system user','event_scheduler') ORDER BY USER, ID"),
        {}, erreur);
    while (q.next()) {
        Session_Poste s;
        s.Session = q.value(0).toLongLong();
        s.Compte = q.value(1).toString();
        s.Adresse = q.value(2).toString();
        if (s.Adresse.contains(QLatin1Char(':')) && !s.Adresse.startsWith(QLatin1Char('[')))
            s.Adresse.truncate(s.Adresse.lastIndexOf(QLatin1Char(':'))); // the client's port
        r << s;
    }
    return r;
}

bool Retirer_Poste(QSqlDatabase proprietaire, const QString &compteNom, QString *erreur)
{
    // Only numbered station accounts can be removed here, so the daily and owner accounts are
    // never dropped by this function.
    if (numeroPoste(compteNom) <= 0) {
        if (erreur)
            *erreur = QStringLiteral("« %1 » n'est pas le compte d'un poste du magasin: il ne peut pas être retiré "
                                     "d'ici.")
                          .arg(compteNom);
        return false;
    }
    // Every account with that name is dropped, whatever its host. It stops at the first drop that
    // fails.
    for (const Acces_Poste &p : Postes_Enregistres(proprietaire, erreur))
        if (p.Compte == compteNom
            && !executerAdmin(proprietaire, QStringLiteral("DROP USER ") + compte(p.Compte, p.Hote), erreur))
            return false;
    // Its sessions open now would otherwise go on until it disconnects.
    for (const Session_Poste &s : Postes_Connectes(proprietaire))
        if (s.Compte == compteNom)
            executerAdmin(proprietaire, QStringLiteral("KILL CONNECTION %1").arg(s.Session), nullptr);
    return true;
}

bool Changer_Mot_De_Passe_Quotidien(QSqlDatabase proprietaire, const Parametres_Base &base, const QString &nouveau,
                                    QString *erreur)
{
    // Changes the password on localhost first, then 127.0.0.1. If the second fails, the first has
    // already changed.
    for (const QString &hote : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")})
        if (!executerAdmin(proprietaire,
                           QStringLiteral("ALTER USER ") + compte(base.User, hote) + QStringLiteral(" IDENTIFIED BY ")
                               + litteralCompte(nouveau),
                           erreur))
            return false;
    return true;
}

QString Hote_Sous_Reseau(const QString &adresse, int longueurPrefixe)
{
    const QHostAddress a(adresse);
    // Only IPv4 with a prefix of 8 to 32 is handled; anything else gives an empty string.
    if (a.protocol() != QAbstractSocket::IPv4Protocol || longueurPrefixe < 8 || longueurPrefixe > 32)
        return QString();
    // The shift is only reached for prefixes under 32, so it never shifts by 32 bits. Example: a
    // prefix of 24 gives 255.255.255.0.
    const quint32 masque = longueurPrefixe == 32 ? 0xffffffffu : ~((1u << (32 - longueurPrefixe)) - 1);
    const quint32 reseau = a.toIPv4Address() & masque;
    if (longueurPrefixe == 32)
        return QHostAddress(reseau).toString();
    if (longueurPrefixe % 8 == 0) {
        QStringList octets = QHostAddress(reseau).toString().split(QLatin1Char('.'));
        return octets.mid(0, longueurPrefixe / 8).join(QLatin1Char('.')) + QStringLiteral(".%");
    }
    return QHostAddress(reseau).toString() + QLatin1Char('/') + QHostAddress(masque).toString();
}
