/*
 * Brings the database schema to the version of the last step in etapes. Accorder_Version_Schema
 * reads the version row and compares. Only the server station then upgrades: it takes a named
 * lock, reads the row again, creates the table when it is absent and runs each later step,
 * recording the version after each one. Verrou_Mise_A_Jour holds the lock and shortened lock waits
 * for the upgrade's duration, and restores them when it goes out of scope.
 */
#include "app/version_schema.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/poste.h"
#include "storage/sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// GET_LOCK names are server-wide, so every station on the same database server contends for this
// one lock.
const QString Nom_Verrou = QStringLiteral("Korvane_Gros.version_schema");
const QString Creation_Table_Version =
    QStringLiteral("CREATE TABLE IF NOT EXISTS version_schema (Cle tinyint(4) NOT NULL DEFAULT 1, "
                   "Version int(11) NOT NULL, Mise_A_Jour_Le datetime DEFAULT NULL, Poste varchar(80) DEFAULT NULL, "
                   "PRIMARY KEY (Cle)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");

QString texteTropAncien(int base, int programme)
{
    return QStringLiteral("Ce programme est plus ancien que la base de données: la base est à la version %1, ce "
                          "programme ne connaît que la version %2. Installez sur ce poste la même version de Korvane "
                          "Gros que sur le poste serveur, puis relancez-le. Rien n'a été modifié dans la base.")
        .arg(base)
        .arg(programme);
}

QString texteServeurAncien(int base, int programme)
{
    // A negative base, meaning no version row, reads as "une version ancienne".
    const QString version = base < 0 ? QStringLiteral("une version ancienne") : QStringLiteral("la version %1").arg(base);
    return QStringLiteral("La base de données du poste serveur est à %1, ce programme attend la version %2. Mettez "
                          "d'abord à jour Korvane Gros sur le poste serveur et lancez-le: il met la base à jour. "
                          "Relancez ensuite ce poste.")
        .arg(version)
        .arg(programme);
}

QString texteAttente()
{
    return QStringLiteral("Un autre poste met à jour la base de données en ce moment. Attendez qu'il ait fini, puis "
                          "réessayez.");
}

QString texteEtapeInterrompue(int etape)
{
    return QStringLiteral("La mise à jour de la base de données (étape %1) attend la fin d'une opération en cours sur "
                          "un autre poste; elle s'est arrêtée proprement, sans rien bloquer. Réessayez dans un "
                          "moment: elle reprendra là où elle s'est arrêtée.")
        .arg(etape);
}

bool ecrireVersion(QSqlDatabase db, int version, const QString &poste, QString *erreur)
{
    // The table has one row, key 1, which this inserts or overwrites; the station name is cut to
    // the column's 80 characters.
    return Executer_SQL(db,
                        QStringLiteral("INSERT INTO version_schema (Cle, Version, Mise_A_Jour_Le, Poste) "
                                       "VALUES (1, ?, NOW(), ?) ON DUPLICATE KEY UPDATE Version=VALUES(Version), "
                                       "Mise_A_Jour_Le=VALUES(Mise_A_Jour_Le), Poste=VALUES(Poste)"),
                        {version, poste.left(80)}, erreur);
}

// Holds the named lock and the session's short lock waits for the time of an upgrade.
class Verrou_Mise_A_Jour
{
public:
    Verrou_Mise_A_Jour(QSqlDatabase db, const Delais_Version &d) : m_db(db)
    {
        // GET_LOCK waits up to Verrou_S seconds and returns 1 when the lock is taken. A timeout,
        // NULL or a failed query leaves m_tenu false and the session unchanged.
        const QVariant r = Valeur_SQL(db, QStringLiteral("SELECT GET_LOCK(?, ?)"), {Nom_Verrou, d.Verrou_S});
        m_tenu = r.isValid() && !r.isNull() && r.toInt() == 1;
        if (!m_tenu)
            return;
        QSqlQuery q(db);
        // The current timeouts are saved so the destructor can put them back; if this read fails,
        // m_ddl stays 0 and nothing is restored.
        if (q.exec(QStringLiteral("SELECT @@SESSION.lock_wait_timeout, @@SESSION.innodb_lock_wait_timeout")) && q.next()) {
            m_ddl = q.value(0).toLongLong();
            m_innodb = q.value(1).toLongLong();
        }
        // Numbers of the program's own, not outside text: SET takes them in its text.
        Executer_SQL(db, QStringLiteral("SET SESSION lock_wait_timeout=%1, innodb_lock_wait_timeout=%1").arg(d.DDL_S));
    }
    ~Verrou_Mise_A_Jour()
    {
        if (!m_tenu)
            return;
        // The timeouts are restored first and the lock is released after.
        if (m_ddl > 0)
            Executer_SQL(m_db, QStringLiteral("SET SESSION lock_wait_timeout=%1, innodb_lock_wait_timeout=%2")
                                   .arg(m_ddl)
                                   .arg(m_innodb));
        Valeur_SQL(m_db, QStringLiteral("SELECT RELEASE_LOCK(?)"), {Nom_Verrou});
    }
    bool Tenu() const { return m_tenu; }

private:
    QSqlDatabase m_db;
    bool m_tenu = false;
    qint64 m_ddl = 0;
    qint64 m_innodb = 0;
};

} // namespace

int Version_Schema_Programme(const QVector<Etape_Schema> &etapes)
{
    // An empty list gives 0; otherwise the version is the last step's Numero, so etapes must be in
    // increasing order.
    return etapes.isEmpty() ? 0 : etapes.last().Numero;
}

int Version_Script_Creation()
{
    return 15;
}

// Returns -1 when the table or the Cle=1 row is missing, -2 with erreur filled on any other
// failure, and the stored version otherwise.
int Lire_Version_Schema(QSqlDatabase db, QString *erreur)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT Version FROM version_schema WHERE Cle=1"))) {
        // MySQL's error code for a table that does not exist.
        if (q.lastError().nativeErrorCode() == QLatin1String("1146"))
            return -1; // no table yet
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError(), db.isOpen());
        return -2;
    }
    return q.next() ? q.value(0).toInt() : -1;
}

// Walks the steps while each has a marker. A marker set to true yields that step's number; an
// unset marker stops the walk, except "Numero_Table_Memo". For example, steps 1 (set), 2
// (Numero_Table_Memo unset), 3 (set) and 4 (no marker) give 3.
int Version_Depuis_Marqueurs(const QString &dossierProgramme, const QVector<Etape_Schema> &etapes)
{
    const IniFile ini(dossierProgramme, Fichiers_Ini::Parametre_Gros);
    int version = 0;
    for (const Etape_Schema &e : etapes) {
        if (e.Marqueur.isEmpty())
            break;
        if (ini.readBool(QStringLiteral("Parametres"), e.Marqueur, false))
            version = e.Numero;
        else if (e.Marqueur != QLatin1String("Numero_Table_Memo"))
            break;
    }
    return version;
}

Etat_Version Accorder_Version_Schema(QSqlDatabase db, const QString &dossierProgramme, bool posteServeur,
                                     QString *message, const QVector<Etape_Schema> &etapes,
                                     const Delais_Version &delais)
{
    QString m;
    if (!message)
        message = &m;
    message->clear();
    const int programme = Version_Schema_Programme(etapes);
    int base = Lire_Version_Schema(db, message);
    if (base == -2)
        return Etat_Version::Erreur;
    if (base > programme) {
        *message = texteTropAncien(base, programme);
        return Etat_Version::Programme_Trop_Ancien;
    }
    // An equal version returns without taking the lock.
    if (base == programme)
        return Etat_Version::A_Jour;
    if (!posteServeur) {
        *message = texteServeurAncien(base, programme);
        return Etat_Version::Serveur_A_Mettre_A_Jour;
    }

    // The lock is held until this function returns, across every step below.
    const Verrou_Mise_A_Jour verrou(db, delais);
    if (!verrou.Tenu()) {
        *message = texteAttente();
        return Etat_Version::A_Reessayer;
    }
    // Another station may have finished while this one waited for the lock.
    base = Lire_Version_Schema(db, message);
    if (base == -2)
        return Etat_Version::Erreur;
    if (base > programme) {
        *message = texteTropAncien(base, programme);
        return Etat_Version::Programme_Trop_Ancien;
    }
    const QString poste = Identifiant_Poste(dossierProgramme);
    // When there is no table or no row, the table is created if absent and the row starts at the
    // version the ini markers show, 0 when none is set.
    if (base < 0) {
        if (!Executer_SQL(db, Creation_Table_Version, {}, message))
            return Etat_Version::Erreur;
        base = Version_Depuis_Marqueurs(dossierProgramme, etapes);
        if (!ecrireVersion(db, base, poste, message))
            return Etat_Version::Erreur;
    }
    // Steps run in list order and the version is written after each one. For example, with base
    // 12, step 13 runs and 13 is written; step 14 fails, so the row stays at 13 and the next try
    // starts at 14.
    for (const Etape_Schema &e : etapes) {
        if (e.Numero <= base)
            continue;
        if (!Executer_Etape_Schema(e, db)) {
            qWarning("Mise à jour de la base: l'étape %d n'a pas pu finir, elle sera reprise.", e.Numero);
            *message = texteEtapeInterrompue(e.Numero);
            return Etat_Version::A_Reessayer;
        }
        if (!ecrireVersion(db, e.Numero, poste, message))
            return Etat_Version::Erreur;
        base = e.Numero;
    }
    return Etat_Version::A_Jour;
}

Etat_Version Effectuer_Mises_A_Jour(QSqlDatabase db, const QString &dossierProgramme)
{
    // Runs as the server station and discards the message, with the default steps and delays.
    return Accorder_Version_Schema(db, dossierProgramme, true, nullptr);
}
