/*
 * Keeps, for each thread, one clone of each named source connection, so background reads reuse a
 * server session instead of opening one per query. The caller takes Empreinte_Connexion on the
 * source's thread and passes it to Connexion_Du_Fil on the worker thread. A changed fingerprint
 * drops and replaces the clone, and a dead session is reopened. The clones are removed when the
 * thread ends.
 */
#include "storage/connexion_du_fil.h"

#include "storage/erreur_base.h"

#include <QAtomicInt>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadStorage>

namespace {

// Shared by all threads, so clone names ("fil_0", "fil_1"...) never collide between threads.
QAtomicInt compteur;

struct Clone
{
    QString nom;
    QString reglages;
};

// The clones of one thread, removed when the thread ends (QThreadStorage deletes it then).
struct Clones_Du_Fil
{
    QHash<QString, Clone> par_source;

    // Runs when the thread ends, because QThreadStorage deletes its data then.
    ~Clones_Du_Fil()
    {
        for (const Clone &c : std::as_const(par_source))
            retirer(c.nom);
    }

    static void retirer(const QString &nom)
    {
        {
            // The inner block ends this handle before removeDatabase, which Qt refuses to do
            // cleanly while a handle to the connection is still alive.
            QSqlDatabase db = QSqlDatabase::database(nom, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(nom);
    }
};

QThreadStorage<Clones_Du_Fil *> clones_du_fil;

Clones_Du_Fil &clones()
{
    if (!clones_du_fil.hasLocalData())
        clones_du_fil.setLocalData(new Clones_Du_Fil);
    return *clones_du_fil.localData();
}

// A kept session may have been dropped by the server meanwhile (restarted, timed out): one
// round trip tells, much less than opening a new one.
bool vivante(QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("DO 0"));
}

} // namespace

QString Empreinte_Connexion(const QSqlDatabase &db)
{
    // A change means the source was opened again elsewhere: its clones follow.
    return db.hostName() + QLatin1Char('\n') + QString::number(db.port()) + QLatin1Char('\n') + db.userName()
        + QLatin1Char('\n') + db.password() + QLatin1Char('\n') + db.databaseName() + QLatin1Char('\n')
        + db.connectOptions();
}

QSqlDatabase Connexion_Du_Fil(const QString &source, const QString &empreinte, QString *erreur, bool *nouvelle)
{
    if (nouvelle)
        *nouvelle = false;
    Clones_Du_Fil &c = clones();
    const QString &r = empreinte;
    auto it = c.par_source.find(source);
    // The source now has other settings: the old clone is removed, and a new one is made under a
    // fresh name.
    if (it != c.par_source.end() && it->reglages != r) {
        Clones_Du_Fil::retirer(it->nom);
        c.par_source.erase(it);
        it = c.par_source.end();
    }
    if (it == c.par_source.end()) {
        const QString nom = QStringLiteral("fil_%1").arg(compteur.fetchAndAddRelaxed(1));
        QSqlDatabase::cloneDatabase(source, nom);
        it = c.par_source.insert(source, Clone{nom, r});
    }
    QSqlDatabase db = QSqlDatabase::database(it->nom, false);
    // The round trip is paid only on an already open clone; a closed one goes straight to open.
    if (db.isOpen() && !vivante(db))
        db.close();
    if (!db.isOpen()) {
        if (!db.open()) {
            if (erreur)
                *erreur = Texte_Erreur_Base(db);
            // On failure the clone stays registered but closed, so the next call tries open again.
            return db;
        }
        if (nouvelle)
            *nouvelle = true;
    }
    return db;
}

void Fermer_Connexion_Du_Fil(const QString &source)
{
    if (!clones_du_fil.hasLocalData())
        return;
    const auto it = clones_du_fil.localData()->par_source.constFind(source);
    // Only closes the clone; it stays registered, so the next Connexion_Du_Fil reopens it under
    // the same name.
    if (it != clones_du_fil.localData()->par_source.constEnd())
        QSqlDatabase::database(it->nom, false).close();
}
